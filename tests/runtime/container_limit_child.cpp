// A program built as RemoteAO.exe is, with runtime/'s container throws: it makes one container
// request past its limit, named on its command line, and ends with what the framework made of it.
#include "exceptions.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sizes kept from the optimiser, so that each request reaches the library's check at run time.
volatile std::size_t kEveryAddress = SIZE_MAX;
volatile std::size_t kFive = 5;
const wchar_t* volatile kNoText = nullptr;

void Request(const std::wstring& request) {
    std::allocator<int> ints;
    if (request == L"allocation") // more than the allocator can ever give
        (void)ints.allocate(kEveryAddress / 2 / sizeof(int) + 1);
    else if (request == L"array") // more elements than addresses
        (void)ints.allocate(kEveryAddress / sizeof(int) + 1);
    else if (request == L"length") // past the container's max_size()
        std::vector<int>().reserve(kEveryAddress / 2);
    else if (request == L"range") // an element after the last
        (void)std::vector<int>(1).at(kFive);
    else if (request == L"null") // a string from no text at all
        (void)std::wstring(kNoText);
}

} // namespace

// Exit code 100 + the Failure the framework classified the exception as; 1 when nothing was
// thrown. An end the program did not choose (abort, terminate) gives the system's own code.
int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 2;
    try {
        Request(argv[1]);
    } catch (...) {
        return 100 + static_cast<int>(ClassifyFailure(std::current_exception()));
    }
    return 1;
}
