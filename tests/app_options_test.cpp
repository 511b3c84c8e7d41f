#include "shell/folders.h"
#include "app/options.h"
#include "app/position_panel.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "crack/settings.h"
#include "distress/settings.h"
#include "roaddb/settings.h"
#include "graphs/settings.h"
#include "imagetools/settings.h"
#include "maps/settings.h"
#include "platform/files.h"
#include "reports/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/calibrations.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include "shell/error_log.h"
#include "shell/partial_read.h"

#include <clocale>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace {

std::vector<std::string> SplitTokens(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

std::string JoinTokens(const std::vector<std::string>& tokens) {
  std::string s;
  for (const std::string& t : tokens) s += t + " ";
  return s;
}

class OptionsFile : public ::testing::Test {
 protected:
  TempDir dir;
  std::string oldProgramFolder = ProgramFolder;
  std::string file;
  void SetUp() override {
    ProgramFolder = dir.path();
    file = dir.path() + "option32.dat";
    // No calibrations stored (they live in the data folder's own file, not
    // in the settings that InitOptionSettings sets).
    ImageCalibrations.fill(ImageCalibrationRecord{});
    InitOptionSettings();
    InitFieldCaptions();
  }
  void TearDown() override {
    ProgramFolder = oldProgramFolder;
    InitOptionSettings();
  }
  // The tokens of a file of the initial settings, token 0 first.
  std::vector<std::string> InitialTokens() {
    EXPECT_EQ(SaveOptions(""), 0);
    return SplitTokens(ReadFile(file));
  }
  int LoadTokens(const std::vector<std::string>& tokens, int keepPaths = 0) {
    WriteFile(file, JoinTokens(tokens));
    return LoadOptions("", keepPaths);
  }
};

}  // namespace

TEST_F(OptionsFile, InitialSettingsMakeOneLineOfAllValuesThatReadsBackToTheSameBytes) {
  ASSERT_EQ(SaveOptions(""), 0);
  std::string initial = ReadFile(file);
  ASSERT_EQ(initial.rfind("optionstatusXP ", 0), 0u);
  EXPECT_EQ(initial.find('\n'), std::string::npos);
  EXPECT_EQ(initial.find('\r'), std::string::npos);
  EXPECT_EQ(initial.back(), ' ');
  EXPECT_EQ(initial.find("  "), std::string::npos);  // exactly one blank after each value
  EXPECT_EQ(SplitTokens(initial).size(), size_t(kOptionValueCount) + 1);

  // Reading repairs a few initial values (raw prefixes become "PRFT", all-zero
  // column widths become 8, ...); from then on a file reads back to itself.
  ASSERT_EQ(LoadOptions("", 0), 0);
  ASSERT_EQ(SaveOptions(""), 0);
  std::string once = ReadFile(file);
  EXPECT_EQ(SplitTokens(once).size(), size_t(kOptionValueCount) + 1);
  ASSERT_EQ(LoadOptions("", 0), 0);
  ASSERT_EQ(SaveOptions(""), 0);
  EXPECT_EQ(ReadFile(file), once);
  // Only the repaired values differ from the initial file.
  std::vector<std::string> a = SplitTokens(initial), b = SplitTokens(once);
  std::vector<int> changed;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !(i >= 1581 && i <= 2580)) changed.push_back(int(i));
  EXPECT_EQ(changed, (std::vector<int>{545, 548, 551, 554, 557, 560, 563, 3600, 3607, 3610, 4004, 4322, 4323,
                                       4324, 4325, 4335, 4461, 4462, 4473, 4474}));
}

