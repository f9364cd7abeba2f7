// What the stand-in dwmapi.dll (recording_dwmapi.cpp) records of each DwmSetWindowAttribute
// call, and the function the tests read it with.
#pragma once

#include <windows.h>

struct AttributeCall {
    HWND window;
    DWORD attribute;
    DWORD size;
    BYTE value[8]; // the first bytes the value pointer points to, as many as `size` says
};

struct RecordedAttributeCalls {
    static constexpr int kCapacity = 8;
    int count; // every call, also those past kCapacity
    AttributeCall calls[kCapacity];
};

// Exported by the stand-in: its record, which the tests may read and clear.
using RecordedAttributeCallsFunction = RecordedAttributeCalls*(__cdecl*)();
