// The distress input window: the lane zone of a dragged width, the rules of
// its type buttons and samples, and the window itself driven by control id.
#include "distress/distress_list.h"
#include "distress/input_window.h"
#include "distress/lane_zone.h"
#include "distress/picture_buttons.h"
#include "distress/recorder.h"
#include "distress/settings.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "imaging/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "tables/services.h"
#include "test_util.h"
#include "viewer/settings.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <utility>

using namespace kv;

namespace {

TEST(DistressLaneZone, FifthsOfTheStrip) {
  struct Case {
    int a, b;
    int zone;
  } cases[] = {
      {30, 70, 0},    // narrow: by its left end, 30 < 50
      {60, 100, 1},   // 50 <= 60 < 200
      {460, 500, 4},  // 460 >= 450
      {200, 240, 2},
      {300, 340, 3},
      {80, 230, 1},   // straddles 100: 20 against 130
      {30, 170, 1},   // 70 against 70: a tie goes right
      {20, 170, 0},   // 80 against 70
      {150, 300, 2},  // straddles 200: 50 against 100
      {410, 500, 3},  // narrow: 410 < 450
      {0, 301, 2},    // more than three fifths
      {199, 500, 2},
      {50, 300, 1},   // 2d < w <= 3d from the first fifth
      {150, 400, 2},
      {250, 500, 3},
      {-10, 20, 4},   // a narrow drag left of the strip goes by the last rule
  };
  for (const Case& c : cases) {
    CurrentLaneZone = -1;
    EXPECT_EQ(DistressLaneZone(c.a, c.b, 500), c.zone) << c.a << ".." << c.b;
    EXPECT_EQ(CurrentLaneZone, c.zone);
  }
}

TEST(DistressWidthStrip, ADragGivesWidthZoneAndBox) {
  const int32_t savedWidth = DraggedWidth;
  // Only the strip's rows start a drag.
  EXPECT_FALSE(WidthStripDown(100, 440));
  EXPECT_FALSE(WidthStripMove(200, 500, 12.0, 0));
  ASSERT_TRUE(WidthStripDown(80, 450));
  ASSERT_TRUE(WidthStripMove(230, 500, 12.0, 0));
  EXPECT_EQ(CurrentLaneZone, 1);
  EXPECT_EQ(DraggedLocation, "LWP");
  EXPECT_EQ(DraggedWidth, 43);  // 150 / 500 of 144 inches, truncated
  EXPECT_EQ(DistressInputFields.width, "3.6ft");
  EXPECT_EQ(WidthDragged, 1);
  EXPECT_DOUBLE_EQ(FeatureBox[0], 0.16);
  EXPECT_DOUBLE_EQ(FeatureBox[2], 0.46);
  EXPECT_DOUBLE_EQ(FeatureBox[1], 0.0);
  EXPECT_DOUBLE_EQ(FeatureBox[3], 1.0);
  // Leftwards: the box still rises; the left edge zone keeps its padding.
  ASSERT_TRUE(WidthStripMove(20, 500, 12.0, 1));
  EXPECT_EQ(DraggedLocation, "LE ");
  EXPECT_DOUBLE_EQ(FeatureBox[0], 0.04);
  EXPECT_DOUBLE_EQ(FeatureBox[2], 0.16);
  EXPECT_EQ(DistressInputFields.width, "0.4mt");  // 17 inches
  // Back to the start: the centre and no width.
  ASSERT_TRUE(WidthStripMove(80, 500, 12.0, 0));
  EXPECT_EQ(CurrentLaneZone, 2);
  EXPECT_EQ(DraggedWidth, 0);
  EXPECT_EQ(DistressInputFields.width, "0.0ft");
  EXPECT_TRUE(WidthStripUp());
  EXPECT_FALSE(WidthStripUp());
  DraggedWidth = savedWidth;
  WidthDragged = 0;
  FeatureBox = {0.0, 0.0, 1.0, 1.0};
}

TEST(DistressSampleRules, StopFieldAndStop) {
  EXPECT_EQ(StopFieldInches("100", 0), 1200);
  EXPECT_EQ(StopFieldInches("100.9", 0), 1200);  // the whole number
  EXPECT_EQ(StopFieldInches("30", 1), 1181);     // 30 / 0.304801 x 12, truncated
  EXPECT_EQ(StopFieldInches("", 0), 0);
  EXPECT_EQ(StopFieldText(1200, 0), "100.0");
  EXPECT_EQ(SampleLengthText(1206, 0), "100.5ft");
  EXPECT_EQ(SampleLengthText(1200, 1), "30.5mt");
  EXPECT_TRUE(StopPassed(1201, 1200));
  EXPECT_FALSE(StopPassed(1200, 1200));
  EXPECT_FALSE(StopPassed(5000, 0));  // no stop distance set: no stop
}

class DistressInputWindowTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    options_ = DistressOptions;
    for (std::string& n : DistressTypeNames) n.clear();
    DistressTypeRules = DistressRuleTable{};
    FeatureBoxDrawn = 0;  // no feature box drawn in a picture before
    DistressTypeNames[0] = "Alligator";
    DistressTypeRules.RequiresLength[0] = 'Y';
    DistressTypeRules.PavementAllowed[0] = {1, 1, 0, 0, 1};
    DistressTypeRules.SeverityAllowed[0] = {'Y', 'Y', 'Y', 'N'};
    DistressTypeRules.LocationAllowed[0] = {'Y', 'Y', 'Y', 'Y', 'Y'};
    DistressTypeNames[1] = "Pothole";
    DistressTypeRules.EndAtOnce[1] = 1;
    DistressTypeRules.PavementAllowed[1] = {1, 1, 1, 1, 1};
    DistressTypeNames[2] = "Joint Seal";
    DistressTypeRules.PavementAllowed[2] = {0, 0, 1, 0, 0};
    // Two records of set 1: asphalt, then concrete.
    RoadSectionCount = 2;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionTable[0].Set = 1;
    RoadSectionTable[0].StartImage = 100;
    RoadSectionTable[0].EndImage = 200;
    RoadSectionTable[0].LW = 12;
    RoadSectionTable[0].P = 'A';
    RoadSectionTable[1] = RoadSectionTable[0];
    RoadSectionTable[1].StartImage = 200;
    RoadSectionTable[1].EndImage = 300;
    RoadSectionTable[1].LW = 11;
    RoadSectionTable[1].P = 'C';
    CurrentRecord = TopRecord = 0;
    CurrentSet = 1;
    CurrentImage = 150;
    OperatorNumber = 7;
    DistressCount = 0;
    DistressCurrentSet = 1;
    FreeDistressSlots();
    CameraShown[6] = 0;  // no line scan
    SampleOn = 0;
    SampleStartImage = SampleSet = StopAtDistance = 0;
    StopReached = StopDisarmed = 0;
    DistressConfigChanged = 0;
    // The image-distance data: 12 inches an image.
    ImageDistanceCount = 0;
    ImageDistanceTable[size_t(ImageDistanceCount++)] = {100, 0};
    ImageDistanceTable[size_t(ImageDistanceCount++)] = {300, 2400};
  }
  void TearDown() override {
    FreeDistressSlots();
    DistressConfigChanged = 0;
    CloseDistressInputDialog();
    if (DistressWindowOpen == 1) {
      DistressChanged = 0;
      CloseDistressDatabaseWindow();
    }
    Pump();
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    DistressOptions = options_;
    DistressCount = 0;
    DistressChanged = 0;
    DistressCurrentSet = 0;
    RoadSectionCount = 0;
    RoadSectionTable[0] = RoadSectionTable[1] = RoadSectionRecord{};
    CurrentRecord = TopRecord = 0;
    CurrentSet = 0;
    CurrentImage = 0;
    OperatorNumber = 0;
    ImageDistanceCount = 0;
    SampleOn = 0;
    StopReached = 0;
    SampleTable.clear();
    SampleTableSet = 0;
    SamplesChanged = 0;
    RoadSectionsChanged = 0;  // a sample ended with the summary on changes the records
    ScriptedTest::TearDown();
  }
  Dialog& Open() {
    EXPECT_EQ(CreateDistressInputWindow(), 0);
    EXPECT_NE(DistressInputWindow, nullptr);
    EXPECT_EQ(DistressInputOpen, 1);
    return *DistressInputWindow;
  }
  std::array<std::string, 50> names_;
  DistressRuleTable rules_;
  DistressSettings options_;
};