TEST_F(OptionsFile, TheTableHoldsEveryValueWithItsInitialSetting) {
  EXPECT_EQ(OptionValues().entries().size(), size_t(kOptionValueCount));
  std::vector<std::string> t = InitialTokens();
  struct Case { int value; const char* token; };
  const Case cases[] = {
      {1, "*"},       {7, "1"},          {16, "400"},  {25, "-80"},         {93, "1.000000"},
      {531, "300.000000"}, {543, "168"}, {545, "*"}, {564, "52"},
      {1580, "999"},  {1581, "48"},      {3728, "9999"}, {3908, "300"},    {3911, "2400"},
      {3995, "-1.000000"}, {4007, "100"}, {4304, "1"}, {4349, "100"},      {4357, "26.400000"},
      {4461, "-10.000000"}, {4463, "300"}, {4464, "600"}, {4553, "2"}, {4555, "0.000000"},
      {4341, "1"},  // the overlay shows every operator's features
      {4342, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(t[size_t(c.value)], c.token) << "value " << c.value;
  for (int field : {0, 41, 791, 792})
    EXPECT_EQ(t[size_t(581 + field)], OptionTextToken(DefaultFieldCaption(field))) << "caption " << field;
}

TEST_F(OptionsFile, ValueFormsRoundTrip) {
  DataPath = "/data/road survey/";
  RoadSectionDbName = "";
  PrinterData.title = " leading blank";
  MainWindowRect.width = -7;
  SensorOptions.profileFilterWavelengthFeet = 0.125;
  RawFileLayout.rows[2].prefix = "PRFTX";
  FieldCaptions[0] = "My Caption";
  ASSERT_EQ(SaveOptions(""), 0);
  std::vector<std::string> t = SplitTokens(ReadFile(file));
  EXPECT_EQ(t[1], "/data/road*survey/");
  EXPECT_EQ(t[2], "*");
  EXPECT_EQ(t[191], "*leading*blank");
  EXPECT_EQ(t[20], "-7");
  EXPECT_EQ(t[531], "0.125000");
  EXPECT_EQ(t[551], "PRFTX");
  EXPECT_EQ(t[581], "My*Caption");
  // The writer never changes a setting.
  EXPECT_EQ(DataPath, "/data/road survey/");

  InitOptionSettings();
  ASSERT_EQ(LoadOptions("", 0), 0);
  EXPECT_EQ(DataPath, "/data/road survey/");
  EXPECT_EQ(RoadSectionDbName, "");
  EXPECT_EQ(PrinterData.title, " leading blank");
  EXPECT_EQ(MainWindowRect.width, -7);
  EXPECT_DOUBLE_EQ(SensorOptions.profileFilterWavelengthFeet, 0.125);
  EXPECT_EQ(RawFileLayout.rows[2].prefix, "PRFTX");
  EXPECT_EQ(FieldCaptions[0], "My Caption");
}

TEST_F(OptionsFile, WordsAndTextsReadTheirTokens) {
  std::vector<std::string> t = InitialTokens();
  t[545] = "*PRFTZ";     // a word beginning with "*" is empty (and then forced to PRFT)
  t[548] = "PRFTlong";   // kept
  t[551] = "GYRO";       // forced to PRFT
  t[3904] = "US*64";     // a text: "*" becomes a blank
  t[3905] = "*";         // empty text
  t[97] = std::string(300, 'x');  // longer than the setting holds
  ASSERT_EQ(LoadTokens(t), 0);
  EXPECT_EQ(RawFileLayout.rows[0].prefix, "PRFT");
  EXPECT_EQ(RawFileLayout.rows[1].prefix, "PRFTlong");
  EXPECT_EQ(RawFileLayout.rows[2].prefix, "PRFT");
  EXPECT_EQ(LocationRequest.road, "US 64");
  EXPECT_EQ(LocationRequest.direction, "");
  EXPECT_EQ(ViewerOptions.firstImageText1035.size(), 255u);
}

TEST_F(OptionsFile, ReadingRulesOfValues) {
  std::vector<std::string> t = InitialTokens();
  t[4] = "12";                    // the top record also sets the selection
  t[9] = "5";                     // 0 or more becomes 0
  t[19] = "-1";                   // y below 0: y 30, width 600, height 300
  t[22] = "-5";                   // main window x below 0 becomes 300
  t[37] = "1500";                 // a status field number outside the catalogue
  t[1581] = "20";                 // a width below 48 counts as 48: width 0
  t[1582] = "58";                 // width 10
  t[2581] = "3001";               // marked field above 3000 becomes 0
  t[2582] = "1200";               // and outside the catalogue too
  t[2583] = "41";
  t[3656] = "1";                  // analysis choices are always cleared
  t[3725] = "1";                  // camera 3 is never shown at start
  t[3797] = "11";                 // above 10 becomes 0
  t[3799] = "45";                 // distress window width: value - 48, no bounds
  t[4013] = "ABCDE";              // not exactly 4 characters
  t[4081] = "x";                  // a failed read takes the default path mode
  t[4283 + 2] = std::string(51, 'n');  // event-key name longer than 50
  t[4304] = "3";                  // outside 0-2 becomes 1
  t[4305] = "4001";               // each of the four above 4000 or not above 50 becomes 100
  t[4306] = "50";
  t[4307] = "51";
  t[4327] = "-1";                 // line-scan width below 0 becomes 100
  t[4329] = "9000";               // x above 8000 becomes 10
  t[4331] = "2";                  // a value other than 1 becomes 0
  t[4335] = "0";                  // below 1 becomes 1
  t[4341] = "7";                  // other than 0 or 1 becomes 1
  t[4444] = "1";                  // opposite-direction window never open at start
  t[4461] = "3.0";                // always -5.0
  t[4473] = "5.0";                // not above 5: 264
  t[4474] = "20.0";               // accepted
  t[4554] = "0.7";                // zone rule: first above second
  t[4555] = "0.6";
  ASSERT_EQ(LoadTokens(t), 0);
  EXPECT_EQ(TopRecord, 12);
  EXPECT_EQ(CurrentRecord, 12);
  EXPECT_EQ(SelectionEndRecord, 12);
  EXPECT_EQ(SelectionAnchorRecord, 12);
  EXPECT_EQ(PositionPanelCounter, 0);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowRect.y, 30);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowRect.width, 600);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowRect.height, 300);
  EXPECT_EQ(MainWindowRect.x, 300);
  EXPECT_EQ(StatusPanelFields[0], 0);
  EXPECT_EQ(ColumnWidths[0], 0);
  EXPECT_EQ(ColumnWidths[1], 10);
  EXPECT_EQ(MarkedFieldList[0], 0);
  EXPECT_EQ(MarkedFieldList[1], 0);
  EXPECT_EQ(MarkedFieldList[2], 41);
  EXPECT_EQ(RoadDbOptions.databaseAnalysis1RecordsImagesOverlap, 0);
  EXPECT_EQ(CameraShown[2], 0);
  EXPECT_EQ(DistressOptions.distressDatabaseWindowFieldsListed, 0);
  EXPECT_EQ(DistressOptions.databaseColumnWidths[1], -3);
  EXPECT_EQ(GraphOptions.profilerCertificationFilesFilenameStart, "");
  EXPECT_EQ(PathMode, 0);
  EXPECT_EQ(FunctionKeyNames[1], " ");
  EXPECT_EQ(DistressOptions.distressOverlayBoxStyleOption0, 1);
  EXPECT_EQ(GraphOptions.n3dTransverseGrayscaleGraphWindowRect.width, 100);
  EXPECT_EQ(GraphOptions.n3dTransverseGrayscaleGraphWindowRect.height, 100);
  EXPECT_EQ(GraphOptions.n3dTransverseGrayscaleGraphWindowRect.y, 51);
  EXPECT_EQ(ViewerOptions.linescanWindowRect.width, 100);
  EXPECT_EQ(ViewerOptions.linescanWindowRect.x, 10);
  EXPECT_EQ(CameraShown[6], 0);
  EXPECT_EQ(ViewerOptions.linescanZoomoutFactor, 1);
  EXPECT_EQ(DistressOptions.distressOverlayOptionE, 1);
  EXPECT_EQ(ImageWindowOpenFlags.oppositeDirection, 0);
  EXPECT_DOUBLE_EQ(AppOptions.spareReal4461, -5.0);
  EXPECT_DOUBLE_EQ(ImageToolOptions.customImageExportDistanceFeet, 264.0);
  EXPECT_DOUBLE_EQ(GraphOptions.verticalClearanceReportFirstDistanceFeet, 20.0);
  EXPECT_DOUBLE_EQ(AutoCrackSettings.firstZone, 0.495);
  EXPECT_DOUBLE_EQ(AutoCrackSettings.secondZone, 0.505);
}

