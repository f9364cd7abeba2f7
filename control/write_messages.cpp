// The texts a press shows the operator and aowrite's failures: the table from each result of
// pac_WriteAO to what happened and what to check, and the words of refused opens and texts.
#include "write_messages.h"

#include <iterator>

namespace {

struct ResultEntry {
    int result;
    const char* words; // ASCII, widened when shown: half the bytes of a wide literal
};

// Every result remoteio.h lists, but the exception replies (below).
constexpr ResultEntry kResultWords[] = {
    {RIO_ERR_BAD_HANDLE, "The library did not know the port it was given: press again"},
    {RIO_ERR_BAD_SLOT,
     "The library takes module addresses 01 to F7 only: correct the address (hexadecimal)"},
    {RIO_ERR_BAD_CHANNEL, "The library refuses the channel: channels count from 0, so the last "
                          "is one below Total Channels; check the channel and Total Channels"},
    {RIO_ERR_SEND,
     "The request could not be sent on the port: check the serial port and its adapter"},
    {RIO_ERR_NO_REPLY,
     "No reply from the module: check the module's power, its address and the baud rate"},
    {RIO_ERR_BAD_CRC, "The reply came garbled (wrong checksum): check the cable and the baud rate"},
    {RIO_ERR_WRONG_ADDRESS, "Another module answered: check the address, and that no two modules "
                            "on the line share one"},
    {RIO_ERR_WRONG_FUNCTION, "The module answered another kind of request: check that it is an "
                             "analog output module and that no other master uses the line"},
    {RIO_ERR_WRONG_ECHO, "The module confirmed other registers than were written: check that it "
                         "is an analog output module of this kind"},
    {RIO_ERR_SHORT_REPLY,
     "The reply broke off part way: check the cable, its connections and the baud rate"},
    {RIO_ERR_GARBAGE, "More came back than a reply holds, noise on the line: check the cable, "
                      "its shield and its termination"},
    {RIO_ERR_RECEIVE,
     "The port failed while the reply was read: check the serial port and its adapter"},
    {RIO_ERR_CLOSE, "The port could not be closed cleanly: check the serial port and its adapter"},
    {RIO_ERR_NOT_SENT, "The port failed before the request went out, nothing was sent: check the "
                       "serial port and its adapter"},
};

// Why uart_Open refused, by the last error it set: every one remoteio.h lists.
struct OpenErrorEntry {
    unsigned long lastError;
    const char* words;
};
constexpr OpenErrorEntry kOpenErrorWords[] = {
    {87, "the library refused the port's settings as given (invalid parameter)"},
    {2, "there is no such port"},
    {5, "the port is in use, by this or another program"},
    {1, "it is not a serial port"},
    {50, "the port refused the line settings (rate, parity or stop bits)"},
    {31, "the port failed while it was set up"},
    {4, "too many ports are open through the library"},
    {110, "the system could not open it"},
};
constexpr const char* kOtherOpenError = "the system refused it";

// Why a text of aowrite's was refused, in the order of TextRefusal.
constexpr const char* kRefusalWords[] = {
    "not an integer",
    "not a positive integer",
    "not a number",
    "longer than the 31 characters a field reads",
    "not hexadecimal (1 to 8 hexadecimal digits, 0x before them if wanted)",
    "no such module address (01 to F7)",
    "no such port (a COM port number of 1 or more, or COM and the number)",
    "below 110, the lowest rate the library opens",
    "a module has at least 1 channel",
    "outside the module's channels (0 to one below /channels)",
    "not a parity (N, E or O)",
    "not a number of stop bits (1 or 2)",
    "longer than an hour (0 to 3600000 ms)",
    "no such option",
    "no value after it",
    "given more than once",
    "takes no value",
    "an option after the values (options come first)",
    "required, and not given",
    "no value to write: give one or more, or - to read them from standard input",
    "- reads the values from standard input, and stands alone",
    "longer than 256 bytes",
    "holds a NUL character",
    "not UTF-8 text",
};
static_assert(std::size(kRefusalWords) == static_cast<std::size_t>(TextRefusal::LineNotUtf8) + 1,
              "words for every refusal");

// The standard meanings of the Modbus exception codes 1 to 6, and what to check for each.
constexpr const char* kExceptionWords[] = {
    "illegal function: check that it is an analog output module",
    "illegal data address: check the channel and Total Channels",
    "illegal data value: check the value and the module's output range",
    "server device failure: check the module",
    ("acknowledge, the module is still carrying the request out: check the output before "
     "pressing again"),
    "server device busy: press again when the module is free",
};

// The words of an exception reply: its number, then its meaning or the manual.
constexpr const char* kException = "The module refused the write with Modbus exception ";
constexpr const char* kOtherException = ": see the module's manual";
// A result the library should never give.
constexpr const char* kUnknownResult =
    "The library gave a result this program does not know: check remoteio.dll";

// The highest exception code a reply can carry (one byte).
constexpr int kLastExceptionCode = 255;

// Appends value's digits in base 10 ('-' before a negative value) or 16 (upper case), at least
// minDigits of them.
void AppendNumber(std::wstring& text, long long value, unsigned base = 10,
                  std::size_t minDigits = 1) {
    wchar_t digits[24];
    wchar_t* const end = digits + std::size(digits);
    wchar_t* first = end;
    auto magnitude = static_cast<unsigned long long>(value);
    if (value < 0)
        magnitude = 0ull - magnitude;
    do {
        first -= 1;
        *first = L"0123456789ABCDEF"[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0 || static_cast<std::size_t>(end - first) < minDigits);
    if (value < 0)
        *--first = L'-';
    text.append(first, end);
}

void AppendAscii(std::wstring& text, const char* ascii) {
    for (; *ascii != '\0'; ++ascii)
        text += static_cast<wchar_t>(*ascii);
}

} // namespace

std::wstring ResultWords(int result) {
    std::wstring words;
    for (const ResultEntry& entry : kResultWords) {
        if (entry.result == result) {
            AppendAscii(words, entry.words);
            return words;
        }
    }
    if (result > RIO_ERR_EXCEPTION_BASE || result < RIO_ERR_EXCEPTION_BASE - kLastExceptionCode)
        return words;
    const int code = RIO_ERR_EXCEPTION_BASE - result;
    AppendAscii(words, kException);
    AppendNumber(words, code);
    if (code >= 1 && code <= static_cast<int>(std::size(kExceptionWords))) {
        AppendAscii(words, ", ");
        AppendAscii(words, kExceptionWords[code - 1]);
    } else {
        AppendAscii(words, kOtherException);
    }
    return words;
}

std::wstring ModuleHex(std::int16_t module) {
    std::wstring text;
    AppendNumber(text, static_cast<std::uint16_t>(module), 16, 2);
    return text;
}

std::wstring WriteAoErrorText(int result, const WriteSettings& settings) {
    std::wstring text;
    AppendAscii(text, "Write AO Error: module ");
    text += ModuleHex(ReadModuleAddress(settings.address));
    AppendAscii(text, ", channel ");
    AppendNumber(text, settings.channel);
    AppendAscii(text, " of ");
    AppendNumber(text, settings.totalChannels);
    AppendAscii(text, ", on COM");
    AppendNumber(text, settings.portIndex);
    AppendAscii(text, " at ");
    AppendNumber(text, settings.baudRate);
    AppendAscii(text, " baud. ");
    const std::wstring words = ResultWords(result);
    if (words.empty())
        AppendAscii(text, kUnknownResult);
    text += words;
    AppendAscii(text, " (");
    AppendNumber(text, result);
    AppendAscii(text, ").");
    return text;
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

std::wstring OpenErrorWords(unsigned long lastError) {
    std::wstring words;
    for (const OpenErrorEntry& entry : kOpenErrorWords) {
        if (entry.lastError == lastError) {
            AppendAscii(words, entry.words);
            return words;
        }
    }
    AppendAscii(words, kOtherOpenError);
    return words;
}

std::wstring RefusalWords(TextRefusal refusal) {
    std::wstring words;
    const auto index = static_cast<std::size_t>(refusal);
    if (index < std::size(kRefusalWords))
        AppendAscii(words, kRefusalWords[index]);
    return words;
}
