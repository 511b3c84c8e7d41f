// The distress button pictures: the text files, the storing of a picture
// from a camera, the zoom crop or a chosen file, cut and change, every
// refusal, the popup under its button and the drawing onto a button; on
// the input window with named distress types.
#include "distress/input_window.h"
#include "distress/picture_buttons.h"
#include "distress/services.h"
#include "imaging/button_pictures.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "shell/folders.h"
#include "test_util.h"
#include "viewer/settings.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kv;

namespace {

// Returns void because a fatal gtest assertion needs that. The parent folders are made first,
// since saving an image does not create them.
void WritePicture(const std::string& path, QColor colour) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG")) << path;
}

// Each comment takes one line of the file, with blanks and tabs turned into stars. An empty
// comment becomes a lone star, so its line is never empty. A star typed by the user is not marked
// in any way: "a*b" is stored just like "a b" and reads back with a blank.
TEST(ButtonImageText, LinesAndColourAsTheReaderTakesThem) {
  struct Case {
    std::string comment, line;
  } cases[] = {
      {"three word line", "three*word*line"},
      {"", "*"},
      {" ", "*"},
      {"tab\there", "tab*here"},
      {"caf\xe9 \x80", "caf\xe9*\x80"},  // codes of 128 and above stay as they are
      {"a*b", "a*b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonImageTextLine(c.comment), c.line) << c.comment;
  // A red of -1 means that no colour was chosen. It is written as it is, and the last line has no
  // line end.
  const std::string text = ButtonImageTextContents({"three word line", ""}, {-1, 0, 0});
  EXPECT_EQ(text, "three*word*line\r\n*\r\n-1 0 0");
  // What the distress side reads back: blanks again, black for "-1".
  const ButtonPictureComments back = ParseButtonPictureComments(text);
  EXPECT_EQ(back.comment1, "three word line");
  // The empty comment does not come back empty: it was stored as "*" and is read as one blank.
  EXPECT_EQ(back.comment2, " ");
  EXPECT_EQ(back.red, 0);
  EXPECT_EQ(ButtonImageTextContents({"x", "y"}, {12, 200, 255}), "x\r\ny\r\n12 200 255");
}

// The popup is centred under the button and then held inside the window, which spans 100 to 900.
// At 110 the centred left is 110 - 135 = -25, raised to 100; at 810 it is 675, whose right edge of
// 1025 is too far, so it becomes 900 - 350 = 550. For a width of 81, 269 / 2 gives 134.
TEST(ButtonImagePopup, PlacementUnderTheButton) {
  const Rect window{100, 50, 800, 500};
  const Rect popup{0, 0, 350, 250};
  struct Case {
    Rect button;
    int left;
  } cases[] = {
      {{400, 300, 80, 40}, 400 - (350 - 80) / 2},  // centred
      {{110, 300, 80, 40}, 100},                   // near the left edge: the window's left edge
      {{810, 300, 80, 40}, 900 - 350},             // near the right edge: the window's right edge
      {{400, 300, 81, 40}, 400 - 134},             // half truncated toward zero
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonImagePopupLeft(popup, c.button, window), c.left) << c.button.left;
}

// The popup is created at 350 x 250 whatever was saved. In the table the third number falls back
// to 25 and the fourth to 30 when unusable, as 0, -5 and 901 are, while 400 and 50 are kept.
TEST(ButtonImagePopup, CreationRectangleIsCorrected) {
  struct Case {
    SavedRect saved;
    SavedRect want;
  } cases[] = {
      {{600, 300, 400, 50}, {350, 250, 400, 50}},
      {{600, 300, 0, 50}, {350, 250, 25, 50}},
      {{600, 300, 400, -5}, {350, 250, 400, 30}},
      {{600, 300, 901, 901}, {350, 250, 25, 30}},
  };
  for (const Case& c : cases) {
    // A copy, because the call also writes the corrected position back into its argument, which
    // the last two checks read.
    SavedRect s = c.saved;
    const Rect r = ButtonImagePopupCreateRect(s);
    EXPECT_EQ(r.left, c.want.x);
    EXPECT_EQ(r.top, c.want.y);
    EXPECT_EQ(r.width, 350);
    EXPECT_EQ(r.height, 250);
    EXPECT_EQ(s.x, c.want.x);
    EXPECT_EQ(s.y, c.want.y);
  }
  // An unset colour gives black. Red goes into the lowest byte and blue into the third, and each
  // part is cut to eight bits: 257 becomes 1, which gives 0x030201.
  EXPECT_EQ(ButtonImageCaptionColour({-1, 0, 0}), 0u);
  EXPECT_EQ(ButtonImageCaptionColour({255, 0, 0}), 0xFFu);
  EXPECT_EQ(ButtonImageCaptionColour({256 + 1, 2, 3}), 0x030201u);
}

TEST(DrawPictureFileInWindow, StretchesOntoTheButtonLessTen) {
  kvtest::TempDir dir;
  const std::string path = dir.path() + "wide.jpg";
  // Ten times as wide as high, so a picture fitted with its proportions kept could not fill the 70
  // x 50 icon.
  QImage image(200, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG"));
  QPushButton button("7");
  button.resize(80, 60);
  EXPECT_EQ(DrawPictureFileInWindow(&button, path, ""), 1);
  // The button's 80 x 60 less ten on each axis.
  EXPECT_EQ(button.iconSize(), QSize(70, 50));
  EXPECT_EQ(button.text(), "");
  const QImage shown = button.icon().pixmap(QSize(70, 50)).toImage();
  // QIcon may hand out a smaller pixmap than asked for but does not enlarge one, so this size
  // shows that the picture itself was stretched.
  EXPECT_EQ(shown.size(), QSize(70, 50));
  EXPECT_GT(QColor(shown.pixel(35, 25)).red(), 200);
  // With a caption drawn over it.
  EXPECT_EQ(DrawPictureFileInWindow(&button, path, "Caption"), 1);
  // Nothing readable, or no button: 0 and the button as it was.
  kvtest::WriteFile(dir.path() + "broken.jpg", "not a picture");
  // A fresh button, so that its number and missing icon show the failed calls changed nothing.
  QPushButton other("9");
  other.resize(80, 60);
  EXPECT_EQ(DrawPictureFileInWindow(&other, dir.path() + "broken.jpg", ""), 0);
  EXPECT_EQ(DrawPictureFileInWindow(&other, dir.path() + "missing.jpg", ""), 0);
  EXPECT_EQ(other.text(), "9");
  EXPECT_TRUE(other.icon().isNull());
  // A visible picture needs a button to hold it: a plain widget is refused even though the file is
  // readable.
  QWidget plain;
  EXPECT_EQ(DrawPictureFileInWindow(&plain, path, ""), 0);
}

// The input window with three named types over a data folder of its own.
class ButtonPicturesTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The globals are saved before anything is changed. The window, the popup and the picture
    // commands all work on them, so TearDown can only restore what was copied here.
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    data_ = DataPath;
    pictures_ = ImagingOptions.buttonPictureNumbers;
    popupRect_ = ImagingOptions.distressButtonImageWindowRect;
    shown_ = CameraShown;
    paths_ = CameraImagePath;
    for (std::string& n : DistressTypeNames) n.clear();
    DistressTypeRules = DistressRuleTable{};
    // Only buttons 1, 2 and 50 are allowed and named. Any other, such as button 5 in the dialog
    // test, counts as empty.
    for (int t : {0, 1, 49}) DistressTypeRules.PavementAllowed[size_t(t)] = {1, 1, 1, 1, 1};
    DistressTypeNames[0] = "Alligator";
    DistressTypeNames[1] = "Pothole";
    DistressTypeNames[49] = "Patch";
    DataPath = dir_.path();
    ImagingOptions.buttonPictureNumbers = {};
    ImagingOptions.distressButtonImageWindowRect = {400, 300, 400, 50};
    RoadSectionCount = 0;
    CameraShown = {};
    CameraImagePath = {};
    ButtonImageComment = {"", ""};
    ButtonImageTextColor = {-1, 0, 0};
    ButtonImageTarget = 0;
    ButtonImageFile.clear();
    // Button 1 holds pictures 1, 2 and 4.
    for (int p : {1, 2, 4}) WritePicture(Folder(0) + std::to_string(p) + ".jpg", QColor(50 * p, 100, 20));
    // The window comes last, once names, rules, data folder and pictures are in place. If a fatal
    // check fails here, gtest skips the test body but still runs TearDown.
    ASSERT_EQ(CreateDistressInputWindow(), 0);
    ASSERT_NE(DistressInputWindow, nullptr);
  }
  void TearDown() override {
    CloseDistressInputDialog();
    // Closing the popup stores its position in ImagingOptions, so the windows are closed first and
    // the saved options restored after that; the other way round, the test's position would
    // remain.
    CloseButtonImagePopup();
    Pump();
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    DataPath = data_;
    ImagingOptions.buttonPictureNumbers = pictures_;
    ImagingOptions.distressButtonImageWindowRect = popupRect_;
    CameraShown = shown_;
    CameraImagePath = paths_;
    ButtonImageTextColor = {-1, 0, 0};
    ButtonImageComment = {"", ""};
    ScriptedTest::TearDown();
  }
  // Takes the zero-based button index, while the folder names count from one: index 0 gives
  // "Button1/" and index 49 "Button50/".
  std::string Folder(int index) const {
    return dir_.path() + "Distress_Buttons_Images/Button" + std::to_string(index + 1) + "/";
  }
  // The comment dialog's answers: the two lines, then OK.
  static void AnswerComments(const std::string& line1, const std::string& line2) {
    // An empty argument sends nothing, so the field keeps the text the dialog opened with. It does
    // not clear a line that already has one.
    if (!line1.empty()) script::Push("SET 2359 " + line1);
    if (!line2.empty()) script::Push("SET 2360 " + line2);
    script::Push("PRESS 1");
  }
  kvtest::TempDir dir_;
  std::array<std::string, 50> names_;
  DistressRuleTable rules_;
  std::string data_;
  std::array<int32_t, 50> pictures_{};
  SavedRect popupRect_{};
  std::array<int32_t, 8> shown_{};
  std::array<std::string, 7> paths_;
};

TEST_F(ButtonPicturesTest, AChosenFileIsStoredAtTheLowestFreeNumberAndShown) {
  const std::string source = dir_.path() + "example.jpg";
  WritePicture(source, QColor(0, 0, 250));
  // The button dialog: button 1, the chosen file; then its comments.
  script::Push("SET 2357 1");
  // The answers are used up in the order they are pushed: the button dialog with its OK, then the
  // file dialog, then the comments.
  script::Push("CHECK 2365 1");
  script::Push("PRESS 1");
  script::Push("FILE " + source);
  AnswerComments("three word line", "");
  EXPECT_EQ(ProgramButtonImageCommand(), 0);
  EXPECT_TRUE(script::Messages().empty());
  // Pictures 1, 2 and 4 exist, so the gap at 3 is filled before 5 is used.
  ASSERT_TRUE(std::filesystem::exists(Folder(0) + "3.jpg"));
  // The bytes are equal, so the file is copied as it is and not decoded and saved again.
  EXPECT_EQ(kvtest::ReadFile(Folder(0) + "3.jpg"), kvtest::ReadFile(source));
  EXPECT_EQ(kvtest::ReadFile(Folder(0) + "3.txt"), "three*word*line\r\n*\r\n-1 0 0");
  // Sources 1 to 7 are the cameras, 8 is the zoom crop and 9 a chosen file.
  EXPECT_EQ(ButtonImageSource, 9);
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[0], 3);
  EXPECT_EQ(CurrentDistressButton, 0);
  // Shown on the button and in the popup under it, with the type's name
  // and the comments read back with their blanks.
  EXPECT_TRUE(DistressInputWindow->HasButtonPicture(kPictureButton + 0));
  ASSERT_NE(ButtonImagePopup, nullptr);
  EXPECT_NE(ButtonImagePopupPath.find("/Button1/3.jpg"), std::string::npos);
  EXPECT_EQ(DistressButtonPicturePath, "");
  EXPECT_EQ(DistressButtonLabel, "Alligator");
  EXPECT_EQ(ButtonImageComment[0], "three word line");
  // The second comment was left empty, but the popup shows what was read back from the file, where
  // "*" stands for one blank.
  EXPECT_EQ(ButtonImageComment[1], " ");
  QWidget* popup = ButtonImagePopup;
  EXPECT_EQ(popup->objectName(), "ButtonJpgWClass");
  EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(popup->size(), QSize(350, 250));
  Rect button, window;
  ASSERT_TRUE(DistressButtonScreenRects(0, button, window));
  EXPECT_EQ(popup->y(), button.top + button.height);
  EXPECT_EQ(popup->x(), ButtonImagePopupLeft(WindowRectOf(popup), button, window));
  // Only for looking at the popup: with the variable set, a picture of it is saved into that
  // folder. No check depends on it.
  if (const char* shots = std::getenv("KORVANE_DIALOG_SHOTS")) {
    QDir().mkpath(shots);
    popup->grab().save(QString(shots) + "/ButtonJpgWClass.png");
  }
  // A click anywhere closes it and keeps its rectangle.
  const QPoint at = popup->pos();
  popup->close();
  EXPECT_EQ(ButtonImagePopup, nullptr);
  EXPECT_EQ(ButtonImagePopupPath, "");
  EXPECT_EQ(ImagingOptions.distressButtonImageWindowRect.x, at.x());
  EXPECT_EQ(ImagingOptions.distressButtonImageWindowRect.y, at.y());
  Pump();
}

