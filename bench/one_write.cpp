// one_write: the bare console program aowrite.exe's one-value run is set beside in bench/run:
// opens the port, writes one value and closes it through the device library, and exits.
// It prints one line of the result, as a console writer does.
//   one_write PORT_OPEN_STRING SLOT CHANNEL TOTAL_CHANNELS VALUE   (exit 0: written)
#include "remoteio.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: one_write PORT_OPEN_STRING SLOT CHANNEL TOTAL VALUE\n");
        return 3;
    }
    const RIO_HANDLE port = uart_Open(argv[1]);
    if (port == nullptr)
        return 2;
    const int result =
        pac_WriteAO(port, static_cast<int>(std::strtol(argv[2], nullptr, 0)),
                    static_cast<short>(std::atoi(argv[3])), static_cast<short>(std::atoi(argv[4])),
                    static_cast<float>(std::atof(argv[5])));
    uart_Close(port);
    std::printf("%s %s: %s result %d\n", argv[1], argv[3], argv[5], result);
    return result == RIO_OK ? 0 : 1;
}
