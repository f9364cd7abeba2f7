// Tests of the last error each reason of a refused open gives (Windows build): the codes
// remoteio.h lists, and what becomes of CreateFileW's own code.
#include "open_fault.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(OpenFaultLastError, EachReasonGivesItsCode) {
    struct Case {
        OpenFault fault;
        DWORD error;
    };
    const Case cases[] = {
        {OpenFault::None, ERROR_SUCCESS},
        {OpenFault::UnreadableText, ERROR_INVALID_PARAMETER},
        {OpenFault::BaudBelowLowest, ERROR_INVALID_PARAMETER},
        {OpenFault::DataBitsNotCarried, ERROR_INVALID_PARAMETER},
        {OpenFault::AlreadyOpen, ERROR_ACCESS_DENIED},
        {OpenFault::NotASerialPort, ERROR_INVALID_FUNCTION},
        {OpenFault::SettingsRefused, ERROR_NOT_SUPPORTED},
        {OpenFault::RateNotKept, ERROR_NOT_SUPPORTED},
        {OpenFault::PortFailed, ERROR_GEN_FAILURE},
        {OpenFault::TableFull, ERROR_TOO_MANY_OPEN_FILES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(c.fault));
        // The system's code counts only where CreateFileW failed.
        for (const DWORD systemError :
             {DWORD{ERROR_SUCCESS}, DWORD{ERROR_SHARING_VIOLATION}, DWORD{ERROR_FILE_NOT_FOUND}})
            EXPECT_EQ(OpenFaultLastError(c.fault, systemError), c.error);
    }
}

TEST(OpenFaultLastError, CreateFileCodes) {
    struct Case {
        DWORD system;
        DWORD error;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED},
        // Passed through: they mean what the system says.
        {ERROR_NOT_READY, ERROR_NOT_READY},
        {ERROR_DEVICE_IN_USE, ERROR_DEVICE_IN_USE},
        {ERROR_OPEN_FAILED, ERROR_OPEN_FAILED},
        {ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_ENOUGH_MEMORY},
        {0xE0001234u, 0xE0001234u},
        // No code at all, or one the table gives another meaning: the open failed, no more.
        {ERROR_SUCCESS, ERROR_OPEN_FAILED},
        {ERROR_INVALID_PARAMETER, ERROR_OPEN_FAILED},
        {ERROR_INVALID_FUNCTION, ERROR_OPEN_FAILED},
        {ERROR_NOT_SUPPORTED, ERROR_OPEN_FAILED},
        {ERROR_GEN_FAILURE, ERROR_OPEN_FAILED},
        {ERROR_TOO_MANY_OPEN_FILES, ERROR_OPEN_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CreateFileW's code " << c.system);
        EXPECT_EQ(OpenFaultLastError(OpenFault::NotOpened, c.system), c.error);
    }
}

} // namespace
