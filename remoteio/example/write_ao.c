/* An example caller of remoteio.dll (the zip's example/write_ao.c): opens a port, writes one
   analog output value, closes the port and prints each result, or why the port did not open. */
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "remoteio.h"

static const char usage[] =
    "usage: write_ao [PORT [ADDRESS [CHANNEL [CHANNELS [VALUE]]]]]\n"
    "  PORT      the port open string (default \"COM2:,115200,N,8,1\")\n"
    "  ADDRESS   the module's address in hexadecimal, 1 to F7 (default 03)\n"
    "  CHANNEL   the channel to write, 0 to CHANNELS - 1 (default 3)\n"
    "  CHANNELS  the module's number of channels (default 4)\n"
    "  VALUE     the value (default 2.5)\n";

/* Reads all of text as an unsigned number in base; 0 when it is not one or above limit. */
static int read_number(const char* text, int base, unsigned long limit, unsigned long* number) {
    char* end = NULL;
    if (!isxdigit((unsigned char)text[0]) || (base == 10 && !isdigit((unsigned char)text[0])))
        return 0;
    errno = 0;
    *number = strtoul(text, &end, base);
    return errno == 0 && *end == '\0' && *number <= limit;
}

/* Reads all of text as a float; 0 when it is not one. */
static int read_value(const char* text, float* value) {
    char* end = NULL;
    if (text[0] == '\0' || isspace((unsigned char)text[0]))
        return 0;
    errno = 0;
    *value = strtof(text, &end);
    return errno == 0 && *end == '\0';
}

/* Prints the reason of a refused open: the thread's last error, its number and its text. */
static void print_reason(DWORD error) {
    char text[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  error, 0, text, sizeof text, NULL);
    while (length > 0 &&
           (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        text[--length] = '\0';
    printf("the port did not open: error %lu: %s\n", (unsigned long)error,
           length > 0 ? text : "(the system has no text for it)");
}

int main(int argc, char** argv) {
    const char* port = argc > 1 ? argv[1] : "COM2:,115200,N,8,1";
    unsigned long address = 3, channel = 3, channels = 4;
    float value = 2.5f;
    if (argc > 6 || (argc > 2 && !read_number(argv[2], 16, 0xF7, &address)) ||
        (argc > 3 && !read_number(argv[3], 10, 32767, &channel)) ||
        (argc > 4 && !read_number(argv[4], 10, 32767, &channels)) ||
        (argc > 5 && !read_value(argv[5], &value))) {
        fputs(usage, stderr);
        return 2;
    }

    RIO_HANDLE handle = uart_Open(port);
    if (handle == 0) {
        DWORD error = GetLastError(); /* read at once: any later call may change it */
        printf("uart_Open(\"%s\") = 0\n", port);
        print_reason(error);
        return 1;
    }
    printf("uart_Open(\"%s\") = %p\n", port, handle);

    int slot = (int)address | REMOTE_IO_FLAG;
    int written = pac_WriteAO(handle, slot, (short)channel, (short)channels, value);
    printf("pac_WriteAO(%p, 0x%X, %lu, %lu, %g) = %d\n", handle, (unsigned)slot, channel, channels,
           value, written);
    int closed = uart_Close(handle);
    printf("uart_Close(%p) = %d\n", handle, closed);
    return written == RIO_OK && closed == RIO_OK ? 0 : 1;
}
