// The image width and height calibrations: their text form, "allcalib.txt",
// storing and deleting, the camera check, the markers in the image window,
// picking one, and the down-view size dialog.
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "shell/db_messages.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/partial_read.h"
#include "signs/config.h"
#include "signs/services.h"
#include "test_util.h"
#include "viewer/calibrations.h"
#include "viewer/image_window.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <filesystem>
#include <functional>

#include <sys/stat.h>

using namespace kv;

namespace {

// A width calibration made in a 600 x 300 window with cameras 1, 2 and 5.
ImageCalibrationRecord WidthCalibration(int shift = 0, const std::string& name = "left lane") {
  ImageCalibrationRecord r;
  r.kind = 1;
  r.cameras = {1, 1, 0, 0, 1};
  r.clientWidth = 600;
  r.clientHeight = 300;
  r.firstLength = 12.0;
  r.firstLine = {200 + shift, 100, 400, 100};
  r.secondLength = 12.0;
  r.secondLine = {100, 250, 500, 250};
  r.name = name;
  return r;
}

ImageCalibrationRecord HeightCalibration() {
  ImageCalibrationRecord r;
  r.kind = 2;
  r.cameras = {1, 1, 0, 0, 1};
  r.clientWidth = 600;
  r.clientHeight = 300;
  r.firstLength = 10.0;
  r.firstLine = {100, 50, 300, 80};    // A, B
  r.secondLength = 9.0;
  r.secondLine = {100, 250, 300, 200};  // C, D: the left line is the longer
  r.name = "pole";
  return r;
}

class CalibrationTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ImageCalibrations = {};
    CalibrationState = {};
    ShowCalibrationLines = 0;
    ForgetCalibrationsFile();
    savedCalls_ = CalibrationCalls;
    CalibrationCalls.pressPanelButton = [](int id) { Pressed().push_back(id); };
    CalibrationCalls.repaintImageWindow = [] { ++Repaints(); };
    Pressed().clear();
    Repaints() = 0;
    CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
    savedDataPath_ = DataPath;
    DataPath = dir_.path();
  }
  void TearDown() override {
    CalibrationCalls = savedCalls_;
    ForgetCalibrationsFile();
    ImageCalibrations = {};
    CalibrationState = {};
    ShowCalibrationLines = 0;
    CameraShown = {};
    DataPath = savedDataPath_;
    ScriptedTest::TearDown();
  }
  static std::vector<int>& Pressed() {
    static std::vector<int> p;
    return p;
  }
  static int& Repaints() {
    static int n = 0;
    return n;
  }
  std::string File() const { return dir_.path() + "allcalib.txt"; }
  kvtest::TempDir dir_;
  CalibrationWindowCalls savedCalls_;
  std::string savedDataPath_;
};

TEST(CalibrationText, LabelsWithBlanksAndEmptyLabelsRoundTrip) {
  for (const std::string name : {"left lane", "", "a  b ", "one"}) {
    const ImageCalibrationRecord r = WidthCalibration(0, name);
    const std::string text = CalibrationText(r);
    EXPECT_EQ(text.find(' ' + std::string(name.empty() ? "*" : CalibrationLabelToken(name)) + ' ') != std::string::npos,
              true)
        << text;
    const auto tokens = SplitWhiteSpaceTokens(text);
    EXPECT_EQ(tokens.size(), 24u);
    size_t pos = 0;
    ImageCalibrationRecord back;
    ASSERT_TRUE(ReadCalibrationText(tokens, pos, back));
    EXPECT_EQ(pos, tokens.size());
    EXPECT_TRUE(SameCalibration(back, r));
    EXPECT_EQ(back.name, name);
  }
  EXPECT_EQ(CalibrationText(WidthCalibration(0, "left lane")),
            "1 0 1 1 0 0 1 0 0 0 0 600 300 12.000000 200 100 400 100 12.000000 100 250 500 250 left*lane ");
}

TEST(CalibrationText, ShortOrMalformedRecordsAreNotTakenAndLongLabelsAreCut) {
  const std::string text = CalibrationText(WidthCalibration());
  auto tokens = SplitWhiteSpaceTokens(text);
  tokens.pop_back();
  size_t pos = 0;
  ImageCalibrationRecord r;
  EXPECT_FALSE(ReadCalibrationText(tokens, pos, r));
  EXPECT_EQ(pos, 0u);
  std::string bad = text;
  bad.replace(bad.find("600"), 3, "6x0");
  auto badTokens = SplitWhiteSpaceTokens(bad);
  EXPECT_FALSE(ReadCalibrationText(badTokens, pos, r));
  const std::string longName(80, 'n');
  EXPECT_EQ(CalibrationLabelOfToken(longName).size(), 59u);
}

