// The image calibration file (.cf5), the one entry dialog ID_ENTER_FEET,
// the time-code find ID_ENTER_VTR_FIND and the video source's settings.
#include "platform/message_box.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/calibration_dialogs.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/calibrations.h"
#include "viewer/cf5_file.h"
#include "viewer/entry_dialogs.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <filesystem>

#include <sys/stat.h>

using namespace kv;

namespace {

// Checks that an image calibration survives being written to and read from its text file, and that
// the entry dialogs turn typed text into the right globals. Slot 0 of ImageCalibrations is the
// current calibration and the slots from 1 hold the stored ones; reading a file replaces slot 0
// and stores it if it is new and there is room. This helper builds the sample, and its shift moves
// one x so that samples can be told apart. Dialog input is queued with script::Push, so it has to
// be pushed before the dialog runs.
ImageCalibrationRecord Calibration(int shift, const std::string& name) {
  ImageCalibrationRecord r;
  r.kind = 1;
  r.cameras = {1, 1, 0, 0, 1};
  r.clientWidth = 800;
  r.clientHeight = 400;
  r.firstLength = 11.5;
  r.firstLine = {300 + shift, 150, 500, 150};
  r.secondLength = 12.0;
  r.secondLine = {100, 350, 700, 350};
  r.name = name;
  return r;
}

// Puts empty functions in place of the panel and repaint calls, so that reading a file needs no
// window, and restores them afterwards together with the viewer settings.
class Cf5File : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ImageCalibrations = {};
    CalibrationState = {};
    savedCalls_ = CalibrationCalls;
    CalibrationCalls.pressPanelButton = [](int) {};
    CalibrationCalls.repaintImageWindow = [] {};
    // Cameras 1, 2 and 5 are shown, the same ones the sample calibration was made with.
    CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
    savedViewer_ = ViewerOptions;
  }
  void TearDown() override {
    CalibrationCalls = savedCalls_;
    ImageCalibrations = {};
    CalibrationState = {};
    ShowCalibrationLines = 0;
    CameraShown = {};
    ViewerOptions = savedViewer_;
    ScriptedTest::TearDown();
  }
  std::string Path(const char* name = "lane.cf5") const { return dir_.path() + name; }
  kvtest::TempDir dir_;
  CalibrationWindowCalls savedCalls_;
  ViewerSettings savedViewer_;
};

TEST_F(Cf5File, WrittenAsThirtySevenTokensAndReadBack) {
  ImageCalibrations[0] = Calibration(0, "left lane");
  ViewerOptions.currentImageCalibrationValue1ImageCalibrationFile = 0.05;
  ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile = 120;
  ViewerOptions.currentImageCalibrationValue12ImageCalibrationFile = 640;
  ASSERT_EQ(WriteImageCalibrationFile(Path()), 0);
  const std::string text = kvtest::ReadFile(Path());
  // The keyword, twelve settings and 24 tokens of the calibration. The name has to be one token
  // for this count to hold, whatever spaces it contains.
  EXPECT_EQ(SplitWhiteSpaceTokens(text).size(), 37u);
  // Fractions are written with six decimals, so 0.05 becomes 0.050000.
  EXPECT_EQ(text.substr(0, 23), "imagecalibra 0.050000 0");
  // The space inside the name is written as "*", as a reader that splits at white space would
  // otherwise see two tokens.
  EXPECT_EQ(text.substr(text.size() - 11), " left*lane ");
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Slot 0 keeps its name as it was.
  EXPECT_EQ(ImageCalibrations[0].name, "left lane");

  ImageCalibrations = {};
  ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile = 0;
  ViewerOptions.currentImageCalibrationValue12ImageCalibrationFile = 0;
  // Both this flag and the suspended kind are set so that the read can be seen to clear them.
  ImageCalibrations[0].armed = 1;
  CalibrationState.suspendedKind = 2;
  ASSERT_EQ(ReadImageCalibrationFile(Path()), 0);
  EXPECT_EQ(ImageCalibrations[0].name, "left lane");
  // Compared with a sample without a name: SameCalibration leaves the name out, which is why the
  // name has its own check.
  EXPECT_TRUE(SameCalibration(ImageCalibrations[0], Calibration(0, "")));
  EXPECT_EQ(ImageCalibrations[0].armed, 0);
  EXPECT_EQ(CalibrationState.suspendedKind, 0);
  EXPECT_EQ(ShowCalibrationLines, 1);
  EXPECT_EQ(ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile, 120);
  EXPECT_EQ(ViewerOptions.currentImageCalibrationValue12ImageCalibrationFile, 640);
  // Stored once, however often it is read.
  ReadImageCalibrationFile(Path());
  EXPECT_EQ(StoredCalibrationCount(), 1);

  // An unnamed slot is a lone "*" and reads back empty.
  ImageCalibrations[0].name.clear();
  WriteImageCalibrationFile(Path("unnamed.cf5"));
  const std::string unnamed = kvtest::ReadFile(Path("unnamed.cf5"));
  EXPECT_EQ(unnamed.substr(unnamed.size() - 3), " * ");
  // Given a name again so that the empty one below must come from the file.
  ImageCalibrations[0].name = "x";
  ReadImageCalibrationFile(Path("unnamed.cf5"));
  EXPECT_EQ(ImageCalibrations[0].name, "");
}

