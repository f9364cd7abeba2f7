// The device library of the dialog test programs: the write command runs on whatever device
// the test names (a RecordingDevice unless told otherwise).
#pragma once

#include "device_binding.h"
#include "recording_device.h"

// The default device, reset to a fresh recording (handle 0x5A) by ResetTestDevice.
RecordingDevice& TheRecordingDevice();
void ResetTestDevice();
void UseTestDevice(DeviceLibrary& device);
