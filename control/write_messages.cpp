// The texts a press shows the operator: the table from each result of pac_WriteAO to what
// happened and what to check, and the "Write AO Error" text built around those words.
#include "write_messages.h"

#include <charconv>
#include <iterator>

namespace {

struct ResultEntry {
    int result;
    const wchar_t* words;
};

// Every result remoteio.h lists, but the exception replies (below).
constexpr ResultEntry kResultWords[] = {
    {RIO_ERR_BAD_HANDLE, L"The library did not know the port it was given: press again"},
    {RIO_ERR_BAD_SLOT,
     L"The library takes module addresses 01 to F7 only: correct the address (hexadecimal)"},
    {RIO_ERR_BAD_CHANNEL, L"The library refuses the channel: channels count from 0, so the last "
                          L"is one below Total Channels; check the channel and Total Channels"},
    {RIO_ERR_SEND,
     L"The request could not be sent on the port: check the serial port and its adapter"},
    {RIO_ERR_NO_REPLY,
     L"No reply from the module: check the module's power, its address and the baud rate"},
    {RIO_ERR_BAD_CRC,
     L"The reply came garbled (wrong checksum): check the cable and the baud rate"},
    {RIO_ERR_WRONG_ADDRESS, L"Another module answered: check the address, and that no two modules "
                            L"on the line share one"},
    {RIO_ERR_WRONG_FUNCTION, L"The module answered another kind of request: check that it is an "
                             L"analog output module and that no other master uses the line"},
    {RIO_ERR_WRONG_ECHO, L"The module confirmed other registers than were written: check that it "
                         L"is an analog output module of this kind"},
    {RIO_ERR_SHORT_REPLY,
     L"The reply broke off part way: check the cable, its connections and the baud rate"},
    {RIO_ERR_GARBAGE, L"More came back than a reply holds, noise on the line: check the cable, "
                      L"its shield and its termination"},
    {RIO_ERR_RECEIVE,
     L"The port failed while the reply was read: check the serial port and its adapter"},
    {RIO_ERR_CLOSE, L"The port could not be closed cleanly: check the serial port and its adapter"},
};

// The standard meanings of the Modbus exception codes 1 to 6, and what to check for each.
constexpr const wchar_t* kExceptionWords[] = {
    L"illegal function: check that it is an analog output module",
    L"illegal data address: check the channel and Total Channels",
    L"illegal data value: check the value and the module's output range",
    L"server device failure: check the module",
    (L"acknowledge, the module is still carrying the request out: check the output before "
     L"pressing again"),
    L"server device busy: press again when the module is free",
};

// The highest exception code a reply can carry (one byte).
constexpr int kLastExceptionCode = 255;

// A value's decimal (base 10) or hexadecimal digits, upper case, at least minDigits of them.
template <class T> std::wstring Digits(T value, int base = 10, std::size_t minDigits = 1) {
    char text[24];
    const char* end = std::to_chars(text, text + sizeof text, value, base).ptr;
    std::wstring digits;
    for (const char* c = text; c != end; ++c)
        digits += static_cast<wchar_t>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    if (digits.size() < minDigits)
        digits.insert(0, minDigits - digits.size(), L'0');
    return digits;
}

} // namespace

std::wstring ResultWords(int result) {
    for (const ResultEntry& entry : kResultWords) {
        if (entry.result == result)
            return entry.words;
    }
    if (result > RIO_ERR_EXCEPTION_BASE || result < RIO_ERR_EXCEPTION_BASE - kLastExceptionCode)
        return L"";
    const int code = RIO_ERR_EXCEPTION_BASE - result;
    std::wstring words = L"The module refused the write with Modbus exception " + Digits(code);
    if (code >= 1 && code <= static_cast<int>(std::size(kExceptionWords)))
        return words + L", " + kExceptionWords[code - 1];
    return words + L": see the module's manual";
}

std::wstring WriteAoErrorText(int result, const WriteSettings& settings) {
    std::wstring words = ResultWords(result);
    if (words.empty())
        words = L"The library gave a result this program does not know: check remoteio.dll";
    const auto address = static_cast<std::uint16_t>(ReadModuleAddress(settings.address));
    return L"Write AO Error: module " + Digits(address, 16, 2) + L", channel " +
           Digits(settings.channel) + L" of " + Digits(settings.totalChannels) + L", on COM" +
           Digits(settings.portIndex) + L" at " + Digits(settings.baudRate) + L" baud. " + words +
           L" (" + Digits(result) + L").";
}

std::wstring PressMessage(const WriteReport& report, const WriteSettings& settings) {
    switch (report.outcome) {
    case WriteOutcome::OpenFailed:
        return kOpenComError;
    case WriteOutcome::WriteFailed:
        return WriteAoErrorText(report.result, settings);
    case WriteOutcome::Written:
        break;
    }
    return L"";
}