TEST_F(OptionsFile, FixesAfterReading) {
  std::vector<std::string> t = InitialTokens();
  // Every column width 0: all become 8.
  // Current calibration made with camera 1 while camera 1 is not shown: dropped.
  t[3967] = "1";
  t[3969] = "1";
  t[3723] = "0";
  t[4004] = "0";  // with 3722 also 0 the distance columns come back on
  t[4488] = "1";  // no automatic crack detection in this edition
  ASSERT_EQ(LoadTokens(t), 0);
  for (uint8_t w : ColumnWidths) ASSERT_EQ(w, 8);
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  EXPECT_EQ(ReportOptions.sensorReportStartEndDistanceColumnsCheckBox, 1);
  EXPECT_EQ(CrackOptions.autocrackDisplayOption, 0);
  EXPECT_EQ(CrackOptions.autocrackDisplayValue, 100);
  EXPECT_EQ(SetPath, DataPath);

  t[3723] = "1";  // now the camera matches: the calibration stays
  ASSERT_EQ(LoadTokens(t), 0);
  EXPECT_EQ(ImageCalibrations[0].kind, 1);
}

// The stored calibrations are read before the current one is looked up
// among them: a file whose first record no later one equals (as an older
// save left it) keeps it stored too.
TEST_F(OptionsFile, TheCalibrationsFileIsReadBeforeTheCurrentOneIsStored) {
  auto width = [](int x, const std::string& name) {
    ImageCalibrationRecord r;
    r.kind = 1;
    r.cameras = {1, 1, 0, 0, 1};
    r.clientWidth = 960;
    r.clientHeight = 281;
    r.firstLength = r.secondLength = 12.0;
    r.firstLine = {x, 120, x + 200, 120};
    r.secondLine = {x - 100, 230, x + 260, 230};
    r.name = name;
    return r;
  };
  const ImageCalibrationRecord left = width(150, "left lane"), right = width(620, "right lane");
  std::vector<std::string> t = InitialTokens();
  t[1] = dir.path();
  WriteFile(dir.path() + "allcalib.txt", "allcalib " + CalibrationText(left) + CalibrationText(right));
  ASSERT_EQ(LoadTokens(t), 0);
  EXPECT_EQ(ImageCalibrations[0].name, "left lane");
  EXPECT_EQ(StoredCalibrationCount(), 2);
  EXPECT_EQ(ImageCalibrations[1].name, "right lane");
  EXPECT_EQ(ImageCalibrations[2].name, "left lane");
  ImageCalibrations.fill(ImageCalibrationRecord{});
  ForgetCalibrationsFile();
}

