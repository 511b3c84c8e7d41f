#include "shell/folders.h"
#include "app/location.h"
#include "shell/location_protocol.h"
#include "app/location_server.h"
#include "app/position_panel.h"
#include "app/server_window.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "locationlib/socket_io.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstddef>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace lp = kv::location_protocol;
namespace io = kv::location_io;

namespace {

struct AppLocationSection {
  int di, co;
  const char* road;
  char dd;
  float fRf, tRf, fDi, tDi;
};

void LoadSections(std::initializer_list<AppLocationSection> sections) {
  RoadSectionCount = 0;
  for (const AppLocationSection& s : sections) {
    RoadSectionRecord r{};
    r.Di = uint8_t(s.di);
    r.Co = uint8_t(s.co);
    SetTextMember(r.Road, s.road);
    r.DD = s.dd;
    r.FRfPost = s.fRf;
    r.TRfPost = s.tRf;
    r.FDiPost = s.fDi;
    r.TDiPost = s.tDi;
    RoadSectionTable[size_t(RoadSectionCount++)] = r;
  }
  CurrentRecord = SelectionEndRecord = 0;
}

void Request(int di, int co, const char* road, const char* dir, double mp) {
  LocationRequest.district = di;
  LocationRequest.county = co;
  LocationRequest.road = road;
  LocationRequest.direction = dir;
  LocationRequest.milepoint = mp;
}

// Lets the event loop run until done() holds or two seconds passed.
template <class Done>
bool PumpUntil(Done done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Each test gets its own socket folder and temp folder, and no database.
class LocationTest : public kvtest::ScriptedTest {
 protected:
  TempDir run, temp;
  // The folders and the database name the tests point elsewhere, and the
  // socket folder, come back as they were: the folders are removed at the
  // end, and a later report written into a removed temp folder fails.
  kvtest::Restore<std::string> keptTemp{TempFolder}, keptData{DataPath}, keptProgram{ProgramFolder},
      keptDbName{RoadSectionDbName};
  const char* keptRuntime = std::getenv("XDG_RUNTIME_DIR");
  std::string keptRuntimeValue = keptRuntime ? keptRuntime : "";
  void SetUp() override {
    ScriptedTest::SetUp();
    setenv("XDG_RUNTIME_DIR", run.path().c_str(), 1);
    TempFolder = temp.path();
    ReferencePostMode = 0;
    RoadSectionsChanged = 0;
    PreviousLrsDistrict = 0;
    LrsAnswerWindow.clear();
    LrsRequestTag = 0;
    CallerWindowName = "KorvaneII Caller";
    OutgoingLocationRecord = {};
    LoadSections({});
    Request(0, 0, "", "", 0);
  }
  void TearDown() override {
    StopLocationServer();
    PumpUntil([] { return PendingLocationMessages() == 0; });
    if (keptRuntime) setenv("XDG_RUNTIME_DIR", keptRuntimeValue.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    LoadSections({});
    PreviousLrsDistrict = 0;
    ScriptedTest::TearDown();
  }
};

// A socket of the test's socket folder that takes connections when asked.
struct Listener {
  std::string path;
  int fd = -1;
  explicit Listener(const std::string& name) : Listener(lp::SocketPath(name), nullptr) {}
  // A socket at a path of its own, anywhere.
  Listener(std::string at, std::nullptr_t) : path(std::move(at)) {
    sockaddr_un addr;
    io::FillAddress(path, addr);
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd, 8), 0);
  }
  ~Listener() {
    ::close(fd);
    ::unlink(path.c_str());
  }
  // The next message, while the program's event loop runs.
  bool Take(std::vector<uint8_t>& payload) {
    bool readable = PumpUntil([&] {
      pollfd p{fd, POLLIN, 0};
      return ::poll(&p, 1, 0) > 0;
    });
    if (!readable) return false;
    io::Fd peer(::accept(fd, nullptr, nullptr));
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread reader([&] {
      ok = io::ReceiveMessage(peer.get(), payload, 64, 2000);
      done = true;
    });
    PumpUntil([&] { return done.load(); });
    reader.join();
    return ok;
  }
};

// One request to the server from another thread while the event loop runs.
bool Ask(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer) {
  std::atomic<bool> done{false};
  bool ok = false;
  std::thread client([&] {
    ok = io::AskServer(request, answer, 5000);
    done = true;
  });
  PumpUntil([&] { return done.load(); });
  client.join();
  return ok;
}

}  // namespace

