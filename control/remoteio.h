/* The device library remoteio.dll: open a serial port, write one analog output value to a
   remote I/O module on it, close the port. C linkage, undecorated names. */
#ifndef REMOTEIO_H
#define REMOTEIO_H

#if defined(_WIN32) && defined(REMOTEIO_BUILD)
#define REMOTEIO_API __declspec(dllexport)
#else
#define REMOTEIO_API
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
/* A Modbus exception reply with code c (0..255) gives RIO_ERR_EXCEPTION_BASE - c. */
#define RIO_ERR_EXCEPTION_BASE (-100)

/* Threads. Every call may come from any thread, at any time.
   - Calls on one handle are served one whole transaction (request and reply) at a time, in no
     promised order; each caller gets the result of its own request.
   - Calls on different handles (different ports) run in parallel; none waits for another port.
   - Of several threads opening one port at once, exactly one gets a handle; the others get 0,
     as for a port that is open already.
   - uart_Close during a pac_WriteAO on the same handle waits for that write to end (every write
     is bounded by its timeouts), then closes.
   - pac_WriteAO on a handle that is closed or being closed gives RIO_ERR_BAD_HANDLE; it is never
     run on a closed port, nor on a port opened since under a new handle.
   - Each request keeps Modbus RTU's frame gap after the line's last frame on its port (3.5
     character times, 1.75 ms above 19200 baud), waiting only for what has not yet passed; the
     first request on a new handle never waits.
   - FreeLibrary closes every port still open; at process exit the system closes them. */

/* Opens "COM<n>:,<baud>,<parity N|E|O>,<data bits 7|8>,<stop bits 1|2>" at 110 baud or more;
   0 on failure, also where the port reports another rate than it was given. */
REMOTEIO_API RIO_HANDLE uart_Open(const char* portOpenString);

/* Writes value to a channel of the module whose address is slot's low 8 bits. */
REMOTEIO_API int pac_WriteAO(RIO_HANDLE port, int slot, short channel, short totalChannels,
                             float value);

/* Closes the port and forgets the handle. */
REMOTEIO_API int uart_Close(RIO_HANDLE port);

#ifdef __cplusplus
}
#endif

#endif
