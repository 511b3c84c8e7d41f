// Readers of configuration and sensor files given damaged files: each says,
// once and with the file's name, what it refused or could not read and why,
// in a box where it shows boxes and in the error log where it does not.
#include "distress/config_file.h"
#include "distress/print_config.h"
#include "distress/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "rating/models.h"
#include "roaddb/print_config.h"
#include "rating/rater.h"
#include "rating/services.h"
#include "sensors/channels.h"
#include "sensors/index_files.h"
#include "setdata/services.h"
#include "setdata/set_files.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/partial_read.h"
#include "shell/refusal.h"
#include "shell/settings.h"
#include "signs/config.h"
#include "test_util.h"
#include "viewer/cf5_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr int32_t kDamageSet = 7;

// One reader: where its file lies, a file it reads whole, one of its
// integer values as written there (once in the file), how it is loaded,
// and whether it says its faults in a box (else in the error log).
struct Reader {
  const char* name;
  std::function<std::string()> path;
  std::function<std::string()> good;
  std::string integer;
  std::function<void(const std::string&)> load;
  bool boxes = false;
  bool text = true;  // a text file (else records of bytes)
  const char* skip = "";  // the damage that the file's format cannot tell from a value
};

// crsrater.ini: its county names, then one coefficient section.
std::string RatingText() {
  return "; coefficients\r\n[COUNTY NAME]\r\n1018=Travis\r\n227=Williamson\r\n[I_ASPH]\r\n"
         "Rule1=IRI 100 -0.3\r\nRule2=RUT 0.5 -1.0\r\nRule3=C 3 -0.2\r\nRule4=nothing 0 0\r\n"
         "Intercept=9.0\r\nIRI=-0.01\r\nFLT=0\r\nRUT=-2.0\r\nA=0\r\nB=-0.25\r\n";
}

std::string SignConfigText() {
  SignItemTable[0].ItemCost = 1018;
  SignItemTable[0].ItemStartLatitude = 30.5;
  const std::string text = SignConfigFileText();
  SignItemTable[0] = SignItem{};
  return text;
}

std::string PrintConfigText() {
  const int32_t margin = PrinterData.leftMargin;
  PrinterData.leftMargin = 1018;
  const std::string text = DistressPrintConfigText();
  PrinterData.leftMargin = margin;
  return text;
}

std::string RoadPrintConfigText() {
  const int32_t margin = PrinterData.leftMargin;
  PrinterData.leftMargin = 1018;
  const std::string scratch = DataPath + "written.cf3";
  WriteRoadPrintConfig(scratch);
  PrinterData.leftMargin = margin;
  const std::string text = kvtest::ReadFile(scratch);
  std::filesystem::remove(scratch);
  return text;
}

std::string GpsText() {
  return "GPS_IMAGE_DATA h2 h3 h4 h5\r\n400000 40.0 -75.0 10.000 120000.00\r\n"
         "400100 40.0001 -75.0001 10.000 120001.00\r\n";
}

std::string IriIndexRecords() {
  std::string bytes(24, '\0');
  for (int i = 0; i < 3; ++i) {
    le::PutI32(reinterpret_cast<uint8_t*>(bytes.data()), size_t(i) * 8, 1000 + i);
    le::PutF32(reinterpret_cast<uint8_t*>(bytes.data()), size_t(i) * 8 + 4, 1.5f);
  }
  return bytes;
}

// Three records of a raw file's size.
constexpr int32_t kRawTestRecordBytes = 64;
std::string RawRecords() { return std::string(size_t(kRawTestRecordBytes) * 3, '\x11'); }

std::string SetFileOf(const char* base) { return SetFolder(kDamageSet) + Format("%s.%03d", base, kDamageSet); }