TEST(LocationRecords, LocationRecordLayout) {
  LocationRecord r{513, -2, "US-287", 12.5, 'D'};
  uint8_t b[kLocationRecordSize];
  std::memset(b, 0xEE, sizeof b);
  WriteLocationRecord(r, b);
  EXPECT_EQ(le::GetI32(b, 0), 513);
  EXPECT_EQ(le::GetI32(b, 4), -2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 8)), "US-287");
  EXPECT_EQ(le::GetF64(b, 48), 12.5);
  EXPECT_EQ(b[56], 'D');
  for (size_t i = 57; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;
  for (size_t i = 8 + 6; i < 48; ++i) EXPECT_EQ(b[i], 0) << i;
  LocationRecord back = ReadLocationRecord(b);
  EXPECT_EQ(back.district, 513);
  EXPECT_EQ(back.road, "US-287");
  EXPECT_EQ(back.milepoint, 12.5);
  EXPECT_EQ(back.direction, 'D');

  // A road filling all 40 bytes without a NUL is read as its first 39, as
  // much as the record carries; a longer one is written cut to 39.
  std::memset(b + 8, 'R', 40);
  b[48] = 'X';
  EXPECT_EQ(ReadLocationRecord(b).road, std::string(39, 'R'));
  std::memset(b, 'A', 48);
  EXPECT_EQ(ReadLocationRecord(b).road, std::string(39, 'A'));
  r.road = std::string(60, 'Q');
  WriteLocationRecord(r, b);
  EXPECT_EQ(ReadLocationRecord(b).road, std::string(39, 'Q'));
  EXPECT_EQ(b[47], 0);
}

TEST(LocationRecords, LrsRecordLayout) {
  LrsRecord r{10, 11, "37", 'E', 17.345};
  uint8_t b[kLrsRecordSize];
  std::memset(b, 0xEE, sizeof b);
  WriteLrsRecord(r, b);
  EXPECT_EQ(le::GetI32(b, 0), 10);
  EXPECT_EQ(le::GetI32(b, 4), 11);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 8)), "37");
  EXPECT_EQ(b[32], 'E');
  EXPECT_EQ(b[33], 0);
  EXPECT_EQ(b[34], 0);
  EXPECT_EQ(b[35], 0);
  EXPECT_EQ(le::GetF64(b, 36), 17.345);
  // A route filling all 24 bytes without a NUL is read as its first 23.
  std::memset(b + 8, 'Z', 24);
  EXPECT_EQ(ReadLrsRecord(b).route, std::string(23, 'Z'));
}

