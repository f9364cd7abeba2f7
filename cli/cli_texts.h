// What aowrite prints: its usage, the line for each value written, and the line of each
// failure, all starting "aowrite: ". Portable: no windows.h.
#pragma once

#include "command_line.h"
#include "input_lines.h"

#include <string>

// The usage that /? prints: the command's form, each option, the exit codes.
std::wstring UsageText();

// "COM12 module 03 channel 3: 2.5 written"
std::wstring WrittenLine(const AoWriteSettings& settings, float value);

// "aowrite: /channel "x": not an integer. Try "aowrite /?"."
std::wstring CommandLineFailure(const CommandLineRefusal& refusal);
// "aowrite: line 3 of standard input "abc": not a number."
std::wstring InputLineFailure(const InputLine& line);
// "aowrite: Open Com Error: COM12 did not open: the port is in use (last error 5)."
std::wstring OpenFailure(int port, unsigned long lastError);
// "aowrite: Write AO Error: module 03, channel 3 of 4, ... (-5)."
std::wstring WriteFailure(const AoWriteSettings& settings, float value, int result);
