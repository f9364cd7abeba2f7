// A stand-in remoteio.dll with the real one's three exports: no port ever opens, so the
// program runs and reports "Open Com Error".
#define REMOTEIO_BUILD
#include "remoteio.h"

RIO_HANDLE uart_Open(const char*) {
    return nullptr;
}

int pac_WriteAO(RIO_HANDLE, int, short, short, float) {
    return RIO_ERR_BAD_HANDLE;
}

int uart_Close(RIO_HANDLE) {
    return RIO_ERR_BAD_HANDLE;
}
