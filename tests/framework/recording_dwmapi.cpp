// A stand-in dwmapi.dll that the tests hand to the framework in place of the system's: it
// records each DwmSetWindowAttribute call and answers S_OK.
#include "recording_dwmapi.h"

#include <cstring>

namespace {

RecordedAttributeCalls g_recorded = {};

} // namespace

extern "C" HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value,
                                                DWORD size) {
    if (g_recorded.count < RecordedAttributeCalls::kCapacity) {
        AttributeCall& call = g_recorded.calls[g_recorded.count];
        call = {window, attribute, size, {}};
        if (value != nullptr)
            std::memcpy(call.value, value, size < sizeof call.value ? size : sizeof call.value);
    }
    ++g_recorded.count;
    return S_OK;
}

extern "C" RecordedAttributeCalls* __cdecl RecordedCalls() {
    return &g_recorded;
}
