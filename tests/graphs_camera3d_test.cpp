// The 3D pavement camera: grey levels of a line of range values, the
// picture of a height file, the options file and its once-per-set-selection
// messages, and the window that the panel's 3D button (switched off in this
// edition, on here through its test override) shows.
#include "graphs/camera3d.h"
#include "graphs/services.h"
#include "platform/binary.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "viewer/services.h"
#include "test_util.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace kv;

namespace {

// Builds one line record of a height file: the first 8 bytes stay zero, and value j follows at
// offset 8 + 4j as a little-endian 32-bit number, so 500 (0x1F4) becomes F4 01 00 00. Values past
// the line width are dropped, and a short list leaves the rest of the line at zero.
std::string GraphsCamera3dLine(const std::vector<int32_t>& values) {
  std::string bytes(kCamera3DLineBytes, '\0');
  for (size_t j = 0; j < values.size() && j < size_t(kCamera3DWidth); ++j) {
    // The shifts work on an unsigned copy, so a negative value is written as its two's complement
    // pattern.
    const uint32_t v = uint32_t(values[j]);
    for (int b = 0; b < 4; ++b) bytes[8 + 4 * j + size_t(b)] = char((v >> (8 * b)) & 255);
  }
  return bytes;
}

std::vector<int32_t> Values(int32_t fill) { return std::vector<int32_t>(kCamera3DWidth, fill); }

}  // namespace

TEST(Camera3DPicture, LevelsAroundTheLineMean) {
  std::vector<uint8_t> out(kCamera3DWidth);
  // A line of 500s with gaps: 127 where measured, black where 0.
  std::vector<int32_t> v = Values(500);
  // Were these zeros counted, the mean would fall below 500 and the measured points would come out
  // brighter than 127. The 127 expected below shows that gaps are left out of the mean.
  for (int j = 0; j < 100; ++j) v[size_t(j)] = 0;
  Camera3DLinePixels(v.data(), out.data());
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[99], 0);
  EXPECT_EQ(out[100], 127);
  EXPECT_EQ(out[1535], 127);
  // 200 above the mean is white, 200 below it black.
  v = Values(1000);
  v[5] = 1200;
  // Paired with the 1200 above, this keeps the mean at exactly 1000. The levels would be 127 + 200
  // = 327 and 127 - 200 = -73, which are clamped to 255 and 0.
  v[6] = 800;
  Camera3DLinePixels(v.data(), out.data());
  EXPECT_EQ(out[5], 255);
  EXPECT_EQ(out[6], 0);
  EXPECT_EQ(out[7], 127);
  v[8] = 1127;
  // Again a balanced pair around 1000, now at the edge of the scale: 127 + 127 = 254 and 127 - 127
  // = 0, one grey level per unit of height.
  v[9] = 873;
  Camera3DLinePixels(v.data(), out.data());
  EXPECT_EQ(out[8], 254);
  EXPECT_EQ(out[9], 0);
  // A value below 1 measured nothing: black, though it counts in the mean.
  v = Values(1000);
  v[10] = -4;
  // With the -4 this sums to 2002, only 2 more than two values of 1000, so across the whole line
  // the mean moves by far less than one level.
  v[11] = 4 + 2000;
  Camera3DLinePixels(v.data(), out.data());
  EXPECT_EQ(out[10], 0);
  EXPECT_EQ(out[12], 127);
  // All zero: all black.
  std::vector<int32_t> none = Values(0);
  Camera3DLinePixels(none.data(), out.data());
  EXPECT_EQ(out[700], 0);
}

TEST(Camera3DPicture, FileRowsAndBlackBelowThem) {
  kvtest::TempDir dir;
  std::string three;
  for (int k = 0; k < 3; ++k) three += GraphsCamera3dLine(Values(500));
  three += std::string(100, '\1');  // a part line at the end is not read
  kvtest::WriteFile(dir.path() + "three.3dc", three);
  // The buffer starts at full size and filled with 77, so the black rows checked below must have
  // been written by the reader and not merely left over.
  std::vector<uint8_t> picture(size_t(kCamera3DWidth) * kCamera3DRows, 77);
  ASSERT_TRUE(ReadCamera3DPicture(dir.path() + "three.3dc", picture));
  ASSERT_EQ(picture.size(), size_t(kCamera3DWidth) * kCamera3DRows);
  EXPECT_EQ(picture[size_t(2) * kCamera3DWidth + 10], 127);
  EXPECT_EQ(picture[size_t(3) * kCamera3DWidth + 10], 0);
  EXPECT_EQ(picture[size_t(479) * kCamera3DWidth + 10], 0);

  std::string many;
  // The first 480 lines are measured and the last 20 are empty, so row 479 is grey only if the
  // picture keeps the start of the file; keeping its end would make that row black.
  for (int k = 0; k < 500; ++k) many += GraphsCamera3dLine(Values(k < 480 ? 500 : 0));
  kvtest::WriteFile(dir.path() + "many.3dc", many);
  ASSERT_TRUE(ReadCamera3DPicture(dir.path() + "many.3dc", picture));
  EXPECT_EQ(picture[size_t(479) * kCamera3DWidth + 10], 127);  // lines past 480 are not shown
  EXPECT_FALSE(ReadCamera3DPicture(dir.path() + "missing.3dc", picture));
}

