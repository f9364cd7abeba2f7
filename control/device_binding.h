// The device library the write command runs on: chosen when the program is linked (the
// imports of remoteio.dll for RemoteAO.exe and aowrite.exe, a recording fake for the tests).
#pragma once

#include "device_library.h"

DeviceLibrary& TheDeviceLibrary();
