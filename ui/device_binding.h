// The device library the write command runs on: chosen when the program is linked (the
// imports of remoteio.dll for RemoteAO.exe, a recording fake for the test programs).
#pragma once

#include "device_library.h"

DeviceLibrary& TheDeviceLibrary();