TEST_F(ButtonPicturesTest, CameraAndZoomCropSources) {
  // Camera 2's picture on show.
  CameraShown[1] = 1;
  CameraImagePath[1] = dir_.path() + "camera2.jpg";
  WritePicture(CameraImagePath[1], QColor(10, 200, 10));
  ButtonImageSource = 2;
  ButtonImageTextColor = {0, 128, 255};
  AnswerComments("Camera", "two");
  EXPECT_EQ(ProgramButtonImage(1), 0);
  EXPECT_EQ(kvtest::ReadFile(Folder(1) + "1.jpg"), kvtest::ReadFile(CameraImagePath[1]));
  EXPECT_EQ(kvtest::ReadFile(Folder(1) + "1.txt"), "Camera\r\ntwo\r\n0 128 255");
  // Button 2 had no folder yet; it is made on the way and the numbering starts at 1.
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[1], 1);
  // The zoom crop, into a tree whose folder names differ in case.
  std::filesystem::rename(dir_.path() + "Distress_Buttons_Images", dir_.path() + "distress_buttons_images");
  // The zoom crop is taken from temp.jpg in the data folder.
  WritePicture(dir_.path() + "temp.jpg", QColor(90, 90, 90));
  ButtonImageSource = 8;
  AnswerComments("Zoomed", "");
  EXPECT_EQ(ProgramButtonImage(1), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "distress_buttons_images/Button2/2.jpg"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "Distress_Buttons_Images"));
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[1], 2);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(ButtonPicturesTest, CutDeletesThePictureAndItsTextWhateverItsCase) {
  kvtest::WriteFile(Folder(0) + "4.TXT", "Four\r\n*\r\n1 2 3");
  // The stored number decides which picture the press shows, and showing it also loads its
  // comments and colour, here from a text file with an upper-case ending.
  ImagingOptions.buttonPictureNumbers[0] = 4;
  DistressInputWindow->Press(kPictureButton + 0);  // shows 4 again
  ASSERT_NE(ButtonImagePopupPath.find("/4.jpg"), std::string::npos);
  EXPECT_EQ(ButtonImageComment[0], "Four");
  // The inner parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(ButtonImageTextColor, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(CutButtonImage(), 0);
  EXPECT_FALSE(std::filesystem::exists(Folder(0) + "4.jpg"));
  EXPECT_FALSE(std::filesystem::exists(Folder(0) + "4.TXT"));
  // On to the next remaining picture.
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[0], 1);
  EXPECT_NE(ButtonImagePopupPath.find("/1.jpg"), std::string::npos);
  // Cutting the rest leaves the numbered button and no popup.
  EXPECT_EQ(CutButtonImage(), 0);
  EXPECT_EQ(CutButtonImage(), 0);
  EXPECT_EQ(ButtonImagePopup, nullptr);
  EXPECT_EQ(ButtonImagePopupPath, "");
  EXPECT_EQ(DistressInputWindow->GetText(kPictureButton + 0), "1");
  EXPECT_EQ(CurrentDistressButton, -1);
  EXPECT_TRUE(script::Messages().empty());
  Pump();
}