TEST_F(Cf5File, TheFirstTokenAndShortFiles) {
  ImageCalibrations[0] = Calibration(0, "lane");
  // Everything after the keyword, so that each case can put its own word in front of the same
  // valid data.
  const std::string body = ImageCalibrationFileText().substr(std::string("imagecalibra").size());
  struct Case {
    std::string token;
    bool accepted;
  } cases[] = {{"imagecalibra", true}, {"IMAGECALIBRA", true}, {"calib", true},
               {"imagecalibration", false}, {"calibrate", false}};
  for (const Case& c : cases) {
    ImageCalibrations = {};
    script::ClearMessages();
    kvtest::WriteFile(Path(), c.token + body);
    EXPECT_EQ(ReadImageCalibrationFile(Path()), c.accepted ? 0 : 1) << c.token;
    EXPECT_EQ(ImageCalibrations[0].kind, c.accepted ? 1 : 0) << c.token;
    if (!c.accepted) {
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_EQ(script::Messages()[0], "|Invalid Image Calibration File");
    }
  }
  // A file that ends early changes nothing; a missing one says nothing.
  ImageCalibrations = {};
  script::ClearMessages();
  // The keyword is right but half of the values are missing, so the refusal has to come before
  // slot 0 is touched.
  kvtest::WriteFile(Path(), "imagecalibra" + body.substr(0, body.size() / 2));
  EXPECT_EQ(ReadImageCalibrationFile(Path()), 1);
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  EXPECT_EQ(script::Messages().size(), 1u);
  script::ClearMessages();
  EXPECT_EQ(ReadImageCalibrationFile(Path("none.cf5")), 1);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(Cf5File, LongNamesAreCutAndFullTablesKeepTheNewOneCurrentOnly) {
  std::string text = "imagecalibra 0 0 0 0 0 0 0 0 0 0 0 0 " + CalibrationText(Calibration(7, ""));
  // The text ends in "* ", the mark of an empty name and a space; the star is replaced by 90
  // letters, of which 59 are kept.
  text.replace(text.size() - 2, 1, std::string(90, 'n'));
  kvtest::WriteFile(Path(), text);
  // Fills each slot after the current one. Their first x runs from 401 to 449, so the 307 of the
  // file read next is easy to look for.
  for (int i = 1; i < 50; ++i) ImageCalibrations[size_t(i)] = Calibration(100 + i, "stored");
  ASSERT_EQ(ReadImageCalibrationFile(Path()), 0);
  EXPECT_EQ(ImageCalibrations[0].name, std::string(59, 'n'));
  EXPECT_EQ(ImageCalibrations[0].firstLine[0], 307);
  for (int i = 1; i < 50; ++i) EXPECT_NE(ImageCalibrations[size_t(i)].firstLine[0], 307);
  // Made with camera 4: refused, stored slot 1 becomes current.
  ImageCalibrations[0] = Calibration(9, "four");
  ImageCalibrations[0].cameras[3] = 1;
  WriteImageCalibrationFile(Path("four.cf5"));
  ReadImageCalibrationFile(Path("four.cf5"));
  EXPECT_EQ(script::Messages().back(), "|ERROR. Invalid Calibration File Version");
  // 300 + 101 is the x of stored slot 1. It takes the place of the refused calibration, so that
  // slot 0 is not left with it.
  EXPECT_EQ(ImageCalibrations[0].firstLine[0], 401);
}

TEST_F(Cf5File, SavedAndLoadedThroughTheFileDialogs) {
  ImageCalibrations[0] = Calibration(0, "left lane");
  // "FILE" with a path answers the file dialog; "FILE" alone, further down, cancels it, which
  // returns 1 without a message.
  script::Push("FILE " + Path("dialog.cf5"));
  EXPECT_EQ(SaveImageCalibrationDialog(nullptr), 0);
  ImageCalibrations = {};
  script::Push("FILE " + Path("dialog.cf5"));
  EXPECT_EQ(LoadImageCalibrationDialog(nullptr), 0);
  EXPECT_EQ(ImageCalibrations[0].name, "left lane");
  script::Push("FILE");
  EXPECT_EQ(LoadImageCalibrationDialog(nullptr), 1);
  EXPECT_TRUE(script::Messages().empty());
  // A file that cannot be written is said, and the one there is kept.
  for (const std::string& path : {Path("none/x.cf5"), Path("dialog.cf5")}) {
    // The first path fails because its folder does not exist, the second because the file there is
    // read-only.
    if (path == Path("dialog.cf5")) ::chmod(path.c_str(), 0444);
    const std::string before = kvtest::ReadFile(path);
    script::ClearMessages();
    script::Push("FILE " + path);
    EXPECT_EQ(SaveImageCalibrationDialog(nullptr), 1) << path;
    ASSERT_EQ(script::Messages().size(), 1u) << path;
    EXPECT_EQ(script::Messages()[0], "|ERROR. Can't write " + path) << path;
    EXPECT_EQ(kvtest::ReadFile(path), before) << path;
  }
  ::chmod(Path("dialog.cf5").c_str(), 0644);
}

class EntryDialogs : public kvtest::ScriptedTest {};

TEST_F(EntryDialogs, EnterFeetShowsOneDecimalAndReturnsTheText) {
  std::string shown;
  EnterFeetValue = 12.34;
  EnterFeetLabel = "Enter feet:";
  script::Push("PRESS 1");
  // Wraps the dialog procedure so that the controls can be looked at while the dialog is open.
  RunModalDialog(nullptr, EnterFeetTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    if (m == DlgMsg::Init) {
      // Has to run first, since it is what fills the controls.
      EnterFeetDlgProc(d, m, id, code);
      EXPECT_EQ(d.GetText(1252), "12.3");
      EXPECT_EQ(d.GetText(1288), "Enter feet:");
      EXPECT_EQ(d.Caption(), "Enter data");
      return true;
    }
    return EnterFeetDlgProc(d, m, id, code);
  });
  // The value is read back from the text, so the rounding to one decimal stays: 12.34 went in and
  // 12.3 comes out.
  EXPECT_EQ(EnterFeetValue, 12.3);
  // Not a number: 0 and the text (at most 28 characters).
  script::Push("SET 1252 right shoulder of the northbound lane");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EnterFeetTemplate(), EnterFeetDlgProc);
  EXPECT_EQ(EnterFeetValue, 0.0);
  // The typed text comes back through the label, cut to "right shoulder of the northb".
  EXPECT_EQ(EnterFeetLabel, std::string("right shoulder of the northbound lane").substr(0, 28));
  // Nor is a value that is not finite.
  for (const char* text : {"nan", "inf", "-Infinity", "1e999"}) {
    // "1e999" looks like a number but is larger than a double can hold, so it must be treated like
    // the infinities.
    script::Push(std::string("SET 1252 ") + text);
    script::Push("PRESS 1");
    RunModalDialog(nullptr, EnterFeetTemplate(), EnterFeetDlgProc);
    EXPECT_EQ(EnterFeetValue, 0.0) << text;
  }
  // The names the main window's commands use are the same values.
  EXPECT_EQ(&NumberEntryValue, &EnterFeetValue);
  EXPECT_EQ(&NumberEntryPrompt, &EnterFeetLabel);
  script::Push("PRESS 2");
  RunModalDialog(nullptr, EnterFeetTemplate(), EnterFeetDlgProc);
  // Cancelling gives -1, which a caller can tell from the 0 of text that is not a number.
  EXPECT_EQ(EnterFeetValue, -1.0);
}

