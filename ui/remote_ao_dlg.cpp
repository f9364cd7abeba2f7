// CRemoteAoDlg: defaults and start values of the output settings, their exchange with the
// controls, the start steps, and the write command on each press of "Write AO(float)".
#include "remote_ao_dlg.h"

#include "device_binding.h"
#include "start_values.h"
#include "write_command.h"
#include "write_messages.h"

BEGIN_MESSAGE_MAP(CRemoteAoDlg, CDialog)
ON_BN_CLICKED(IDC_BUTTON_WRITE_AO, OnButtonWriteAo)
END_MESSAGE_MAP()

CRemoteAoDlg::CRemoteAoDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_nTotalChannels(0), m_fAoValue(0.0f), m_dwBaudRate(0), m_nChannel(0),
      m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {}

void CRemoteAoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_PORT, m_comboPort);
    DDX_Text(pDX, IDC_EDIT_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_EDIT_TOTAL_CHANNELS, m_nTotalChannels);
    DDX_Text(pDX, IDC_EDIT_AO_VALUE, m_fAoValue);
    DDX_Text(pDX, IDC_EDIT_BAUD_RATE, m_dwBaudRate);
    DDX_Text(pDX, IDC_EDIT_CHANNEL, m_nChannel);
}

BOOL CRemoteAoDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CenterWindow();

    m_comboPort.SetCurSel(kStartValues.portIndex);
    m_strAddress = kStartValues.address;
    m_nTotalChannels = kStartValues.totalChannels;
    m_nChannel = kStartValues.channel;
    m_dwBaudRate = kStartValues.baudRate;
    m_fAoValue = kStartValues.value;
    UpdateData(FALSE);
    return TRUE; // the focus goes to the first tab stop, the port list
}

void CRemoteAoDlg::OnButtonWriteAo() {
    // A refused field ends the press: its message is shown, and nothing is opened or written.
    if (!UpdateData(TRUE))
        return;

    WriteSettings settings;
    settings.portIndex = m_comboPort.GetCurSel();
    settings.address = m_strAddress.View();
    settings.baudRate = m_dwBaudRate;
    settings.totalChannels = m_nTotalChannels;
    settings.channel = m_nChannel;
    settings.value = m_fAoValue;
    const std::wstring message =
        PressMessage(RunWriteCommand(TheDeviceLibrary(), settings), settings);
    if (!message.empty())
        AfxMessageBox(message.c_str(), MB_OK);
}
