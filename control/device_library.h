// The device library as the write command sees it: the three operations of remoteio.dll
// behind an interface, so that tests can put a recording fake in its place.
#pragma once

#include "remoteio.h"

class DeviceLibrary {
public:
    virtual ~DeviceLibrary() = default;
    virtual RIO_HANDLE Open(const char* portOpenString) = 0;
    virtual int WriteAO(RIO_HANDLE port, int slot, short channel, short totalChannels,
                        float value) = 0;
    virtual int Close(RIO_HANDLE port) = 0;
};