std::vector<Reader> Readers() {
  return {
      {"sign configuration", [] { return DataPath + "items.c13"; }, SignConfigText, "1018",
       [](const std::string& p) {
         SignConfigLoaded = 0;
         LoadSignsConfig(p);
       },
       true},
      {"distress print configuration", [] { return DataPath + "distress.cf4"; }, PrintConfigText, "1018",
       [](const std::string& p) { LoadDistressPrintConfig(p); }, true},
      // A short list print configuration is read as far as it goes, and
      // a long title held to the page layout's length.
      {"road list print configuration", [] { return DataPath + "roads.cf3"; }, RoadPrintConfigText, "1018",
       [](const std::string& p) { ReadRoadPrintConfig(p); }, true, true, "cut mid-line, 1 MB line"},
      // Their own refusal says a value that is not of its form, and an
      // empty distress configuration is read as nothing.
      {"distress configuration", [] { return DataPath + "rated.c11"; },
       [] {
         DistressConfiguration c = CurrentDistressConfiguration();
         return DistressConfigFileText(c);
       },
       "", [](const std::string& p) { LoadDistressConfig(p); }, true, true, "cut mid-line, exponent, decimal comma, empty"},
      {"image calibration file", [] { return DataPath + "camera.cf5"; }, ImageCalibrationFileText, "",
       [](const std::string& p) { ReadImageCalibrationFile(p); }, true, true, "cut mid-line, exponent, decimal comma"},
      {"GPS distance file", [] { return SetFileOf("gpsdis"); }, GpsText, "400100",
       [](const std::string&) { LoadGpsData(kDamageSet); }},
      {"status IRI index file", [] { return SetFileOf("irilwp"); }, IriIndexRecords, "",
       [](const std::string&) { LoadStatusIriLwp(kDamageSet); }, false, false},
      {"raw profile file", [] { return SetFolder(kDamageSet) + Format("PRFT0000.%03d", kDamageSet); }, RawRecords, "",
       [](const std::string& p) {
         setdata::RawFile raw;
         raw.Open(p, kRawTestRecordBytes);
       },
       false, false},
      {"rating coefficients", [] { return DataPath + "crsrater.ini"; }, RatingText, "",
       [](const std::string&) {
         ReadModelsText("I 120 I_ASPH");
         LoadRaterModels();
       },
       true, true, "cut mid-line, exponent, decimal comma"},
      {"rating counties", [] { return DataPath + "crsrater.ini"; }, RatingText, "1018",
       [](const std::string&) {
         ResetRaterCountyWarning();
         LoadRaterCountyNames();
       },
       true, true, "cut mid-line"},
      {"IRI index file", [] { return SetFileOf("irilwp"); }, IriIndexRecords, "",
       [](const std::string&) { RetrieveIriLwpFile(kDamageSet, 0); }, false, false},
  };
}

// One kind of damage: what it does to the reader's file (false: it does
// not apply to this reader) and what the reader must say of it.
struct Damage {
  const char* name;
  std::function<bool(const Reader&, const std::string& path)> make;
  std::function<std::string(const Reader&)> said;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(at, text.rfind(from)) << from;
  return text.replace(at, from.size(), to);
}

// The good text with bytes put in near the end of its last line.
std::string Inserted(const Reader& r, const std::string& bytes) {
  std::string text = r.good();
  return text.insert(text.size() - 12, bytes);
}