// The count is first * second / third of the three numbers after 16 skipped fields, with the
// fraction dropped: 100 * 3 / 7 gives 42. Result 1 means the numbers are missing or the divisor is
// zero, and 2 means the heading does not match. The heading ignores case and may carry a suffix
// such as V2.
TEST(Camera3DOptions, ParsedLineCounts) {
  const std::string skipped = " 1 2 3 4 5 6 7 8 9 10 11 12 13 x y z ";
  struct Case {
    std::string text;
    int result;
    int32_t lines;
  };
  const std::vector<Case> cases = {
      {"3DCameraOptions" + skipped + "600 2 2", 0, 600},
      {"3dcameraoptionsV2\r\n" + skipped + "600 2 1", 0, 1200},
      {"3DCameraOptions" + skipped + "100 3 7\r\n", 0, 42},
      {"3DCameraOptions" + skipped + "600 2 0", 1, 0},
      {"3DCameraOptions" + skipped + "600 2", 1, 0},
      {"3DCameraOptions 1 2 3", 1, 0},
      {"3DCameraOption" + skipped + "600 2 1", 2, 0},
      {"SomethingElse" + skipped + "600 2 1", 2, 0},
      {"", 2, 0},
  };
  for (const Case& c : cases) {
    int32_t lines = 0;
    EXPECT_EQ(ParseCamera3DOptions(c.text, lines), c.result) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

// Points the global data folder at a temporary one holding the folder of set 1, and puts the old
// path back afterwards. The message limits are reset for each test because they are kept outside
// the fixture, and a message already given would otherwise stay silent here.
class Camera3DTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData = DataPath;
    DataPath = dir.path();
    std::filesystem::create_directories(dir.path() + "1");
    ResetGraphMessageLimits();
  }
  void TearDown() override {
    DataPath = savedData;
    ScriptedTest::TearDown();
  }
  // Writes set 1's options file; abc holds the three numbers the line count is computed from, as
  // in "600 2 1".
  void Options(const std::string& abc) {
    kvtest::WriteFile(dir.path() + "1/3D_Camera.opt",
                      "3DCameraOptions 1 2 3 4 5 6 7 8 9 10 11 12 13 a b c " + abc + "\r\n");
  }
  kvtest::TempDir dir;
  std::string savedData;
};