TEST_F(OptionsFile, TokenTestsAndRefusals) {
  std::vector<std::string> t = InitialTokens();
  struct Case { std::string token; int result; };
  const Case cases[] = {{"OPTIONSTATUSXP", 0}, {"statusXP", 0}, {"optionstatusXPx", 1},
                        {"printcfgroad", 1}, {"optionstatus", 0}};
  for (const Case& c : cases) {
    t[0] = c.token;
    EXPECT_EQ(LoadTokens(t), c.result) << c.token;
  }
  // An empty file, or one of blanks only, is no options file.
  InitOptionSettings();
  DataPath = "/keep/";
  WriteFile(file, "");
  EXPECT_EQ(LoadOptions("", 0), 1);
  WriteFile(file, "   \r\n");
  EXPECT_EQ(LoadOptions("", 0), 1);
  EXPECT_EQ(DataPath, "/keep/");
  RemoveFile(file);
  EXPECT_EQ(LoadOptions("", 0), 1);
  EXPECT_EQ(OptionsFolder, ProgramFolder);
}

TEST_F(OptionsFile, OlderFormatLeavesTheNewerValuesAlone) {
  std::vector<std::string> t = InitialTokens();
  t.resize(size_t(kOlderOptionValueCount) + 1);
  t[0] = "optionstatus";
  t[4021] = "1";
  AutoCrackSettings.minimumCrackLength = 77;  // a newer value set during the run
  PathMode = 1;
  ASSERT_EQ(LoadTokens(t), 0);
  EXPECT_EQ(ReportOptions.sensorReportSetColumnSetCheckBox1990, 1);
  EXPECT_EQ(AutoCrackSettings.minimumCrackLength, 77);
  EXPECT_EQ(PathMode, 1);  // no failed-read default for values the file cannot hold
}