TEST_F(ButtonPicturesTest, ChangeRewritesTheTextAndShowsTheSamePicture) {
  kvtest::WriteFile(Folder(0) + "2.txt", "Old\r\nline\r\n-1 0 0");
  ImagingOptions.buttonPictureNumbers[0] = 2;
  DistressInputWindow->Press(kPictureButton + 0);
  ASSERT_NE(ButtonImagePopupPath.find("/2.jpg"), std::string::npos);
  // The dialog opens on the comments on show.
  script::Push("SET 2360 second line");
  // Opens the colour chooser from within the comment dialog; the next line answers the chooser and
  // the one after it presses OK in the dialog.
  script::Push("PRESS 2361");
  script::Push("COLOR 0 0 200");
  script::Push("PRESS 1");
  EXPECT_EQ(ChangeButtonImageComment(), 0);
  // "Old" was not typed again: it survives because the dialog starts from the comments loaded by
  // the press.
  EXPECT_EQ(kvtest::ReadFile(Folder(0) + "2.txt"), "Old\r\nsecond*line\r\n0 0 200");
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[0], 2);
  EXPECT_NE(ButtonImagePopupPath.find("/2.jpg"), std::string::npos);
  EXPECT_EQ(ButtonImageComment[1], "second line");
  // Cancelled: the file stays.
  script::Push("SET 2359 ignored");
  script::Push("PRESS 2");
  EXPECT_EQ(ChangeButtonImageComment(), 0);
  EXPECT_EQ(kvtest::ReadFile(Folder(0) + "2.txt"), "Old\r\nsecond*line\r\n0 0 200");
  // A cancelled colour chooser leaves black, not unset.
  script::Push("PRESS 2361");
  script::Push("COLOR CANCEL");
  script::Push("PRESS 1");
  EXPECT_EQ(ChangeButtonImageComment(), 0);
  // The file held 0 0 200 before, so a cancelled chooser neither keeps the earlier colour nor
  // writes the unset mark of -1.
  EXPECT_EQ(kvtest::ReadFile(Folder(0) + "2.txt"), "Old\r\nsecond*line\r\n0 0 0");
  EXPECT_TRUE(script::Messages().empty());
  Pump();
}

