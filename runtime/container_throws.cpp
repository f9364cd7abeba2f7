// The throws of the standard containers' limits for RemoteAO.exe, in place of libstdc++'s,
// which bring its prebuilt strings and stdexcept with them (84.5 KB of the 32-bit program).
#include <exception>
#include <new>

// libstdc++'s containers and strings call these functions where a request passes a limit. Its
// own definitions (functexcept.o) throw std::length_error and its kin, whose messages are
// copy-on-write strings; the linker keeps every function of an object it takes, since each
// object's unwind tables (.eh_frame on 32-bit, .pdata on 64-bit) are kept whole and name them
// all, so those few throws brought both prebuilt std::string objects and random_device along.
// These throw what the framework tells the operator the same way: an allocation too large as
// std::bad_alloc ("Out of memory."), any other limit as an exception of no kind the framework
// names ("Internal application error."). A program that also takes libstdc++'s definitions
// (through another function of functexcept.o) fails to link with "multiple definition".

namespace {

// A container's request past its limit; what() is libstdc++'s text for it.
class ContainerLimit : public std::exception {
public:
    explicit ContainerLimit(const char* text) noexcept : m_text(text) {}
    const char* what() const noexcept override { return m_text; }

private:
    const char* m_text;
};

} // namespace

namespace std {

void __throw_bad_alloc() {
    throw bad_alloc();
}

void __throw_bad_array_new_length() {
    throw bad_array_new_length();
}

void __throw_length_error(const char* text) {
    throw ContainerLimit(text);
}

void __throw_logic_error(const char* text) {
    throw ContainerLimit(text);
}

// The text is the format, its numbers not filled in.
void __throw_out_of_range_fmt(const char* format, ...) {
    throw ContainerLimit(format);
}

} // namespace std