TEST_F(CalibrationTest, SavingWritesOnlyTheUsedSlotsAndRemovesAnEmptyFile) {
  ImageCalibrations[0] = WidthCalibration();
  ASSERT_EQ(SaveAllCalibrations(File()), 0);
  EXPECT_EQ(kvtest::ReadFile(File()), "allcalib " + CalibrationText(WidthCalibration()));
  ImageCalibrations[0].kind = 0;
  ASSERT_EQ(SaveAllCalibrations(File()), 0);
  EXPECT_FALSE(std::filesystem::exists(File()));
  // The data folder's file through the options writer's call.
  ImageCalibrations[0] = WidthCalibration();
  ImageCalibrations[1] = WidthCalibration();
  ImageCalibrations[2] = HeightCalibration();
  SaveAllCalibrations();
  ImageCalibrations = {};
  LoadAllCalibrations();
  EXPECT_EQ(ImageCalibrations[2].kind, 2);
  EXPECT_EQ(ImageCalibrations[2].name, "pole");
  EXPECT_EQ(StoredCalibrationCount(), 2);
}

// A damaged "allcalib.txt" is read up to its damage and said, and the
// save at the next quit keeps the whole file beside it before it writes:
// no calibration after the damage is lost, and a file with none is read
// whole.
TEST_F(CalibrationTest, ADamagedFileIsSaidAndKeptWholeBeforeTheQuitWritesIt) {
  const std::string first = CalibrationText(WidthCalibration(0, "left lane"));
  const std::string second = CalibrationText(HeightCalibration());
  const std::string third = CalibrationText(WidthCalibration(7, "right lane"));
  auto inSecond = [&](const std::string& from, const std::string& to) {
    std::string s = second;
    s.replace(s.find(from), from.size(), to);
    return "allcalib " + first + s + third;
  };
  const std::string whole = "allcalib " + first + second + third;
  const struct {
    const char* what;
    std::string text;
    bool damaged;
  } cases[] = {
      {"a NUL in a number", inSecond("600", std::string("6\0" "00", 4)), true},
      {"an end-of-file mark in a number", inSecond("600", "6\x1A" "00"), true},
      {"another control byte", inSecond("600", "6\x01" "00"), true},
      {"an exponent in a length", inSecond("10.000000", "1.20e2"), false},
      {"a comma in a length", inSecond("10.000000", "1,20"), true},
      {"an exponent in an integer", inSecond(" 600 ", " 6.00e2 "), true},
      {"a letter in a number", inSecond("600", "6x0"), true},
      {"a number missing", inSecond(" 600 ", " "), true},
      {"a byte order mark at the start", "\xEF\xBB\xBF" + whole, true},
      {"another first word", "allcalix " + first + second + third, true},
      {"line ends between the records", "allcalib " + first + "\r\n" + second + "\r\n" + third + "\r\n", false},
      {"tabs and blanks between the words", "allcalib\t " + first + "  " + second + "\t" + third, false},
      {"no blank after the last word", whole.substr(0, whole.size() - 1), false},
      {"an end-of-file mark at the end", whole + "\x1A", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetCalibrationsFile();
    ImageCalibrations = {};
    RemoveFile(File() + ".unread");
    kvtest::WriteFile(File(), c.text);
    StartErrorLog();
    LoadAllCalibrations();
    int read = 0;
    while (read < kCalibrationSlots && ImageCalibrations[size_t(read)].kind > 0) ++read;
    const std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
    if (!c.damaged) {
      EXPECT_EQ(read, 3);
      EXPECT_EQ(ImageCalibrations[2].name, "right lane");
      EXPECT_EQ(log.find(File()), std::string::npos) << log;
    } else {
      EXPECT_LT(read, 3);
      EXPECT_NE(log.find(File() + " was read only in part"), std::string::npos) << log;
    }
    // A calibration made before the quit: the file is written.
    ImageCalibrations[size_t(read)] = WidthCalibration(11, "made now");
    EXPECT_EQ(SaveAllCalibrations(), 0);
    EXPECT_NE(kvtest::ReadFile(File()).find("made*now"), std::string::npos);
    if (c.damaged) {
      EXPECT_EQ(kvtest::ReadFile(File() + ".unread"), c.text);
    } else {
      EXPECT_FALSE(FileExists(File() + ".unread"));
      EXPECT_NE(kvtest::ReadFile(File()).find("right*lane"), std::string::npos);
    }
  }
}

// An "allcalib.txt" that is there but cannot be read (a FIFO, a link to a
// device, a folder) is said with its name and why, and the write at the
// quit leaves it as it is unless the user, asked, says to replace it.
TEST_F(CalibrationTest, ARefusedFileIsSaidAndKeptUnlessTheUserSaysToReplaceIt) {
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a FIFO", [this] { ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0); },
       "it is not a regular file (a device, a pipe or a link to one)"},
      {"a link to /dev/zero", [this] { std::filesystem::create_symlink("/dev/zero", File()); },
       "it is not a regular file (a device, a pipe or a link to one)"},
      {"a folder", [this] { std::filesystem::create_directory(File()); }, "it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetCalibrationsFile();
    ImageCalibrations = {};
    std::filesystem::remove_all(File());
    c.make();
    StartErrorLog();
    LoadAllCalibrations();
    const std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
    EXPECT_NE(log.find(File() + " cannot be read: " + c.reason), std::string::npos) << log;
    ImageCalibrations[0] = WidthCalibration();
    script::ClearMessages();
    EXPECT_EQ(SaveAllCalibrations(), 1);
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File())));
    ASSERT_EQ(script::Messages().size(), 2u);
    EXPECT_NE(script::Messages()[0].find("Keep " + File() + " as it is?"), std::string::npos);
    EXPECT_NE(script::Messages()[1].find(File() + " was not saved"), std::string::npos) << script::Messages()[1];
    if (std::string(c.what) == "a folder") continue;
    script::Push("ANSWER NO");
    EXPECT_EQ(SaveAllCalibrations(), 0);
    EXPECT_EQ(kvtest::ReadFile(File()), "allcalib " + CalibrationText(WidthCalibration()));
  }
  std::filesystem::remove_all(File());
}