TEST_F(LocationTest, FindRecordAtLocation) {
  struct Case {
    const char* what;
    int postMode;
    int di, co;
    const char* road;
    const char* dir;
    double mp;
    int found;
  };
  LoadSections({
      {5, 7, "US-287", 'I', 1.25f, 2.5f, 0.f, 1.25f},    // 0
      {5, 7, "US-287", 'I', 2.f, 3.f, 1.f, 2.f},         // 1 overlaps 0 on 2.0..2.5
      {5, 7, "I-35", 'd', 9.f, 4.f, 40.f, 30.f},         // 2 posts in falling order
      {5, 8, "FM-1", 'I', 0.f, 1.f, 0.f, 1.f},           // 3
      {6, 7, "FM-1", 'I', 0.f, 1.f, 0.f, 1.f},           // 4
      {5, 7, "", 'I', 0.f, 100.f, 0.f, 100.f},           // 5 no road name
      {5, 7, "SH-6", 'I', 1.2f, 1.7f, 0.f, 1.f},         // 6 posts not exact in binary
  });
  const Case cases[] = {
      {"low end included", 1, 5, 7, "US-287", "I", 1.25, 0},
      {"high end included", 1, 5, 7, "US-287", "I", 2.5, 0},
      {"first of overlapping wins", 1, 5, 7, "US-287", "I", 2.25, 0},
      {"past the first, in the second", 1, 5, 7, "US-287", "I", 2.75, 1},
      {"beyond both", 1, 5, 7, "US-287", "I", 3.01, -1},
      {"road ignores case", 1, 5, 7, "us-287", "I", 1.5, 0},
      {"direction ignores case", 1, 5, 7, "I-35", "D", 9.0, 2},
      {"falling posts, larger end", 1, 5, 7, "I-35", "d", 9.0, 2},
      {"falling posts, smaller end", 1, 5, 7, "I-35", "d", 4.0, 2},
      {"direction differs", 1, 5, 7, "I-35", "I", 5.0, -1},
      {"only the letter counts", 1, 5, 7, "I-35", "Dec", 5.0, 2},
      {"county differs", 1, 5, 7, "FM-1", "I", 0.5, -1},
      {"county matches", 1, 5, 8, "FM-1", "I", 0.5, 3},
      {"district matches", 1, 6, 7, "FM-1", "I", 0.5, 4},
      {"empty road never matches", 1, 5, 7, "", "I", 50, -1},
      {"part of a road is not the road", 1, 5, 7, "US-28", "I", 1.5, -1},
      {"distance posts", 0, 5, 7, "US-287", "I", 0.5, 0},
      {"distance posts, second record", 0, 5, 7, "US-287", "I", 1.5, 1},
      {"distance posts, falling", 0, 5, 7, "I-35", "D", 35, 2},
      {"decimal end stored as float", 1, 5, 7, "SH-6", "I", 1.2, 6},
      {"decimal end stored as float, high", 1, 5, 7, "SH-6", "I", 1.7, 6},
  };
  for (const Case& c : cases) {
    ReferencePostMode = c.postMode;
    Request(c.di, c.co, c.road, c.dir, c.mp);
    EXPECT_EQ(FindRecordAtLocation(), c.found) << c.what;
  }
  ReferencePostMode = 1;
  Request(5, 7, "I-35", "D", 5);
  ASSERT_EQ(FindRecordAtLocation(), 2);
  EXPECT_EQ(LocationRangeLow, 4.0);
  EXPECT_EQ(LocationRangeHigh, 9.0);
}

TEST_F(LocationTest, RequestFileReader) {
  struct Case {
    const char* what;
    const char* text;
    int district;
    const char* route;
    const char* direction;
    double milepoint;
    int tag;
    const char* answer;
  };
  const Case cases[] = {
      {"one line", "5,7,US-287,I,1.5,42,me\r\n", 5, "US-287", "I", 1.5, 42, "me"},
      {"the last complete line wins", "5,7,US-287,I,1.5,42,me\r\n6,8,FM-1,D,2.25,43,you\r\n", 6, "FM-1", "D", 2.25,
       43, "you"},
      {"a last line without a line end keeps six fields", "5,7,US-287,I,1.5,42,me\n6,8,FM-1,D,2.25,43,you", 6,
       "FM-1", "D", 2.25, 43, "me"},
      {"empty lines between", "5,7,A,I,1,1,x\n\n\r\n6,8,B,D,2,2,y\n", 6, "B", "D", 2, 2, "y"},
      {"fields past the seventh", "5,7,A,I,1,1,x,9,9\n", 5, "A", "I", 1, 1, "x"},
      {"the direction keeps its text", "5,7,A,Dec,1,1,x\n", 5, "A", "Dec", 1, 1, "x"},
      {"a route is cut to 31", "5,7,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,I,1,1,x\n", 5,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "I", 1, 1, "x"},
      {"an empty file keeps everything", "", 1, "old", "O", 9, 9, "old"},
  };
  for (const Case& c : cases) {
    WriteFile(temp.path() + "lrs.txt", c.text);
    LrsFileRequest r{1, 2, "old", "O", 9, 9, "old"};
    FILE* f = std::fopen((temp.path() + "lrs.txt").c_str(), "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(ReadLrsRequestFields(f, r), 0) << c.what;
    std::fclose(f);
    EXPECT_EQ(r.district, c.district) << c.what;
    EXPECT_EQ(r.route, c.route) << c.what;
    EXPECT_EQ(r.direction, c.direction) << c.what;
    EXPECT_EQ(r.milepoint, c.milepoint) << c.what;
    EXPECT_EQ(r.tag, c.tag) << c.what;
    EXPECT_EQ(r.answerSocket, c.answer) << c.what;
  }
}

TEST_F(LocationTest, AnswerLine) {
  struct Case {
    int di, co;
    const char* road;
    const char* dir;
    double mp;
    int tag;
    const char* line;
  };
  const Case cases[] = {
      {5, 7, "US-287", "I", 1.5, 42, "5,7,US-287,I,1.500,42"},
      {5, 7, "US-287", "Dec", 0.0005, -1, "5,7,US-287,D,0.001,-1"},
      {0, 0, "", "", 12.34549, 0, "0,0,,,12.345,0"},
  };
  for (const Case& c : cases) {
    Request(c.di, c.co, c.road, c.dir, c.mp);
    LrsRequestTag = c.tag;
    EXPECT_EQ(FormatLrsAnswerLine(), c.line);
  }
  // Every display writes the file, without a line end, also with no one listening.
  Request(5, 7, "US-287", "I", 1.5);
  LrsRequestTag = 42;
  for (int i = 0; i < 2; ++i) {
    std::remove((temp.path() + "lrs_ret.txt").c_str());
    EXPECT_EQ(WriteLrsAnswerFile(), 0);
    EXPECT_EQ(NotifyLocationCaller(), 0);
    EXPECT_EQ(ReadFile(temp.path() + "lrs_ret.txt"), "5,7,US-287,I,1.500,42");
  }
}

TEST_F(LocationTest, ServerRecordOfAnotherSizeIsRefused) {
  LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 0.f, 2.f}});
  Request(1, 2, "old", "O", 9);
  uint8_t b[kLocationRecordSize + 1];
  WriteLocationRecord({5, 7, "US-287", 1.0, 'I'}, b);
  for (size_t size : {size_t(0), size_t(1), size_t(63), size_t(65)}) {
    EXPECT_EQ(TakeServerLocationRecord(b, size), 0) << size;
    EXPECT_EQ(LocationRequest.road, "old");
  }
  // A milepoint that is no number is refused too.
  le::PutF64(b, 48, std::nan(""));
  EXPECT_EQ(TakeServerLocationRecord(b, 64), 0);
  EXPECT_EQ(LocationRequest.district, 1);
}

