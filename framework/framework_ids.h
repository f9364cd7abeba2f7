/* Ids of the framework: its own strings (framework.rc; the refused-field and internal-failure
   ids are those of control/message_ids.h), the help command and the Windows CE values it knows. */
#ifndef FRAMEWORK_IDS_H
#define FRAMEWORK_IDS_H

#define FW_IDS_INTERNAL_FAILURE 61704 /* AFX_IDP_INTERNAL_FAILURE */
#define FW_IDS_PARSE_INT 61712        /* AFX_IDP_PARSE_INT */
#define FW_IDS_PARSE_REAL 61713       /* AFX_IDP_PARSE_REAL */
#define FW_IDS_PARSE_UINT 61719       /* AFX_IDP_PARSE_UINT */
#define FW_IDS_COMMAND_FAILED 61728
#define FW_IDS_OUT_OF_MEMORY 61729
#define FW_IDS_RESOURCE_UNAVAILABLE 61730
#define FW_IDS_NOT_SUPPORTED 61731

/* The help command that a help request (F1) becomes. */
#define ID_HELP 0xE146

/* Windows CE's caption OK button; desktop Windows has no such style. */
#define WS_EX_CAPTIONOKBTN 0x80000000L

/* Dialog-init data: the resource type, and the combo-box add-string code it uses. */
#define RT_DLGINIT_TYPE 240
#define DLGINIT_CB_ADDSTRING 0x0403

#endif