TEST_F(DistressInputWindowTest, OpensWithTheOperatorAndTheTypesOfThePavement) {
  Dialog& dlg = Open();
  EXPECT_EQ(dlg.Name(), "ID_DISTR_INPUT");
  EXPECT_EQ(dlg.Caption(), "Distress Features Input. Operator Number:7 ");
  EXPECT_EQ(dlg.GetText(kInputTypeButton + 0), "Alligator");
  EXPECT_EQ(dlg.GetText(kInputTypeButton + 2), " ");  // concrete only
  EXPECT_EQ(dlg.GetText(kInputTypeButton + 6), "B7");
  EXPECT_EQ(dlg.GetText(kInputLaneField), "12ft");
  EXPECT_EQ(dlg.GetText(kInputLocationField), "CEN");
  EXPECT_EQ(dlg.GetText(kInputSeverityField), "1");
  EXPECT_EQ(dlg.GetText(kInputSealButton), "No");
  EXPECT_EQ(dlg.GetText(kInputStopButton), "Stop at (ft) ");
  EXPECT_EQ(dlg.GetText(kInputSampleButton), "Sample OFF");
  EXPECT_EQ(dlg.GetText(kInputSummaryButton), "SummaryON");
  EXPECT_EQ(PavementCode, 1);
  // The image moves into the concrete record: the next command relabels.
  CurrentImage = 250;
  RefreshDistressInputPosition();
  EXPECT_EQ(PavementRecheck, 1);
  EXPECT_EQ(dlg.GetText(kInputLaneField), "11ft");
  EXPECT_EQ(dlg.GetText(kInputTypeButton + 6), "B7");
  dlg.Press(kInputTypeButton + 6);  // an unnamed type starts nothing
  EXPECT_EQ(PavementRecheck, 0);
  EXPECT_EQ(PavementClass, 2);
  EXPECT_EQ(PavementCode, 3);
  EXPECT_EQ(dlg.GetText(kInputTypeButton + 6), "7");
  EXPECT_EQ(dlg.GetText(kInputTypeButton + 0), " ");
  EXPECT_EQ(dlg.GetText(kInputTypeButton + 2), "Joint Seal");
  EXPECT_EQ(FirstFreeDistressSlot(), 0);
}