TEST_F(LocationTest, ServerRecordBecomesTheRequestAndIsShown) {
  ASSERT_EQ(CreateServerWindow(), 0);
  EXPECT_EQ(ServerWindowFieldText(0), "123");
  EXPECT_EQ(ServerWindowFieldText(2), "Road");
  LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 3.f, 1.f}, {5, 7, "US-287", 'I', 0.f, 0.f, 3.f, 5.f}});
  uint8_t b[kLocationRecordSize];
  WriteLocationRecord({5, 7, "us-287", 3.25, 'i'}, b);
  LocationRaiseWindows = 0;
  EXPECT_EQ(TakeServerLocationRecord(b, 64), 1);
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_EQ(SelectionEndRecord, 1);
  EXPECT_EQ(LocationRaiseWindows, 1);
  EXPECT_EQ(ServerWindowFieldText(0), "5");
  EXPECT_EQ(ServerWindowFieldText(1), "7");
  EXPECT_EQ(ServerWindowFieldText(2), "us-287");
  EXPECT_EQ(ServerWindowFieldText(3), "3.250");
  EXPECT_EQ(ServerWindowFieldText(4), "i");

  // A road name without its NUL is cut to the request's 31 characters.
  std::memset(b + 8, 'W', 40);
  EXPECT_EQ(TakeServerLocationRecord(b, 64), 1);
  EXPECT_EQ(LocationRequest.road, std::string(31, 'W'));
  EXPECT_EQ(ServerWindowFieldText(2), std::string(31, 'W'));
  EXPECT_EQ(CurrentRecord, 1);  // no match: nothing else changes
}