TEST_F(ButtonPicturesTest, TheButtonDialogRefusesBadNumbersAndUnnamedButtons) {
  CurrentDistressButton = 1;
  // A refused number leaves the dialog open, so the next pair of lines goes to the same dialog
  // until Cancel ends it. 0 and 51 lie just outside 1 to 50; 5 is in range but has no name.
  script::Push("SET 2357 0");
  script::Push("PRESS 1");
  script::Push("SET 2357 51");
  script::Push("PRESS 1");
  script::Push("SET 2357 5");
  script::Push("PRESS 1");
  script::Push("PRESS 2");
  EXPECT_EQ(ProgramButtonImageCommand(), 0);
  ASSERT_EQ(script::Messages().size(), 3u);
  EXPECT_EQ(script::Messages()[0], "|ERROR: Invalid button number 0");
  EXPECT_EQ(script::Messages()[1], "|ERROR: Invalid button number 51");
  EXPECT_EQ(script::Messages()[2], "|ERROR: Button 5 empty . Program it first");
  EXPECT_EQ(ButtonImageDialogCancelled, 1);
  EXPECT_EQ(ButtonImageSource, 0);
  // It opened on the current button; the last box checked wins.
  script::ClearMessages();
  script::Push("CHECK 2359 1");
  script::Push("CHECK 2356 1");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, DistressButtonImageSaveTemplate(), DistressButtonImageSaveDlgProc);
  // No number was typed, so the target is the current button, index 1, which the dialog would show
  // as 2.
  EXPECT_EQ(ButtonImageTarget, 1);
  EXPECT_EQ(ButtonImageSource, 8);
  // The chosen-file box with the file dialog cancelled ends without a message.
  script::Push("CHECK 2365 1");
  script::Push("PRESS 1");
  // FILE without a path answers the file dialog with Cancel.
  script::Push("FILE");
  EXPECT_EQ(ProgramButtonImageCommand(), 0);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(ButtonImageDialogCancelled, 1);
  // Set back by hand, since neither SetUp nor TearDown assigns it.
  CurrentDistressButton = -1;
}

