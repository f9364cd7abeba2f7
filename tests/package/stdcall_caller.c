/* A caller of remoteio.dll for a compiler whose default calling convention is stdcall (the
   package test builds it with gcc -mrtd -O2, as MSVC's /Gz): stdcall_caller PORT VALUE. */
/* The library's header first, before any system header: its calling convention must hold for a
   program that has included nothing else (a pin that a system header's macro switched on would
   be off here). */
#include "remoteio.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

/* A call that left the stack wrong faults when the function that made it returns: say so and
   end, rather than wait in the system's debugger. */
static void on_fault(int number) {
    printf("signal %d: a call left the stack wrong\n", number);
    fflush(stdout);
    _Exit(3);
}

/* Opens port, writes value to channel 0 of module 03 (4 channels) and closes the port, printing
   each result as example/write_ao.c does; nonzero when all succeeded. */
static int write_value(const char* port, float value) {
    RIO_HANDLE handle = uart_Open(port);
    int written, closed;
    printf("uart_Open(\"%s\") = %p\n", port, handle);
    if (handle == 0)
        return 0;
    written = pac_WriteAO(handle, 3 | REMOTE_IO_FLAG, 0, 4, value);
    printf("pac_WriteAO(%p, 0x1003, 0, 4, %g) = %d\n", handle, value, written);
    closed = uart_Close(handle);
    printf("uart_Close(%p) = %d\n", handle, closed);
    return written == RIO_OK && closed == RIO_OK;
}

/* Called through a pointer the optimiser cannot see through, so that write_value stays a
   function of its own with its own return. */
static int (*volatile write_through)(const char*, float) = write_value;

int main(int argc, char** argv) {
    char* end = NULL;
    float value = 0;
    signal(SIGSEGV, on_fault);
    signal(SIGILL, on_fault);
    if (argc == 3)
        value = strtof(argv[2], &end);
    if (argc != 3 || end == argv[2] || *end != '\0') {
        fputs("usage: stdcall_caller PORT VALUE\n", stderr);
        return 2;
    }
    return write_through(argv[1], value) ? 0 : 1;
}