TEST_F(LocationTest, TestCallAndTestRead) {
  LoadSections({{10, 11, "36", 'E', 0.f, 0.f, 0.f, 30.f}, {10, 11, "37", 'E', 0.f, 0.f, 10.f, 20.f}});
  EXPECT_EQ(TestCall({10, 11, "", 'E', 17.345}), -1);  // an empty route never matches
  EXPECT_EQ(CurrentRecord, 0);
  EXPECT_EQ(SendLrsTestRequest(), 0);
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_EQ(LrsRequestActive, 0);
  EXPECT_EQ(TestCall({10, 11, "37", 'e', 17.345}), 1);
  EXPECT_EQ(TestCall({10, 11, "37", 'W', 17.345}), -1);
  EXPECT_EQ(LocationRequest.direction, "W");

  // The route of the call keeps 23 characters, never more.
  LrsRecord big{1, 2, std::string(24, 'K'), 'N', 4.5};
  uint8_t b[kLrsRecordSize];
  WriteLrsRecord(big, b);
  std::memset(b + 8, 'K', 24);
  EXPECT_EQ(TestCall(ReadLrsRecord(b)), -1);
  EXPECT_EQ(LocationRequest.road, std::string(23, 'K'));

  Request(3, 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Dec", 2.5);
  LrsRecord read;
  EXPECT_EQ(kv::TestRead(read), 1);
  EXPECT_EQ(read.district, 3);
  EXPECT_EQ(read.county, 4);
  EXPECT_EQ(read.route, "ABCDEFGHIJKLMNOPQRSTUVW");
  EXPECT_EQ(read.direction, 'D');
  EXPECT_EQ(read.milepoint, 2.5);
}

TEST_F(LocationTest, RequestFileInTheSameDistrict) {
  LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 0.f, 1.f}, {5, 7, "US-287", 'I', 0.f, 0.f, 1.f, 2.f}});
  PreviousLrsDistrict = 5;
  WriteFile(temp.path() + "lrs.txt", "5,7,US-287,I,0.5,1,x\n5,7,US-287,I,1.5,2,y\n");
  EXPECT_EQ(ProcessLrsRequestFile(), 0);
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_EQ(LrsRequestTag, 2);
  EXPECT_EQ(LrsAnswerWindow, "y");
  EXPECT_EQ(LrsRequestActive, 0);
  EXPECT_EQ(ReadFile(temp.path() + "lrs_ret.txt"), "5,7,US-287,I,1.500,2");
  // A missing file keeps the last request and locates it again.
  std::remove((temp.path() + "lrs.txt").c_str());
  CurrentRecord = 0;
  EXPECT_EQ(ProcessLrsRequestFile(), 0);
  EXPECT_EQ(CurrentRecord, 1);
}

// A request file that is no regular file of a request's size (a FIFO, a
// link to /dev/zero, a file far too large) is refused at once: the last
// request is located again and the program answers as before. The calls
// run in a child process, whose watchdog ends a call that would wait for
// good.
TEST_F(LocationTest, ARequestFileThatIsNoPlainFileIsRefusedWithoutWaiting) {
  LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 0.f, 1.f}, {5, 7, "US-287", 'I', 0.f, 0.f, 1.f, 2.f}});
  PreviousLrsDistrict = 5;
  const std::string lrs = temp.path() + "lrs.txt";
  WriteFile(lrs, "5,7,US-287,I,1.5,2,y\n");
  ASSERT_EQ(ProcessLrsRequestFile(), 0);
  ASSERT_EQ(CurrentRecord, 1);
  std::remove(lrs.c_str());
  std::string large = "5,7,US-287,I,0.5,9,z\n";
  while (large.size() <= size_t(kLrsRequestFileMaxBytes)) large += large;
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(lrs.c_str(), 0600), 0); }},
      {"link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", lrs.c_str()), 0); }},
      {"a file larger than any request", [&] { WriteFile(lrs, large); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(60);  // a watchdog only: a refused file returns at once
      CurrentRecord = 0;
      const int result = ProcessLrsRequestFile();
      ::_exit(result == 0 && CurrentRecord == 1 && LrsRequestTag == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::remove(lrs.c_str());
  }
}

// A request naming another district opens that district's database; with
// unsaved changes it first asks, as the Open command does.
class RequestFileOtherDistrict : public LocationTest {
 protected:
  TempDir db;
  void SetUp() override {
    LocationTest::SetUp();
    DataPath = db.path();
    ProgramFolder = db.path();
    WriteFile(db.path() + "TARVEN32.INI", "[DATA_ROAD]\r\nDistrict9=" + db.path() + "\r\n");
    // The district's database: two sections of FM-9, read from its file.
    LoadSections({{9, 3, "FM-9", 'I', 0.f, 0.f, 0.f, 1.f}, {9, 3, "FM-9", 'I', 0.f, 0.f, 1.f, 2.f}});
    WriteRoadSectionFile(db.path() + "DIST9.SEC", 0, 2, kSecFull);
    // What is loaded now: district 5, changed.
    LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 0.f, 1.f}});
    RoadSectionDbName = "DIST5.SEC";
    PreviousLrsDistrict = 5;
    RoadSectionsChanged = 1;
    WriteFile(temp.path() + "lrs.txt", "9,3,FM-9,I,1.5,7,\n");
  }
};