// The options writer writes the calibrations back where the options reader
// read them, whatever database folder was opened since, and only when they
// changed; a failed write is said and the change waits for the next save.
TEST_F(CalibrationTest, TheOptionsWriterWritesWhereTheyWereReadAndOnlyChanges) {
  const std::string width = CalibrationText(WidthCalibration());
  kvtest::WriteFile(File(), "ALLCALIB " + width);
  LoadAllCalibrations();
  ASSERT_EQ(ImageCalibrations[0].kind, 1);
  kvtest::TempDir other;
  const std::string otherFile = other.path() + "allcalib.txt";
  const std::string otherText = "allcalib " + CalibrationText(HeightCalibration());
  kvtest::WriteFile(otherFile, otherText);
  DataPath = other.path();  // a database opened in another folder

  EXPECT_EQ(SaveAllCalibrations(), 0);  // nothing changed: nothing written
  EXPECT_EQ(kvtest::ReadFile(File()), "ALLCALIB " + width);
  EXPECT_EQ(kvtest::ReadFile(otherFile), otherText);

  ImageCalibrations[1] = HeightCalibration();
  EXPECT_EQ(SaveAllCalibrations(), 0);
  EXPECT_EQ(kvtest::ReadFile(File()), "allcalib " + width + CalibrationText(HeightCalibration()));
  EXPECT_EQ(kvtest::ReadFile(otherFile), otherText);
  EXPECT_TRUE(script::Messages().empty());

  ::chmod(File().c_str(), 0444);
  ImageCalibrations[1] = {};
  EXPECT_EQ(SaveAllCalibrations(), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Can't write " + File());
  EXPECT_EQ(kvtest::ReadFile(File()), "allcalib " + width + CalibrationText(HeightCalibration()));
  ::chmod(File().c_str(), 0644);
  EXPECT_EQ(SaveAllCalibrations(), 0);  // still changed: written now
  EXPECT_EQ(kvtest::ReadFile(File()), "allcalib " + width);
  EXPECT_EQ(kvtest::ReadFile(otherFile), otherText);
  // Deleting them all removes the file they were read from only.
  ImageCalibrations = {};
  EXPECT_EQ(SaveAllCalibrations(), 0);
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(kvtest::ReadFile(otherFile), otherText);
  EXPECT_EQ(script::Messages().size(), 1u);
}

// The first record of the file becomes the current calibration at the next
// start: a recording that runs, or a current one suspended by the shown
// cameras, must not let the first stored one take its place unwritten.
TEST_F(CalibrationTest, TheFileKeepsTheStoredOnesWhateverTheCurrentOneIsDoing) {
  for (int i = 1; i <= 3; ++i) ImageCalibrations[size_t(i)] = WidthCalibration(i, "lane " + std::to_string(i));
  const std::string stored = CalibrationText(ImageCalibrations[1]) + CalibrationText(ImageCalibrations[2]) +
                             CalibrationText(ImageCalibrations[3]);
  CopyStoredCalibration(3);
  // A recording that runs stands as what a cancel leaves: the first stored one.
  ASSERT_TRUE(StartWidthCalibration(false));
  ASSERT_EQ(SaveAllCalibrations(File()), 0);
  EXPECT_EQ(kvtest::ReadFile(File()), "allcalib " + CalibrationText(ImageCalibrations[1]) + stored);
  EndCalibrationRecording();
  EXPECT_TRUE(OutsideCalibrationModes());
  EXPECT_TRUE(SameCalibration(ImageCalibrations[0], ImageCalibrations[1]));
  EXPECT_EQ(ImageCalibrations[0].name, "lane 1");
  EXPECT_TRUE(Pressed().empty());
  // Suspended: written with the kind it suspends, and read back current.
  CopyStoredCalibration(3);
  CameraShown[1] = 0;
  MatchCalibrationCameras();
  ASSERT_EQ(ImageCalibrations[0].kind, 0);
  ASSERT_EQ(SaveAllCalibrations(File()), 0);
  EXPECT_EQ(kvtest::ReadFile(File()), "allcalib " + CalibrationText(ImageCalibrations[3]) + stored);
  ImageCalibrations = {};
  EXPECT_EQ(LoadAllCalibrations(File()), 4);
  EXPECT_EQ(ImageCalibrations[0].name, "lane 3");
  EXPECT_EQ(StoredCalibrationCount(), 3);
}

// A suspended calibration that the user replaced and deleted is not brought
// back by the cameras, nor written.
TEST_F(CalibrationTest, ADeletedCalibrationStaysDeletedOverASuspension) {
  ImageCalibrations[0] = WidthCalibration();
  FindStoredCalibration();
  CameraShown[0] = 0;
  MatchCalibrationCameras();
  ASSERT_EQ(ImageCalibrations[0].kind, 0);
  CopyStoredCalibration(1);  // picked by its marker
  DeleteCurrentCalibration();
  ASSERT_EQ(StoredCalibrationCount(), 0);
  ASSERT_EQ(SaveAllCalibrations(File()), 0);
  EXPECT_FALSE(std::filesystem::exists(File()));
  CameraShown[0] = 1;
  MatchCalibrationCameras();
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
}

TEST_F(CalibrationTest, TheFirstTokenAndTheSlotLimit) {
  const std::string record = CalibrationText(WidthCalibration());
  struct Case {
    std::string token;
    int read;
  } cases[] = {{"allcalib", 1}, {"ALLCALIB", 1}, {"allcalibXYZ", 1}, {"allcali", -1}, {"", -1}};
  for (const Case& c : cases) {
    ImageCalibrations = {};
    kvtest::WriteFile(File(), c.token + " " + record);
    EXPECT_EQ(LoadAllCalibrations(File()), c.read) << c.token;
    EXPECT_EQ(ImageCalibrations[0].kind, c.read == 1 ? 1 : 0) << c.token;
  }
  // 60 records fill the 50 slots; the rest is noted in the error log.
  std::string sixty = "allcalib ";
  for (int i = 0; i < 60; ++i) sixty += CalibrationText(WidthCalibration(i));
  kvtest::WriteFile(File(), sixty);
  ImageCalibrations = {};
  EXPECT_EQ(LoadAllCalibrations(File()), 50);
  EXPECT_EQ(ImageCalibrations[49].firstLine[0], 249);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find("allcalib.txt"), std::string::npos);
  // No file: nothing changes.
  std::filesystem::remove(File());
  EXPECT_EQ(LoadAllCalibrations(File()), -1);
  EXPECT_EQ(ImageCalibrations[49].kind, 1);
}