TEST_F(ButtonPicturesTest, EveryRefusedSourceStoresNothing) {
  struct Case {
    int source;
    bool cameraShown;
    std::string message;
  } cases[] = {
      {3, false, "Error. Image 3 not being displayed. Try again"},
      {7, false, "Error. Image 7 not being displayed. Try again"},
      {1, true, "Error. Image 1 not found."},
      {8, false, "Error. Image not found. Zoom and try again"},
      {9, false, "Error. Ivalid File. Try Again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The popup is on show before.
    ImagingOptions.buttonPictureNumbers[0] = 1;
    ButtonImageReshow = 1;
    DistressInputWindow->Press(kPictureButton + 0);
    // The popup has to be open here, or finding it gone afterwards would not show that the refusal
    // closed it.
    ASSERT_NE(ButtonImagePopup, nullptr);
    script::ClearMessages();
    CameraShown = {};
    // Only the camera cases may use the source as an index; the flag keeps 8 and 9 away from the
    // array.
    if (c.cameraShown) CameraShown[size_t(c.source - 1)] = 1;
    // No such file exists, which makes camera 1 fail although it counts as shown.
    CameraImagePath[0] = dir_.path() + "gone.jpg";
    ButtonImageFile.clear();
    ButtonImageSource = c.source;
    AnswerComments("x", "");
    EXPECT_EQ(ProgramButtonImage(0), 0);
    ASSERT_EQ(script::Messages().size(), 1u);
    EXPECT_EQ(script::Messages()[0], "|" + c.message);
        EXPECT_EQ(ButtonImagePopup, nullptr);
    EXPECT_EQ(ButtonImageReshow, 1);
    // 3 is the lowest free number of button 1, so a picture stored by mistake would appear there.
    EXPECT_FALSE(std::filesystem::exists(Folder(0) + "3.jpg"));
    EXPECT_EQ(ImagingOptions.buttonPictureNumbers[0], 1);
    Pump();
  }
  // No source chosen: the comments are asked for, nothing is stored.
  script::ClearMessages();
  ButtonImageSource = 0;
  script::Push("PRESS 1");
  EXPECT_EQ(ProgramButtonImage(0), 0);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(Folder(0) + "3.jpg"));
  // A cancelled comment dialog stores nothing either.
  ButtonImageSource = 9;
  // The source is readable this time, so the cancelled dialog alone is what stops the storing.
  ButtonImageFile = Folder(0) + "1.jpg";
  script::Push("PRESS 2");
  EXPECT_EQ(ProgramButtonImage(0), 0);
  EXPECT_FALSE(std::filesystem::exists(Folder(0) + "3.jpg"));
}

