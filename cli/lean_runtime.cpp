// The few run-time functions aowrite.exe takes instead of libstdc++'s throwing ones: memory
// from the C heap, and the end of the program where a container's size would be exceeded.
#include <windows.h>

#include <cstdlib>
#include <new>

// The framework's words for memory running out, then the end of the program; as a command
// it has no box, and nothing of the run can go on.
void EndOutOfMemory() {
    const char text[] = "aowrite: Out of memory.\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, nullptr);
    ExitProcess(1);
}

void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    EndOutOfMemory();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

// What a container calls where a size would pass its limit: no text of aowrite's is that
// long, so this means memory gone wrong.
namespace std {
void __throw_length_error(const char*) {
    EndOutOfMemory();
}
void __throw_logic_error(const char*) {
    EndOutOfMemory();
}
void __throw_out_of_range_fmt(const char*, ...) {
    EndOutOfMemory();
}
void __throw_bad_alloc() {
    EndOutOfMemory();
}
void __throw_bad_array_new_length() {
    EndOutOfMemory();
}
} // namespace std