TEST_F(RequestFileOtherDistrict, CancelKeepsTheLoadedDatabase) {
  script::Push("PRESS 2");
  EXPECT_EQ(ProcessLrsRequestFile(), 0);
  EXPECT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(std::string(TextOf(RoadSectionTable[0].Road)), "US-287");
  EXPECT_EQ(RoadSectionsChanged, 1);
  EXPECT_EQ(PreviousLrsDistrict, 5);
  EXPECT_EQ(DbErrorText, "DB Changes Not Saved.");
}

TEST_F(RequestFileOtherDistrict, NoOpensWithoutSaving) {
  script::Push("PRESS 7");
  EXPECT_EQ(ProcessLrsRequestFile(), 0);
  EXPECT_EQ(RoadSectionCount, 2);
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_EQ(PreviousLrsDistrict, 9);
  EXPECT_EQ(RoadSectionDbName, "DIST9.SEC");
  EXPECT_FALSE(FileExists(db.path() + "DIST5.SEC"));
}

TEST_F(RequestFileOtherDistrict, YesSavesThenOpens) {
  script::Push("PRESS 1");
  script::Push("FILE " + db.path() + "DIST5.SEC");  // the save dialog proposes the open database
  EXPECT_EQ(ProcessLrsRequestFile(), 0);
  EXPECT_TRUE(FileExists(db.path() + "DIST5.SEC"));
  EXPECT_EQ(RoadSectionCount, 2);
  EXPECT_EQ(PreviousLrsDistrict, 9);
}

TEST_F(RequestFileOtherDistrict, UnchangedDatabaseIsReplacedWithoutAsking) {
  RoadSectionsChanged = 0;
  EXPECT_EQ(ProcessLrsRequestFile(), 0);
  EXPECT_EQ(RoadSectionCount, 2);
  EXPECT_EQ(PreviousLrsDistrict, 9);
}

TEST_F(RequestFileOtherDistrict, DistrictMissingFromTheConfigurationLocatesNothing) {
  RoadSectionsChanged = 0;
  WriteFile(temp.path() + "lrs.txt", "8,3,FM-9,I,1.5,7,\n");
  EXPECT_EQ(ProcessLrsRequestFile(), 0);
  EXPECT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(PreviousLrsDistrict, 5);
}

TEST_F(LocationTest, SocketFolderIsPrivate) {
  EXPECT_EQ(lp::SocketFolder(), run.path());
  EXPECT_EQ(lp::SocketPath("KorvaneII Caller"), run.path() + "KorvaneII Caller");
  for (const char* bad : {"", ".", "..", "a/b", "../x", "tab\there"}) EXPECT_EQ(lp::SocketPath(bad), "") << bad;
  EXPECT_EQ(lp::SocketPath(std::string(65, 'n')), "");
  // A runtime folder open to others is not used.
  ::chmod(run.path().c_str(), 0755);
  std::string fallback = lp::SocketFolder();
  EXPECT_NE(fallback, run.path());
  EXPECT_EQ(fallback, "/tmp/korvane-" + std::to_string(::geteuid()) + "/");
  ::chmod(run.path().c_str(), 0700);
}

