// Ids of the framework tests' own dialog templates and their controls.
#pragma once

#define IDD_CAPTION_OK 201 /* DIALOG with the caption OK style, two edits and a button */
#define IDD_EXTENDED 202   /* DIALOGEX with the caption OK style */
#define IDD_BAD_INIT 203   /* dialog-init data for a control it does not have */
#define IDD_PLAIN 204      /* no caption OK style; a sorted combo box filled by its init data */
#define IDD_SYSTEM_EXTENDED 205 /* DIALOGEX in "SYSTEM", bold italic, a label and an edit */
#define IDD_OTHER_FACE 206      /* DIALOG in "Courier New" */
#define IDD_NO_FONT 207         /* DIALOG without a font */
#define IDD_ODD_UNITS 208       /* DIALOG in "System" whose units scale to halves and more */
#define IDD_CUT_CAPTION 210     /* raw templates cut short: in the caption, */
#define IDD_CUT_FACE 211        /* in the face name, */
#define IDD_CUT_ITEMS 212       /* before the one item it announces */
#define IDD_MISSING 299         /* no such template */

#define IDC_TEST_EDIT 301
#define IDC_TEST_EDIT2 302
#define IDC_TEST_BUTTON 303
#define IDC_TEST_COMBO 310
#define IDC_TEST_LABEL 311
