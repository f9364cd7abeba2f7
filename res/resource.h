// Resource and control ids of RemoteAO.exe, shared by the resource script and the dialog code.
#pragma once

#define IDD_REMOTE_AO_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_COMBO_PORT 1000
#define IDC_EDIT_ADDRESS 1001
#define IDC_EDIT_BAUD_RATE 1002
#define IDC_EDIT_TOTAL_CHANNELS 1003
#define IDC_EDIT_CHANNEL 1004
#define IDC_EDIT_AO_VALUE 1007
#define IDC_BUTTON_WRITE_AO 1008