std::vector<Damage> DamageKinds() {
  auto textOnly = [](std::function<std::string(const Reader&)> make) {
    return [make](const Reader& r, const std::string& path) {
      if (!r.text) return false;
      kvtest::WriteFile(path, make(r));
      return true;
    };
  };
  auto fixed = [](std::string text) { return [text](const Reader&) { return text; }; };
  return {
      {"cut mid-line",
       [](const Reader& r, const std::string& path) {
         const std::string good = r.good();
         kvtest::WriteFile(path, good.substr(0, good.size() - (r.text ? 12 : 3)));
         return true;
       },
       [](const Reader& r) {
         return std::string(r.text ? "ends before the last of its values" : "it ends within a record; its last ");
       }},
      {"NUL", textOnly([](const Reader& r) { return Inserted(r, std::string(1, '\0')); }),
       fixed("holds a NUL or another control byte")},
      {"end-of-file mark", textOnly([](const Reader& r) { return Inserted(r, "\x1A"); }),
       fixed("holds an end-of-file mark before the end")},
      {"lone carriage return", textOnly([](const Reader& r) { return Inserted(r, "\r"); }),
       fixed("holds a carriage return without a line feed")},
      {"byte-order mark", textOnly([](const Reader& r) { return "\xEF\xBB\xBF" + r.good(); }),
       fixed("starts with a byte-order mark")},
      {"exponent", textOnly([](const Reader& r) { return Replaced(r.good(), r.integer, "1.018e3"); }),
       fixed("holds a value that is not a number of its kind")},
      {"decimal comma", textOnly([](const Reader& r) { return Replaced(r.good(), r.integer, "1,018"); }),
       fixed("holds a value that is not a number of its kind")},
      {"1 MB line", textOnly([](const Reader& r) { return Inserted(r, std::string(size_t(1) << 20, '7')); }),
       fixed(" longer than any ")},
      {"link to /dev/zero",
       [](const Reader&, const std::string& path) {
         std::filesystem::create_symlink("/dev/zero", path);
         return true;
       },
       fixed("cannot be read: it is not a regular file")},
      {"FIFO", [](const Reader&, const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
       fixed("cannot be read: it is not a regular file")},
      {"folder", [](const Reader&, const std::string& path) { return std::filesystem::create_directory(path); },
       fixed("cannot be read: it is a folder")},
      {"no read permission",
       [](const Reader& r, const std::string& path) {
         kvtest::WriteFile(path, r.good());
         ::chmod(path.c_str(), 0);
         return ::geteuid() != 0;  // the superuser reads it all the same
       },
       fixed("cannot be read: it could not be read")},
      {"empty",
       [](const Reader& r, const std::string& path) {
         kvtest::WriteFile(path, "");
         return r.text;  // the writers of index files leave an empty one for a set without samples
       },
       fixed("cannot be read: it is empty")},
  };
}

class ReaderDamage : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = {DataPath, SetPath, ProgramFolder};
  }
  void TearDown() override {
    DataPath = saved_[0];
    SetPath = saved_[1];
    ProgramFolder = saved_[2];
    SignConfigLoaded = 0;
    ScriptedTest::TearDown();
  }
  // A fresh folder for one case: the readers' notes of earlier cases are
  // of other files.
  void Fresh(kvtest::TempDir& dir) {
    DataPath = SetPath = ProgramFolder = dir.path();
    std::filesystem::create_directories(SetFolder(kDamageSet));
    script::ClearMessages();
    StartErrorLog();
  }
  // What the reader said of path: the boxes, or the error log's lines.
  static std::vector<std::string> Said(const Reader& r, const std::string& path) {
    std::vector<std::string> lines;
    if (r.boxes) {
      lines = script::Messages();
    } else {
      const std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
      size_t at = 0;
      while (at < log.size()) {
        const size_t end = std::min(log.find('\n', at), log.size());
        lines.push_back(log.substr(at, end - at));
        at = end + 1;
      }
    }
    std::vector<std::string> named;
    for (const std::string& line : lines)
      if (line.find(path) != std::string::npos) named.push_back(line);
    return named;
  }
  std::vector<std::string> saved_;
};

TEST_F(ReaderDamage, EachReaderSaysOnceWithTheFilesNameWhatItRefusedAndWhy) {
  for (const Reader& r : Readers()) {
    for (const Damage& d : DamageKinds()) {
      SCOPED_TRACE(std::string(r.name) + ", " + d.name);
      kvtest::TempDir dir;
      Fresh(dir);
      const std::string path = r.path();
      if (std::string_view(r.skip).find(d.name) != std::string_view::npos || !d.make(r, path)) continue;
      r.load(path);
      r.load(path);  // a second load of the same file says nothing more
      const std::vector<std::string> said = Said(r, path);
      EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
      if (!said.empty()) {
        EXPECT_NE(said[0].find(d.said(r)), std::string::npos) << said[0];
      }
      ::chmod(path.c_str(), 0600);
    }
  }
}