TEST_F(CalibrationTest, StoringKeepsOneCopyAndStopsAtFortyNine) {
  ImageCalibrations[0] = WidthCalibration();
  FindStoredCalibration();
  // Equal apart from the label and the integer after kind: not stored again.
  ImageCalibrations[0].name = "other";
  ImageCalibrations[0].reserved = 7;
  FindStoredCalibration();
  EXPECT_EQ(StoredCalibrationCount(), 1);
  EXPECT_EQ(ImageCalibrations[1].name, "left lane");
  ImageCalibrations[0].reserved2[3] = 1;  // compared
  FindStoredCalibration();
  EXPECT_EQ(StoredCalibrationCount(), 2);
  for (int i = 1; i < 50; ++i) ImageCalibrations[size_t(i)] = WidthCalibration(i);
  ImageCalibrations[0] = WidthCalibration(100);
  FindStoredCalibration();
  EXPECT_EQ(StoredCalibrationCount(), 49);
  EXPECT_EQ(ImageCalibrations[0].firstLine[0], 300);
  for (int i = 1; i < 50; ++i) EXPECT_NE(ImageCalibrations[size_t(i)].firstLine[0], 300);
  // Kind 0 is never stored.
  ImageCalibrations = {};
  FindStoredCalibration();
  EXPECT_EQ(StoredCalibrationCount(), 0);
}

