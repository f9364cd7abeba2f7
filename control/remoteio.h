/* The device library remoteio.dll: open a serial port, write one analog output value to a
   remote I/O module on it, close the port. C linkage, undecorated names.

   The three exports use the C calling convention, with names without decoration: cdecl on
   32-bit Windows, which their declarations name (REMOTEIO_CALL), so that a program whose
   compiler calls stdcall by default (MSVC /Gz, gcc -mrtd) still calls them right; 64-bit
   Windows has one convention only. Each returns within a bound set by the line's rate: nothing
   waits forever. */
#ifndef REMOTEIO_H
#define REMOTEIO_H

#if defined(_WIN32) && defined(REMOTEIO_BUILD)
#define REMOTEIO_API __declspec(dllexport)
#else
#define REMOTEIO_API
#endif

/* The calling convention of the exports, on every declaration of one. */
#if defined(_WIN32) && !defined(_WIN64)
#define REMOTEIO_CALL __cdecl
#else
#define REMOTEIO_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An open port; pointer-sized like the Win32 HANDLE. 0 means the port did not open. */
typedef void* RIO_HANDLE;

/* Marks the module address in the slot argument as that of a remote module. */
#define REMOTE_IO_FLAG 0x1000

/* Results of pac_WriteAO and uart_Close: 0 on success, else one of these. */
#define RIO_OK 0
#define RIO_ERR_BAD_HANDLE (-1)    /* unknown or closed handle */
#define RIO_ERR_BAD_SLOT (-2)      /* no REMOTE_IO_FLAG, a bit outside 0x10FF, address 0 or > 247 */
#define RIO_ERR_BAD_CHANNEL (-3)   /* channel outside 0 .. total channels - 1 */
#define RIO_ERR_SEND (-4)          /* the request could not be written to the port */
#define RIO_ERR_NO_REPLY (-5)      /* not one byte of a reply within the timeout */
#define RIO_ERR_BAD_CRC (-6)       /* a reply with a wrong CRC */
#define RIO_ERR_WRONG_ADDRESS (-7) /* a reply from another module */
#define RIO_ERR_WRONG_FUNCTION (-8) /* a reply to another function */
#define RIO_ERR_WRONG_ECHO (-9)     /* a reply echoing another first register or count */
#define RIO_ERR_SHORT_REPLY (-10)   /* part of a reply, then nothing until the timeout */
#define RIO_ERR_GARBAGE (-11)       /* more bytes than a reply holds: noise on the line */
#define RIO_ERR_RECEIVE (-12)       /* the port failed while the reply was read */
#define RIO_ERR_CLOSE (-13)         /* the port could not be closed cleanly (handle forgotten) */
#define RIO_ERR_NOT_SENT (-14)      /* the port failed before the request went out: nothing sent */
/* A Modbus exception reply with code c (0..255) gives RIO_ERR_EXCEPTION_BASE - c. */
#define RIO_ERR_EXCEPTION_BASE (-100)