// A file read whole says nothing; a fault met after it is said.
TEST_F(ReaderDamage, AGoodFileSaysNothingAndAFaultAfterItIsSaid) {
  for (const Reader& r : Readers()) {
    SCOPED_TRACE(r.name);
    kvtest::TempDir dir;
    Fresh(dir);
    const std::string path = r.path();
    const std::string good = r.good();
    kvtest::WriteFile(path, r.text ? Inserted(r, std::string(1, '\0')) : good.substr(0, good.size() - 3));
    r.load(path);
    EXPECT_TRUE(WasReadInPart(path));
    kvtest::WriteFile(path, good);
    r.load(path);
    EXPECT_FALSE(WasReadInPart(path));
    EXPECT_EQ(Said(r, path).size(), 1u) << ::testing::PrintToString(Said(r, path));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    r.load(path);
    EXPECT_EQ(Said(r, path).size(), 2u) << ::testing::PrintToString(Said(r, path));
    std::filesystem::remove(path);
  }
}

// The values of a good file are those its writer wrote.
TEST_F(ReaderDamage, GoodFilesGiveTheirValues) {
  kvtest::TempDir dir;
  Fresh(dir);
  kvtest::WriteFile(DataPath + "items.c13", SignConfigText());
  SignConfigLoaded = 0;
  LoadSignsConfig(DataPath + "items.c13");
  EXPECT_EQ(SignItemTable[0].ItemCost, 1018);
  EXPECT_EQ(SignItemTable[0].ItemStartLatitude, 30.5);
  SignItemTable[0] = SignItem{};
  kvtest::WriteFile(SetFileOf("gpsdis"), GpsText());
  LoadGpsData(kDamageSet);
  ASSERT_EQ(GpsCount, 2);
  EXPECT_EQ(GpsTable[1].image, 400100);
  EXPECT_EQ(GpsTable[1].longitude, -75.0001);
  // A GPS line cut short keeps the lines before it.
  kvtest::WriteFile(SetFileOf("gpsdis"), GpsText().substr(0, GpsText().size() - 12));
  LoadGpsData(kDamageSet);
  EXPECT_EQ(GpsCount, 1);
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt").find(SetFileOf("gpsdis") + " was read only in part: line 3 "),
            std::string::npos);
  GpsCount = HeadingCount = 0;
}

// A coefficient of crsrater.ini that is not a number stops the reading at
// its line, which is said; the sections before it are read.
TEST_F(ReaderDamage, ARatingCoefficientThatIsNoNumberIsSaid) {
  kvtest::TempDir dir;
  Fresh(dir);
  const std::string path = DataPath + "crsrater.ini";
  ReadModelsText("I 120 I_ASPH");
  kvtest::WriteFile(path, RatingText());
  LoadRaterModels();
  EXPECT_TRUE(script::Messages().empty()) << ::testing::PrintToString(script::Messages());
  ASSERT_EQ(ModelTable.size(), 1u);
  EXPECT_EQ(ModelTable[0].intercept, 9.0);
  EXPECT_EQ(ModelTable[0].distressCoefficients[1], -0.25);
  kvtest::WriteFile(path, Replaced(RatingText(), "IRI=-0.01", "IRI=-0,01"));
  LoadRaterModels();
  EXPECT_EQ(script::Messages(),
            std::vector<std::string>{"|ERROR. " + path + " was read only in part: line 11 " + kNotNumberValue});
  ASSERT_EQ(ModelTable.size(), 1u);
  EXPECT_EQ(ModelTable[0].intercept, 9.0);
  EXPECT_EQ(ModelTable[0].iriCoefficient, 0.0);
}

}  // namespace