TEST_F(EntryDialogs, VtrFindChecksEachFieldAndFindsTheImage) {
  const int32_t savedRecord = CurrentRecord, savedCount = RoadSectionCount, savedImage = CurrentImage;
  const int32_t savedSet = CurrentSet;
  // Opens on the current record's start image.
  RoadSectionTable.resize(std::max<size_t>(RoadSectionTable.size(), 1));
  RoadSectionCount = 1;
  CurrentRecord = 0;
  // At 30 images a second, 1800 make a minute: 61 minutes are 01:01, and the other 35 images are
  // one second and five.
  RoadSectionTable[0].StartImage = 1800 * 61 + 35;  // 01:01:01:05
  script::Push("PRESS 2");
  std::vector<std::string> shown;
  // The callback captures nothing, so it reaches the local vector through a static pointer.
  static std::vector<std::string>* out = nullptr;
  out = &shown;
  RunModalDialog(nullptr, EnterVtrFindTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    const bool r = EnterVtrFindDlgProc(d, m, id, code);
    if (m == DlgMsg::Init)
      for (int f : {1604, 1605, 1606, 1607}) out->push_back(d.GetText(f));
    return r;
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"01", "01", "01", "05"}));
  EXPECT_EQ(VtrFindCancelled, 1);
  EXPECT_EQ(VtrFindImage, 0);
  // 03 hours beeps and stays open; 02:59:59:29 is image 323999.
  const int beeps = BeepRequests();
  // The first press of 1 is refused because of the 03, and the dialog stays open to take the rest.
  // 2 * 108000 + 59 * 1800 + 59 * 30 + 29 is 323999, the last image before three hours.
  for (const char* line : {"SET 1604 03", "PRESS 1", "SET 1604 02", "SET 1605 59", "SET 1606 59", "SET 1607 29",
                           "PRESS 1"})
    script::Push(line);
  RunModalDialog(nullptr, EnterVtrFindTemplate(), EnterVtrFindDlgProc);
  EXPECT_EQ(BeepRequests(), beeps + 1);
  EXPECT_EQ(VtrFindCancelled, 0);
  EXPECT_EQ(VtrFindImage, 323999);
  // Without a set the command is refused.
  CurrentSet = 0;
  // A refused command still returns true, as it was recognised and dealt with.
  EXPECT_TRUE(CalibrationCommand(40119));
  EXPECT_EQ(script::Messages().back(), "|ERROR. Invalid Set Number 0. Use Find or click on rec first");
  CurrentRecord = savedRecord;
  RoadSectionCount = savedCount;
  CurrentImage = savedImage;
  CurrentSet = savedSet;
}

TEST_F(EntryDialogs, ImageSettingsButtonsSendTheirCodes) {
  // The code is the place in this list. The ids are neither in order nor without gaps, so it
  // cannot be had by subtraction.
  const int ids[] = {1220, 1221, 1216, 1217, 1218, 1219, 1222, 1223, 1224, 1226, 1284};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(ImageSettingsCode(ids[k]), k);
  EXPECT_EQ(ImageSettingsCode(1), -1);
  // The first two buttons leave the dialog open; button 1 ends it and is what the call returns.
  script::Push("PRESS 1216");
  script::Push("PRESS 1284");
  script::Push("PRESS 1");
  EXPECT_EQ(RunModalDialog(nullptr, ImageSettingsTemplate(), ImageSettingsDlgProc), 1);
  // Without the image window the command opens nothing.
  const int32_t open = ImageWindowOpenFlags.digitalImage;
  ImageWindowOpenFlags.digitalImage = 0;
  EXPECT_TRUE(CalibrationCommand(40016));
  ImageWindowOpenFlags.digitalImage = open;
}

}  // namespace