/* Threads. Every call may come from any thread, at any time.
   - Calls on one handle are served one whole transaction (request and reply) at a time, in no
     promised order; each caller gets the result of its own request.
   - Calls on different handles (different ports) run in parallel; none waits for another port.
   - Of several threads opening one port at once, exactly one gets a handle; the others get 0
     and the last error ERROR_ACCESS_DENIED, as for a port that is open already.
   - uart_Close during a pac_WriteAO on the same handle waits for that write to end (every write
     is bounded by its timeouts), then closes.
   - pac_WriteAO on a handle that is closed or being closed gives RIO_ERR_BAD_HANDLE; it is never
     run on a closed port, nor on a port opened since under a new handle. (Such a call, like one
     with a made-up handle, may first wait for a transaction in progress in the table entry
     the handle names.)
   - Each request keeps Modbus RTU's frame gap after the line's last frame on its port (3.5
     character times, 1.75 ms above 19200 baud), timed to the microsecond and waiting only for
     what has not yet passed. The line's state belongs to the port, not the handle: a port
     closed and opened again starts from its last handle's last frame, settling and requests
     left unanswered (until another port's open takes the table entry that keeps them), so a
     loop of open, write and close keeps the gap and the settling below too, and a press
     seconds after the last never waits. However old the last frame, no request waits longer
     than one gap.
   - A reply is matched to its request by time and echo alone (Modbus RTU has no transaction
     number). After a request that went to the line and did not end with its module's own
     reply (RIO_ERR_SEND to RIO_ERR_RECEIVE), the next request on the port first lets the line
     settle: whatever arrives is dropped until the reply wait (200 ms for the module, plus the
     reply's own time on the line: 200.7 ms at 115200 baud, 208.3 ms at 9600, 466.7 ms at 300)
     has passed since the failed write returned, and then until the line has been quiet for a
     gap, so that a reply still arriving then is read to its end (on a line that never goes
     quiet, for one reply wait more at most). Right after the failure the next request so waits
     one reply wait (longer only while a late reply is still arriving), less when part of it
     has passed, nothing when the failure is that long past, and nothing after a confirmation
     or an exception reply, nor after a call that sent nothing (a slot or channel refused,
     RIO_ERR_NOT_SENT), which leaves the line as it was. A confirmation that echoes one of the
     four latest unanswered requests and not this one is dropped while this request waits on
     for its own within its timeout. So a module that answers late costs the write it was late
     for and the settling of the next, never a run of failures, and a late reply never confirms
     another write; only one later than that settling and echoing the same module and
     registers cannot be told from the next write's own.
   - FreeLibrary closes every port still open; at process exit the system closes them. */

/* Opens \\.\COM<n> for this library's use alone and returns its handle. portOpenString is a
   NUL-terminated ASCII text, read exactly (no spaces, no sign or leading zero, at most 48
   characters):

       COM<n>:,<baud>,<parity>,8,<stop bits>

   n is 1 or more; baud is 110 or more and must be a rate the port runs (read back, it reports
   the rate it was given); parity is N, E or O; stop bits are 1 or 2. Modbus RTU frames are
   8-bit, so 7 data bits are refused. Up to 16 ports are open at once through the library; the
   port stays open until uart_Close. Read the last error only after a 0: a call that succeeds
   may leave any value there. */
REMOTEIO_API RIO_HANDLE REMOTEIO_CALL uart_Open(const char* portOpenString);

/* uart_Open returns 0 and sets the thread's last error (GetLastError) to one of these:
    ERROR_INVALID_PARAMETER (87)  the text is null or not "COM<n>:,<baud>,<N|E|O>,8,<1|2>" as
        read, or it asks for a rate below 110 (the lowest standard one) or for 7 data bits
        (Modbus RTU frames are 8-bit)
    ERROR_FILE_NOT_FOUND (2)  no such port
    ERROR_ACCESS_DENIED (5)  the port is in use: open through another handle of this library,
        or held by another program
    ERROR_INVALID_FUNCTION (1)  not a serial port: the device takes no line settings
    ERROR_NOT_SUPPORTED (50)  the port does not run the line settings: it refused them, or,
        read back, runs at another rate than it was given
    ERROR_GEN_FAILURE (31)  the serial port failed while being set up (read-back, timeouts,
        discarding its input)
    ERROR_TOO_MANY_OPEN_FILES (4)  16 ports are open through this library already: close one
    ERROR_OPEN_FAILED (110)  the system could not open the port for another reason and gave no
        code, or one that would read as an entry above; any other code of the system's is
        passed through as the system gave it */

/* Writes value to channel of the module whose address is slot's low 8 bits (slot is the
   address OR REMOTE_IO_FLAG): Modbus RTU function 16, two holding registers from 2 x channel,
   the float's 32 bits (IEEE-754 single) high word first, exactly as the argument holds them,
   NaNs included, on both word sizes (a 32-bit caller that computes in the x87 unit may itself
   have quieted a signalling NaN before the call). totalChannels is the module's channel count
   as the caller knows it. RIO_OK once the module confirmed the write, else one of the codes
   above. */
REMOTEIO_API int REMOTEIO_CALL pac_WriteAO(RIO_HANDLE port, int slot, short channel,
                                           short totalChannels, float value);

/* Closes the port and forgets the handle: RIO_OK, RIO_ERR_BAD_HANDLE for a handle that is not
   open, or RIO_ERR_CLOSE. */
REMOTEIO_API int REMOTEIO_CALL uart_Close(RIO_HANDLE port);

#ifdef __cplusplus
}
#endif

#endif
