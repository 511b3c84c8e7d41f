// The serial-port layer: a port object that carries its own table of
// operations, a default table whose every operation answers "not
// supported" (status -24), and the driver for the serial devices of the
// system over termios.
//
// Port numbers are 0-based (0 is the first port, COM1 on the survey
// machines). Port n opens the device that ComPortDeviceName gives: the
// path set for it in ComPortDevices (a USB adapter, "/dev/ttyUSB0"), else
// ComPortDeviceFormat with n ("/dev/ttyS%d": port 4 opens /dev/ttyS4).
//
// The queues are those of the driver, 1050 bytes each: a write takes at
// most the free space of the output queue, a read returns at once with what
// has arrived. Waits call ComPortIdle, which keeps the windows alive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <termios.h>

namespace kv {

// Status codes of a port.
enum : int {
  kComOk = 0,
  kComSystemError = -1,
  kComBadPort = -2,
  kComInUse = -3,
  kComNoMemory = -5,
  kComBadTerminator = -7,
  kComNothingRead = -8,
  kComQueueFull = -9,
  kComNoSuchPort = -14,
  kComNotSupported = -24,
  kComBadBaud = -25,
  kComBadParity = -26,
  kComBadByteSize = -27,
  kComBadStopBits = -28,
};

inline constexpr int kComDriverSystem = 15;  // driver kind of the system serial driver
inline constexpr int kComQueueSize = 1050;

// Modem status bits (low byte).
enum : int { kComCts = 0x10, kComDsr = 0x20, kComRing = 0x40, kComCarrier = 0x80 };
// Line errors.
enum : int { kComOverrun = 0x2, kComParityError = 0x4, kComFrameError = 0x8, kComBreak = 0x10 };

struct ComPort;
using ComDumpLine = void (*)(std::string_view line);

// The operations of a port, in table order.
struct ComPortOps {
  int (*readByte)(ComPort*);
  int (*spare1)(ComPort*);
  int (*writeByte)(ComPort*, int byte);
  int (*close)(ComPort*);
  int (*setLine)(ComPort*, long baud, char parity, int dataBits, int stopBits);
  int (*xonXoff)(ComPort*, int on);
  int (*rtsCts)(ComPort*, int on);
  int (*dtrDsr)(ComPort*, int on);
  int (*dtr)(ComPort*, int on);
  int (*rts)(ComPort*, int on);
  int (*txFree)(ComPort*);
  int (*txCount)(ComPort*);
  int (*rxFree)(ComPort*);
  int (*rxCount)(ComPort*);
  int (*clearTx)(ComPort*);
  int (*writeBuffer)(ComPort*, const char* data, int n);
  int (*readBuffer)(ComPort*, char* data, int n);
  int (*dump)(ComPort*, ComDumpLine line);
  int (*sendBreak)(ComPort*, int milliseconds);
  int (*modemStatus)(ComPort*);
  int (*lineStatus)(ComPort*);
  int (*clearLineStatus)(ComPort*);
  int (*spare2)(ComPort*);
  int (*clearStatus)(ComPort*);
};

// What the system driver keeps of a port.
struct ComDriverData {
  int rxQueueSize = kComQueueSize;
  int txQueueSize = kComQueueSize;
  termios settings{};  // the line settings in force
  termios original{};  // as found at opening, put back at closing
  int lineErrors = 0;  // gathered since last cleared
  int fd = -1;
  bool haveCounters = false;  // the device counts line errors
  int counters[4] = {0, 0, 0, 0};  // overrun, parity, frame, break as last read
};

struct ComPort {
  ComDriverData* driver = nullptr;  // none in the failure object
  ComPort* next = nullptr;          // the list of open ports, newest first
  int port = -1;
  int status = 0;
  int driverKind = -1;
  int count = 0;  // bytes moved by the last read or write
  ComPortOps ops{};
};

extern std::string ComPortDeviceFormat;           // "/dev/ttyS%d"
extern std::map<int, std::string> ComPortDevices;  // device paths set per port
extern void (*ComPortIdle)();                     // called while waiting
extern ComPort* OpenComPorts;                     // newest first

std::string ComPortDeviceName(int port);

// Opens port (0-based) with the line settings; the caller tests status
// (negative: failure) and closes the object in any case.
ComPort* OpenComPort(int port, long baud, char parity, int dataBits, int stopBits);
// Writes text and the terminator: -1 none, -2 carriage return and line
// feed, 0..255 that byte; any other terminator gives -7 and writes nothing.
int WriteComString(ComPort* port, std::string_view text, int terminator);

// The default operation table: every operation sets status -24 and returns it.
const ComPortOps& DefaultComPortOps();

}  // namespace kv
