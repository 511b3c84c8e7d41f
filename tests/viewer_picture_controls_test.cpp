// The brightness/contrast panel of the digital image window and the
// refresh-folder chooser, driven by control id.
#include "imaging/settings.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/image_window.h"
#include "viewer/picture_controls.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QWidget>

#include <string>

using namespace kv;

namespace {

// Checks two tools of the image viewer by pressing their controls and reading back the global
// state they change. The tests without a fixture call the stepping, paging and naming functions
// directly. The fixtures open the real dialogs over a plain window or a small panel and press
// buttons by id. Settings, handles and driver calls are process-wide, so each fixture saves what
// it replaces in SetUp and puts it back in TearDown, after the dialog under test is closed.
// Redraws are counted by a render function swapped into the driver table.
int g_renders = 0;
int CountRender(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  ++g_renders;
  return 0;
}

TEST(ImageControlPanel, ButtonsStepWithinTheirLimits) {
  // The arrays are global, so copies are kept and written back at the end. The checks in between
  // are EXPECT, which carry on after a failure; an ASSERT would return early and leave changed
  // values for later tests.
  const auto brightness = CameraBrightness;
  const auto contrast = CameraContrast;
  struct Case {
    int button;
    int32_t brightness, contrast;        // before
    // Brightness 995 plus a step of 10 would be 1005 and is held at 1000; at 1000 a further press
    // leaves it there. Button 2040 ignores the old values and gives 10 and 100.
    int32_t wantBrightness, wantContrast;
  } cases[] = {
      {1950, 995, 0, 1000, 0},   {1950, 1000, 0, 1000, 0},  {1950, 0, 0, 10, 0},
      {1951, -995, 0, -1000, 0}, {1951, -1000, 0, -1000, 0}, {1953, 0, 995, 0, 1000},
      {1953, 0, 1000, 0, 1000},  {1954, 0, -995, 0, -1000}, {1954, 0, -1000, 0, -1000},
      {2040, -500, 700, 10, 100},
      // A camera not drawn yet ("not set") steps from the neutral value.
      {1950, 9999, 9999, 10, 9999},      {1954, 9999, 9999, 9999, -10},
      {2040, 9999, 9999, 10, 100},
  };
  for (const Case& c : cases) {
    for (int camera = 1; camera <= 6; ++camera) {
      // Zeroing both arrays first means the one filled slot is the only one that can explain the
      // result. Cameras count from 1 and slots from 0, so camera 6 uses slot 5.
      CameraBrightness = {};
      CameraContrast = {};
      CameraBrightness[size_t(camera - 1)] = c.brightness;
      CameraContrast[size_t(camera - 1)] = c.contrast;
      EXPECT_TRUE(ApplyImageControlButton(c.button, camera));
      EXPECT_EQ(CameraBrightness[size_t(camera - 1)], c.wantBrightness) << c.button << " camera " << camera;
      EXPECT_EQ(CameraContrast[size_t(camera - 1)], c.wantContrast) << c.button << " camera " << camera;
    }
  }
  // Another control changes nothing and asks for no redraw.
  EXPECT_FALSE(ApplyImageControlButton(1952, 1));
  CameraBrightness = brightness;
  CameraContrast = contrast;
}

// The command ids do not run on: 40174 to 40177 are cameras 1 to 4, but 5 and 6 are 40183 and
// 40197. A calculation from the id would therefore go wrong, and 40178, in the gap, has to give 0,
// meaning no camera.
TEST(ImageControlPanel, CommandsChooseTheirCamera) {
  for (auto [command, camera] : {std::pair{40174, 1}, {40175, 2}, {40176, 3}, {40177, 4}, {40183, 5}, {40197, 6},
                                 {40178, 0}, {40182, 0}, {40003, 0}})
    EXPECT_EQ(ImageControlCameraOfCommand(command), camera) << command;
}

// Gives the panel a shown window to sit beside and replaces the driver's render call, so that a
// redraw only raises g_renders.
class ImageControlPanelTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    brightness_ = CameraBrightness;
    contrast_ = CameraContrast;
    calls_ = DisplayDriverCalls;
    // The whole table was copied to calls_ just before, so TearDown can put the real render call
    // back with one assignment.
    DisplayDriverCalls.renderCameraImages = CountRender;
    g_renders = 0;
    window_.setGeometry(200, 150, 500, 300);
    window_.show();
    ImageWindowHandle = &window_;
    CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
    ImageWindowOpenFlags.digitalImage = 1;
  }
  void TearDown() override {
    // The panel is closed while ImageWindowHandle still points to the window it was placed
    // against.
    CloseImageControlPanel();
    Pump();
    // window_ is a member and is destroyed after TearDown, so the global pointer to it has to be
    // cleared here or it would dangle.
    ImageWindowHandle = nullptr;
    ImageWindowOpenFlags.digitalImage = 0;
    CameraShown = {};
    DisplayDriverCalls = calls_;
    CameraBrightness = brightness_;
    CameraContrast = contrast_;
    ScriptedTest::TearDown();
  }
  QWidget window_;
  std::array<int32_t, 8> brightness_{}, contrast_{};
  DisplayDriverCallTable calls_{};
};

