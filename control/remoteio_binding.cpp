// The device library of RemoteAO.exe and aowrite.exe: the three functions that remoteio.dll
// exports, imported by name when the program loads.
#include "device_binding.h"

#include "remoteio.h"

namespace {

class RemoteIoLibrary : public DeviceLibrary {
public:
    RIO_HANDLE Open(const char* portOpenString) override { return uart_Open(portOpenString); }
    int WriteAO(RIO_HANDLE port, int slot, short channel, short totalChannels,
                float value) override {
        return pac_WriteAO(port, slot, channel, totalChannels, value);
    }
    int Close(RIO_HANDLE port) override { return uart_Close(port); }
};

} // namespace

DeviceLibrary& TheDeviceLibrary() {
    static RemoteIoLibrary library;
    return library;
}