TEST_F(ButtonPicturesTest, AFullButtonAndNothingOnShow) {
  std::filesystem::create_directories(Folder(49));
  // The numbers run from 1 to 99. The files need not be real pictures, because a button counts as
  // full by the names in its folder.
  for (int p = 1; p <= 99; ++p) kvtest::WriteFile(Folder(49) + std::to_string(p) + ".jpg", "x");
  ButtonImageSource = 9;
  // A valid source, so that the full folder is the only reason to refuse.
  ButtonImageFile = Folder(0) + "1.jpg";
  AnswerComments("x", "");
  EXPECT_EQ(ProgramButtonImage(49), 0);
  // Nothing to cut or change while no picture is on show.
  ButtonImagePopupPath.clear();
  EXPECT_EQ(CutButtonImage(), 0);
  EXPECT_EQ(ChangeButtonImageComment(), 0);
  ASSERT_EQ(script::Messages().size(), 3u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Button Memory Full. ");
  EXPECT_EQ(script::Messages()[1], "|ERROR. Nothing to Cut");
  EXPECT_EQ(script::Messages()[2], "|ERROR. Nothing to Change");
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[49], 0);
}

TEST_F(ButtonPicturesTest, AFailedCopyOrTextIsSaidAndLeavesNothing) {
  // The button's folder cannot be made: a file holds its name.
  std::filesystem::create_directories(dir_.path() + "Distress_Buttons_Images");
  // The path without its last slash names a plain file where the folder should be, so the folder
  // cannot be created.
  kvtest::WriteFile(Folder(1).substr(0, Folder(1).size() - 1), "in the way");
  ButtonImageSource = 9;
  ButtonImageFile = Folder(0) + "1.jpg";
  AnswerComments("x", "");
  EXPECT_EQ(ProgramButtonImage(1), 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  // Only the path is looked for, which leaves the rest of the wording free.
  EXPECT_NE(script::Messages()[0].find("Button2/1.jpg"), std::string::npos) << script::Messages()[0];
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[1], 0);
  // The text file cannot be written: the copied picture goes again.
  script::ClearMessages();
  // A folder named 3.txt cannot be opened as a file. It does not make number 3 count as taken
  // either, since only 3.jpg would.
  std::filesystem::create_directories(Folder(0) + "3.txt");
  // Differs from the 0 of SetUp, so the check below can tell an untouched number from a reset one.
  ImagingOptions.buttonPictureNumbers[0] = 2;
  AnswerComments("x", "");
  EXPECT_EQ(ProgramButtonImage(0), 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("Button1/3.txt"), std::string::npos) << script::Messages()[0];
  EXPECT_FALSE(std::filesystem::exists(Folder(0) + "3.jpg"));
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[0], 2);
  // A source that cannot be read.
  script::ClearMessages();
  // The folder 3.txt is still in the way, yet the message names the source: the picture is copied
  // first, and a failed copy ends the storing before the text is written.
  ButtonImageFile = dir_.path() + "nowhere.jpg";
  AnswerComments("x", "");
  EXPECT_EQ(ProgramButtonImage(0), 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("nowhere.jpg"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Folder(0) + "3.jpg"));
}

}  // namespace

TEST(ButtonPictureOpen, TheDialogOffersJpgBmpGifAndAllFiles) {
  const FileDialogRequest r = ButtonPictureOpenRequest();
  EXPECT_EQ(r.title, "Open");
  // Qt takes the filters as one string parted by double semicolons, with the patterns in the last
  // parentheses of each. "*.jp*g" covers both .jpg and .jpeg.
  EXPECT_EQ(FileDialogFilterText(r),
            "JPG files (*.jpg/jpeg) (*.jp*g);;BMP files (*.bmp) (*.bmp);;GIF files (*.gif) (*.gif);;"
            "All Files (*.*) (*.*)");
  EXPECT_EQ(r.defaultExtension, "jpg");
  EXPECT_TRUE(r.mustExist);
  EXPECT_FALSE(r.save);
}