TEST_F(LocationTest, ServerSocketAnswersEveryRequest) {
  ASSERT_EQ(CreateServerWindow(), 0);
  struct stat st {};
  ASSERT_EQ(::stat((run.path() + "KorvaneII Server").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_TRUE(LocationServerInUse());
  LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 0.f, 1.f}, {5, 7, "US-287", 'I', 0.f, 0.f, 1.f, 2.f}});

  std::vector<uint8_t> record(64), answer;
  WriteLocationRecord({5, 7, "US-287", 1.5, 'I'}, record.data());
  ASSERT_TRUE(Ask(record, answer));
  ASSERT_EQ(answer.size(), 4u);
  EXPECT_EQ(le::GetI32(answer.data(), 0), 1);
  EXPECT_EQ(CurrentRecord, 1);

  record.resize(63);
  ASSERT_TRUE(Ask(record, answer));
  EXPECT_EQ(le::GetI32(answer.data(), 0), 0);

  ASSERT_TRUE(Ask({lp::kReadRequest}, answer));
  ASSERT_EQ(answer.size(), kLrsRecordSize);
  EXPECT_EQ(ReadLrsRecord(answer.data()).route, "US-287");

  std::vector<uint8_t> call(lp::kCallPayloadSize);
  call[0] = lp::kCallRequest;
  WriteLrsRecord({5, 7, "US-287", 'I', 0.5}, call.data() + 1);
  ASSERT_TRUE(Ask(call, answer));
  EXPECT_EQ(le::GetI32(answer.data(), 0), 0);
  EXPECT_EQ(CurrentRecord, 0);

  // A size beyond every request is refused unread.
  std::atomic<bool> done{false};
  std::vector<uint8_t> big;
  bool answered = false;
  std::thread client([&] {
    io::Fd fd(io::ConnectTo(run.path() + "KorvaneII Server"));
    uint8_t head[4];
    le::PutU32(head, 0, 100000);
    io::WriteAll(fd.get(), head, 4);
    answered = io::ReceiveMessage(fd.get(), big, 64, 5000);
    done = true;
  });
  PumpUntil([&] { return done.load(); });
  client.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(le::GetI32(big.data(), 0), 0);
}

// A client that holds the server's every connection open without sending
// anything keeps no one out: each newcomer beyond the sixteen takes the
// place of the oldest connection that has sent nothing, and is answered.
TEST_F(LocationTest, SilentConnectionsKeepNoOneOut) {
  ASSERT_EQ(CreateServerWindow(), 0);
  LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 0.f, 1.f}, {5, 7, "US-287", 'I', 0.f, 0.f, 1.f, 2.f}});
  std::deque<io::Fd> silent;
  for (int i = 0; i < 20; ++i) {
    silent.emplace_back(io::ConnectTo(run.path() + "KorvaneII Server"));
    ASSERT_TRUE(silent.back().ok()) << i;
  }
  auto closed = [&](size_t i) {
    pollfd p{silent[i].get(), POLLIN, 0};
    char c;
    return ::poll(&p, 1, 0) > 0 && ::recv(silent[i].get(), &c, 1, MSG_DONTWAIT) == 0;
  };
  // The four beyond sixteen closed the four oldest.
  EXPECT_TRUE(PumpUntil([&] { return closed(0) && closed(1) && closed(2) && closed(3); }));
  std::vector<uint8_t> record(64), answer;
  WriteLocationRecord({5, 7, "US-287", 1.5, 'I'}, record.data());
  ASSERT_TRUE(Ask(record, answer));
  ASSERT_EQ(answer.size(), 4u);
  EXPECT_EQ(le::GetI32(answer.data(), 0), 1);
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_TRUE(PumpUntil([&] { return closed(4); }));
  for (size_t i = 5; i < silent.size(); ++i) EXPECT_FALSE(closed(i)) << i;
}

