// Included first in every source of aowrite.exe: its strings and vectors are instantiated in
// its own objects, built without exceptions, instead of taken from libstdc++'s prebuilt ones.
#pragma once

// libstdc++ declares its prebuilt std::string and std::wstring as extern templates; those
// objects bring the exception machinery (unwinder, personality, stdexcept and its strings)
// with them, which would make aowrite.exe bigger than RemoteAO.exe. Defined as 0 once the
// configuration header is read (it is read once), the templates are instantiated here.
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE 0

// Prints "aowrite: Out of memory." and ends the program with exit code 1: what aowrite does when
// the system has no memory or objects left for it.
[[noreturn]] void EndOutOfMemory();