TEST_F(DistressInputWindowTest, ATypeButtonOpensASlotThatItsButtonEnds) {
  ASSERT_EQ(OpenDistressDatabaseWindow(), 0);
  DistressWindowOpen = 1;
  Dialog& dlg = Open();
  dlg.Press(kInputSeverityMed);
  EXPECT_EQ(dlg.GetText(kInputSeverityField), "2");
  dlg.Press(kInputZoneButton + 3);
  EXPECT_EQ(dlg.GetText(kInputLocationField), "RWP");
  dlg.Press(kInputTypeButton + 0);
  EXPECT_EQ(dlg.GetText(kInputSlotButton + 0), "Alligator");
  const ActiveDistressSlot& slot = ActiveDistressSlots[0];
  EXPECT_EQ(slot.SlotType, 0);
  EXPECT_EQ(slot.OpenImage, 150);
  EXPECT_EQ(slot.StartedByButton, 1);
  EXPECT_EQ(slot.OpenSeverity, 1);
  EXPECT_EQ(DistressCount, 0);
  // A type not allowed on asphalt, and the same type again in the next slot.
  dlg.Press(kInputTypeButton + 2);
  EXPECT_EQ(OpenDistressSlotCount(), 1);
  dlg.Press(kInputTypeButton + 0);
  EXPECT_EQ(dlg.GetText(kInputSlotButton + 1), "Alligator");
  // A free slot's button records nothing.
  dlg.Press(kInputSlotButton + 5);
  EXPECT_EQ(DistressCount, 0);
  CurrentImage = 180;
  dlg.Press(kInputSlotButton + 0);
  ASSERT_EQ(DistressCount, 1);
  const DistressRecord& r = DistressTable[0];
  EXPECT_EQ(r.Type, 0);
  EXPECT_EQ(r.Severity, 1);
  EXPECT_EQ(r.Location, 3);
  EXPECT_EQ(r.StartImage, 150);
  EXPECT_EQ(r.EndImage, 180);
  EXPECT_EQ(r.Length, 360);
  EXPECT_EQ(r.Operator, 7);
  EXPECT_EQ(r.Pavement, 1);
  EXPECT_EQ(r.Set, 1);
  EXPECT_EQ(dlg.GetText(kInputSlotButton + 0), "");
  EXPECT_EQ(dlg.GetText(kInputSlotButton + 1), "Alligator");
  EXPECT_EQ(dlg.GetText(kInputSeverityField), "1");  // back to Low after the end
  EXPECT_EQ(DistressMarkedFrom, 0);
  EXPECT_EQ(DistressFirstShown, 0);
  EXPECT_EQ(DistressCellText(DistressTable[size_t(DistressFirstShown)], kColName, 9), "Alligator");
  // Repeat copies the marked record at the image on show.
  CurrentImage = 190;
  dlg.Press(kInputRepeatButton);
  ASSERT_EQ(DistressCount, 2);
  EXPECT_EQ(DistressTable[1].StartImage, 190);
  EXPECT_EQ(DistressTable[1].Type, 0);
}