TEST_F(CalibrationTest, DeletingTheCurrentCalibration) {
  // The only stored one: slot 0 ends with kind 0 and no markers.
  ImageCalibrations[0] = WidthCalibration();
  FindStoredCalibration();
  DeleteCurrentCalibration();
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  EXPECT_EQ(StoredCalibrationCount(), 0);
  EXPECT_EQ(Repaints(), 1);
  // The middle of three: the later ones move down and the first becomes current.
  for (int i = 1; i <= 3; ++i) ImageCalibrations[size_t(i)] = WidthCalibration(i);
  ImageCalibrations[0] = WidthCalibration(2);
  DeleteCurrentCalibration();
  EXPECT_EQ(StoredCalibrationCount(), 2);
  EXPECT_EQ(ImageCalibrations[2].firstLine[0], 203);
  EXPECT_EQ(ImageCalibrations[0].firstLine[0], 201);
  EXPECT_EQ(ShowCalibrationLines, 1);
  // Not stored, or inside a calibration mode: nothing.
  ImageCalibrations[0] = WidthCalibration(50);
  DeleteCurrentCalibration();
  EXPECT_EQ(StoredCalibrationCount(), 2);
  ImageCalibrations[0] = WidthCalibration(1);
  CalibrationState.widthMode = 2;
  DeleteCurrentCalibration();
  EXPECT_EQ(StoredCalibrationCount(), 2);
}

TEST_F(CalibrationTest, DeletingAllAsksFirst) {
  ImageCalibrations[0] = WidthCalibration();
  ImageCalibrations[1] = WidthCalibration();
  CalibrationState.whiteLines = 1;
  script::Push("PRESS 2");  // No
  CalibrationCommand(40191);
  EXPECT_EQ(DbErrorText, "Delete All Configurations");
  EXPECT_EQ(DialogLine2, "Currently Loaded ?");
  EXPECT_EQ(ImageCalibrations[1].kind, 1);
  EXPECT_EQ(CalibrationState.whiteLines, 1);
  ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile = 120;
  script::Push("PRESS 1");  // Yes
  CalibrationCommand(40191);
  for (const ImageCalibrationRecord& r : ImageCalibrations) EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(CalibrationState.whiteLines, 0);
  EXPECT_EQ(ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile, 0);
}

TEST_F(CalibrationTest, TheVersionCheckRefusesDownViewCamerasAndPressesTheOthers) {
  ImageCalibrations[1] = WidthCalibration(1);
  ImageCalibrations[0] = WidthCalibration();
  ImageCalibrations[0].cameras[2] = 1;
  EXPECT_EQ(CheckCalibrationVersion(), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid Calibration File Version");
  EXPECT_EQ(ImageCalibrations[0].firstLine[0], 201);
  EXPECT_EQ(ImageCalibrations[0].kind, 1);
  EXPECT_EQ(ShowCalibrationLines, 1);
  EXPECT_TRUE(Pressed().empty());
  struct Case {
    std::array<int32_t, 5> flags;
    std::array<int32_t, 8> shown;
    std::vector<int> pressed;
  } cases[] = {
      {{1, 1, 0, 0, 1}, {1, 1, 0, 0, 1}, {}},
      {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1888, 1889, 1963}},
      {{0, 1, 0, 0, 1}, {1, 1, 1, 1, 1}, {1888, 1890}},
      {{0, 0, 0, 0, 1}, {0, 0, 0, 1, 0}, {1891, 1963}},
  };
  for (const Case& c : cases) {
    Pressed().clear();
    ImageCalibrations[0].cameras = c.flags;
    CameraShown = c.shown;
    EXPECT_EQ(CheckCalibrationVersion(), 0);
    EXPECT_EQ(Pressed(), c.pressed);
  }
}

TEST_F(CalibrationTest, SwitchedCamerasSuspendAndResumeTheCurrentCalibration) {
  ImageCalibrations[0] = WidthCalibration();
  CameraShown[0] = 0;
  MatchCalibrationCameras();
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  EXPECT_EQ(CalibrationState.suspendedKind, 1);
  MatchCalibrationCameras();
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  CameraShown[0] = 1;
  MatchCalibrationCameras();
  EXPECT_EQ(ImageCalibrations[0].kind, 1);
}

