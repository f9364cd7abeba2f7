// The exchange: CWnd::UpdateData behind the notification lockout, texts written only when they
// change, numeric texts read by control/'s text rules, one path for a refused field.
#include "data_exchange.h"

#include "cwnd.h"
#include "exceptions.h"
#include "framework_ids.h"
#include "framework_state.h"
#include "message_box.h"
#include "message_ids.h"
#include "text_rules.h"

#include <cwchar>
#include <string_view>

// The text rules refuse a field with these ids; the framework's string table holds the words.
static_assert(AFX_IDP_PARSE_INT == FW_IDS_PARSE_INT);
static_assert(AFX_IDP_PARSE_REAL == FW_IDS_PARSE_REAL);
static_assert(AFX_IDP_PARSE_UINT == FW_IDS_PARSE_UINT);
static_assert(AFX_IDP_INTERNAL_FAILURE == FW_IDS_INTERNAL_FAILURE);

namespace {

// Locks out control notifications to one window for its lifetime and then puts back the
// lockout that was in force before, however the scope is left.
class NotificationLockout {
public:
    explicit NotificationLockout(HWND window) : m_previous(TheFrameworkState().lockoutWindow) {
        TheFrameworkState().lockoutWindow = window;
    }
    ~NotificationLockout() { TheFrameworkState().lockoutWindow = m_previous; }
    NotificationLockout(const NotificationLockout&) = delete;
    NotificationLockout& operator=(const NotificationLockout&) = delete;

private:
    HWND m_previous;
};

// Replaces a control's text only when it differs, so unchanged fields are left untouched.
void SetTextIfChanged(HWND control, const wchar_t* text) {
    const std::size_t length = std::wcslen(text);
    if (length < 256) {
        wchar_t current[256];
        const int got = ::GetWindowTextW(control, current, 256);
        // The full length as well, so a longer text whose start matches is still replaced.
        if (got == static_cast<int>(length) && ::GetWindowTextLengthW(control) == got &&
            std::wmemcmp(current, text, length) == 0)
            return;
    }
    ::SetWindowTextW(control, text);
}

// At most the first 31 characters of a numeric field: the rest is never read.
std::wstring_view ReadNumericText(HWND control, wchar_t (&buffer)[kNumericFieldChars + 1]) {
    const int got = ::GetWindowTextW(control, buffer, static_cast<int>(kNumericFieldChars + 1));
    return {buffer, static_cast<std::size_t>(got > 0 ? got : 0)};
}

template <class Member, class Value>
void ExchangeNumber(CDataExchange* pDX, int id, Member& member,
                    Reading<Value> (*read)(std::wstring_view), std::wstring (*format)(Value)) {
    HWND control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        SetTextIfChanged(control, format(static_cast<Value>(member)).c_str());
        return;
    }
    wchar_t buffer[kNumericFieldChars + 1];
    const Reading<Value> reading = read(ReadNumericText(control, buffer));
    if (!reading.accepted()) {
        AfxMessageBox(reading.refusal, MB_OK);
        pDX->Fail();
    }
    member = static_cast<Member>(reading.value);
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = m_pDlgWnd->GetDlgItem(id);
    if (control == nullptr)
        throw CNotSupportedException();
    m_hWndLastControl = control;
    m_bEditLastControl = false;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail() {
    if (m_hWndLastControl != nullptr) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (control.m_hWnd != nullptr)
        return;
    if (!control.Attach(pDX->PrepareCtrl(id)))
        throw CNotSupportedException();
    pDX->m_pDlgWnd->RememberAttached(control);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    HWND control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        SetTextIfChanged(control, value);
        return;
    }
    const int length = ::GetWindowTextLengthW(control);
    wchar_t* buffer = value.GetBufferSetLength(length);
    const int got = ::GetWindowTextW(control, buffer, length + 1);
    value.ReleaseBuffer(got > 0 ? got : 0);
}

void DDX_Text(CDataExchange* pDX, int id, short& value) {
    ExchangeNumber<short, std::int16_t>(pDX, id, value, ReadShort, FormatShort);
}

void DDX_Text(CDataExchange* pDX, int id, float& value) {
    ExchangeNumber<float, float>(pDX, id, value, ReadFloat, FormatFloat);
}

void DDX_Text(CDataExchange* pDX, int id, DWORD& value) {
    ExchangeNumber<DWORD, std::uint32_t>(pDX, id, value, ReadDword, FormatDword);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    NotificationLockout lockout(m_hWnd);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (...) {
        // A refused field has told the operator already; any other failure is told here.
        const Failure failure = ClassifyFailure(std::current_exception());
        if (const UINT id = FailureMessageId(failure, FW_IDS_INTERNAL_FAILURE))
            AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
}