TEST_F(Camera3DTest, MessagesOncePerSetSelection) {
  Options("600 2 2");
  Camera3DLineCount = 0;
  EXPECT_EQ(Read3DCameraOptions(1), 0);
  EXPECT_EQ(Camera3DLineCount, 600);
  EXPECT_TRUE(script::Messages().empty());

  // 600 * 2 / 1 = 1200 is over the maximum of 600. Both reads below fail, but only the first adds
  // a message.
  Options("600 2 1");
  EXPECT_EQ(Read3DCameraOptions(1), 1);
  EXPECT_EQ(Read3DCameraOptions(1), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Invalid Number of 3D Image Lines 1200 (Max 600)"), std::string::npos);
  ResetGraphMessageLimits();  // a set selection
  EXPECT_EQ(Read3DCameraOptions(1), 1);
  EXPECT_EQ(script::Messages().size(), 2u);

  std::filesystem::remove(dir.path() + "1/3D_Camera.opt");
  ResetGraphMessageLimits();
  EXPECT_EQ(Read3DCameraOptions(1), 1);
  ASSERT_EQ(script::Messages().size(), 3u);
  EXPECT_NE(script::Messages()[2].find("ERROR. Cant' Find 3D_Camera.opt file " + dir.path() + "1/3D_Camera.opt"),
            std::string::npos);
  // The file exists again but its divisor is zero, so the message is about the configuration
  // values and not about a missing file.
  Options("600 2 0");
  ResetGraphMessageLimits();
  EXPECT_EQ(Read3DCameraOptions(1), 1);
  ASSERT_EQ(script::Messages().size(), 4u);
  EXPECT_NE(script::Messages()[3].find("ERROR. Cant' Find 3D_Camera Configuration Values in "), std::string::npos);
}

// The refused count is reported in the message while the stored count keeps its earlier value.
TEST_F(Camera3DTest, LineCountsBelowZeroOrPastThirtyTwoBitsAreRefused) {
  struct Case {
    const char* values;
    const char* shown;
  };
  // The first two products are -600. The last two, about 4.6e18 in size, do not fit 32 bits, and
  // the message shows them held at the nearest 32-bit limit instead of wrapped round.
  for (const Case& c : {Case{"-600 2 2", "-600"}, Case{"600 -1 1", "-600"},
                        Case{"2147483647 2147483647 1", "2147483647"}, Case{"-2147483648 2147483647 1", "-2147483648"}}) {
    SCOPED_TRACE(c.values);
    Options(c.values);
    script::ClearMessages();
    ResetGraphMessageLimits();
    // An arbitrary mark: finding 77 again after the call proves that a refused count is not
    // stored.
    Camera3DLineCount = 77;
    EXPECT_EQ(Read3DCameraOptions(1), 1);
    EXPECT_EQ(Camera3DLineCount, 77);
    ASSERT_EQ(script::Messages().size(), 1u);
    EXPECT_NE(script::Messages()[0].find(std::string("ERROR. Invalid Number of 3D Image Lines ") + c.shown + " (Max 600)"),
              std::string::npos);
  }
}

TEST_F(Camera3DTest, PanelButtonShowsTheFramePictureOrNA) {
  // The frame on show is the line-scan log's entry; its height file lies in
  // camera C's folder.
  const int32_t frame = 1830;
  // These globals are shared with other tests, so copies are taken before any change and put back
  // at the end.
  const std::array<std::string, kImageLogCount> folders = CameraImageFolder;
  const ImageLogTable linescan = ImageLogTables[kLogCamera7];
  const int32_t set = CurrentSet;
  CurrentSet = 1;
  CameraImageFolder[kLogCameraC] = dir.path();
  // Two consecutive frames are logged, but only the first gets a height file, which sets up the
  // missing-picture case further down.
  ImageLogTables[kLogCamera7].entries = {ImageLogEntry{frame}, ImageLogEntry{frame + 1}};
  ImageLogTables[kLogCamera7].count = 2;
  CurrentLogIndexes[kLogCamera7] = 0;
  // The path is asked for only after the camera folder has been redirected, so the file is written
  // into the temporary folder.
  const std::string path = ImageFilePath(kLogCameraC, 1, frame);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Both lines must come out at 127, because each is levelled around its own mean. One mean of 600
  // for the two would give 27 and 227.
  kvtest::WriteFile(path, GraphsCamera3dLine(Values(500)) + GraphsCamera3dLine(Values(700)));

  DialogTemplate t;
  t.name = "PANEL_BUTTONS";
  t.caption = "Panel";
  t.width = 60;
  t.height = 20;
  t.controls.push_back({Ctl::Button, kPanel3DButton, "", 4, 4, 10, 10});
  Dialog* panel = CreateModelessDialog(nullptr, t, [](Dialog&, DlgMsg, int, int) { return false; });
  ImageWindowOpenFlags.camera3d = 0;

  // Switched off, as in this edition: the button does nothing.
  PanelViewSwitchOverride.camera3d = 0;
  InitPanelViewButtons(*panel);
  EXPECT_EQ(Camera3DWindowHandle(), nullptr);
  PanelViewSwitchOverride.camera3d = 1;
  // The same call that did nothing while switched off now creates the window, but leaves it hidden
  // until the button is pressed.
  InitPanelViewButtons(*panel);
  ASSERT_NE(Camera3DWindowHandle(), nullptr);
  EXPECT_FALSE(Camera3DWindowHandle()->isVisible());
  EXPECT_EQ(ShowSurfaceImage3D(frame, 0, 0), 0);  // not shown: nothing drawn
  EXPECT_EQ(Camera3DPictureShown(), nullptr);

  // The press opens the window, marks the button "C" and draws the frame at the current log index,
  // without a separate call to show the picture.
  Panel3DButton(*panel);
  EXPECT_EQ(panel->GetText(kPanel3DButton, 9), "C");
  EXPECT_EQ(ImageWindowOpenFlags.camera3d, 1);
  EXPECT_TRUE(Camera3DWindowHandle()->isVisible());
  const std::vector<uint8_t>* shown = Camera3DPictureShown();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ((*shown)[20], 127);
  EXPECT_EQ((*shown)[size_t(1) * kCamera3DWidth + 20], 127);
  EXPECT_EQ((*shown)[size_t(2) * kCamera3DWidth + 20], 0);  // below the file's lines: black

  // A frame without a file shows "NA": a white window.
  CurrentLogIndexes[kLogCamera7] = 1;
  // Returns 1 where the hidden window gave 0. The picture of the previous frame is dropped, so the
  // old surface cannot be taken for this frame's.
  EXPECT_EQ(ShowSurfaceImage3D(frame + 1, 0, 0), 1);
  EXPECT_EQ(Camera3DPictureShown(), nullptr);
  const QImage grabbed = Camera3DWindowHandle()->grab().toImage();
  EXPECT_EQ(grabbed.pixelColor(2, 2), QColor(Qt::white));

  // A second press reverses the first: label blank, flag cleared, and the window hidden but not
  // destroyed, so its handle can still be used below.
  Panel3DButton(*panel);
  EXPECT_EQ(panel->GetText(kPanel3DButton, 9), " ");
  EXPECT_EQ(ImageWindowOpenFlags.camera3d, 0);
  EXPECT_FALSE(Camera3DWindowHandle()->isVisible());

  Destroy3DCameraWindow();
  DestroyDialog(panel);
  PanelViewSwitchOverride.camera3d = -1;
  Pump();
  CameraImageFolder = folders;
  ImageLogTables[kLogCamera7] = linescan;
  CurrentLogIndexes[kLogCamera7] = 0;
  CurrentSet = set;
}