TEST_F(OptionsFile, EarlyEndAndBadNumbersKeepTheirSettings) {
  std::vector<std::string> t = InitialTokens();
  t[16] = "wide";  // not a number: the width stays
  t.resize(30);    // the file ends after value 29
  MainWindowRect.width = 600;
  ViewerOptions.automaticDigitizingStepFrames = 33;
  ASSERT_EQ(LoadTokens(t), 0);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowRect.width, 400);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowRect.height, 300);  // the next value still read
  EXPECT_EQ(ViewerOptions.automaticDigitizingStepFrames, 33);
  EXPECT_EQ(CameraShown[2], 0);  // the fixes still run
}

TEST_F(OptionsFile, KeepPathsLeavesTheFoldersButReadsTheRest) {
  std::vector<std::string> t = InitialTokens();
  t[1] = "/other/";
  t[2] = "other.sec";
  t[4] = "7";
  std::string cf1 = dir.path() + "db.cf1";
  WriteFile(cf1, JoinTokens(t));
  DataPath = "/mine/";
  RoadSectionDbName = "mine.sec";
  ASSERT_EQ(LoadOptions(cf1, 1), 0);
  EXPECT_EQ(DataPath, "/mine/");
  EXPECT_EQ(RoadSectionDbName, "mine.sec");
  EXPECT_EQ(TopRecord, 7);
  EXPECT_EQ(OptionsFolder, cf1);
  ASSERT_EQ(LoadOptions(cf1, 0), 0);
  EXPECT_EQ(DataPath, "/other/");
}

TEST_F(OptionsFile, AFailedSaveKeepsTheOldFileAndSaysSo) {
  WriteFile(file, "optionstatusXP old ");
  std::string missing = dir.path() + "no/such/folder/x.cf1";
  EXPECT_EQ(SaveOptions(missing), 1);
  if (::geteuid() != 0) {
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_EQ(SaveOptions(""), 1);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadFile(file), "optionstatusXP old ");
  }
}

TEST_F(OptionsFile, WhiteSpaceInsideATextCannotSplitTheFile) {
  PrinterData.title = "tab\there";
  PrinterData.foot = "line\r\nend";
  ASSERT_EQ(SaveOptions(""), 0);
  EXPECT_EQ(SplitTokens(ReadFile(file)).size(), size_t(kOptionValueCount) + 1);
  ASSERT_EQ(LoadOptions("", 0), 0);
  EXPECT_EQ(PrinterData.title, "tab here");
  EXPECT_EQ(PrinterData.foot, "line  end");
}

TEST_F(OptionsFile, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  SensorOptions.profileFilterWavelengthFeet = 12.5;
  ASSERT_EQ(SaveOptions(""), 0);
  std::vector<std::string> t = SplitTokens(ReadFile(file));
  EXPECT_EQ(t[531], "12.500000");
  EXPECT_EQ(t[93], "1.000000");
  SensorOptions.profileFilterWavelengthFeet = 0;
  ASSERT_EQ(LoadOptions("", 0), 0);
  EXPECT_DOUBLE_EQ(SensorOptions.profileFilterWavelengthFeet, 12.5);
  std::setlocale(LC_ALL, saved.c_str());
}

