// A recording fake of the device library: remembers every call and answers uart_Open with a
// handle chosen by the test (0 to make the port fail), pac_WriteAO and uart_Close with results.
#pragma once

#include "device_library.h"

#include <string>
#include <vector>

struct DeviceCall {
    std::string operation; // "open", "write" or "close"
    std::string portOpenString;
    RIO_HANDLE port = nullptr;
    int slot = 0;
    short channel = 0;
    short totalChannels = 0;
    float value = 0.0f;
};

class RecordingDevice : public DeviceLibrary {
public:
    RIO_HANDLE openResult = reinterpret_cast<RIO_HANDLE>(0x5A);
    int writeResult = RIO_OK;
    int closeResult = RIO_OK; // RIO_ERR_CLOSE or RIO_ERR_BAD_HANDLE for a close that fails
    std::vector<DeviceCall> calls;

    RIO_HANDLE Open(const char* portOpenString) override {
        calls.push_back({"open", portOpenString});
        return openResult;
    }
    int WriteAO(RIO_HANDLE port, int slot, short channel, short totalChannels,
                float value) override {
        calls.push_back({"write", "", port, slot, channel, totalChannels, value});
        return writeResult;
    }
    int Close(RIO_HANDLE port) override {
        calls.push_back({"close", "", port});
        return closeResult;
    }
};
