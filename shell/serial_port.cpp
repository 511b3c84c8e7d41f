/*
 * Opens serial devices through termios and drives them through a table of functions that each port
 * carries. OpenComPort links a new port into OpenComPorts with the default table, and switches it
 * to the system table once the device is open and its settings have been read. Callers then go
 * through p->ops; a failure is left in p->status, and the bytes moved by a read or write in
 * p->count. Line settings are changed in the driver's settings copy and written to the device from
 * there. Closing a port unlinks and deletes it, and ports still open at program exit are closed by
 * an exit handler.
 */
#include "shell/serial_port.h"

#include "platform/text.h"

#include <QCoreApplication>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#if __has_include(<linux/serial.h>)
#include <linux/serial.h>
#define KV_HAVE_ICOUNTER 1
#endif

namespace kv {

// Used as a format with the port number as its one int argument, so a replacement must hold a
// single %d.
std::string ComPortDeviceFormat = "/dev/ttyS%d";
std::map<int, std::string> ComPortDevices;
ComPort* OpenComPorts = nullptr;

namespace {

// Without a Qt application object there are no events to process, so the wait just goes on.
void ProcessPendingEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

void (*ComPortIdle)() = ProcessPendingEvents;

// An empty path in ComPortDevices counts as not set, and the format is used instead.
std::string ComPortDeviceName(int port) {
  auto it = ComPortDevices.find(port);
  if (it != ComPortDevices.end() && !it->second.empty()) return it->second;
  return Format(ComPortDeviceFormat.c_str(), port);
}

namespace {

// --- The default table.

int Unsupported(ComPort* p) {
  p->status = kComNotSupported;
  return kComNotSupported;
}
int Unsupported1(ComPort* p, int) { return Unsupported(p); }

// Walks the links themselves rather than the ports, so removing the head needs no special case. A
// port that isn't in the list, such as FailurePort, changes nothing.
void Unlink(ComPort* p) {
  for (ComPort** at = &OpenComPorts; *at; at = &(*at)->next) {
    if (*at == p) {
      *at = p->next;
      return;
    }
  }
}

// Static, so that an open which ran out of memory can still return a port without allocating one.
ComPort FailurePort;

// The port leaves the list before it is deleted, so OpenComPorts never holds a dangling entry.
// FailurePort is static and must not be deleted.
void FreePort(ComPort* p) {
  Unlink(p);
  if (p == &FailurePort) return;
  delete p->driver;
  delete p;
}

// Closes no device: it serves ports whose open failed, where fd is -1, and FailurePort.
int DefaultClose(ComPort* p) {
  FreePort(p);
  return 0;
}

// Unlike the other defaults, this answers 0 and leaves status alone.
int DefaultDump(ComPort*, ComDumpLine line) {
  if (line) line("Port dump not supported for this driver");
  return 0;
}

// Filled by position, so the order must follow ComPortOps exactly; many entries share a signature,
// and a swap would still compile.
const ComPortOps kDefaultOps = {
    Unsupported,
    Unsupported,
    Unsupported1,
    DefaultClose,
    [](ComPort* p, long, char, int, int) { return Unsupported(p); },
    Unsupported1,
    Unsupported1,
    Unsupported1,
    Unsupported1,
    Unsupported1,
    Unsupported,
    Unsupported,
    Unsupported,
    Unsupported,
    Unsupported,
    [](ComPort* p, const char*, int) { return Unsupported(p); },
    [](ComPort* p, char*, int) { return Unsupported(p); },
    DefaultDump,
    Unsupported1,
    Unsupported,
    Unsupported,
    Unsupported,
    Unsupported,
    Unsupported,
};

// --- The system driver.

int MapErrno(int e) {
  // EBUSY is what open gives for a device that another port holds exclusively (TIOCEXCL), hence
  // "in use".
  switch (e) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
      return kComNoSuchPort;
    case EACCES:
    case EPERM:
    case EBUSY:
      return kComInUse;
    case ENOMEM:
      return kComNoMemory;
    default:
      return kComSystemError;
  }
}

// Status is sticky: later successes don't reset it, so it keeps the last failure until
// ClearStatus.
int Fail(ComPort* p, int status) {
  p->status = status;
  return status;
}

// TCSANOW applies the settings at once, without waiting for queued output to drain.
int WriteSettings(ComPort* p) {
  if (tcsetattr(p->driver->fd, TCSANOW, &p->driver->settings) != 0) return Fail(p, MapErrno(errno));
  return 0;
}

// Adds the line errors the device counted since the last look.
void GatherLineErrors(ComPort* p) {
#ifdef KV_HAVE_ICOUNTER
  // The device's counters run on and are never reset here, so an error shows as a difference from
  // the last look. A parity count going from 3 to 5 sets kComParityError once. Devices without
  // these counters leave lineErrors as it is.
  ComDriverData& d = *p->driver;
  serial_icounter_struct c{};
  if (ioctl(d.fd, TIOCGICOUNT, &c) != 0) return;
  const int now[4] = {c.overrun + c.buf_overrun, c.parity, c.frame, c.brk};
  const int bits[4] = {kComOverrun, kComParityError, kComFrameError, kComBreak};
  for (int k = 0; k < 4; ++k) {
    // The first look only stores a baseline; otherwise errors from before the port was opened
    // would be reported as new.
    if (d.haveCounters && now[k] != d.counters[k]) d.lineErrors |= bits[k];
    d.counters[k] = now[k];
  }
  d.haveCounters = true;
#else
  (void)p;
#endif
}

// A device that can't tell counts as having an empty queue, so writes are not held back.
int QueuedOut(ComPort* p) {
  int n = 0;
  if (ioctl(p->driver->fd, TIOCOUTQ, &n) != 0) n = 0;
  return n;
}

int QueuedIn(ComPort* p) {
  int n = 0;
  if (ioctl(p->driver->fd, FIONREAD, &n) != 0) n = 0;
  return n;
}

// ok carries the failure because B0 is itself a termios speed, the one that hangs up the line.
speed_t SpeedOf(long baud, bool& ok) {
  ok = true;
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: ok = false; return B0;
  }
}

// Every argument is checked before settings is touched, so a refused call leaves the line as it
// was. A rate above 115200 gives kComBadBaud, while an unlisted one below it, such as 14400, gives
// kComSystemError. For example 9600, 'e', 7, 1 sets PARENB and CS7 and leaves CSTOPB clear.
int SetLine(ComPort* p, long baud, char parity, int dataBits, int stopBits) {
  if (baud > 115200) return Fail(p, kComBadBaud);
  termios& t = p->driver->settings;
  tcflag_t parityFlags = 0;
  switch (ToUpperAscii(parity)) {
    case 'E': parityFlags = PARENB; break;
    case 'O': parityFlags = PARENB | PARODD; break;
    // With CMSPAR the parity bit is constant, and PARODD then chooses mark (1) over space (0).
    case 'M': parityFlags = PARENB | PARODD | CMSPAR; break;
    case 'S': parityFlags = PARENB | CMSPAR; break;
    case 'N': parityFlags = 0; break;
    default: return Fail(p, kComBadParity);
  }
  if (stopBits != 1 && stopBits != 2) return Fail(p, kComBadStopBits);
  tcflag_t size = 0;
  switch (dataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return Fail(p, kComBadByteSize);
  }
  bool known = false;
  const speed_t speed = SpeedOf(baud, known);
  if (!known) return Fail(p, kComSystemError);  // termios has no such rate
  // CSIZE is a field of several bits, so it must be cleared first: adding CS7 to a leftover CS8
  // would still read as CS8.
  t.c_cflag &= ~tcflag_t(PARENB | PARODD | CMSPAR | CSIZE | CSTOPB);
  t.c_cflag |= parityFlags | size | (stopBits == 2 ? CSTOPB : 0);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return WriteSettings(p);
}

// Touches just the given line and leaves the others. The answer is 0 even where the device has no
// such line, as with pseudo-terminals.
int SetModemLine(ComPort* p, int bit, int on) {
  int bits = bit;
  ioctl(p->driver->fd, on ? TIOCMBIS : TIOCMBIC, &bits);
  return 0;
}

// Asks how much has arrived before reading, so it doesn't wait: with 10 bytes waiting and n of 4
// it reads 4 and leaves 6. An empty queue is reported as kComNothingRead, while a request for no
// bytes succeeds with count 0.
int ReadBuffer(ComPort* p, char* data, int n) {
  GatherLineErrors(p);
  p->count = 0;
  if (n <= 0) return 0;
  const int waiting = QueuedIn(p);
  if (waiting <= 0) return Fail(p, kComNothingRead);
  const ssize_t got = ::read(p->driver->fd, data, size_t(std::min(waiting, n)));
  if (got < 0) return Fail(p, kComNothingRead);
  p->count = int(got);
  return 0;
}

int ReadByte(ComPort* p) {
  char c = 0;
  const int r = ReadBuffer(p, &c, 1);
  if (r != 0) return r;
  if (p->count != 1) return Fail(p, kComNothingRead);
  // Unsigned, so that byte 0xFF comes back as 255 and can't be taken for a negative status code.
  return static_cast<unsigned char>(c);
}

// Takes what fits within txQueueSize and reports the rest as kComQueueFull. With 1000 bytes queued
// and n of 100, room is 50, so at most 50 are written; the caller can go on from data + count.
int WriteBuffer(ComPort* p, const char* data, int n) {
  GatherLineErrors(p);
  p->count = 0;
  if (n <= 0) return 0;
  const int room = std::max(p->driver->txQueueSize - QueuedOut(p), 0);
  const int take = std::min(room, n);
  int written = 0;
  // The device is open non-blocking, so one write may take less than asked; a write that takes
  // nothing ends the loop.
  while (written < take) {
    const ssize_t w = ::write(p->driver->fd, data + written, size_t(take - written));
    if (w <= 0) break;
    written += int(w);
  }
  p->count = written;
  if (written < n) return Fail(p, kComQueueFull);
  return 0;
}

int WriteByte(ComPort* p, int byte) {
  const char c = char(byte & 255);
  return WriteBuffer(p, &c, 1);
}

// Switches both directions together; the characters used are those set at opening, 17 and 19.
int XonXoff(ComPort* p, int on) {
  termios& t = p->driver->settings;
  if (on) t.c_iflag |= IXON | IXOFF;
  else t.c_iflag &= ~tcflag_t(IXON | IXOFF);
  return WriteSettings(p);
}

int RtsCts(ComPort* p, int on) {
  termios& t = p->driver->settings;
  if (on) t.c_cflag |= CRTSCTS;
  else t.c_cflag &= ~tcflag_t(CRTSCTS);
  const int r = WriteSettings(p);
  // Done after the handshake is off, so the driver no longer steers RTS; the line stays low until
  // Rts raises it.
  if (!on) SetModemLine(p, TIOCM_RTS, 0);
  return r;
}

// termios has no DSR/DTR handshake: the DTR line follows the choice.
int DtrDsr(ComPort* p, int on) {
  SetModemLine(p, TIOCM_DTR, on);
  return WriteSettings(p);
}

int Dtr(ComPort* p, int on) { return SetModemLine(p, TIOCM_DTR, on); }
int Rts(ComPort* p, int on) { return SetModemLine(p, TIOCM_RTS, on); }

int TxCount(ComPort* p) {
  GatherLineErrors(p);
  return QueuedOut(p);
}
// Clamped because the system's own queue can hold more than the 1050 bytes assumed here.
int TxFree(ComPort* p) { return std::max(p->driver->txQueueSize - TxCount(p), 0); }
int RxCount(ComPort* p) {
  GatherLineErrors(p);
  return QueuedIn(p);
}
int RxFree(ComPort* p) { return std::max(p->driver->rxQueueSize - RxCount(p), 0); }

// Drops the bytes not yet sent; received bytes stay.
int ClearTx(ComPort* p) {
  if (tcflush(p->driver->fd, TCOFLUSH) != 0) return Fail(p, MapErrno(errno));
  return 0;
}

int ModemStatus(ComPort* p) {
  int bits = 0;
  // A failed query looks the same as all four lines being low, and status is not changed.
  if (ioctl(p->driver->fd, TIOCMGET, &bits) != 0) return 0;
  int s = 0;
  if (bits & TIOCM_CTS) s |= kComCts;
  if (bits & TIOCM_DSR) s |= kComDsr;
  if (bits & TIOCM_RI) s |= kComRing;
  if (bits & TIOCM_CD) s |= kComCarrier;
  return s;
}

// Reading doesn't clear: errors add up until ClearLineStatus.
int LineStatus(ComPort* p) {
  GatherLineErrors(p);
  return p->driver->lineErrors & (kComOverrun | kComParityError | kComFrameError | kComBreak);
}

int ClearLineStatus(ComPort* p) {
  // Brings the stored counters up to date first; otherwise errors made before this call would show
  // up again at the next look.
  GatherLineErrors(p);
  p->driver->lineErrors = 0;
  return 0;
}

int ClearStatus(ComPort* p) {
  p->status = 0;
  return 0;
}

// Holds the break for the given time while ComPortIdle keeps running, so nothing called from there
// may close this port. A negative time counts as 0, and the steady clock keeps the length right
// when the system time is changed.
int SendBreak(ComPort* p, int milliseconds) {
  if (ioctl(p->driver->fd, TIOCSBRK, 0) != 0) return Fail(p, MapErrno(errno));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  while (std::chrono::steady_clock::now() < until) {
    if (ComPortIdle) ComPortIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ioctl(p->driver->fd, TIOCCBRK, 0);
  return 0;
}

// The lines are dropped and the original settings put back while fd is still valid. p is deleted
// at the end, so the caller must not use it afterwards, and the result is kept in a local.
int ClosePort(ComPort* p) {
  int result = 0;
  if (p->driver && p->driver->fd >= 0) {
    SetModemLine(p, TIOCM_DTR, 0);
    SetModemLine(p, TIOCM_RTS, 0);
    tcsetattr(p->driver->fd, TCSANOW, &p->driver->original);
    if (::close(p->driver->fd) != 0) result = MapErrno(errno);
    p->driver->fd = -1;
  }
  FreePort(p);
  return result;
}

// The reverse of SpeedOf; 0 stands for a speed outside that table.
int BaudOf(const termios& t) {
  switch (cfgetospeed(&t)) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

// The port state in the terms of the survey machines' device control
// block: parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 0 one,
// 2 two; the flow-control fields 0 off, 1 on (RTS and DTR control 1 on).
int Dump(ComPort* p, ComDumpLine line) {
  if (!line) return 0;
  const ComDriverData& d = *p->driver;
  const termios& t = d.settings;
  int byteSize = 8;
  switch (t.c_cflag & CSIZE) {
    case CS5: byteSize = 5; break;
    case CS6: byteSize = 6; break;
    case CS7: byteSize = 7; break;
    default: byteSize = 8; break;
  }
  int parity = 0;
  if (t.c_cflag & PARENB) {
    const bool odd = (t.c_cflag & PARODD) != 0;
    // Mirrors SetLine: CMSPAR with PARODD is mark (3), without it space (4).
    if (t.c_cflag & CMSPAR) parity = odd ? 3 : 4;
    else parity = odd ? 1 : 2;
  }
  const int stopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
  const int rtsCts = (t.c_cflag & CRTSCTS) ? 1 : 0;
  const int outX = (t.c_iflag & IXON) ? 1 : 0, inX = (t.c_iflag & IXOFF) ? 1 : 0;
  const int parityCheck = (t.c_iflag & INPCK) ? 1 : 0;
  int lines = 0;
  ioctl(d.fd, TIOCMGET, &lines);
  const int dtrOn = (lines & TIOCM_DTR) ? 1 : 0, rtsOn = (lines & TIOCM_RTS) ? 1 : 0;
  const int rx = QueuedIn(p), tx = QueuedOut(p);
  // Shows the errors gathered so far without a new look at the counters, while the queues and
  // modem lines are read fresh.
  const int errors = d.lineErrors;
  const int modem = ModemStatus(p);
  // Worked out for the dump alone, 1050 / 4 = 262 for both; neither limit is set on the device.
  const int xonLim = d.rxQueueSize / 4, xoffLim = d.rxQueueSize / 4;
  auto bit = [](int v, int b) { return (v & b) ? 1 : 0; };
  line("");
  line(Format("Port type:  MS Windows  DCB BaudRate: %-6d  ByteSize: %1d  Parity: %1d", BaudOf(t), byteSize, parity));
  line(Format("StopBits: %1d fBinary: %1d  fRtsControl: %1d", stopBits, 1, rtsOn));
  line(Format("Parity: %1d  OutCtsFlow: %1d  OutDsrFlow: %1d  DtrControl: %1d  OutX: %1d  InX: %1d", parityCheck,
              rtsCts, 0, dtrOn, outX, inX));
  // RtsControl 2 stands for RTS run by the handshake; otherwise the field shows the line's present
  // state.
  line(Format("Null: %1d  DtrControl: %1d  RtsControl: %1d  XonChar: %02x  XoffChar: %02x", 0, dtrOn,
              rtsCts ? 2 : rtsOn, unsigned(t.c_cc[VSTART]), unsigned(t.c_cc[VSTOP])));
  line(Format("XonLim: %-5u XoffLim: %-5u EofChr: %02x  EvtChr: %02x", unsigned(xonLim), unsigned(xoffLim), 0u, 0u));
  line(Format("RX count/free: %5d/%-5d  TX count/free: %5d/%-5d  BREAK/FE/OE/PE: %d%d%d%d", rx,
              std::max(d.rxQueueSize - rx, 0), tx, std::max(d.txQueueSize - tx, 0), bit(errors, kComBreak),
              bit(errors, kComFrameError), bit(errors, kComOverrun), bit(errors, kComParityError)));
  line(Format("CE_BREAK:%d  CE_FRAME:%d  CE_MODE:%d CE_OVERRUN:%d", bit(errors, kComBreak), bit(errors, kComFrameError),
              0, bit(errors, kComOverrun)));
  line(Format("CE_RXOVER:%d CE_RXPARITY:%d CE_TXFULL:%d  CTS/DSR/RI/CD: %d%d%d%d", 0, bit(errors, kComParityError), 0,
              bit(modem, kComCts), bit(modem, kComDsr), bit(modem, kComRing), bit(modem, kComCarrier)));
  line(Format("8250:%04.4x", unsigned(modem)));
  return 0;
}

// By position, as in kDefaultOps; the two Unsupported entries are spare1 and spare2.
const ComPortOps kSystemOps = {
    ReadByte,   Unsupported, WriteByte, ClosePort, SetLine,     XonXoff,  RtsCts,      DtrDsr,
    Dtr,        Rts,         TxFree,    TxCount,   RxFree,      RxCount,  ClearTx,     WriteBuffer,
    ReadBuffer, Dump,        SendBreak, ModemStatus, LineStatus, ClearLineStatus, Unsupported, ClearStatus,
};

// The loop ends because closing a port takes it off the head of the list; a close put in another
// table must do so too.
void CloseAllPorts() {
  while (OpenComPorts) OpenComPorts->ops.close(OpenComPorts);
}

// Reset at each use, since callers share this one object. It is not linked into OpenComPorts, and
// closing it is harmless.
ComPort* Failure() {
  FailurePort = ComPort{};
  FailurePort.status = kComNoMemory;
  FailurePort.port = -1;
  FailurePort.driverKind = -1;
  FailurePort.ops = kDefaultOps;
  return &FailurePort;
}

}  // namespace

const ComPortOps& DefaultComPortOps() { return kDefaultOps; }

// Apart from running out of memory, a failed open still returns a real port with a negative
// status, and that must be closed too. The port is linked before the device is tried, so the exit
// handler covers it from the start.
ComPort* OpenComPort(int port, long baud, char parity, int dataBits, int stopBits) {
  ComPort* p = new (std::nothrow) ComPort{};
  if (!p) return Failure();
  p->ops = kDefaultOps;
  p->next = OpenComPorts;
  OpenComPorts = p;
  static bool exitHandler = false;
  if (!exitHandler) {
    exitHandler = true;
    std::atexit(CloseAllPorts);
  }
  p->driver = new (std::nothrow) ComDriverData{};
  if (!p->driver) {
    FreePort(p);
    return Failure();
  }
  p->port = port;
  p->driverKind = kComDriverSystem;
  // Until the device is open the port closes through the default table.
  if (port < 0) {
    p->status = kComBadPort;
    return p;
  }
  const std::string device = ComPortDeviceName(port);
  // O_NONBLOCK keeps the open from waiting for a carrier, O_NOCTTY keeps the device from becoming
  // the controlling terminal, and O_CLOEXEC keeps child processes from inheriting it.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    p->status = MapErrno(errno);
    return p;
  }
  ComDriverData& d = *p->driver;
  d.fd = fd;
  // Not shared: a second open of the device is refused while this one lives.
  if (ioctl(fd, TIOCEXCL) != 0) {
    // Pseudo-terminals and some adapters do not support it.
  }
  // Read before anything is changed, as ClosePort writes this copy back.
  if (tcgetattr(fd, &d.original) != 0) {
    p->status = MapErrno(errno);
    ::close(fd);
    d.fd = -1;
    return p;
  }
  termios& t = d.settings;
  t = d.original;
  // Binary: no translation of any byte, no parity checking, no stripping.
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~tcflag_t(OPOST);
  // With ISIG off, a byte such as 3 arrives as data instead of raising an interrupt; with ICANON
  // off, input doesn't wait for a line end.
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~tcflag_t(CRTSCTS);
  // CREAD turns the receiver on; CLOCAL ignores the carrier line, so three-wire cables work.
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cc[VSTART] = 17;
  t.c_cc[VSTOP] = 19;
  // A read returns at once with what has arrived.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  // From here on close must be ClosePort, since there is a device to restore and close.
  p->ops = kSystemOps;
  SetModemLine(p, TIOCM_DTR, 1);
  SetModemLine(p, TIOCM_RTS, 1);
  // This call also carries the binary mode set above to the device. If it is refused, the port
  // stays open with the reason in status.
  SetLine(p, baud, parity, dataBits, stopBits);
  return p;
}

// Text and terminator go out in one write, so "AT" with -2 is 4 bytes, and terminator 0 sends a
// zero byte. If the queue is short, the end is what is left off, and port->count tells how much
// went. A bad terminator is just returned; status is not set.
int WriteComString(ComPort* port, std::string_view text, int terminator) {
  if (terminator < -2 || terminator > 255) return kComBadTerminator;
  std::string bytes(text);
  if (terminator == -2) bytes += "\r\n";
  else if (terminator >= 0) bytes.push_back(char(terminator));
  const int r = port->ops.writeBuffer(port, bytes.data(), int(bytes.size()));
  return r;
}

}  // namespace kv