TEST_F(ImageControlPanelTest, OpensAtTheWindowsLeftEdgeAndRedrawsAfterEachButton) {
  ASSERT_EQ(OpenImageControlPanel(1), 0);
  Dialog* d = ImageControlHandle;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Name(), "IMAGE_CONTROL_1");
  EXPECT_EQ(d->GetText(1952), "1");
  const Rect r = d->WindowRect();
  const Rect w = WindowRectOf(&window_);
  EXPECT_EQ(r.left, w.left);
  EXPECT_EQ(r.top, w.top + 40);
  // It follows the window.
  window_.move(260, 180);
  // The panel is placed by this call, which reads the window's rectangle afresh, so it has to come
  // after the move.
  PlaceImageControlPanel();
  EXPECT_EQ(d->WindowRect().left, WindowRectOf(&window_).left);
  EXPECT_EQ(d->WindowRect().top, WindowRectOf(&window_).top + 40);
  // The first press goes from 990 to 1000 and the second changes nothing, yet both redraw: the
  // count of 2 shows that a redraw does not depend on a changed value.
  CameraBrightness[0] = 990;
  d->Press(1950);
  d->Press(1950);
  EXPECT_EQ(CameraBrightness[0], 1000);
  EXPECT_EQ(g_renders, 2);
  d->Press(2040);
  EXPECT_EQ(CameraBrightness[0], 10);
  EXPECT_EQ(CameraContrast[0], 100);
  EXPECT_EQ(g_renders, 3);
  // The panel of another camera replaces it.
  ASSERT_EQ(OpenImageControlPanel(2), 0);
  Pump();
  EXPECT_NE(ImageControlHandle, nullptr);
  EXPECT_EQ(ImageControlHandle->GetText(1952), "2");
  // Counting the open dialogs by name shows that the first camera's panel is gone, which the
  // handle alone could not tell.
  int panels = 0;
  for (Dialog* open : OpenModelessDialogs())
    if (open->Name() == "IMAGE_CONTROL_1") ++panels;
  EXPECT_EQ(panels, 1);
  // The close box destroys it.
  ImageControlHandle->CloseBox();
  EXPECT_EQ(ImageControlHandle, nullptr);
}

// Camera 7 still gets a panel. Its five presses leave both arrays as they were, but each one asks
// for a redraw, hence the count of 5.
TEST_F(ImageControlPanelTest, ACameraOutsideOneToSixOnlyRedraws) {
  ASSERT_EQ(OpenImageControlPanel(7), 0);
  const auto brightness = CameraBrightness;
  const auto contrast = CameraContrast;
  for (int id : {1950, 1951, 1953, 1954, 2040}) ImageControlHandle->Press(id);
  EXPECT_EQ(CameraBrightness, brightness);
  EXPECT_EQ(CameraContrast, contrast);
  EXPECT_EQ(g_renders, 5);
}

