// The sign input panel, the item entry dialog and record creation, the
// attribute value lists with their editor and pickers, the items' button
// pictures and the started items line, driven by control ids.
#include "app/main_window.h"
#include "imaging/image_lib.h"
#include "imaging/services.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "signs/button_pictures.h"
#include "signs/config.h"
#include "signs/input_panel.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "signs/settings.h"
#include "signs/value_lists.h"
#include "test_util.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QAbstractButton>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Radians in one degree. The dialog's fields and the items' start points hold degrees, while
// records hold radians, so expected record coordinates are multiplied by this.
constexpr double kSignsInputRad = 0.017453292519943295;

// Shared fixture. The code under test keeps its state in globals, so each test starts from cleared
// items, value lists and counters, with set 12 and image 1050 current and the three program paths
// aimed at a temporary folder. Windows are driven by control id; answers to message boxes and
// modal dialogs are queued with script::Push before the call that opens them.
class SignsInputTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The paths are kept before they are redirected below, so that TearDown can hand the process
    // back as it was found.
    savedData_ = DataPath;
    savedSet_ = SetPath;
    savedProgram_ = ProgramFolder;
    DataPath = SetPath = ProgramFolder = dir_.path();
    for (SignItem& it : SignItemTable) it = SignItem{};
    for (auto& list : SignAttributeLists) list = {};
    SignButtonPictureNumbers.fill(0);
    SignItemPage = 0;
    SignCount = 0;
    SignsDirty = 0;
    SignSetupChanged = 0;
    CurrentSet = 12;
    // Both image variables start equal. Tests that need to tell the image on show from the end
    // point's image move SkipPositionImage alone, and the record's end image follows it.
    CurrentImage = SkipPositionImage = 1050;
    RoadSectionCount = 0;
    // With no distance table a length cannot be taken from images; tests that check a length call
    // Distances() first.
    ImageDistanceCount = 0;
    ClickedPointLocation = {};
    ImageMeasuredLengths = {};
    savedShown_ = CameraShown;
    // Only the first camera slot is on show by default. Tests on storing pictures and on the
    // started items line set their own pattern.
    CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
    ButtonPictureSource = {};
  }
  // Windows go first, while the tables and paths they use still hold the test's values; only then
  // are the globals cleared and the saved values restored.
  void TearDown() override {
    CloseSignsEditDialog();
    if (SignsInputPanel) {
      // A panel closed with this flag set asks whether to save, and no answer is queued here, so
      // the flag is cleared first.
      SignSetupChanged = 0;
      CloseSignsInputPanel();
    }
    if (SignsWindowHandleNow()) {
      SignsDirty = 0;
      CloseSignsWindow();
    }
    Pump();
    SignCount = 0;
    SignsDirty = 0;
    ImageDistanceCount = 0;
    for (SignItem& it : SignItemTable) it = SignItem{};
    CameraShown = savedShown_;
    DataPath = savedData_;
    SetPath = savedSet_;
    ProgramFolder = savedProgram_;
    ScriptedTest::TearDown();
  }
  // Fills a slot of the item table and returns a reference to it, so later changes reach the
  // program directly. k counts from 0 while captions and messages count from 1: Item(24, ...)
  // appears as 25. kind is 'Y' for a long item and 'N' for a point item; fields not named here
  // keep their values.
  static SignItem& Item(int k, const char* name, char kind) {
    SignItem& it = SignItemTable[size_t(k)];
    it.ItemName = name;
    it.ItemLong = kind;
    return it;
  }
  // A long item started in set 12 at startImage (milepoint 1.1 at 41.4,
  // -89.3).
  static SignItem& StartedLong(int k, const char* name, int32_t startImage) {
    // ItemStartPointImage is left at 0, so a test that needs the start point's own image sets it
    // after this call.
    SignItem& it = Item(k, name, 'Y');
    it.ItemStarted = 1;
    it.ItemStartSet = 12;
    it.ItemStartImage = startImage;
    it.ItemStartMilepoint = 1.1;
    it.ItemStartLatitude = 41.4;
    it.ItemStartLongitude = -89.3;
    return it;
  }
  // The item entry dialog for item k, its end point filled in.
  static Dialog& Entry(int k) {
    // The item must be chosen before the dialog opens, because the dialog fills its fields from
    // CurrentSignItem. The texts set afterwards replace what it filled in.
    CurrentSignItem = k;
    OpenSignsEditDialog();
    Dialog& d = *SignsEditDialog;
    d.SetText(2677, "1.250");
    d.SetText(2678, "+41.5000000");
    d.SetText(2679, "-89.2500000");
    // The end point's image, 1100, differs on purpose from the current image 1050, so a record
    // shows which of the two went into which field.
    d.SetText(2681, TimeCodeOf(1100));
    return d;
  }
  // Two images 100 feet apart.
  static void Distances() {
    // Pairs of image number and distance in inches: 1200 inches are 100 feet. Image 1050, halfway
    // between the two, lies at 600 inches.
    ImageDistanceTable[0] = {1000, 0};
    ImageDistanceTable[1] = {1100, 1200};
    ImageDistanceCount = 2;
  }
  static std::vector<std::string> Messages() { return script::Messages(); }
  // Compares the whole message, with nothing ahead of the bar, so wording, spacing and punctuation
  // must match the program's text exactly.
  static bool Said(const std::string& text) {
    for (const std::string& m : script::Messages())
      if (m == "|" + text) return true;
    return false;
  }
  // Folder names count from 1, so item 4 writes into Button5. The content is plain text that names
  // its number, which lets a test tell files apart but cannot be drawn as a picture.
  void WritePicture(int item, int n) {
    const std::string folder = dir_.path() + "Signs_Buttons_Images/Button" + std::to_string(item + 1) + "/";
    std::filesystem::create_directories(folder);
    kvtest::WriteFile(folder + std::to_string(n) + ".jpg", "picture " + std::to_string(n));
  }
  bool PictureThere(const std::string& name) { return std::filesystem::exists(dir_.path() + name); }
  kvtest::TempDir dir_;
  std::string savedData_, savedSet_, savedProgram_;
  std::array<int32_t, 8> savedShown_{};
};

// --- The panel.

