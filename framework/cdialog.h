// CDialog: a modal dialog from a template resource, with the framework's own modal loop, its
// dialog-init data, the default OK and Cancel, and the failure barrier of its window procedure.
#pragma once

#include "caption_ok_button.h"
#include "cwnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Creates the dialog, runs it until it ends and returns the end code; -1 when the template
    // cannot be loaded, the window cannot be created or the dialog ends during its start.
    virtual INT_PTR DoModal();

    // Ends the modal loop with `result`; the window is hidden and destroyed by DoModal.
    void EndDialog(int result);

    // Carries out the dialog-init data with this id, if there is any.
    BOOL ExecuteDlgInit(UINT id);

protected:
    // Dialog-init data, then an exchange to the controls; a failure ends the dialog with -1.
    virtual BOOL OnInitDialog();
    virtual void OnOK();     // exchange from the controls; ends with IDOK when all fields pass
    virtual void OnCancel(); // ends with IDCANCEL at once

    // The dialog's own maps, then its parent's object, then the application's.
    BOOL OnCmdMsg(UINT id, UINT code) override;

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void RunModalLoop();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    bool m_ended = false;
    CaptionOkButton m_captionOk;
};