// Pages run from 0 to 99 and wrap both ways. Folders are stored from 0 and named from 1, so index
// 299 is folder 300. Labels are cut at 20 characters.
TEST(RefreshFolders, PagesWrapAndFoldersShowTheirNumbers) {
  EXPECT_EQ(RefreshPageAfter(0, -1), 99);
  EXPECT_EQ(RefreshPageAfter(99, 1), 0);
  EXPECT_EQ(RefreshPageAfter(4, 1), 5);
  EXPECT_EQ(RefreshPageAfter(4, -1), 3);
  EXPECT_EQ(RefreshFolderText(299), "c:\\refresh\\300\\");
  EXPECT_EQ(RefreshFolderText(0), "c:\\refresh\\1\\");
  EXPECT_EQ(RefreshLabelOf(std::string(25, 'x')), std::string(20, 'x'));
  EXPECT_EQ(RefreshLabelOf("short"), "short");
}

// The refresh dialog over a stand-in control panel holding the two folder
// fields.
class RefreshFoldersTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    options_ = ViewerOptions;
    // Empty labels make the buttons show their folder numbers, which the paging checks read.
    for (std::string& label : ViewerOptions.distressRefreshLabels) label.clear();
    ViewerOptions.distressRefreshButtonsPageShown = 0;
    ViewerOptions.distressRefreshDialogPos = {30, 40};
    RefreshSelectedFolder = 0;
    static const DialogTemplate panel{"TEST_PANEL", "", 200, 40,
                                      {{Ctl::Edit, 1034, "", 4, 4, 90, 12}, {Ctl::Edit, 1035, "", 100, 4, 90, 12}}};
    saved_ = DigitizePanelHandle;
    panel_ = CreateModelessDialog(nullptr, panel, [](Dialog&, DlgMsg, int, int) { return false; });
    // Both fields get known texts, since closing the dialog has to bring back exactly these.
    panel_->SetText(1034, "D:\\images\\");
    panel_->SetText(1035, "old,folder");
    DigitizePanelHandle = panel_;
  }
  void TearDown() override {
    // Closing the dialog writes the old texts back into the panel, so it must happen before the
    // panel is destroyed.
    if (RefreshDialog) RefreshDialog->CloseBox();
    DigitizePanelHandle = saved_;
    DestroyDialog(panel_);
    Pump();
    // The settings are restored after the close, because closing stores the dialog's position in
    // them.
    ViewerOptions = options_;
    ImageLogPaths[0].clear();
    ImageLogPaths[1].clear();
    ScriptedTest::TearDown();
  }
  // The checks are EXPECT because this helper returns a value, and googletest allows ASSERT only
  // in functions returning void.
  Dialog& Open() {
    EXPECT_EQ(OpenRefreshFolders(), 0);
    EXPECT_NE(RefreshDialog, nullptr);
    EXPECT_EQ(RefreshDialogOpen, 1);
    return *RefreshDialog;
  }
  // Joins the three folder buttons and the page number into one text, such as "13 14 15 / 5", so
  // one comparison covers the page.
  std::string Buttons(Dialog& d) {
    return d.GetText(1230) + " " + d.GetText(1231) + " " + d.GetText(1232) + " / " + d.GetText(1306);
  }
  ViewerSettings options_;
  Dialog* saved_ = nullptr;
  Dialog* panel_ = nullptr;
};