TEST_F(DistressInputWindowTest, APointTypeIsRecordedAtOnce) {
  Dialog& dlg = Open();
  dlg.Press(kInputTypeButton + 1);
  ASSERT_EQ(DistressCount, 1);
  EXPECT_EQ(DistressTable[0].Type, 1);
  EXPECT_EQ(DistressTable[0].StartImage, 150);
  EXPECT_EQ(DistressTable[0].EndImage, 150);
  EXPECT_EQ(OpenDistressSlotCount(), 0);
  EXPECT_EQ(dlg.GetText(kInputSlotButton + 0), "");
}

TEST_F(DistressInputWindowTest, TypeButtonsRefuseWithoutAnImageOrARecord) {
  Dialog& dlg = Open();
  struct Case {
    int32_t image;
    std::string message;
  } cases[] = {
      {0, "|ERROR. Invalid Starting Image Number 00:00:00:00. Try Again"},
      {500, "|NO VALID ROAD SECTION IN DATABASE"},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    CurrentImage = c.image;
    dlg.Press(kInputTypeButton + 0);
    ASSERT_EQ(script::Messages().size(), 1u) << c.image;
    EXPECT_EQ(script::Messages()[0], c.message);
    EXPECT_EQ(OpenDistressSlotCount(), 0);
  }
  // Edit followed by a type button opens nothing yet and disarms.
  CurrentImage = 150;
  dlg.Press(kInputEditButton);
  EXPECT_EQ(EditArmed, 1);
  dlg.Press(kInputTypeButton + 0);
  EXPECT_EQ(EditArmed, 0);
  EXPECT_EQ(OpenDistressSlotCount(), 0);
  // All ten slots open: an eleventh start is passed over silently.
  script::ClearMessages();
  for (int i = 0; i < 11; ++i) dlg.Press(kInputTypeButton + 0);
  EXPECT_EQ(OpenDistressSlotCount(), 10);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(DistressInputWindowTest, ClosingWithAnOpenSlotIsRefused) {
  Dialog& dlg = Open();
  dlg.Press(kInputTypeButton + 0);
  dlg.CloseBox();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|End All Distress Features Started First");
  EXPECT_EQ(DistressInputWindow, &dlg);
  EXPECT_EQ(DistressInputOpen, 1);
  dlg.Press(kInputSlotButton + 0);
  dlg.SetText(kInputStopField, "250");
  DistressOptions.distressInputDialogPos = {0, 0};
  dlg.CloseBox();
  EXPECT_EQ(DistressInputWindow, nullptr);
  EXPECT_EQ(DistressInputOpen, 0);
  EXPECT_EQ(StopAtDistance, 3000);
  Pump();
}

TEST_F(DistressInputWindowTest, ASampleRunsToItsStopDistance) {
  Dialog& dlg = Open();
  CurrentImage = 80;  // within 30 images before the record's start
  dlg.Press(kInputSampleButton);
  EXPECT_EQ(SampleOn, 1);
  EXPECT_EQ(SampleStartImage, 100);
  EXPECT_EQ(dlg.GetText(kInputSampleButton), "Sample ON");
  EXPECT_EQ(dlg.GetText(kInputSampleStartField), "00:00:03:10");
  dlg.SetText(kInputStopField, "100");
  CurrentImage = 150;
  RefreshDistressInputPosition();
  EXPECT_EQ(dlg.GetText(kInputSampleLengthField), "50.0ft");
  EXPECT_EQ(StopReached, 0);
  CurrentImage = 201;
  RefreshDistressInputPosition();
  EXPECT_EQ(dlg.GetText(kInputSampleLengthField), "101.0ft");
  EXPECT_EQ(StopReached, 1);
  EXPECT_EQ(DistanceTargetReached, 1);  // the stepping stops
  EXPECT_EQ(dlg.GetText(kInputStopButton), "Reached");
  dlg.Press(kInputStopButton);
  EXPECT_EQ(StopReached, 0);
  EXPECT_EQ(StopDisarmed, 1);
  EXPECT_EQ(dlg.GetText(kInputStopButton), "Stop at (ft) ");
  CurrentImage = 250;
  RefreshDistressInputPosition();
  EXPECT_EQ(StopReached, 0);  // acknowledged: no second stop
  // With an open feature the sample stays on (the concrete record's type).
  dlg.Press(kInputTypeButton + 2);
  ASSERT_EQ(OpenDistressSlotCount(), 1);
  dlg.Press(kInputSampleButton);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|End All Distress Features First");
  EXPECT_EQ(SampleOn, 1);
  dlg.Press(kInputSlotButton + 0);
  dlg.Press(kInputSampleButton);
  EXPECT_EQ(SampleOn, 0);
  EXPECT_EQ(dlg.GetText(kInputSampleButton), "Sample OFF");
}

TEST_F(DistressInputWindowTest, TheSummaryToggleAsksForASaveAtClosing) {
  Dialog& dlg = Open();
  dlg.Press(kInputSummaryButton);
  EXPECT_EQ(SummaryOn, 0);
  EXPECT_EQ(dlg.GetText(kInputSummaryButton), "SummaryOFF");
  EXPECT_EQ(DistressOptions.distressInputDialogSummaryDisplayOff1, 1);
  EXPECT_EQ(DistressConfigChanged, 1);
  script::Push("PRESS 2");  // Cancel: the window stays
  dlg.CloseBox();
  EXPECT_EQ(DbErrorText, "Distress Setup Not Saved.");
  EXPECT_EQ(DistressInputWindow, &dlg);
  script::Push("PRESS 7");  // No: closed unsaved
  dlg.CloseBox();
  EXPECT_EQ(DistressInputWindow, nullptr);
  EXPECT_EQ(DistressConfigChanged, 1);
  Pump();
}

TEST_F(DistressInputWindowTest, SealAndDefaultSeal) {
  Dialog& dlg = Open();
  dlg.Press(kInputSealButton);
  EXPECT_EQ(CurrentSeal, 1);
  EXPECT_EQ(dlg.GetText(kInputSealButton), "Yes");
  dlg.Press(kInputDefaultSealButton);
  EXPECT_EQ(DefaultSeal, 1);
  EXPECT_EQ(CurrentSeal, 1);
  EXPECT_EQ(dlg.GetText(kInputDefaultSealButton), "D:Y");
  dlg.Press(kInputDefaultSealButton);
  EXPECT_EQ(CurrentSeal, 0);
  EXPECT_EQ(dlg.GetText(kInputSealButton), "No");
  EXPECT_EQ(dlg.GetText(kInputDefaultSealButton), "D:N");
}

TEST_F(DistressInputWindowTest, TheWidthStripTakesADragOfTheMouse) {
  Dialog& dlg = Open();
  QWidget* w = dlg.Window();
  const int width = w->width();
  auto send = [&](QEvent::Type type, int x, int y, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, 30, 450, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, 30 + width / 2, 450, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(DraggedWidth, 72);  // half the lane of 12 feet
  EXPECT_EQ(dlg.GetText(kInputWidthField), "6.0ft");
  EXPECT_EQ(dlg.GetText(kInputLocationField), "LWP");
  send(QEvent::MouseButtonRelease, 30 + width / 2, 450, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(WidthStrip.dragging);
  // A press above the strip starts nothing.
  send(QEvent::MouseButtonPress, 30, 300, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(WidthStrip.dragging);
  send(QEvent::MouseButtonRelease, 30, 300, Qt::LeftButton, Qt::NoButton);
  DraggedWidth = 0;
  WidthDragged = 0;
}

// A width dragged on the strip for a feature whose type takes no width is
// saved as 0, and the strip says so until the next drag.
TEST_F(DistressInputWindowTest, TheStripSaysWhenADraggedWidthIsNotKept) {
  Dialog& dlg = Open();
  QWidget* w = dlg.Window();
  QWidget* strip = w->findChild<QWidget*>("widthStrip");
  ASSERT_NE(strip, nullptr);
  auto send = [&](QEvent::Type type, int x, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(x, 450), w->mapToGlobal(QPointF(x, 450)), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  auto inked = [&] {  // pixels of the strip that are not white
    const QImage picture = strip->grab().toImage();
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += qGray(picture.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_EQ(inked(), 0);
  const int width = w->width();
  send(QEvent::MouseButtonPress, 30, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, 30 + width * 3 / 20, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 30 + width * 3 / 20, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(dlg.GetText(kInputWidthField), "1.8ft");  // 21 inches of the 12-foot lane
  dlg.Press(kInputTypeButton + 0);  // Alligator takes a length, no width
  CurrentImage = 180;
  dlg.Press(kInputSlotButton + 0);
  ASSERT_EQ(DistressCount, 1);
  EXPECT_EQ(DistressTable[0].Width, 0);
  EXPECT_EQ(WidthStripNote, "NOTE: Width 1.8ft not kept. Alligator takes no width");
  EXPECT_GT(inked(), 20) << "the strip shows nothing";
  send(QEvent::MouseButtonPress, 30, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 30, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(WidthStripNote, "");
  EXPECT_EQ(inked(), 0);
  DraggedWidth = 0;
  WidthDragged = 0;
}

TEST_F(DistressInputWindowTest, TypedFieldsReachTheRecorder) {
  Dialog& dlg = Open();
  WidthTyped = 0;
  dlg.Type(kInputWidthField, "2.5");
  EXPECT_EQ(WidthTyped, 1);
  EXPECT_EQ(DistressInputFields.width, "2.5");
  dlg.Type(kInputSeverityField, "3");
  EXPECT_EQ(DistressInputFields.severity, "3");
  WidthTyped = 0;
}

}  // namespace

namespace {

// The picture buttons over a data folder holding pictures 3 and 7 of the
// first type (with a companion for 7) and picture 1 of the third.
class DistressPictureButtonWindowTest : public DistressInputWindowTest {
 protected:
  void SetUp() override {
    DistressInputWindowTest::SetUp();
    data_ = DataPath;
    DataPath = dir_.path();
    pictures_ = ImagingOptions.buttonPictureNumbers;
    ImagingOptions.buttonPictureNumbers = {};
    ImagingOptions.buttonPictureNumbers[0] = 7;
    for (auto [type, picture] : {std::pair{1, 3}, {1, 7}, {3, 1}}) {
      const std::string folder = dir_.path() + "Distress_Buttons_Images/Button" + std::to_string(type) + "/";
      std::filesystem::create_directories(folder);
      QImage image(32, 24, QImage::Format_RGB32);
      image.fill(QColor(40 * picture, 90, 30));
      ASSERT_TRUE(image.save(QString::fromStdString(folder + std::to_string(picture) + ".jpg"), "JPG"));
    }
    kvtest::WriteFile(dir_.path() + "Distress_Buttons_Images/Button1/7.txt", "Wide*cracks\n\n255 0 0\n");
  }
  void TearDown() override {
    DistressInputWindowTest::TearDown();
    DataPath = data_;
    ImagingOptions.buttonPictureNumbers = pictures_;
  }
  kvtest::TempDir dir_;
  std::string data_;
  std::array<int32_t, 50> pictures_{};
};

TEST_F(DistressPictureButtonWindowTest, ButtonsShowPicturesOrNumbersAndClicksStep) {
  Dialog& dlg = Open();
  for (int i = 0; i < kDistressTypes; ++i) ASSERT_TRUE(dlg.HasControl(kPictureButton + i)) << i;
  // Placed by the window's outer size (taken at its making, before a frame
  // may be added); each type button right above its picture.
  const Rect outer = dlg.WindowRect();
  const Rect b23 = dlg.ControlRect(kPictureButton + 23);
  EXPECT_NEAR(b23.left, int(outer.width * 0.296), 3);
  EXPECT_NEAR(b23.top, int(outer.height * 0.312), 3);
  EXPECT_NEAR(b23.width, int(outer.width * 0.096), 1);
  EXPECT_NEAR(b23.height, int(outer.height * 0.09), 1);
  const Rect t23 = dlg.ControlRect(kInputTypeButton + 23);
  EXPECT_EQ(t23.left, b23.left);
  EXPECT_LT(t23.top + t23.height, b23.top + 1);
  EXPECT_GT(t23.top, int(outer.height * 0.177) + int(outer.height * 0.09));
  // The first type shows its stored picture; the third (concrete only, on
  // asphalt) its number although it has a picture; a type without pictures
  // its number.
  EXPECT_TRUE(dlg.HasButtonPicture(kPictureButton + 0));
  EXPECT_FALSE(dlg.HasButtonPicture(kPictureButton + 2));
  EXPECT_EQ(dlg.GetText(kPictureButton + 2), "3");
  EXPECT_EQ(dlg.GetText(kPictureButton + 1), "2");
  // Clicks: 7, 3, 7, with the comments of 7 for the popup.
  std::vector<int> shown;
  for (int k = 0; k < 3; ++k) {
    dlg.Press(kPictureButton + 0);
    shown.push_back(ImagingOptions.buttonPictureNumbers[0]);
    if (k == 0) {
      EXPECT_EQ(ButtonPicturePopup.typeName, "Alligator");
      EXPECT_EQ(ButtonPicturePopup.comments.comment1, "Wide cracks");
      EXPECT_EQ(ShownComment(ButtonPicturePopup.comments.comment2), "*");
      EXPECT_EQ(ButtonPicturePopup.comments.red, 255);
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{7, 3, 7}));
  EXPECT_NE(ButtonPicturePopup.path.find("/Button1/7.jpg"), std::string::npos);
  // A type button starts the clicks again from the current picture.
  dlg.Press(kInputTypeButton + 6);
  dlg.Press(kPictureButton + 0);
  EXPECT_EQ(ImagingOptions.buttonPictureNumbers[0], 7);
  // All pictures gone: the button falls back to its number at its place.
  std::filesystem::remove_all(dir_.path() + "Distress_Buttons_Images");
  dlg.Press(kPictureButton + 0);
  EXPECT_EQ(dlg.GetText(kPictureButton + 0), "1");
  EXPECT_FALSE(dlg.HasButtonPicture(kPictureButton + 0));
  EXPECT_EQ(dlg.ControlRect(kPictureButton + 0).width, b23.width);
  EXPECT_EQ(ButtonPicturePopup.path, "");
  EXPECT_EQ(LastPictureButton, -1);
}

}  // namespace