// A damaged options file that the reader takes: the values it could read
// are in force, the user is told which fault, and the save at the quit
// keeps the whole file beside it before it writes the settings.
TEST_F(OptionsFile, ADamagedFileIsKeptWholeByTheNextSave) {
  const std::string saved = DataPath;
  std::vector<std::string> initial = InitialTokens();
  initial[1] = dir.path();  // the data folder, where the error log goes
  auto cut = [&](size_t n) {
    std::vector<std::string> t = initial;
    t.resize(n);
    return JoinTokens(t);
  };
  std::vector<std::string> split = initial;
  split[600] = "9 64";  // one number split by a blank
  std::vector<std::string> exponent = initial;
  exponent[21] = "3.e2";
  const struct {
    const char* what;
    std::string text;
    const char* told;
  } cases[] = {
      {"cut at 60 %", cut(initial.size() * 6 / 10), "ends after value 2732 of 4555"},
      {"a number split by a blank", JoinTokens(split), "holds 4556 values, not 4555"},
      {"an integer with an exponent", JoinTokens(exponent), "value 21 (\"3.e2\") cannot be read"},
      {"an end-of-file mark", JoinTokens(initial) + "\x1A", "code 26 at byte"},
      {"a NUL", cut(40) + std::string(1, '\0') + JoinTokens(initial).substr(cut(40).size()), "code 0 at byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* copy : {".unread", ".unread2"}) RemoveFile(file + copy);
    InitOptionSettings();
    WriteFile(file, c.text);
    DataPath = dir.path();
    StartErrorLog();
    ASSERT_EQ(LoadOptions("", 0), 0);
    DataPath = dir.path();
    EXPECT_TRUE(WasReadInPart(file));
    const std::string log = ReadFile(dir.path() + "Errors.txt");
    EXPECT_NE(log.find(file + " was read only in part: line 1 "), std::string::npos) << log;
    EXPECT_NE(log.find(c.told), std::string::npos) << log;
    ASSERT_EQ(SaveOptions(""), 0);
    EXPECT_EQ(ReadFile(file + ".unread"), c.text);
    EXPECT_NE(ReadFile(dir.path() + "Errors.txt").find("the whole file is kept as " + file + ".unread"),
              std::string::npos);
    // The file saved now is whole again: its next load and save keep no copy.
    EXPECT_EQ(SplitTokens(ReadFile(file)).size(), size_t(kOptionValueCount) + 1);
    ASSERT_EQ(LoadOptions("", 0), 0);
    EXPECT_FALSE(WasReadInPart(file));
    ASSERT_EQ(SaveOptions(""), 0);
    EXPECT_FALSE(FileExists(file + ".unread2"));
  }
  // A file the writer wrote reads whole.
  RemoveFile(file + ".unread");
  WriteFile(file, JoinTokens(initial));
  ASSERT_EQ(LoadOptions("", 0), 0);
  EXPECT_FALSE(WasReadInPart(file));
  DataPath = saved;
}

// A file that is there but is no options file is refused with why; only a
// file that is not there is said to be missing.
TEST_F(OptionsFile, AFileThatIsThereButCannotBeReadSaysWhy) {
  const struct {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"empty", [&] { WriteFile(file, ""); }, "it is empty"},
      {"a byte-order mark", [&] { WriteFile(file, "\xEF\xBB\xBFoptionstatusXP 1 "); }, "byte-order mark"},
      {"UTF-16", [&] { WriteFile(file, std::string("\xFF\xFEo\0p\0", 6)); }, "byte-order mark"},
      {"an end-of-file mark first", [&] { WriteFile(file, "\x1AoptionstatusXP 1 "); }, "code 26 at byte 1"},
      {"a folder", [&] { std::filesystem::create_directory(file); }, "it is a folder"},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "not a regular file"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.make();
    EXPECT_EQ(LoadOptions("", 0), 1);
    EXPECT_NE(OptionsReadProblem.find(c.why), std::string::npos) << OptionsReadProblem;
  }
  std::filesystem::remove_all(file);
  EXPECT_EQ(LoadOptions("", 0), 1);
  EXPECT_EQ(OptionsReadProblem, "");
}
