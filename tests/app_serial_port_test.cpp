// The serial-port layer against a pseudo-terminal.
#include "shell/serial_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kv;

namespace {

// Holds the master end of a pseudo-terminal and maps port 3 to its slave device, so each test
// opens port 3 as if it were a real line. What the port writes comes out through Drain, and what a
// test writes to master_ is what the port receives.
class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NONBLOCK makes a read with nothing waiting return at once; without it Drain would hang
    // instead of counting its tries.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    ComPortDevices[3] = ptsname(master_);
  }
  void TearDown() override {
    // The device map is global, so an entry left here would redirect port 3 in later tests.
    ComPortDevices.clear();
    if (master_ >= 0) close(master_);
  }
  // Polls until the first empty read after some data, sleeping 2 ms between tries while nothing
  // has come. With no output at all it gives up after 50 tries, about 100 ms, and returns an empty
  // string.
  std::string Drain() {
    std::string got;
    char buf[4096];
    for (int tries = 0; tries < 50; ++tries) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) got.append(buf, size_t(n));
      else if (!got.empty()) break;
      else usleep(2000);
    }
    return got;
  }
  int master_ = -1;
};

TEST(SerialNames, PortNumberMapsToDevice) {
  EXPECT_EQ(ComPortDeviceName(4), "/dev/ttyS4");
  ComPortDevices[0] = "/dev/ttyUSB0";
  EXPECT_EQ(ComPortDeviceName(0), "/dev/ttyUSB0");
  ComPortDevices.clear();
}

TEST(SerialNames, MissingDeviceGivesNoSuchPort) {
  ComPortDevices[7] = "/nonexistent/ttyX";
  // A failed open still returns a port object: the error is in status, and its operations can be
  // called, close included.
  ComPort* p = OpenComPort(7, 9600, 'N', 8, 1);
  EXPECT_EQ(p->status, kComNoSuchPort);
  EXPECT_EQ(p->ops.writeByte(p, 'a'), kComNotSupported);
  EXPECT_EQ(p->ops.close(p), 0);
  ComPortDevices.clear();
}

TEST_F(SerialTest, OpenWriteReadClose) {
  ComPort* p = OpenComPort(3, 9600, 'n', 8, 1);
  ASSERT_EQ(p->status, 0);
  EXPECT_EQ(p->port, 3);
  EXPECT_EQ(p->driverKind, kComDriverSystem);
  EXPECT_EQ(OpenComPorts, p);
  // Terminator -2 appends CR LF; a character code such as '*' is appended as that one byte.
  EXPECT_EQ(WriteComString(p, "$GPGGA,1", -2), 0);
  EXPECT_EQ(Drain(), "$GPGGA,1\r\n");
  EXPECT_EQ(WriteComString(p, "x", '*'), 0);
  EXPECT_EQ(Drain(), "x*");

  char buf[16] = {};
  EXPECT_EQ(p->ops.readBuffer(p, buf, 16), kComNothingRead);
  EXPECT_EQ(p->count, 0);
  ASSERT_EQ(write(master_, "hello", 5), 5);
  // Gives the terminal time to pass the bytes on before they are counted.
  usleep(20000);
  EXPECT_EQ(p->ops.rxCount(p), 5);
  EXPECT_EQ(p->ops.readByte(p), 'h');
  // A short read succeeds: 16 bytes asked, 4 left after the 'h', and count tells how many arrived.
  EXPECT_EQ(p->ops.readBuffer(p, buf, 16), 0);
  EXPECT_EQ(p->count, 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_EQ(p->ops.spare1(p), kComNotSupported);
  EXPECT_EQ(p->ops.close(p), 0);
  EXPECT_EQ(OpenComPorts, nullptr);
}

TEST_F(SerialTest, WriteTakesAtMostTheQueue) {
  ComPort* p = OpenComPort(3, 19200, 'E', 7, 2);
  ASSERT_EQ(p->status, 0);
  std::string big(2000, 'a');
  EXPECT_EQ(p->ops.writeBuffer(p, big.data(), int(big.size())), kComQueueFull);
  EXPECT_EQ(p->count, kComQueueSize);
  EXPECT_EQ(p->status, kComQueueFull);
  // The error stays in status until it is cleared.
  p->ops.clearStatus(p);
  EXPECT_EQ(p->status, 0);
  p->ops.close(p);
}

TEST_F(SerialTest, LineParameterStatusCodes) {
  struct Case {
    long baud;
    char parity;
    int bits;
    int stop;
    int status;
  };
  const std::vector<Case> cases = {
      {9600, 'e', 8, 1, 0},     {9600, 'E', 8, 1, 0},        {9600, 'X', 8, 1, kComBadParity},
      {230400, 'N', 8, 1, kComBadBaud}, {9600, 'N', 8, 3, kComBadStopBits}, {9600, 'N', 9, 1, kComBadByteSize},
      {115200, 'O', 8, 2, 0},   {4800, 'S', 8, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parity);
    ComPort* p = OpenComPort(3, c.baud, c.parity, c.bits, c.stop);
    EXPECT_EQ(p->status, c.status);
    EXPECT_GE(p->driver->fd, 0);  // the port stays open with the status
    EXPECT_EQ(p->ops.close(p), 0);
  }
}

TEST_F(SerialTest, TerminatorOutOfRangeWritesNothing) {
  ComPort* p = OpenComPort(3, 9600, 'N', 8, 1);
  // 256 and -3 lie just outside the accepted terminators, and then even the text is held back.
  EXPECT_EQ(WriteComString(p, "abc", 256), kComBadTerminator);
  EXPECT_EQ(WriteComString(p, "abc", -3), kComBadTerminator);
  EXPECT_EQ(Drain(), "");
  p->ops.close(p);
}

// Filled by the dump callbacks, which capture nothing and so need a variable outside the test.
std::vector<std::string> DumpLines;

TEST_F(SerialTest, DumpDescribesThePort) {
  ComPort* p = OpenComPort(3, 9600, 'E', 8, 1);
  DumpLines.clear();
  p->ops.dump(p, [](std::string_view line) { DumpLines.emplace_back(line); });
  ASSERT_GE(DumpLines.size(), 9u);
  EXPECT_EQ(DumpLines[0], "");
  EXPECT_EQ(DumpLines[1], "Port type:  MS Windows  DCB BaudRate: 9600    ByteSize: 8  Parity: 2");
  EXPECT_NE(DumpLines[4].find("XonChar: 11  XoffChar: 13"), std::string::npos);
  p->ops.close(p);

  ComPort q{};
  q.ops = DefaultComPortOps();
  DumpLines.clear();
  q.ops.dump(&q, [](std::string_view line) { DumpLines.emplace_back(line); });
  EXPECT_EQ(DumpLines, std::vector<std::string>{"Port dump not supported for this driver"});
  EXPECT_EQ(q.ops.readByte(&q), kComNotSupported);
  EXPECT_EQ(q.status, kComNotSupported);
}

}  // namespace
