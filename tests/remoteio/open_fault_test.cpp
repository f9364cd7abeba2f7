// Tests of the last error each reason of a refused open gives (Windows build): the codes, what
// becomes of CreateFileW's own code, and that remoteio.h lists exactly the codes given.
#include "open_fault.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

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

// The entries of remoteio.h's last-error block: "    ERROR_NAME (number)  words", one a line,
// from the line that names the last error to the end of the comment.
std::map<std::string, DWORD> ListedLastErrors() {
    std::ifstream header(REMOTEIO_HEADER);
    std::map<std::string, DWORD> listed;
    bool inBlock = false;
    for (std::string line; std::getline(header, line);) {
        if (line.find("uart_Open returns 0 and sets the thread's last error") != std::string::npos)
            inBlock = true;
        else if (inBlock && line.rfind("    ERROR_", 0) == 0) {
            const std::size_t open = line.find(" (");
            const std::size_t close = line.find(")  ", open);
            if (open != std::string::npos && close != std::string::npos)
                listed[line.substr(4, open - 4)] =
                    static_cast<DWORD>(std::stoul(line.substr(open + 2, close - open - 2)));
        }
        if (inBlock && line.find("*/") != std::string::npos)
            break;
    }
    return listed;
}

TEST(OpenFaultLastError, HeaderListsExactlyTheCodesGiven) {
    const std::map<std::string, DWORD> listed = ListedLastErrors();
    ASSERT_FALSE(listed.empty()) << "no last-error block in " << REMOTEIO_HEADER;
    // Each name with the number Windows gives it.
    const std::map<std::string, DWORD> windows = {
        {"ERROR_INVALID_FUNCTION", ERROR_INVALID_FUNCTION},
        {"ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND},
        {"ERROR_TOO_MANY_OPEN_FILES", ERROR_TOO_MANY_OPEN_FILES},
        {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED},
        {"ERROR_GEN_FAILURE", ERROR_GEN_FAILURE},
        {"ERROR_NOT_SUPPORTED", ERROR_NOT_SUPPORTED},
        {"ERROR_INVALID_PARAMETER", ERROR_INVALID_PARAMETER},
        {"ERROR_OPEN_FAILED", ERROR_OPEN_FAILED},
    };
    std::set<DWORD> listedCodes;
    for (const auto& [name, code] : listed) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(windows.count(name) == 1);
        EXPECT_EQ(code, windows.at(name));
        listedCodes.insert(code);
    }
    // Every code a fault gives, with CreateFileW's own codes that the library does not pass on.
    std::set<DWORD> given;
    for (int fault = static_cast<int>(OpenFault::UnreadableText);
         fault <= static_cast<int>(OpenFault::TableFull); ++fault)
        given.insert(OpenFaultLastError(static_cast<OpenFault>(fault), ERROR_SUCCESS));
    for (const DWORD system : {ERROR_FILE_NOT_FOUND, ERROR_SHARING_VIOLATION})
        given.insert(OpenFaultLastError(OpenFault::NotOpened, system));
    EXPECT_EQ(listedCodes, given);
}

} // namespace
