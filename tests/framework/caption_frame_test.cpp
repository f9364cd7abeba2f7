// The caption OK button's request that the desktop compositor leave the frame to the window:
// the DwmSetWindowAttribute call it makes, through a stand-in dwmapi.dll that records it.
#include "caption_ok_button.h"
#include "recording_dwmapi.h"
#include "system_library.h"

#include <gtest/gtest.h>

#include <dwmapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The stand-in's path (recording_dwmapi.cpp), given by the build.
constexpr const wchar_t* kStandIn = REMOTEAO_STAND_IN_DWMAPI;

std::vector<std::wstring> g_asked; // the names each loader below was asked for

HMODULE StandInDwmapi(const wchar_t* name) {
    g_asked.push_back(name);
    return ::LoadLibraryW(kStandIn);
}

HMODULE NoDwmapi(const wchar_t* name) { // Windows CE, Windows XP
    g_asked.push_back(name);
    return nullptr;
}

HMODULE DwmapiWithoutTheFunction(const wchar_t* name) {
    g_asked.push_back(name);
    return ::LoadLibraryW(L"kernel32.dll");
}

TEST(CaptionFrame, WithTheButtonTheWindowAsksToDrawItsFrameItselfWhereDwmapiIsThere) {
    struct Case {
        const char* what;
        bool captionOk;
        SystemLibraryLoader load;
        int calls;
    } const cases[] = {
        {"caption OK, dwmapi.dll there", true, StandInDwmapi, 1},
        {"no caption OK", false, StandInDwmapi, 0},
        {"no dwmapi.dll", true, NoDwmapi, 0},
        {"a dwmapi.dll without DwmSetWindowAttribute", true, DwmapiWithoutTheFunction, 0},
    };
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Our own reference keeps the stand-in's record while the framework loads and frees it.
        HMODULE standIn = ::LoadLibraryW(kStandIn);
        ASSERT_NE(standIn, nullptr);
        RecordedAttributeCalls& recorded =
            *LibraryFunction<RecordedAttributeCallsFunction>(standIn, "RecordedCalls")();
        recorded = {};
        g_asked.clear();

        CaptionOkButton button;
        button.Reset(c.captionOk);
        button.Start(window, c.load);

        EXPECT_EQ(g_asked, c.captionOk ? std::vector<std::wstring>{L"dwmapi.dll"}
                                       : std::vector<std::wstring>{});
        EXPECT_EQ(recorded.count, c.calls);
        if (c.calls == 1 && recorded.count == 1) {
            const AttributeCall& call = recorded.calls[0];
            EXPECT_EQ(call.window, window);
            EXPECT_EQ(call.attribute, DWORD(DWMWA_NCRENDERING_POLICY));
            ASSERT_EQ(call.size, sizeof(DWORD)) << "a DWMNCRENDERINGPOLICY";
            DWORD policy;
            std::memcpy(&policy, call.value, sizeof policy);
            EXPECT_EQ(policy, DWORD(DWMNCRP_DISABLED));
        }
        ::FreeLibrary(standIn);
        EXPECT_EQ(::GetModuleHandleW(kStandIn), nullptr) << "the framework kept dwmapi.dll";
    }
    ::DestroyWindow(window);
}

} // namespace
