// Builds the DCB for a port's line settings; every field the line depends on is set, the rest
// (the XON/XOFF characters and limits, which no flow control uses) is kept from the port.
#include "line_dcb.h"

DCB MakeDcb(const PortSettings& settings, DCB base) {
    DCB dcb = base;
    dcb.DCBlength = sizeof(dcb);
    dcb.BaudRate = settings.baudRate;
    dcb.ByteSize = settings.dataBits;
    dcb.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.Parity = settings.parity == Parity::Even  ? EVENPARITY
                 : settings.parity == Parity::Odd ? ODDPARITY
                                                  : NOPARITY;
    dcb.fParity = settings.parity != Parity::None;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    return dcb;
}