TEST(CalibrationMarkers, RectanglesAtAnotherClientSize) {
  // Drawn at 900 x 450, made at 600 x 300. The bottom line is the longer.
  const ImageCalibrationRecord w = WidthCalibration();
  MarkerRect m = CalibrationMarkerRect(w, 900, 450);
  // Row 450 * 250 / 300 = 375; left x 100 < 900 - 500: the left edge.
  EXPECT_EQ((std::array<int, 4>{m.left, m.top, m.right, m.bottom}), (std::array<int, 4>{0, 372, 6, 378}));
  ImageCalibrationRecord right = w;
  right.secondLine = {500, 250, 590, 250};
  right.firstLine = {450, 100, 500, 100};
  m = CalibrationMarkerRect(right, 900, 450);
  EXPECT_EQ((std::array<int, 4>{m.left, m.top, m.right, m.bottom}), (std::array<int, 4>{894, 372, 900, 378}));
  // A line at the top edge: the row becomes 3.
  ImageCalibrationRecord top = w;
  top.secondLine = {100, 0, 500, 0};
  top.firstLine = {100, 0, 200, 0};
  m = CalibrationMarkerRect(top, 900, 450);
  EXPECT_EQ(m.top, 0);
  // A height calibration at the bottom under its longer (left) line: col 900 * 100 / 600.
  m = CalibrationMarkerRect(HeightCalibration(), 900, 450);
  EXPECT_EQ((std::array<int, 4>{m.left, m.top, m.right, m.bottom}), (std::array<int, 4>{147, 444, 152, 450}));
}