TEST_F(SignsInputTest, ItemCaptionsAndPageLabels) {
  Item(4, "Stop", 'N');
  SignItem& rail = Item(24, "Guard Rail", 'Y');
  rail.ItemStarted = 1;
  SignItem& unnamed = SignItemTable[30];
  unnamed.ItemLong = 'y';
  unnamed.ItemStarted = 1;
  struct Case {
    int item;
    const char* caption;
  } cases[] = {{3, "4"}, {4, "5-Stop"}, {24, "S 25-Guard Rail"}, {30, "S-"}};
  // The number is the index plus one, followed by the name if there is one. A started long item
  // gets the S in front, and a lower case 'y' counts as long. A started item without a name shows
  // S- and no number.
  for (const Case& c : cases) EXPECT_EQ(SignItemButtonCaption(c.item), c.caption) << c.item;
  // Pages count from 0 and hold 50 items: page 2 begins at 2 * 50 + 1 = 101. The 1000 items make
  // 20 pages, so stepping back from 0 gives 19 and stepping on from 19 gives 0.
  EXPECT_EQ(SignPageLabel(0), "Page 1 (  1- 50)");
  EXPECT_EQ(SignPageLabel(2), "Page 3 (101-150)");
  EXPECT_EQ(PreviousSignPage(0), 19);
  EXPECT_EQ(NextSignPage(19), 0);
  // Picture button 7 (second row, third column) of a panel 800 by 600.
  const Rect r = SignPictureButtonPlace(7, 800, 600);
  // Buttons run along the rows, five to a row: 7 = 1 * 5 + 2, which is row index 1 and column
  // index 2.
  EXPECT_EQ(r.left, 317);
  EXPECT_EQ(r.top, 66);
  EXPECT_EQ(r.width, 157);
  EXPECT_EQ(r.height, 39);
}

TEST_F(SignsInputTest, ThePanelPagesAroundAndShowsStartedItems) {
  // Index 102 is the third item of the third page, so its button there is control 1078 + 2 = 1080.
  SignItem& rail = Item(102, "Guard Rail", 'Y');
  rail.ItemStarted = 1;
  ASSERT_EQ(OpenSignsInputPanel(), 0);
  ASSERT_NE(SignsInputPanel, nullptr);
  EXPECT_EQ(SignsInputPanelOpen, 1);
  EXPECT_NE(SignsWindowHandleNow(), nullptr);  // the signs database window opens with it
  Dialog& p = *SignsInputPanel;
  EXPECT_EQ(p.GetText(1131), "Page 1 (  1- 50)");
  // The picture buttons take 50 ids from 10500 on, one for each item of a page. The ids stay the
  // same on every page; only the items behind them change.
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(p.HasControl(10500 + i)) << i;
  // 1129 steps back and 1130 steps on. From page 0 the first press wraps to 19, the next wraps
  // back to 0, and two more reach page index 2.
  p.Press(1129);
  EXPECT_EQ(SignItemPage, 19);
  EXPECT_EQ(p.GetText(1131), "Page 20 (951-1000)");
  EXPECT_EQ(p.GetText(1078), "951");
  p.Press(1130);
  EXPECT_EQ(SignItemPage, 0);
  p.Press(1130);
  p.Press(1130);
  EXPECT_EQ(p.GetText(1131), "Page 3 (101-150)");
  EXPECT_EQ(p.GetText(1080), "S 103-Guard Rail");
  // An item's button opens the entry dialog for that item.
  p.Press(1080);
  EXPECT_EQ(CurrentSignItem, 102);
  ASSERT_NE(SignsEditDialog, nullptr);
  EXPECT_EQ(SignsEditDialog->GetText(1134), "Name for item 103 ");
  EXPECT_EQ(SignsEditDialog->GetText(1133), "Guard Rail");
  EXPECT_EQ(SignsEditDialog->GetText(1139), "Y");
}

TEST_F(SignsInputTest, ClosingWithAnUnsavedSetupAsksAndCancelKeepsThePanel) {
  OpenSignsInputPanel();
  SignSetupChanged = 1;
  script::Push("PRESS 2");  // Cancel
  // A return of 1 means the panel stayed open, 0 that it closed. A caller has to check it before
  // treating the panel as gone.
  EXPECT_EQ(CloseSignsInputPanel(), 1);
  EXPECT_NE(SignsInputPanel, nullptr);
  script::Push("PRESS 7");  // No
  // The panel is moved while it still exists; closing it is what copies the position into
  // SignOptions.
  SignsInputPanel->Move(120, 90);
  EXPECT_EQ(CloseSignsInputPanel(), 0);
  EXPECT_EQ(SignsInputPanel, nullptr);
  EXPECT_EQ(SignsInputPanelOpen, 0);
  EXPECT_EQ(SignOptions.signInputPanelPos.x, 120);
  EXPECT_EQ(SignOptions.signInputPanelPos.y, 90);
}

// --- The item entry dialog.

TEST_F(SignsInputTest, MeasuresAndTheClickedPointAreCopiedIn) {
  Item(0, "Stop", 'N');
  Dialog& d = Entry(0);
  // Index 1 supplies fields 1257 and 1259, index 0 supplies 1261. The two values differ so that a
  // swapped index would show.
  ImageMeasuredLengths = {3.25, 2.5};
  ClickedPointLocation.distanceLastTwo = 12.34;
  d.Press(1254);
  d.Press(1256);
  d.Press(1258);
  d.Press(1260);
  EXPECT_EQ(d.GetText(1255), "12.3");
  EXPECT_EQ(d.GetText(1257), "2.5");
  EXPECT_EQ(d.GetText(1259), "2.5");
  // 3.25 is exact in binary, so a formatter that rounds ties to even would give 3.2. The expected
  // 3.3 needs a half rounded up.
  EXPECT_EQ(d.GetText(1261), "3.3");
  // No point clicked: the end is refused with a caution.
  d.Press(2684);
  EXPECT_TRUE(Said("CAUTION: No location has been entered on Roadway Image !"));
  // The point clicked on image 1050, 30 feet ahead: the van passes it at
  // 1090, but the end is the image on show where it was clicked.
  ClickedPointLocation.last = {41.25, -89.5, 30.0, 1090, 2.345};
  ClickedPointLocation.clickImage = 1050;
  d.Press(2684);
  EXPECT_EQ(d.GetText(2677), "2.345");
  // Coordinates are written with a sign and seven decimals, padded on the left to 12 characters,
  // hence the leading blank.
  EXPECT_EQ(d.GetText(2678), " +41.2500000");
  EXPECT_EQ(d.GetText(2679), " -89.5000000");
  EXPECT_EQ(d.GetText(2681), TimeCodeOf(1050));
}

