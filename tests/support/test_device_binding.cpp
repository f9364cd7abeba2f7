// The test programs' binding of the device library.
#include "test_device_binding.h"

namespace {
RecordingDevice recording;
DeviceLibrary* inUse = &recording;
} // namespace

DeviceLibrary& TheDeviceLibrary() {
    return *inUse;
}

RecordingDevice& TheRecordingDevice() {
    return recording;
}

void ResetTestDevice() {
    recording = RecordingDevice();
    inUse = &recording;
}

void UseTestDevice(DeviceLibrary& device) {
    inUse = &device;
}
