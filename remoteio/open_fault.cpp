// The Win32 error code of each reason uart_Open refuses, in one place: what remoteio.h lists
// and what the caller reads from GetLastError.
#include "open_fault.h"

#include <windows.h>

namespace {

// A code the system gave that the table already uses for a reason of its own.
bool ReadsAsTableEntry(DWORD code) {
    switch (code) {
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_GEN_FAILURE:
    case ERROR_TOO_MANY_OPEN_FILES:
        return true;
    default:
        return false;
    }
}

DWORD NotOpenedError(DWORD systemError) {
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ERROR_FILE_NOT_FOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: // what Windows reports for a COM port another program holds
        return ERROR_ACCESS_DENIED;
    default:
        return systemError == ERROR_SUCCESS || ReadsAsTableEntry(systemError) ? ERROR_OPEN_FAILED
                                                                              : systemError;
    }
}

} // namespace

std::uint32_t OpenFaultLastError(OpenFault fault, std::uint32_t systemError) {
    switch (fault) {
    case OpenFault::None:
        return ERROR_SUCCESS;
    case OpenFault::UnreadableText:
    case OpenFault::BaudBelowLowest:
    case OpenFault::DataBitsNotCarried:
        return ERROR_INVALID_PARAMETER;
    case OpenFault::AlreadyOpen:
        return ERROR_ACCESS_DENIED;
    case OpenFault::NotOpened:
        return NotOpenedError(systemError);
    case OpenFault::NotASerialPort:
        return ERROR_INVALID_FUNCTION;
    case OpenFault::SettingsRefused:
    case OpenFault::RateNotKept:
        return ERROR_NOT_SUPPORTED;
    case OpenFault::PortFailed:
        return ERROR_GEN_FAILURE;
    case OpenFault::TableFull:
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    return ERROR_GEN_FAILURE; // not reached: every fault has its case above
}