TEST_F(RefreshFoldersTest, PagesThroughTheFolders) {
  Dialog& d = Open();
  EXPECT_EQ(d.Name(), "ID_DISTRESS_REFRESH");
  EXPECT_EQ(d.Caption(), "Refresh");
  EXPECT_EQ(d.WindowRect().left, 30);
  EXPECT_EQ(d.WindowRect().top, 40);
  EXPECT_EQ(Buttons(d), "1 2 3 / 1");
  d.Press(1304);  // from the first page to the last
  EXPECT_EQ(Buttons(d), "298 299 300 / 100");
  d.Press(1305);  // and back round
  EXPECT_EQ(Buttons(d), "1 2 3 / 1");
  // Page p shows folders 3p + 1 to 3p + 3 and the number p + 1. Four steps from page 0 reach page
  // 4: folders 13, 14 and 15, shown as page 5.
  for (int k = 0; k < 4; ++k) d.Press(1305);
  EXPECT_EQ(Buttons(d), "13 14 15 / 5");
  EXPECT_EQ(ViewerOptions.distressRefreshButtonsPageShown, 4);
  // A second command opens no second dialog.
  EXPECT_EQ(OpenRefreshFolders(), 0);
  EXPECT_EQ(RefreshDialog, &d);
}

TEST_F(RefreshFoldersTest, ChoosingAFolderFillsBothFieldsAndClosingRestoresThem) {
  ViewerOptions.distressRefreshButtonsPageShown = 99;
  Dialog& d = Open();
  // The third button on page 99 is index 3 * 99 + 2 = 299, which is folder 300.
  d.Press(1232);
  EXPECT_EQ(RefreshSelectedFolder, 299);
  EXPECT_EQ(panel_->GetText(1035), "c:\\refresh\\300\\");
  EXPECT_EQ(panel_->GetText(1034), "c:\\refresh\\300\\");
  // The chosen folder becomes the source of cameras 1 and 2 at once.
  EXPECT_EQ(ImageLogPaths[0], NativePath("c:\\refresh\\300\\") + "image.000");
  EXPECT_EQ(ImageLogPaths[1], NativePath("c:\\refresh\\300\\") + "imagelog.000");
  d.Press(1230);
  EXPECT_EQ(panel_->GetText(1035), "c:\\refresh\\298\\");
  EXPECT_EQ(ImageLogPaths[0], NativePath("c:\\refresh\\298\\") + "image.000");
  // Moved before closing, so that the stored position 60, 70 can only come from the close and not
  // from the 30, 40 it opened at.
  d.Move(60, 70);
  d.CloseBox();
  EXPECT_EQ(RefreshDialog, nullptr);
  EXPECT_EQ(RefreshDialogOpen, 0);
  // Two folders were chosen in between, yet the text from before the first choice returns, not the
  // one the second choice replaced.
  EXPECT_EQ(panel_->GetText(1035), "old,folder");
  EXPECT_EQ(panel_->GetText(1034), "D:\\images\\");
  EXPECT_EQ(ViewerOptions.distressRefreshDialogPos.x, 60);
  EXPECT_EQ(ViewerOptions.distressRefreshDialogPos.y, 70);
}

TEST_F(RefreshFoldersTest, EditLabelsTheSelectedFolder) {
  ViewerOptions.distressRefreshButtonsPageShown = 1;
  Dialog& d = Open();
  d.Press(1231);  // folder 5
  // The entry shows the folder number; a long label keeps 20 characters.
  script::Push("SET 1252 Shoulder pictures 2024 A");
  script::Push("PRESS 1");
  d.Press(1307);
  EXPECT_EQ(ViewerOptions.distressRefreshLabels[4], "Shoulder pictures 20");
  EXPECT_EQ(d.GetText(1231), "Shoulder pictures 20");
  // -1 reads as Cancel: nothing stored.
  script::Push("SET 1252 -1");
  script::Push("PRESS 1");
  d.Press(1307);
  EXPECT_EQ(ViewerOptions.distressRefreshLabels[4], "Shoulder pictures 20");
  script::Push("PRESS 2");
  d.Press(1307);
  EXPECT_EQ(ViewerOptions.distressRefreshLabels[4], "Shoulder pictures 20");
  script::Push("SET 1252 Gravel");
  script::Push("PRESS 1");
  d.Press(1307);
  EXPECT_EQ(d.GetText(1231), "Gravel");
  // Folder 4 on the same page keeps its number, so the label went to the selected folder alone.
  EXPECT_EQ(d.GetText(1230), "4");
}

}  // namespace
