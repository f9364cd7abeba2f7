// CRemoteAoDlg: the main dialog, the whole operator interface: the output settings in a port
// list and five edit fields, and the one command, "Write AO(float)".
#pragma once

#include "framework.h"
#include "resource.h"

class CRemoteAoDlg : public CDialog {
public:
    explicit CRemoteAoDlg(CWnd* pParent = nullptr);
    ~CRemoteAoDlg() override = default;

    enum { IDD = IDD_REMOTE_AO_DIALOG };

    // The output settings, in their exchange's declaration order.
    CComboBox m_comboPort;
    CString m_strAddress;
    short m_nTotalChannels;
    float m_fAoValue;
    DWORD m_dwBaudRate;
    short m_nChannel;

protected:
    HICON m_hIcon;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnButtonWriteAo();

    DECLARE_MESSAGE_MAP()
};