TEST_F(SignsInputTest, TakingTheStartStartsTheLongItem) {
  Item(24, "Guard Rail", 'Y');
  // The panel is opened as well because starting and cancelling must change the caption of the
  // item's button at once.
  OpenSignsInputPanel();
  Dialog& d = Entry(24);
  ClickedPointLocation.last = {41.5, -89.25, 20.0, 1070, 1.5};
  ClickedPointLocation.clickImage = 1050;
  d.Press(2683);
  // A reference into the table, not a copy, so the checks below see each change the dialog makes.
  const SignItem& it = SignItemTable[24];
  EXPECT_EQ(it.ItemStarted, 1);
  EXPECT_EQ(it.ItemStartSet, 12);
  EXPECT_EQ(it.ItemStartImage, 1050);
  // The start point's image is the one on show where the point was clicked.
  EXPECT_EQ(it.ItemStartPointImage, 1050);
  EXPECT_EQ(d.GetText(2680), TimeCodeOf(1050));
  EXPECT_DOUBLE_EQ(it.ItemStartMilepoint, 1.5);
  EXPECT_EQ(d.GetText(2674), "1.500");
  EXPECT_EQ(SignsInputPanel->GetText(1078 + 24), "S 25-Guard Rail");
  // Taking it again asks first; No keeps the start.
  ClickedPointLocation.clickImage = 1060;
  // The clicked image is now 1060, so a start that was retaken in spite of the No would change the
  // 1050 checked below.
  script::Push("ANSWER NO");
  d.Press(2683);
  EXPECT_EQ(it.ItemStartPointImage, 1050);
  // Cancel start returns the item to idle and closes the dialog.
  d.Press(2682);
  EXPECT_EQ(it.ItemStarted, 0);
  EXPECT_EQ(it.ItemStartSet, 0);
  EXPECT_EQ(SignsInputPanel->GetText(1078 + 24), "25-Guard Rail");
  EXPECT_EQ(SignsEditDialog, nullptr);
}

TEST_F(SignsInputTest, ProgramStoresTheItemAndMarksTheSetupChanged) {
  // The kind is 0, neither 'Y' nor 'N'; the dialog shows it as N. The item also carries a start,
  // which programming must drop, and curve images, which it must keep.
  SignItem& it = Item(7, "", 0);
  it.ItemStarted = 1;
  it.ItemStartSet = 3;
  it.ItemCurveImages = {5, 6, 7};
  Dialog& d = Entry(7);
  EXPECT_EQ(d.GetText(1139), "N");
  d.SetText(1133, "Barrier");
  d.SetText(1138, "CB-J");
  d.SetText(1139, "y");
  d.SetText(1140, "-5");
  // Storing normalizes what was typed: the y becomes 'Y' and the negative cost -5 becomes 0. The
  // start is cleared, as the item has just been redefined.
  d.Press(1214);
  EXPECT_EQ(it.ItemName, "Barrier");
  EXPECT_EQ(it.ItemCode, "CB-J");
  EXPECT_EQ(it.ItemLong, 'Y');
  EXPECT_EQ(it.ItemCost, 0);
  EXPECT_EQ(it.ItemStarted, 0);
  EXPECT_EQ(it.ItemStartSet, 0);
  EXPECT_EQ(it.ItemCurveImages, (std::array<int32_t, 3>{5, 6, 7}));  // kept
  EXPECT_EQ(SignSetupChanged, 1);
  EXPECT_EQ(SignsEditDialog, nullptr);
}

TEST_F(SignsInputTest, AddRefusesWhatCannotBeRecorded) {
  Item(0, "Stop", 'N');
  // Not started, its start fields typed in.
  SignItem& fence = Item(1, "Fence", 'Y');
  // With a complete start location in place, the refusal of this item can only come from
  // ItemStarted being 0.
  fence.ItemStartMilepoint = 2.0;
  fence.ItemStartLatitude = 41.0;
  fence.ItemStartLongitude = -89.0;
  SignItem& rail = StartedLong(2, "Guard Rail", 1000);
  struct Case {
    int item;
    const char* field;  // a field typed after the end point, with its text
    const char* text;
    int32_t set;
    const char* message;
    // Whether the dialog is still there after the refusal: a missing item or a bad end location
    // leaves it open, while a wrong set, a missing start or a bad heading closes it.
    bool staysOpen;
  } cases[] = {
      {4, nullptr, nullptr, 12, "ERROR. Button 5 has not been programmed", true},
      {0, "2678", "0", 12, "ERROR. Invalid End MP or LAT/LON data", true},
      {2, nullptr, nullptr, 13, "ERROR. Item Must End in same started set number 12", false},
      {1, nullptr, nullptr, 12, "ERROR. Must Start Item Fence First", false},
      {0, "1263", "180.5", 12, "ERROR. Invalid Heading Value 180.5. (-180 to 180) ", false},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    CurrentSet = c.set;
    Dialog& d = Entry(c.item);
    // Cases without a field keep the end point that Entry typed in. The test for null is needed
    // because std::stoi must not be given a null text.
    if (c.field) d.SetText(std::stoi(c.field), c.text);
    d.Press(1);
    // Comparing the whole list also proves that a refusal gives exactly one message, not a second
    // one from a later check.
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("|") + c.message}) << c.message;
    EXPECT_EQ(SignCount, 0) << c.message;
    EXPECT_EQ(SignsEditDialog != nullptr, c.staysOpen) << c.message;
  }
  // A long item with a start of 0 is refused as well, the dialog open.
  script::ClearMessages();
  CurrentSet = 12;
  // No road section exists in this test, so there is nothing to work the missing milepoint out
  // from. The test of an earlier run below shows the case where there is one.
  rail.ItemStartMilepoint = 0;
  Dialog& d = Entry(2);
  d.Press(1);
  EXPECT_TRUE(Said("ERROR. Invalid Start MP or LAT/LON data"));
  EXPECT_EQ(SignCount, 0);
  EXPECT_EQ(rail.ItemStarted, 1);
}

