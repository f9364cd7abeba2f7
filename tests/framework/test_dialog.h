// A dialog for the framework tests: its exchange, start and button handler are whatever the
// test gives it.
#pragma once

#include "framework.h"

#include <functional>

class TestDialog : public CDialog {
public:
    explicit TestDialog(UINT templateId) : CDialog(templateId) {}

    std::function<void(CDataExchange*)> exchange;
    std::function<void()> onInit;   // after the base start
    std::function<void()> onButton; // IDC_TEST_BUTTON clicked
    bool initRan = false;
    HWND windowAtInit = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        if (exchange)
            exchange(pDX);
    }
    BOOL OnInitDialog() override {
        const BOOL result = CDialog::OnInitDialog();
        initRan = true;
        windowAtInit = m_hWnd;
        if (onInit)
            onInit();
        return result;
    }
    void OnButton() {
        if (onButton)
            onButton();
    }

    DECLARE_MESSAGE_MAP()
};