// Measuring: feet per pixel interpolated between the two lines by the row
// (width) or the column (height), beyond them extrapolated, at another
// client size scaled to the calibration's.
TEST(CalibrationMeasuring, FeetPerPixelFollowTheRowOrTheColumn) {
  // Width: the top line 200 pixels for 12 feet at row 100, the bottom one
  // 400 pixels for 14 feet at row 300, made at 800 x 400 with camera 1.
  ImageCalibrationRecord width;
  width.kind = 1;
  width.cameras = {1, 0, 0, 0, 0};
  width.clientWidth = 800;
  width.clientHeight = 400;
  width.firstLength = 12.0;
  width.firstLine = {300, 100, 500, 100};
  width.secondLength = 14.0;
  width.secondLine = {200, 300, 600, 300};
  // Height: the left line 200 pixels for 6 feet at column 100, the right one
  // 100 pixels for 6 feet at column 500.
  ImageCalibrationRecord height = width;
  height.kind = 2;
  height.firstLength = 6.0;
  height.firstLine = {100, 100, 500, 150};
  height.secondLength = 6.0;
  height.secondLine = {100, 300, 500, 250};
  const std::array<int32_t, 8> camera1 = {1, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    const ImageCalibrationRecord* r;
    int x1, y1, x2, y2, W, H;
    bool measured;
    double feet;
  } cases[] = {
      // 150 pixels on the top line: 12 / 200 feet each.
      {"on the first line", &width, 300, 100, 450, 100, 800, 400, true, 150 * 12.0 / 200},
      {"on the second line, dragged leftwards", &width, 450, 300, 300, 300, 800, 400, true, 150 * 14.0 / 400},
      // Half way: 13 feet over 300 pixels.
      {"between the lines", &width, 100, 200, 250, 200, 800, 400, true, 150 * 13.0 / 300},
      {"only the sideways part counts", &width, 100, 200, 250, 260, 800, 400, true, 150 * 13.0 / 300},
      // Row 0 lies half a spacing above: 11 feet over 100 pixels.
      {"above the first line", &width, 0, 0, 150, 0, 800, 400, true, 150 * 11.0 / 100},
      {"below the second line", &width, 0, 400, 150, 400, 800, 400, true, 150 * 15.0 / 500},
      // At half the size: row 100 is row 200, 75 pixels are 150.
      {"at half the client size", &width, 50, 100, 125, 100, 400, 200, true, 150 * 13.0 / 300},
      // Far above, the pixel width comes to 0 and below.
      {"where the lines would cross", &width, 0, -100, 150, -100, 800, 400, false, 0},
      {"a height at the left line", &height, 100, 120, 100, 220, 800, 400, true, 100 * 6.0 / 200},
      {"a height half way", &height, 300, 200, 300, 125, 800, 400, true, 75 * 6.0 / 150},
      {"a height at twice the size", &height, 600, 400, 600, 550, 1600, 800, true, 75 * 6.0 / 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CalibrationMeasurement m = MeasureWithCalibration(*c.r, camera1, c.x1, c.y1, c.x2, c.y2, c.W, c.H);
    EXPECT_EQ(m.measured, c.measured);
    if (c.measured) EXPECT_NEAR(m.feet, c.feet, 1e-9);
  }
  // Nothing with other cameras shown, without a calibration, or at no size.
  EXPECT_FALSE(MeasureWithCalibration(width, {1, 1, 0, 0, 0, 0, 0, 0}, 300, 100, 450, 100, 800, 400).measured);
  EXPECT_FALSE(MeasureWithCalibration(width, {0, 0, 0, 0, 0, 0, 0, 0}, 300, 100, 450, 100, 800, 400).measured);
  ImageCalibrationRecord none = width;
  none.kind = 0;
  EXPECT_FALSE(MeasureWithCalibration(none, camera1, 300, 100, 450, 100, 800, 400).measured);
  EXPECT_FALSE(MeasureWithCalibration(width, camera1, 300, 100, 450, 100, 0, 400).measured);
}

TEST(CalibrationMeasuring, TheValueIsWrittenAsASignHeightIs) {
  const int32_t saved = MetricUnits;
  MetricUnits = 0;
  EXPECT_EQ(CalibrationMeasurementText(1, 9.0), "Width=9.0ft");
  EXPECT_EQ(CalibrationMeasurementText(2, 3.04), "Height=3.0ft");
  MetricUnits = 1;
  EXPECT_EQ(CalibrationMeasurementText(1, 9.0), "Width=2.7mt");
  EXPECT_EQ(CalibrationMeasurementText(2, 3.28083), "Height=1.0mt");
  MetricUnits = saved;
}

class CalibrationWindowTest : public CalibrationTest {
 protected:
  void SetUp() override {
    CalibrationTest::SetUp();
    ViewerOptions.digitizedImageWindowRect = {900, 400, 10, 10};
    ASSERT_EQ(CreateImageWindow(), 0);
    ImageWindowOpenFlags.digitalImage = 1;
    Pump();
    W = ImageWindowClientWidth();
    H = ImageWindowClientHeight();
  }
  void TearDown() override {
    CloseCalibrationNameBox();
    CloseImageWindow();
    Pump();
    CalibrationTest::TearDown();
  }
  int W = 0, H = 0;
};

TEST_F(CalibrationWindowTest, MarkersAreDrawnAsTheirPatternIntoTheImage) {
  ImageCalibrations[1] = WidthCalibration();
  ImageCalibrations[2] = HeightCalibration();
  ImageWindowImage()->fill(qRgb(128, 128, 128));
  DrawAllCalibrations();
  const QImage& img = *ImageWindowImage();
  const MarkerRect left = CalibrationMarkerRect(ImageCalibrations[1], W, H);
  EXPECT_EQ(ImageCalibrations[1].markerBox, (std::array<int32_t, 4>{left.left, left.top, left.right, left.bottom}));
  const MarkerRect bottom = CalibrationMarkerRect(ImageCalibrations[2], W, H);
  for (int dy = 0; dy < 6; ++dy)
    for (int dx = 0; dx < 6; ++dx) {
      const bool white = dy < 3 || dx == 5;
      EXPECT_EQ(img.pixel(left.left + dx, left.top + dy), white ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << dx << dy;
      const bool whiteBottom = dx < 3 || dy == 0;
      if (bottom.top + dy < H) {
        EXPECT_EQ(img.pixel(bottom.left + dx, bottom.top + dy), whiteBottom ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      }
    }
  EXPECT_EQ(img.pixel(left.left + 7, left.top + 1), qRgb(128, 128, 128));
}

// Command 40028 says what to draw where it can be read: on a white ground,
// clear of the started sign items the window writes from its top.
TEST_F(CalibrationWindowTest, TheWidthInstructionStandsClearOfTheStartedItems) {
  const auto savedItems = SignItemTable;
  SignItem& rail = SignItemTable[24];
  rail.ItemName = "Guard Rail";
  rail.ItemLong = 'Y';
  rail.ItemStarted = 1;
  rail.ItemStartSet = 1;
  rail.ItemStartImage = 2400;
  QImage& img = *ImageWindowImage();
  const QRgb grey = qRgb(128, 128, 128);
  img.fill(grey);
  DrawStartedItems();
  const QImage before = img.copy();
  QRect started;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (before.pixel(x, y) != grey) started |= QRect(x, y, 1, 1);
  ASSERT_FALSE(started.isEmpty()) << "no started item drawn";
  StartWidthCalibrationCommand();
  EXPECT_EQ(CalibrationState.widthMode, 2);
  QRect drawn;
  int white = 0, black = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (img.pixel(x, y) != before.pixel(x, y)) {
        drawn |= QRect(x, y, 1, 1);
        if (img.pixel(x, y) == qRgb(255, 255, 255)) ++white;
        if (qGray(img.pixel(x, y)) < 64) ++black;
      }
  ASSERT_FALSE(drawn.isEmpty()) << "nothing drawn";
  EXPECT_FALSE(drawn.intersects(started)) << "drawn over the started items";
  EXPECT_GT(white, drawn.width() * drawn.height() / 2) << "not on a white ground";
  EXPECT_GT(black, 20);
  SignItemTable = savedItems;
}

TEST_F(CalibrationWindowTest, TheNameBoxAndARightPressOnAMarker) {
  ImageCalibrations[0] = WidthCalibration(5, "");
  ImageCalibrations[1] = WidthCalibration();
  ImageCalibrations[2] = HeightCalibration();
  ImageCalibrations[2].cameras = {1, 1, 0, 0, 1};
  DrawAllCalibrations();
  const auto& m = ImageCalibrations[1].markerBox;
  ImageWindowMouseMove(m[0] + 1, m[1] + 1);
  EXPECT_EQ(CalibrationState.nameBoxOpen, 1);
  Dialog* box = nullptr;
  for (Dialog* d : OpenModelessDialogs())
    if (d->Name() == "IMAGE_CALIB_NAME") box = d;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetText(2211), "left lane");
  ImageWindowMouseMove(W / 2, H / 2);
  EXPECT_EQ(CalibrationState.nameBoxOpen, 0);
  // A right press below the top three rows: black lines; the calibration becomes current.
  ImageWindowRightDown(m[0] + 2, m[1] + 4, false, false);
  EXPECT_EQ(CalibrationState.whiteLines, 0);
  EXPECT_EQ(ImageCalibrations[0].name, "left lane");
  EXPECT_TRUE(SameCalibration(ImageCalibrations[0], ImageCalibrations[1]));
  EXPECT_EQ(ShowCalibrationLines, 1);
  // The height marker's left three columns: white lines. With Ctrl nothing.
  ImageCalibrations[0] = WidthCalibration(5);
  const auto& hm = ImageCalibrations[2].markerBox;
  ImageWindowRightDown(hm[0] + 1, hm[3], false, true);
  EXPECT_EQ(ImageCalibrations[0].firstLine[0], 205);
  ImageWindowRightDown(hm[0] + 1, hm[3], false, false);
  EXPECT_EQ(CalibrationState.whiteLines, 1);
  EXPECT_EQ(ImageCalibrations[0].kind, 2);
  // Over no marker: nothing changes.
  EXPECT_FALSE(SelectCalibrationMarkerAt(W / 2, H / 2));
}

TEST_F(CalibrationWindowTest, TheDownViewSizeIsCheckedWidthFirst) {
  struct Case {
    std::string width, height;
    double keptWidth, keptHeight;
    std::string message;
  } cases[] = {
      {"4.99", "50", 10, 10, "|ERROR. Invalid Width 4.99"},
      {"20.01", "50", 10, 10, "|ERROR. Invalid Width 20.01"},
      {"5", "3", 5, 3, ""},
      {"20", "105", 20, 105, ""},
      {"12", "2.99", 12, 10, "|ERROR. Invalid HEIGTH 2.99"},
      {"12", "105.01", 12, 10, "|ERROR. Invalid HEIGTH 105.01"},
  };
  const CalibrationArea saved = DistressCalibrationSize;
  for (const Case& c : cases) {
    DistressCalibrationSize = {10, 10};
    script::ClearMessages();
    script::Push("SET 2352 " + c.width);
    script::Push("SET 2353 " + c.height);
    script::Push("PRESS 1");
    CalibrationCommand(40264);
    EXPECT_EQ(DistressCalibrationSize.width, c.keptWidth) << c.width;
    EXPECT_EQ(DistressCalibrationSize.height, c.keptHeight) << c.height;
    if (c.message.empty()) {
      EXPECT_TRUE(script::Messages().empty());
    } else {
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_EQ(script::Messages()[0], c.message);
    }
  }
  DistressCalibrationSize = {7.5, 20};
  script::Push("SET 2352 9");
  script::Push("PRESS 2");
  CalibrationCommand(40264);
  EXPECT_EQ(DistressCalibrationSize.width, 7.5);
  DistressCalibrationSize = saved;
}

}  // namespace
