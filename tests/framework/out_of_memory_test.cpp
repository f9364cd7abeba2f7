// Memory running out for real: this program's operator new fails while armed, and a failure
// raised then in a handler or an exchange is still shown as "Out of memory.".
#include "dialog_driver.h"
#include "framework.h"
#include "message_box_catcher.h"
#include "test_dialog.h"
#include "test_dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// While set, every allocation through operator new fails, as with memory exhausted.
std::atomic<bool> allocationFails{false};

} // namespace

// The replacements take their blocks from malloc and give them back with free, which the
// compiler, seeing both, takes for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (!allocationFails) {
        if (void* block = std::malloc(size != 0 ? size : 1))
            return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
#pragma GCC diagnostic pop

namespace {

// The program's application: the framework's own, with nothing of a test's in its way.
CWinApp app;

// Ends the failing once a box is activated: by then the framework has done all it does to
// show the message. Installed after the catcher, so it runs before the catcher records.
LRESULT CALLBACK AllocateAgainWhenABoxShows(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE)
        allocationFails = false;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Starts the failing, and checks that it holds: an allocation now fails.
bool MemoryRunsOut() {
    allocationFails = true;
    try {
        ::operator delete(::operator new(16));
    } catch (const std::bad_alloc&) {
        return true;
    }
    return false;
}

TEST(OutOfMemory, IsShownCaptionedWithTheTitleWhileEveryAllocationFails) {
    if (app.m_pszAppName == nullptr)
        AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOWNORMAL);
    struct Case {
        const char* where;
        std::function<LRESULT(TestDialog&)> raise; // raises std::bad_alloc with memory run out
        LRESULT answer;
    } const cases[] = {
        {"in a handler",
         [](TestDialog& dialog) {
             dialog.onButton = [] {
                 if (MemoryRunsOut())
                     throw std::bad_alloc();
             };
             return ::SendMessageW(dialog.m_hWnd, WM_COMMAND,
                                   MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(dialog.GetDlgItem(IDC_TEST_BUTTON)));
         },
         1}, // a command counts as carried out
        {"in an exchange",
         [](TestDialog& dialog) {
             dialog.exchange = [](CDataExchange*) {
                 if (MemoryRunsOut())
                     throw std::bad_alloc();
             };
             return static_cast<LRESULT>(dialog.UpdateData(TRUE));
         },
         FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TestDialog dialog(IDD_CAPTION_OK);
        MessageBoxCatcher catcher;
        HHOOK hook = ::SetWindowsHookExW(WH_CBT, AllocateAgainWhenABoxShows, nullptr,
                                         ::GetCurrentThreadId());
        const INT_PTR result = RunDialog(dialog, {[&] {
                                             LRESULT answer = -99;
                                             bool escaped = false;
                                             try {
                                                 answer = c.raise(dialog);
                                             } catch (...) {
                                                 escaped = true; // the report failed itself
                                             }
                                             const bool stillFailing = allocationFails;
                                             allocationFails = false; // when no box came
                                             EXPECT_FALSE(stillFailing) << "no box was shown";
                                             EXPECT_FALSE(escaped);
                                             EXPECT_EQ(answer, c.answer);
                                             PressKey(VK_ESCAPE);
                                         }});
        ::UnhookWindowsHookEx(hook);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(catcher.boxes.size(), 1u);
        if (catcher.boxes.empty())
            continue;
        EXPECT_EQ(catcher.boxes[0].text, L"Out of memory.");
        EXPECT_EQ(catcher.boxes[0].caption, L"framework_memory_tests");
        EXPECT_EQ(catcher.boxes[0].icon, MessageBoxCatcher::ExclamationIcon());
        EXPECT_EQ(catcher.boxes[0].buttons, std::vector<int>{IDOK});
    }
}

} // namespace
