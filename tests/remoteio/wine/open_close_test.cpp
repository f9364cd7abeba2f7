// uart_Open and uart_Close under Wine: refused open strings, rates below the lowest standard
// one or that the port does not keep, 7 data bits, unmapped ports and devices that are no serial
// port give 0 and say why in the last error, a port is held exclusively, and unknown, closed or
// stale handles are refused by every operation.
#include "peer_environment.h"
#include "remoteio.h"
#include "sim_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

class OpenClose : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PeersGiven()) << kNoPeers; }
};

// What a refused uart_Open of text left in the last error; 0 where the library said nothing
// (the last error is cleared before the call), -1 where the port opened after all.
DWORD RefusalError(const char* text) {
    SetLastError(ERROR_SUCCESS);
    const RIO_HANDLE port = uart_Open(text);
    const DWORD error = GetLastError();
    if (port != nullptr) {
        uart_Close(port);
        return static_cast<DWORD>(-1);
    }
    return error;
}

TEST_F(OpenClose, EachRefusalSetsItsLastError) {
    const std::string sim = SimCom();
    const RIO_HANDLE held = uart_Open(OpenString(FaultCom()).c_str());
    ASSERT_NE(held, nullptr);
    struct Case {
        const char* what;
        std::string text;
        DWORD error;
    };
    const Case cases[] = {
        {"not an open string", "COM" + sim, ERROR_INVALID_PARAMETER},
        {"parity M", OpenString(sim, "115200,M,8,1"), ERROR_INVALID_PARAMETER},
        {"rate below 110", OpenString(sim, "109,N,8,1"), ERROR_INVALID_PARAMETER},
        {"7 data bits, even parity", OpenString(sim, "9600,E,7,2"), ERROR_INVALID_PARAMETER},
        {"7 data bits, no parity", OpenString(sim, "115200,N,7,1"), ERROR_INVALID_PARAMETER},
        {"no COM250", "COM250:,115200,N,8,1", ERROR_FILE_NOT_FOUND},
        {"no COM4294967295", "COM4294967295:,115200,N,8,1", ERROR_FILE_NOT_FOUND},
        // The prefix reserves COM1 to COM32 with an empty mapping (so that Wine gives them to
        // none of the machine's devices); Wine opens such a port as a device that has no line
        // settings, where Windows would find no port.
        {"reserved, left unmapped", OpenString(UnmappedCom()), ERROR_INVALID_FUNCTION},
        {"open through another handle", OpenString(FaultCom()), ERROR_ACCESS_DENIED},
        {"a plain file", OpenString(NotAPortCom()), ERROR_INVALID_FUNCTION},
        {"a rate Wine runs at 38400", OpenString(sim, "12345,N,8,1"), ERROR_NOT_SUPPORTED},
        {"56000 baud, run at 38400", OpenString(sim, "56000,N,8,1"), ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": \"" << c.text << "\"");
        EXPECT_EQ(RefusalError(c.text.c_str()), c.error);
    }
    EXPECT_EQ(RefusalError(nullptr), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_EQ(uart_Close(held), RIO_OK);

    // A successful open after them all works as before: its handle writes and closes.
    const RIO_HANDLE port = uart_Open(OpenString(sim).c_str());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(pac_WriteAO(port, 0x1003, 0, 4, 1.0f), RIO_OK);
    EXPECT_EQ(uart_Close(port), RIO_OK);
}

TEST_F(OpenClose, RefusedOpenStringsGiveZero) {
    const std::string sim = SimCom();
    const std::string cases[] = {
        "",
        "COM" + sim,
        "COM" + sim + ":",
        OpenString(sim, "0,N,8,1"), // Wine's port would take baud 0: refused before opening
        OpenString(sim, "115200,M,8,1"),
        OpenString(sim, "115200,N,9,1"),
        OpenString(sim, "115200,N,5,1"),
        OpenString(sim, "115200,N,8,3"),
        OpenString(sim, "115200,N,8,1,"),
        OpenString(sim, "115200,N,8,1 "),
        OpenString(sim, "115200,n,8,1"),
        OpenString("0" + sim, "115200,N,8,1"),
        "COM0:,115200,N,8,1",
        "COM-1:,115200,N,8,1",
        "\\\\.\\COM" + sim,
        "COM" + sim + ":115200,N,8,1",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        const RIO_HANDLE port = uart_Open(text.c_str());
        EXPECT_EQ(port, nullptr);
        if (port != nullptr)
            uart_Close(port);
    }
    EXPECT_EQ(uart_Open(nullptr), nullptr);

    // None of them left the port open: it opens now.
    const RIO_HANDLE port = uart_Open(OpenString(sim).c_str());
    EXPECT_NE(port, nullptr);
    EXPECT_EQ(uart_Close(port), RIO_OK);
}

TEST_F(OpenClose, RatesThePortCannotRunGiveZeroAndSendNothing) {
    const std::string sim = SimCom();
    const SimState before = SimState::Read(SimStatePath());
    ASSERT_TRUE(before.read);
    struct Case {
        const char* line;
        bool opens;
    };
    const Case cases[] = {
        {"1,N,8,1", false},  // Wine would run the port at 38400
        {"10,N,8,1", false}, // (and say so)
        {"50,N,8,1", false}, // runs on Linux, but below the lowest standard rate
        {"75,E,8,2", false},     {"109,N,8,1", false},
        {"110,N,8,1", true},                             // the lowest standard rate
        {"300,O,8,2", true},     {"12345,N,8,1", false}, // Wine runs the port at 38400 and says so
        {"56000,N,8,1", false},  {"3000000000,N,8,1", false},
        {"4000000,N,8,1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const double start = NowMs();
        const RIO_HANDLE port = uart_Open(OpenString(sim, c.line).c_str());
        const double elapsed = NowMs() - start;
        EXPECT_EQ(port != nullptr, c.opens);
        std::printf("open at %-17s %-7s after %5.1f ms\n", c.line, port ? "opened" : "refused",
                    elapsed);
        if (port != nullptr) {
            EXPECT_EQ(uart_Close(port), RIO_OK);
        }
    }

    // Nothing reached the line, and no refusal left the port open: a write now is the first.
    const RIO_HANDLE port = uart_Open(OpenString(sim, "110,N,8,1").c_str());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(pac_WriteAO(port, 0x1003, 0, 4, 1.0f), RIO_OK);
    EXPECT_EQ(uart_Close(port), RIO_OK);
    const SimState after = SimState::Read(SimStatePath());
    EXPECT_EQ(after.bytes, before.bytes + 13);
    EXPECT_EQ(after.frames, before.frames + 1);
    EXPECT_EQ(after.line, "110 N 8 1");
}

TEST_F(OpenClose, DeviceThatIsNotASerialPortGivesZero) {
    // COM<n> mapped to a plain file: it opens, but it has no line settings to set.
    const std::string com = NotAPortCom();
    const std::wstring name = L"\\\\.\\COM" + std::wstring(com.begin(), com.end());
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DCB dcb = {};
    dcb.DCBlength = sizeof(dcb);
    EXPECT_FALSE(GetCommState(file, &dcb));
    CloseHandle(file);

    for (int i = 0; i < 2 * 16; ++i) // more than the table holds: nothing stays taken
        ASSERT_EQ(uart_Open(OpenString(com).c_str()), nullptr);
}

TEST_F(OpenClose, PortIsHeldExclusivelyUntilClosed) {
    const std::string text = OpenString(SimCom());
    const RIO_HANDLE first = uart_Open(text.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(uart_Open(text.c_str()), nullptr);
    EXPECT_EQ(uart_Close(first), RIO_OK);

    const RIO_HANDLE second = uart_Open(text.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first); // the entry is reused under a new generation
    EXPECT_EQ(pac_WriteAO(first, 0x1003, 3, 4, 1.0f), RIO_ERR_BAD_HANDLE);
    EXPECT_EQ(uart_Close(first), RIO_ERR_BAD_HANDLE);
    EXPECT_EQ(pac_WriteAO(second, 0x1003, 3, 4, 1.0f), RIO_OK); // the stale one changed nothing
    EXPECT_EQ(uart_Close(second), RIO_OK);
}

TEST_F(OpenClose, UnknownAndClosedHandlesAreRefused) {
    const RIO_HANDLE port = uart_Open(OpenString(SimCom()).c_str());
    ASSERT_NE(port, nullptr);
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(port);
    const RIO_HANDLE unknown[] = {
        nullptr,
        reinterpret_cast<RIO_HANDLE>(1),
        reinterpret_cast<RIO_HANDLE>(value + 1),
        reinterpret_cast<RIO_HANDLE>(value + 16),
        reinterpret_cast<RIO_HANDLE>(~std::uintptr_t{0}),
        GetCurrentProcess(),
        reinterpret_cast<RIO_HANDLE>(&value),
    };
    for (const RIO_HANDLE handle : unknown) {
        SCOPED_TRACE(testing::Message() << "handle " << handle);
        EXPECT_EQ(pac_WriteAO(handle, 0x1003, 3, 4, 1.0f), RIO_ERR_BAD_HANDLE);
        EXPECT_EQ(uart_Close(handle), RIO_ERR_BAD_HANDLE);
    }
    EXPECT_EQ(uart_Close(port), RIO_OK);
    EXPECT_EQ(uart_Close(port), RIO_ERR_BAD_HANDLE);
    EXPECT_EQ(pac_WriteAO(port, 0x1003, 3, 4, 1.0f), RIO_ERR_BAD_HANDLE);
}

TEST_F(OpenClose, SeveralPortsAtOnce) {
    const RIO_HANDLE sim = uart_Open(OpenString(SimCom()).c_str());
    const RIO_HANDLE fault = uart_Open(OpenString(FaultCom()).c_str());
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(fault, nullptr);
    EXPECT_NE(sim, fault);
    EXPECT_EQ(pac_WriteAO(sim, 0x1003, 0, 4, 1.0f), RIO_OK);
    EXPECT_EQ(pac_WriteAO(fault, 0x1001, 0, 4, 1.0f), RIO_OK); // address 01 confirms
    EXPECT_EQ(uart_Close(fault), RIO_OK);
    EXPECT_EQ(uart_Close(sim), RIO_OK);
}

} // namespace