// Clients that send a part of a size header and stall keep no one out and
// hold nothing up, however often they come back: a good client connecting
// after sixteen of them is answered while they are still connected (their
// own time is not waited out), and each stalled one is closed after its own
// time.
TEST_F(LocationTest, StalledClientsKeepNoOneOutAndHoldNothingUp) {
  ASSERT_EQ(CreateServerWindow(), 0);
  LoadSections({{5, 7, "US-287", 'I', 0.f, 0.f, 0.f, 1.f}, {5, 7, "US-287", 'I', 0.f, 0.f, 1.f, 2.f}});
  std::vector<uint8_t> record(64);
  WriteLocationRecord({5, 7, "US-287", 1.5, 'I'}, record.data());
  auto closed = [](const io::Fd& fd) {
    pollfd p{fd.get(), POLLIN, 0};
    char c;
    return ::poll(&p, 1, 0) > 0 && ::recv(fd.get(), &c, 1, MSG_DONTWAIT) <= 0;
  };
  std::deque<io::Fd> stalled;
  for (int round = 0; round < 3; ++round) {
    stalled.clear();
    // Sixteen connections, each with two bytes of a size header.
    for (int i = 0; i < 16; ++i) {
      stalled.emplace_back(io::ConnectTo(run.path() + "KorvaneII Server"));
      ASSERT_TRUE(stalled.back().ok()) << round << " " << i;
      const uint8_t two[2] = {64, 0};
      ASSERT_TRUE(io::WriteAll(stalled.back().get(), two, 2));
    }
    ASSERT_TRUE(PumpUntil([] { return LocationServerPartialRequests() == 16; })) << round;
    std::vector<uint8_t> answer;
    ASSERT_TRUE(Ask(record, answer)) << round;
    ASSERT_EQ(answer.size(), 4u) << round;
    EXPECT_EQ(le::GetI32(answer.data(), 0), 1) << round;
    // Answered while the stalled ones (all but the one it replaced) are
    // still connected: none of their times was waited out.
    int open = 0;
    for (const io::Fd& fd : stalled) open += closed(fd) ? 0 : 1;
    EXPECT_EQ(open, 15) << round;
    EXPECT_EQ(LocationServerPartialRequests(), 15) << round;
  }
  // Each stalled connection is closed after its own time, unanswered.
  QElapsedTimer t;
  t.start();
  auto allClosed = [&] {
    for (const io::Fd& fd : stalled)
      if (!closed(fd)) return false;
    return true;
  };
  while (!allClosed() && t.elapsed() < 10 * lp::kRequestTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(allClosed());
  EXPECT_EQ(LocationServerPartialRequests(), 0);
}

TEST_F(LocationTest, FollowerGetsTheLocationShown) {
  Listener follower("KorvaneII Caller");
  OutgoingLocationRecord = {5, 7, "US-287", 1.5, 'I'};
  EXPECT_EQ(NotifyLocationCaller(), 0);
  std::vector<uint8_t> got;
  ASSERT_TRUE(follower.Take(got));
  ASSERT_EQ(got.size(), 64u);
  LocationRecord r = ReadLocationRecord(got.data());
  EXPECT_EQ(r.road, "US-287");
  EXPECT_EQ(r.milepoint, 1.5);
  EXPECT_EQ(r.direction, 'I');
}

TEST_F(LocationTest, AnswerSocketGetsTheAnswerMessage) {
  Listener requester("answer.1");
  LrsAnswerWindow = "answer.1";
  EXPECT_EQ(WriteLrsAnswerFile(), 0);
  std::vector<uint8_t> got;
  ASSERT_TRUE(requester.Take(got));
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(le::GetI32(got.data(), 0), 1098);
  EXPECT_EQ(le::GetI32(got.data(), 4), 1);
  EXPECT_EQ(le::GetI32(got.data(), 8), 1);
  // A name leading out of the socket folder gets nothing.
  LrsAnswerWindow = "../answer.1";
  EXPECT_EQ(WriteLrsAnswerFile(), 0);
  EXPECT_EQ(PendingLocationMessages(), 0);
  // Nor does a name in the folder that is a link to a socket elsewhere.
  Listener outside(temp.path() + "outside", nullptr);
  ASSERT_EQ(::symlink(outside.path.c_str(), lp::SocketPath("answer.2").c_str()), 0);
  LrsAnswerWindow = "answer.2";
  EXPECT_EQ(WriteLrsAnswerFile(), 0);
  EXPECT_EQ(PendingLocationMessages(), 0);
  PumpUntil([] { return PendingLocationMessages() == 0; });
  pollfd p{outside.fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "the answer went through the link";
  ::unlink(lp::SocketPath("answer.2").c_str());
}

TEST_F(LocationTest, DeadFollowerNeverHoldsUpTheDisplay) {
  // A follower that listens but never takes a connection.
  Listener dead("KorvaneII Caller");
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 20; ++i) NotifyLocationCaller();
  EXPECT_LT(t.elapsed(), 500);
  EXPECT_LE(PendingLocationMessages(), kLocationSendBacklog);
  EXPECT_TRUE(PumpUntil([] { return PendingLocationMessages() == 0; }));
}