TEST_F(SignsInputTest, AddRecordsAPointItemAndEndsALongOne) {
  Distances();
  // An item's defaults are indexes into these lists, not values: index 2 of the height list is
  // "24", which the dialog shows in field 1173.
  SignAttributeLists[kAttrHeight] = {"12", "18", "24"};
  SignItem& stop = Item(0, "Stop", 'N');
  stop.ItemCode = "R1-1";
  stop.ItemLegend = "STOP";
  stop.ItemComments = "new";
  stop.ItemDefaults[kAttrFgnColor] = 1;
  stop.ItemDefaults[kAttrOther6] = 4;
  stop.ItemDefaults[kAttrHeight] = 2;
  // The first and last of the three go into the record as start and end of the curve sight. They
  // belong to one record only, so ADD sets them back to 0.
  stop.ItemCurveImages = {990, 995, 1001};
  // A point item, its sign measured 2.5 ft high on the picture.
  Dialog& d = Entry(0);
  EXPECT_EQ(d.GetText(1173), "24");
  // The measures are typed in feet and recorded in inches: 2.5 gives 30, 7.0 gives 84 and 10.0
  // gives 120.
  d.SetText(1257, "2.5");
  d.SetText(1259, "7.0");
  d.SetText(1255, "10.0");
  // Field 2681 supplies the point's own image, 1000. For a point item it fills both Image3 and
  // Image4, while StartImage and EndImage take the image on show, 1050.
  d.SetText(2681, TimeCodeOf(1000));
  d.Press(1);
  ASSERT_EQ(SignCount, 1);
  const SignRecord& p = SignTable[0];
  EXPECT_EQ(p.Number, 0);
  EXPECT_EQ(TextOf(p.Name), "Stop");
  EXPECT_EQ(TextOf(p.Code), "R1-1");
  EXPECT_EQ(TextOf(p.Legend), "STOP");
  EXPECT_EQ(TextOf(p.Comments), "new");
  // Colour and Other6 are recorded as list indexes, unlike the height, which is recorded as a
  // size.
  EXPECT_EQ(p.FgnColor, 1);
  EXPECT_EQ(p.Other6, 4);
  EXPECT_EQ(p.Set, 12);
  EXPECT_EQ(p.StartImage, 1050);
  EXPECT_EQ(p.EndImage, 1050);
  EXPECT_EQ(p.Image3, 1000);
  EXPECT_EQ(p.Image4, 1000);
  EXPECT_EQ(p.Length, 0);
  EXPECT_EQ(p.SignHeight, 30);
  // The measured sign height wins over the list's 24 here. The next record has none and keeps 24.
  EXPECT_EQ(p.Height, 30);
  EXPECT_EQ(p.PostHeight, 84);
  EXPECT_EQ(p.EdgeDist, 120);
  EXPECT_FLOAT_EQ(p.PostSTart, 1.25f);
  EXPECT_FLOAT_EQ(p.PostEnd, 1.25f);
  EXPECT_DOUBLE_EQ(p.LatitudeStart, 41.5 * kSignsInputRad);
  EXPECT_DOUBLE_EQ(p.LongitudeEnd, -89.25 * kSignsInputRad);
  EXPECT_EQ(p.StaCurveSightImg, 990);
  EXPECT_EQ(p.EndCurveSightImg, 1001);
  EXPECT_EQ(stop.ItemCurveImages, (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(SignsDirty, 1);
  EXPECT_EQ(SignsEditDialog, nullptr);
  // A sign field of 0 leaves the height of the height field.
  Entry(0).Press(1);
  EXPECT_EQ(SignTable[1].Height, 24);
  EXPECT_EQ(SignTable[1].SignHeight, 0);
  // A long item ended 100 feet after its start point.
  SignItem& rail = StartedLong(24, "Guard Rail", 1040);
  // Four different images keep the sources apart: the start was taken while 1040 was on show for a
  // point at 1000, and the end while 1110 is on show for a point at 1100.
  rail.ItemStartPointImage = 1000;
  SkipPositionImage = 1110;
  Dialog& l = Entry(24);
  EXPECT_EQ(l.GetText(2674), "1.100");
  l.Press(1);
  ASSERT_EQ(SignCount, 3);
  const SignRecord& r = SignTable[2];
  EXPECT_EQ(r.StartImage, 1040);
  EXPECT_EQ(r.EndImage, 1110);
  EXPECT_EQ(r.Image3, 1000);
  EXPECT_EQ(r.Image4, 1100);
  // The length is taken between the two points' images, 1000 and 1100, so it is 1200 - 0 inches.
  // The images on show, 1040 and 1110, play no part in it.
  EXPECT_EQ(r.Length, 1200);
  EXPECT_FLOAT_EQ(r.PostSTart, 1.1f);
  EXPECT_FLOAT_EQ(r.PostEnd, 1.25f);
  EXPECT_DOUBLE_EQ(r.LatitudeStart, 41.4 * kSignsInputRad);
  EXPECT_DOUBLE_EQ(r.LatitudeEnd, 41.5 * kSignsInputRad);
  // Once the record is written the item is idle again and can be started anew.
  EXPECT_EQ(rail.ItemStarted, 0);
  EXPECT_EQ(rail.ItemStartSet, 0);
  EXPECT_EQ(rail.ItemStartImage, 0);
}

// A long item started in an earlier run: its start milepoint was kept in
// memory only and reads 0, which ADD refuses. It is the milepoint of its
// start point's image in the road section that holds it, shown and stored.
TEST_F(SignsInputTest, ALongItemStartedInAnEarlierRunCanBeEnded) {
  Distances();
  RoadSectionRecord& road = RoadSectionTable[0];
  road = RoadSectionRecord{};
  road.Set = 12;
  road.StartImage = 1000;
  road.EndImage = 1100;
  // The posts run from 3.0 to 3.5 over the half mile set in Len, which is 2640 feet in inches.
  road.FRfPost = road.FDiPost = 3.0f;
  road.TRfPost = road.TDiPost = 3.5f;
  road.Len = 2640 * 12;
  road.DD = 'I';
  RoadSectionCount = 1;
  SignItem& rail = StartedLong(24, "Guard Rail", 1040);
  rail.ItemStartMilepoint = 0;
  rail.ItemStartPointImage = 1050;
  // The start point's image 1050 is halfway between 1000 and 1100 in the distance table, so at 600
  // inches. The call takes miles: 600 / 12 / 5280 is about 0.0095. It leaves its answer in
  // SetLookupResults.
  ComputeMilepointAtDistance(600.0 / 12 / 5280, 0, 0);  // image 1050 lies 50 feet in
  // ReferencePostMode decides which of the two milepoints applies, so the expected value is chosen
  // by the mode in force rather than fixed here.
  const double expected = ReferencePostMode == 1 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
  // 0 is the very value that ADD refuses as missing, so an expected value of 0 would make the
  // checks below meaningless.
  ASSERT_NE(expected, 0.0);
  SkipPositionImage = 1090;
  FoundRecord = -1;
  Dialog& l = Entry(24);
  EXPECT_EQ(l.GetText(2674), Format("%.3lf", expected));
  l.Press(1);
  EXPECT_FALSE(Said("ERROR. Invalid Start MP or LAT/LON data"));
  ASSERT_EQ(SignCount, 1);
  EXPECT_FLOAT_EQ(SignTable[0].PostSTart, float(expected));
  EXPECT_EQ(rail.ItemStarted, 0);
  // Kept from an earlier run with its start image alone: the dialog shows
  // that image, and the record takes it as its start point's image.
  SignItem& fence = StartedLong(30, "Fence", 1040);
  fence.ItemStartMilepoint = 0;
  // With 0 here the program falls back on ItemStartImage, so 1040 serves both as StartImage and as
  // Image3.
  fence.ItemStartPointImage = 0;
  Dialog& f = Entry(30);
  EXPECT_EQ(f.GetText(2680), TimeCodeOf(1040));
  f.Press(1);
  ASSERT_EQ(SignCount, 2);
  EXPECT_EQ(SignTable[1].StartImage, 1040);
  EXPECT_EQ(SignTable[1].Image3, 1040);
  EXPECT_EQ(SignTable[1].Image4, 1100);
  // TearDown does not clear the road sections, so the test removes its own.
  road = RoadSectionRecord{};
  RoadSectionCount = 0;
}

TEST_F(SignsInputTest, ANewRecordTakesNothingFromWhatItsSlotHeld) {
  Item(0, "Stop", 'N');
  // SignCount is 0, so ADD writes into this slot. A slot past the count may still hold an earlier
  // record, and the fields the dialog does not supply must come out empty rather than inherited.
  SignRecord& old = SignTable[0];
  old = SignRecord{};
  old.Mode = 3;
  old.ID = 1200007;
  old.PrevID = 1200006;
  old.Cost = 75;
  old.Barcode = 9;
  SetTextMember(old.Road, "SR 7");
  SetTextMember(old.MUTCD, "R1-1");
  old.RaDate = {1, 2, 3};
  Entry(0).Press(1);
  ASSERT_EQ(SignCount, 1);
  const SignRecord& r = SignTable[0];
  EXPECT_EQ(r.Mode, 0);
  EXPECT_EQ(r.ID, 0);
  EXPECT_EQ(r.PrevID, 0);
  EXPECT_EQ(r.Cost, 0);
  EXPECT_EQ(r.Barcode, 0);
  EXPECT_EQ(TextOf(r.Road), "");
  EXPECT_EQ(TextOf(r.MUTCD), "");
  EXPECT_EQ(r.RaDate, (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(SignsInputTest, AFullTableAddsNothingAndKeepsTheStart) {
  SignItem& rail = StartedLong(24, "Guard Rail", 1040);
  SignCount = kSignInputLimit;
  // The table has room for at least one record beyond the input limit. That slot carries a marker
  // number, so a write past the limit would be noticed.
  SignRecord& beyond = SignTable[size_t(kSignInputLimit)];
  beyond = SignRecord{};
  beyond.Number = 4321;
  Entry(24).Press(1);
  EXPECT_TRUE(Said("Sign Memory Full"));
  EXPECT_EQ(SignCount, kSignInputLimit);
  EXPECT_EQ(beyond.Number, 4321);  // nothing written past the table
  EXPECT_EQ(TextOf(beyond.Name), "");
  EXPECT_EQ(rail.ItemStarted, 1);  // it can be ended once there is room
  EXPECT_EQ(rail.ItemStartImage, 1040);
  // With one slot free the same item is ended without being started again, which works only
  // because the refused attempt left its start untouched.
  SignCount = kSignInputLimit - 1;
  Entry(24).Press(1);
  EXPECT_EQ(SignCount, kSignInputLimit);
  EXPECT_EQ(SignTable[size_t(kSignInputLimit - 1)].StartImage, 1040);
  EXPECT_EQ(rail.ItemStarted, 0);
  SignCount = 0;
}

TEST_F(SignsInputTest, TheSurveyDateComesFromTheRoadSectionInYearsSince1970) {
  struct Case {
    int year, century, byte;
  } cases[] = {{9, 20, 39}, {26, 20, 56}, {95, 19, 25}, {70, 0, 0}, {9, 0, 39}, {60, 19, 0}};
  // The byte is the full year less 1970: 2009 gives 39 and 1995 gives 25. With century 0 the year
  // decides, 70 being 1970 and 9 being 2009. A year before 1970, such as 1960, gives 0 instead of
  // wrapping round.
  for (const Case& c : cases) {
    const std::array<uint8_t, 3> d = SignSurveyDate(6, 14, c.year, c.century);
    EXPECT_EQ(d[0], 6);
    EXPECT_EQ(d[1], 14);
    EXPECT_EQ(d[2], c.byte) << c.year << " " << c.century;
  }
  // Through ADD: the road section holding the record's start image.
  RoadSectionCount = 1;
  RoadSectionRecord& road = RoadSectionTable[0];
  road = RoadSectionRecord{};
  road.Set = 12;
  road.StartImage = 1000;
  road.EndImage = 2000;
  road.SurveyMonth = 5;
  road.SurveyDay = 21;
  road.SurveyYear = 9;
  // The century is kept apart from the two-digit year, in the section's flags. 20 and 9 make 2009,
  // so the date byte is 39.
  road.Flags[kCenturyFlag] = 20;
  Item(0, "Stop", 'N');
  Entry(0).Press(1);
  ASSERT_EQ(SignCount, 1);
  EXPECT_EQ(SignTable[0].SurveyDate, (std::array<uint8_t, 3>{5, 21, 39}));
  RoadSectionCount = 0;
}

// --- The value lists.

TEST_F(SignsInputTest, TheValueListEditorAddsAndDeletes) {
  SignValueList list = {"Red", "White", "Blue"};
  // Deleting moves the later names up, so the list has no gap. That matters because pickers stop
  // at the first empty name.
  DeleteSignValue(list, 0);
  EXPECT_EQ(SignValueCount(list), 2);
  EXPECT_EQ(list[0], "White");
  EXPECT_EQ(list[1], "Blue");
  EXPECT_EQ(SignValueNextFree(list), 2);
  SignValueList full;
  // Fills each slot, v1 to v20, so that the next add finds no free place.
  for (int i = 0; i < kSignValues; ++i) full[size_t(i)] = "v" + std::to_string(i + 1);
  AddSignValue(full, "Brown and Grey");
  EXPECT_EQ(full[19], "Brown an");  // the twentieth replaced, 8 characters
  EXPECT_EQ(full[18], "v19");
  // Through the attributes dialog: Material's list edited in the editor.
  SignAttributeLists[kAttrMaterial] = {"Alum", "Steel", "Wood"};
  OpenSignsAttributesDialog();
  ASSERT_NE(SignsAttributesDialog, nullptr);
  EXPECT_EQ(SignsAttributesDialog->GetText(1151), "Material");
  EXPECT_EQ(SignsAttributesDialog->GetText(1148), "Width");
  // The steps are queued before the press on 1151 that opens the editor. Row 0, Alum, is deleted,
  // which moves Steel and Wood up; Plastic then goes into the first free place, index 2.
  script::Push("SELECT 1141 0");
  script::Push("PRESS 1144");
  script::Push("SET 1142 Plastic");
  script::Push("PRESS 1143");
  script::Push("PRESS 1145");
  SignsAttributesDialog->Press(1151);
  EXPECT_EQ(SignAttributeLists[kAttrMaterial][0], "Steel");
  EXPECT_EQ(SignAttributeLists[kAttrMaterial][1], "Wood");
  EXPECT_EQ(SignAttributeLists[kAttrMaterial][2], "Plastic");
  EXPECT_EQ(SignAttributeLists[kAttrMaterial][3], "");
  // Opening the dialog this way and editing a list both leave the flag alone.
  EXPECT_EQ(SignSetupChanged, 0);
  SignsAttributesDialog->CloseBox();
  EXPECT_EQ(SignsAttributesOpen, 0);
}

TEST_F(SignsInputTest, PickersListUpToTheFirstEmptyNameAndTheCloseBoxPicksNothing) {
  SignValueWorkList = {"Red", "White", "", "Blue"};
  // Opened without a modal loop, so that its list can be counted directly; it therefore has to be
  // destroyed by hand.
  Dialog* picker = CreateModelessDialog(nullptr, SignsPickerTemplate(kPickValue), SignsValuePickerDlgProc);
  ASSERT_NE(picker, nullptr);
  // Blue stands behind the empty name and is not offered, which gives 2 entries rather than 3.
  EXPECT_EQ(picker->ListCount(1172), 2);
  DestroyDialog(picker);
  // The item entry dialog's List buttons.
  SignAttributeLists[kAttrBckColor] = {"Red", "White", "", "Blue"};
  SignItem& stop = Item(0, "Stop", 'N');
  // 0 is a real choice, the first name, so a cancelled picker has to report -1 to be told apart
  // from it.
  stop.ItemDefaults[kAttrBckColor] = 0;
  Dialog& d = Entry(0);
  EXPECT_EQ(d.GetText(1166), "Red");
  script::Push("CLOSE");
  d.Press(1167);
  EXPECT_EQ(SignPickerState.picked, -1);
  EXPECT_EQ(stop.ItemDefaults[kAttrBckColor], 0);
  EXPECT_EQ(d.GetText(1166), "Red");
  // Selecting a row is enough to finish the picker; no button press is queued. The index goes
  // straight into the item's defaults, without the item being programmed again.
  script::Push("SELECT 1172 1");
  d.Press(1167);
  EXPECT_EQ(stop.ItemDefaults[kAttrBckColor], 1);
  EXPECT_EQ(d.GetText(1166), "White");
  // The Width list fills the width field with the name picked.
  SignAttributeLists[kAttrWidth] = {"24", "30", "36"};
  script::Push("SELECT 1172 2");
  d.Press(2615);
  EXPECT_EQ(d.GetText(1170), "36");
  EXPECT_EQ(stop.ItemDefaults[kAttrWidth], 2);
  // An empty list opens no picker.
  d.Press(1176);
}

// --- The button pictures.

TEST_F(SignsInputTest, ThePanelShowsTheFirstPictureFoundAndRemembersIt) {
  Item(2, "Yield", 'N');
  Item(3, "No picture", 'N');
  // A real picture for the panel to draw.
  const std::string folder = dir_.path() + "signs_buttons_images/button3/";
  // The folder is in lower case while other tests use Signs_Buttons_Images/Button3. The picture
  // must be found either way, also on a file system that tells the cases apart.
  std::filesystem::create_directories(folder);
  Bitmap b;
  b.pixels = QImage(40, 30, QImage::Format_RGB32);
  b.pixels.fill(Qt::red);
  b.width = 40;
  b.height = 30;
  b.bitsPerPixel = 24;
  ASSERT_EQ(ImgSaveFile(folder + "3.jpg", b, 16), kImgSuccess);
  // Numbers 1 and 2 are not there, so the search goes on to 3 and keeps it in
  // SignButtonPictureNumbers. An item without pictures gives 0.
  EXPECT_EQ(SignButtonPictureNumber(2), 3);
  EXPECT_EQ(SignButtonPictureNumbers[2], 3);
  EXPECT_EQ(SignButtonPictureNumber(3), 0);
  OpenSignsInputPanel();
  Dialog& p = *SignsInputPanel;
  EXPECT_FALSE(p.ControlWindow(10502)->isHidden());
  // Item 3 has a name but no picture. Its picture button is hidden just like that of an unnamed
  // item.
  EXPECT_TRUE(p.ControlWindow(10503)->isHidden());
  EXPECT_TRUE(p.ControlWindow(10504)->isHidden());  // no name
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(p.ControlWindow(10502))->icon().isNull());
  // The picture button opens the entry dialog as the item button does.
  p.Press(10502);
  EXPECT_EQ(CurrentSignItem, 2);
  // The number 3 was remembered earlier, so this checks that showing the pictures again does not
  // trust a remembered number whose file has gone.
  std::filesystem::remove(folder + "3.jpg");
  ShowSignButtonPictures();
  EXPECT_TRUE(p.ControlWindow(10502)->isHidden());
}

// A picture button carries its item's caption: drawn over the picture and
// as the button's name, started or not.
TEST_F(SignsInputTest, APictureButtonCarriesItsItemsCaption) {
  Item(2, "Guard Rail", 'Y');
  SignItemTable[2].ItemStarted = 1;
  SignItemTable[2].ItemStartSet = 1;
  SignItemTable[2].ItemStartImage = 2400;
  const std::string folder = dir_.path() + "Signs_Buttons_Images/Button3/";
  std::filesystem::create_directories(folder);
  Bitmap b;
  b.pixels = QImage(80, 40, QImage::Format_RGB32);
  b.pixels.fill(Qt::red);
  b.width = 80;
  b.height = 40;
  b.bitsPerPixel = 24;
  ASSERT_EQ(ImgSaveFile(folder + "1.jpg", b, 16), kImgSuccess);
  OpenSignsInputPanel();
  Dialog& p = *SignsInputPanel;
  // Kept as a pointer for the rest of the test: the later caption change has to reach this same
  // button, not a new one.
  auto* button = qobject_cast<QAbstractButton*>(p.ControlWindow(10502));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isHidden());
  EXPECT_EQ(p.GetText(1080), "S 3-Guard Rail");
  EXPECT_EQ(button->accessibleName().toStdString(), "S 3-Guard Rail");
  EXPECT_EQ(button->toolTip().toStdString(), "S 3-Guard Rail");
  // The caption is drawn: the picture's top-left corner is no longer all red.
  const QImage drawn = button->icon().pixmap(button->iconSize()).toImage();
  ASSERT_FALSE(drawn.isNull());
  int other = 0;
  // Looks at the top-left 40 by 12 pixels at most, bounded by the picture's size in case it was
  // scaled smaller.
  for (int y = 0; y < std::min(12, drawn.height()); ++y)
    for (int x = 0; x < std::min(40, drawn.width()); ++x) {
      const QColor c = drawn.pixelColor(x, y);
      // Counts pixels that are clearly not red. The limits leave room for the slight colour shifts
      // of JPEG, so the plain picture alone does not count.
      other += c.red() < 200 || c.green() > 80 || c.blue() > 80;
    }
  EXPECT_GT(other, 20);
  // The start cancelled: the caption follows.
  CurrentSignItem = 2;
  OpenSignsEditDialog();
  ASSERT_NE(SignsEditDialog, nullptr);
  // Cancelling the start must refresh the picture button's name as well as the item button's text,
  // though both belong to another window.
  SignsEditDialog->Press(2682);
  EXPECT_EQ(p.GetText(1080), "3-Guard Rail");
  EXPECT_EQ(button->accessibleName().toStdString(), "3-Guard Rail");
}

TEST_F(SignsInputTest, StoringTakesTheFirstFreeNumberAndDeleteFreesPictureOne) {
  Item(4, "Stop Ahead", 'N');
  // Pictures 1 and 2 exist, so the first store goes to 3. After picture 1 is deleted the next
  // store fills 1 again, although 2 and 3 are still there: the lowest free number is taken, not
  // the one after the highest.
  WritePicture(4, 1);
  WritePicture(4, 2);
  const std::string source = dir_.path() + "chosen.jpg";
  kvtest::WriteFile(source, "chosen picture");
  // Source 9 stands for a file chosen by name, so the path in file is what gets copied.
  ButtonPictureSource.source = 9;
  ButtonPictureSource.file = source;
  StoreSignButtonPicture(4);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Signs_Buttons_Images/Button5/3.jpg"), "chosen picture");
  DeleteSignButtonPicture(4);
  EXPECT_FALSE(PictureThere("Signs_Buttons_Images/Button5/1.jpg"));
  StoreSignButtonPicture(4);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Signs_Buttons_Images/Button5/1.jpg"), "chosen picture");
  EXPECT_TRUE(Messages().empty());
  // A new item's folder is made; source 0 stores nothing.
  Item(9, "Deer", 'N');
  StoreSignButtonPicture(9);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Signs_Buttons_Images/Button10/1.jpg"), "chosen picture");
  ButtonPictureSource.source = 0;
  StoreSignButtonPicture(9);
  EXPECT_FALSE(PictureThere("Signs_Buttons_Images/Button10/2.jpg"));
}

TEST_F(SignsInputTest, StoringIsRefusedForAMissingSourceOrAFullFolder) {
  Item(0, "Stop", 'N');
  struct Case {
    int source;
    const char* message;
  } cases[] = {
      {2, "Error. Image 2 not being displayed. Try again"},
      {8, "Error. Image not found. Zoom and try again"},
  };
  // With no camera on show, each source must be refused with its own message before anything is
  // written.
  CameraShown = {0, 0, 0, 0, 0, 0, 0, 0};
  ButtonPictureSource.source = 1;
  StoreSignButtonPicture(0);
  EXPECT_TRUE(Said("Error. Image 1 not open. Try again"));
  for (const Case& c : cases) {
    script::ClearMessages();
    ButtonPictureSource.source = c.source;
    StoreSignButtonPicture(0);
    EXPECT_TRUE(Said(c.message)) << c.source;
  }
  script::ClearMessages();
  ButtonPictureSource.source = 9;
  // Source 9 with no file name is refused too, by the message that follows.
  ButtonPictureSource.file.clear();
  StoreSignButtonPicture(0);
  EXPECT_TRUE(Said("Error. Ivalid File. Try Again"));
  // Camera 1 on show whose picture file is gone.
  CameraShown[0] = 1;
  // The camera counts as shown, so the check on display passes and the missing file itself is what
  // gets reported.
  CameraImagePath[0] = dir_.path() + "gone.jpg";
  script::ClearMessages();
  ButtonPictureSource.source = 1;
  StoreSignButtonPicture(0);
  EXPECT_TRUE(Said("Error. Image 1 not found."));
  // All 99 pictures there.
  for (int n = 1; n <= 99; ++n) WritePicture(0, n);
  kvtest::WriteFile(dir_.path() + "chosen.jpg", "x");
  ButtonPictureSource.source = 9;
  ButtonPictureSource.file = dir_.path() + "chosen.jpg";
  script::ClearMessages();
  StoreSignButtonPicture(0);
  EXPECT_TRUE(Said("ERROR. Folder " + dir_.path() + "Signs_Buttons_Images/Button1 full. "));
  // A full folder must not cost an existing picture: the first one still has its old content.
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Signs_Buttons_Images/Button1/1.jpg"), "picture 1");
}

TEST_F(SignsInputTest, ThePictureDialogChecksTheButtonNumber) {
  // The last slot of the table, button 1000, which is the highest number the dialog accepts.
  Item(999, "Last", 'N');
  CurrentSignItem = 41;
  // Each refused number brings up a message that needs its own ANSWER OK, after which the dialog
  // is still open for the next try. 0 and 1001 lie just outside the range, 12 is in range but has
  // no name, and 1000 is accepted.
  for (const char* line : {"SET 2626 0", "PRESS 1", "ANSWER OK", "SET 2626 1001", "PRESS 1", "ANSWER OK",
                           "SET 2626 12", "PRESS 1", "ANSWER OK", "SET 2626 1000", "CHECK 2623 1", "PRESS 1"})
    script::Push(line);
  EXPECT_EQ(RunModalDialog(nullptr, SignButtonImageSaveTemplate(), SignButtonImageSaveDlgProc), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"|ERROR: Invalid button number 0",
                                                  "|ERROR: Invalid button number 1001",
                                                  "|ERROR: Button 12 empty . Program it first"}));
  // The dialog takes the number counted from 1 and hands on the index, so 1000 becomes 999. The
  // checked control 2623 gives source 7.
  EXPECT_EQ(ButtonPictureSource.item, 999);
  EXPECT_EQ(ButtonPictureSource.source, 7);
  EXPECT_EQ(ButtonPictureSource.cancelled, 0);
  // The next opening shows the current item and checks the source used.
  script::Push("PRESS 2");
  EXPECT_EQ(RunModalDialog(nullptr, SignButtonImageSaveTemplate(), SignButtonImageSaveDlgProc), 2);
  EXPECT_EQ(ButtonPictureSource.cancelled, 1);
  // Cancelling sets the source to 0, the value for which StoreSignButtonPicture stores nothing, so
  // a caller that goes on to store does no harm.
  EXPECT_EQ(ButtonPictureSource.source, 0);
}

// --- The started items.

TEST_F(SignsInputTest, StartedItemsAreListedThreeToALine) {
  const int items[] = {3, 10, 24, 700};
  for (int k : items) {
    // One item has a lower case 'y' and must be listed like the others.
    SignItem& it = Item(k, "Rail", k == 10 ? 'y' : 'Y');
    it.ItemStarted = 1;
    it.ItemStartImage = 1800 + k;
  }
  Item(30, "Point", 'N').ItemStarted = 1;  // a point item is never started
  CameraShown = {0, 0, 0, 0, 1, 0, 0, 0};
  const std::vector<StartedItemLine> lines = StartedItemLines();
  // Four long items at three to a line need two lines, placed 25 apart. The started point item
  // adds none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].y, 1);
  EXPECT_EQ(lines[1].y, 26);
  // The time codes run at 30 images a second: item 3 started at 1803, which is 60 seconds and 3
  // images, 00:01:00:03. Item 700 started at 2500, which is 83 seconds and 10 images, 00:01:23:10.
  EXPECT_EQ(lines[0].text, "STARTED: 4-Rail (00:01:00:03)   11-Rail (00:01:00:10)   25-Rail (00:01:00:24)   ");
  EXPECT_EQ(lines[1].text, "STARTED: 701-Rail (00:01:23:10)   ");
  // The items are still started; only the cameras on show have changed, and with this slot alone
  // there is nothing to draw.
  CameraShown = {0, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_TRUE(StartedItemLines().empty());
}

// --- The main window's commands.

TEST_F(SignsInputTest, TheMainWindowCommandsOpenThePanelAndTheAttributes) {
  Item(0, "Stop", 'N');
  // With no sign configuration present, command 40010 empties the items once the panel is open.
  // Before that it must refuse and leave Stop in place.
  SignConfigPresent = 0;
  MainWindowCommand(40010);
  EXPECT_TRUE(Said("ERROR. Signs Input Window not open"));
  EXPECT_EQ(SignItemTable[0].ItemName, "Stop");
  MainWindowCommand(40009);
  ASSERT_NE(SignsInputPanel, nullptr);
  // The pointer is kept so that the second 40009 can be shown to reuse the open panel rather than
  // build another.
  Dialog* panel = SignsInputPanel;
  MainWindowCommand(40009);
  EXPECT_EQ(SignsInputPanel, panel);  // one panel
  EXPECT_EQ(panel->GetText(1078), "1-Stop");
  MainWindowCommand(40010);
  // The command clears the table and the open panel's captions together; the button falls back to
  // its bare number.
  EXPECT_EQ(SignItemTable[0].ItemName, "");
  EXPECT_EQ(panel->GetText(1078), "1");
  MainWindowCommand(40011);
  ASSERT_NE(SignsAttributesDialog, nullptr);
  EXPECT_EQ(SignsAttributesOpen, 1);
  // The flag is read after both 40010 and 40011 have run, so this check does not tell which of
  // them set it.
  EXPECT_EQ(SignSetupChanged, 1);
  SignsAttributesDialog->CloseBox();
  EXPECT_EQ(SignsAttributesOpen, 0);
}

}  // namespace
