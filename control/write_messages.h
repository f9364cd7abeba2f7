// The texts a press shows the operator: "Open Com Error" for a port that does not open, and
// "Write AO Error" with the words of its one table, from each result of pac_WriteAO; the
// words of aowrite for why a port did not open and why a text it was given was refused.
#pragma once

#include "write_command.h"

#include <string>

// The text the operator is shown when the port does not open.
constexpr const wchar_t* kOpenComError = L"Open Com Error";

// What happened and what to check, for one result of the library: "" for RIO_OK and for a
// result that remoteio.h does not list. A Modbus exception is named by its number and, for
// 1 to 6, its standard meaning.
std::wstring ResultWords(int result);

// "Write AO Error: module 03, channel 3 of 4, on COM2 at 115200 baud. <words> (<result>)."
// The module address is the one read from the address text, in hexadecimal.
std::wstring WriteAoErrorText(int result, const WriteSettings& settings);

// A module address as the texts show it: upper-case hexadecimal, at least two digits ("0A").
std::wstring ModuleHex(std::int16_t module);

// The one message of a press: "" for a write that landed, "Open Com Error", or the write's
// error text.
std::wstring PressMessage(const WriteReport& report, const WriteSettings& settings);

// Why uart_Open refused, for each last error remoteio.h lists ("the port is in use"), and
// words of their own for any other code.
std::wstring OpenErrorWords(unsigned long lastError);

// Why aowrite refused a text of its command line or a line of its standard input.
enum class TextRefusal {
    NotInteger,         // the integer rule, signed (the dialog's "Please enter an integer.")
    NotPositiveInteger, // the integer rule, unsigned ("Please enter a positive integer.")
    NotNumber,          // the number rule ("Please enter a number.")
    TooLong,            // more characters than a field reads
    NotHexadecimal,
    NoSuchModule,
    NoSuchPort,
    BaudBelowLowest,
    NoChannels,
    ChannelOutside,
    NotParity,
    NotStopBits,
    IntervalTooLong,
    NoSuchOption,
    NoOptionValue,
    GivenTwice,
    TakesNoValue,
    OptionAfterValue,
    Required,
    NoValues,
    DashNotAlone,
    LineTooLong,
    LineHasNul,
    LineNotUtf8,
};

// The words for one refusal, "" for none.
std::wstring RefusalWords(TextRefusal refusal);
