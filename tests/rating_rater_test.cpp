// The condition rater: its pick lists and county names, its dialogs by
// control id, its rules over the current record, and the window that
// follows the current record.
#include "app/record_list.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/text.h"
#include "rating/rater.h"
#include "rating/rater_window.h"
#include "rating/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

using namespace kv;

namespace {

using Messages = std::vector<std::string>;

// Every letter weighs 0 except V (-0.5 a level) and C (-0.2): the model CRS
// of a record is 9.0 - 0.01 x IRI less its distresses.
std::string RatingRaterSection(const char* name) {
  std::string s = std::string("[") + name + "]\r\nR1=nothing 0 0\r\nR2=nothing 0 0\r\nR3=nothing 0 0\r\n";
  s += "R4=nothing 0 0\r\nIntercept=9.0\r\nIRI=-0.01\r\nFLT=0\r\nRUT=0\r\n";
  for (char letter : RaterDistressLetters)
    s += std::string(1, letter) + (letter == 'V' ? "=-0.5\r\n" : letter == 'C' ? "=-0.2\r\n" : "=0\r\n");
  return s;
}

class Rater : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedProgram_ = ProgramFolder;
    DataPath = data_.path();
    ProgramFolder = program_.path();
    savedCount_ = RoadSectionCount;
    for (int i = 0; i < kRecords; ++i) saved_.push_back(RoadSectionTable[size_t(i)]);
    for (int i = 0; i < kRecords; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    savedChanged_ = RoadSectionsChanged;
    RoadSectionsChanged = 0;
    savedSet_ = CurrentSet;
    ModelList = {};
    ModelTable.clear();
    CurrentModel = -1;
    RemainingLifeCode = -1;
    ResetRaterCountyWarning();
    RaterCountyTable.clear();
    kvtest::WriteFile(DataPath + "models.crs", "P 650 P_ASPH\r\nP 680 P_SEAL\r\nP 720 P_CONC\r\nB Other OTHER\r\n");
    kvtest::WriteFile(DataPath + "crsrater.ini", RatingRaterSection("P_ASPH") + RatingRaterSection("P_SEAL") + RatingRaterSection("P_CONC") +
                                                     RatingRaterSection("OTHER") + "[COUNTY NAME]\r\n37=Juniper\r\n");
    g_asked = 0;
    g_choose = 0;
  }
  void TearDown() override {
    if (RaterWindow) DestroyDialog(RaterWindow);
    RaterWindow = nullptr;
    RaterOpen = 0;
    Pump();
    for (int i = 0; i < kRecords; ++i) RoadSectionTable[size_t(i)] = saved_[size_t(i)];
    RoadSectionCount = savedCount_;
    RoadSectionsChanged = savedChanged_;
    CurrentSet = savedSet_;
    DataPath = savedData_;
    ProgramFolder = savedProgram_;
    ModelList = {};
    ModelTable.clear();
    CurrentModel = -1;
    RemainingLifeCode = -1;
    RaterClock = savedClock_;
    ScriptedTest::TearDown();
  }

  static constexpr int kRecords = 14;

  // A record of a flexible pavement 650 with IRI 100 and 120, rut 250 and
  // faulting 40 thousandths.
  static RoadSectionRecord Section650(const char* road = "US1", char direction = 'I', float from = 0) {
    RoadSectionRecord r;
    SetTextMember(r.Road, road);
    SetTextMember(r.TxtID1, "ID-1");
    r.DD = direction;
    r.FDiPost = from;
    r.TDiPost = from + 1.0f;
    r.IriLeft = 100;
    r.IriRight = 120;
    r.RutCenter = 250;
    r.FaultAvg = 40;
    r.StartRef = 650;
    r.RatingModelPavement = 650;
    r.RemainingLifeClass = -1;
    return r;
  }
  static void Load(const std::vector<RoadSectionRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i) RoadSectionTable[i] = records[i];
    RoadSectionCount = int32_t(records.size());
    CurrentRecord = SelectionEndRecord = 0;
  }
  static RoadSectionRecord& Rec(int i) { return RoadSectionTable[size_t(i)]; }
  static Messages TakeMessages() {
    Messages m = script::Messages();
    script::ClearMessages();
    return m;
  }
  static bool LoadTheModels() { return LoadModels() == 0 && (LoadRaterModels(), true); }

  // A level dialog that answers by g_choose: a level above 0, -1 cancel,
  // 0 closed without a choice.
  static inline int g_asked = 0, g_levels = 0, g_choose = 0;
  static void Ask(int levels) {
    ++g_asked;
    g_levels = levels;
    if (g_choose > 0) RaterLevelChoice[size_t(g_choose - 1)] = 1;
    if (g_choose < 0) RaterLevelCancelled = 1;
  }
  static int LevelOf(int record, char letter) {
    int found = 0;
    for (int level = 1; level <= kRaterLevelCount; ++level)
      if (LevelFlag(Rec(record), letter - 'A', level) != 0) found = found ? -1 : level;
    return found;
  }

  kvtest::TempDir data_, program_;
  std::string savedData_, savedProgram_;
  int32_t savedCount_ = 0, savedChanged_ = 0, savedSet_ = 0;
  std::vector<RoadSectionRecord> saved_;
  std::tm (*savedClock_)() = RaterClock;
};

// ---- Lists --------------------------------------------------------------------

TEST_F(Rater, RoutesWithTheirLockSuffixes) {
  std::vector<RoadSectionRecord> records = {Section650("US1"), Section650("us1"), Section650("I35"), Section650(""),
                                            Section650("SH7"), Section650("sh7")};
  records[1].RatingLocked = 1;
  records[4].RatingLocked = records[5].RatingLocked = 1;
  Load(records);
  BuildRaterRouteList();
  ASSERT_EQ(RaterRouteList.size(), 3u);
  EXPECT_EQ(RaterRouteList[0].text, "US1  P");
  EXPECT_EQ(RaterRouteList[0].records, 2);
  EXPECT_EQ(RaterRouteList[1].text, "I35  U");
  EXPECT_EQ(RaterRouteList[2].text, "SH7  L");
  EXPECT_EQ(RaterRouteOfEntry(RaterRouteList[2]), "SH7");
}

TEST_F(Rater, DirectionsAndMilepointsOfARoute) {
  std::vector<RoadSectionRecord> records;
  const char directions[] = "iIdDabcefghjkl";  // upper case, at most 10 letters
  for (int i = 0; i < kRecords; ++i) records.push_back(Section650("FM9", directions[i], float(i) * 0.5f));
  records[3].FDiPost = records[2].FDiPost;              // exactly equal: listed once
  records[5].FDiPost = records[4].FDiPost + 0.0004f;    // apart, though alike in "%7.3lf"
  Load(records);
  BuildRaterDirectionList("fm9");
  EXPECT_EQ(std::string(RaterDirectionList.begin(), RaterDirectionList.end()), "IDABCEFGHJ");
  BuildRaterMilepointList("FM9", "d");
  ASSERT_EQ(RaterMilepointList.size(), 1u);  // records 2 and 3, "d" and "D", one milepoint
  BuildRaterMilepointList("FM9", "A");
  ASSERT_EQ(RaterMilepointList.size(), 1u);
  // The pick goes to the first record within 0.001 of the milepoint picked.
  Rec(5).DD = 'A';
  BuildRaterMilepointList("FM9", "A");
  ASSERT_EQ(RaterMilepointList.size(), 2u);
  EXPECT_EQ(Format("%7.3lf", RaterMilepointList[0]), Format("%7.3lf", RaterMilepointList[1]));
  EXPECT_EQ(FirstRecordAtMilepoint("FM9", "a", ParseDouble(Format("%7.3lf", RaterMilepointList[1]))), 4);
  EXPECT_EQ(FirstRecordAtMilepoint("FM9", "a", 99.0), -1);
}

TEST_F(Rater, CountyNamesOfTheIniFile) {
  ReadRaterCountyNamesText(
      "[I_ASPH]\r\nA=0\r\n[county name]\r\n 37 = Juniper Flats \r\nno equals sign\r\n12=Alder\r\n[NEXT]\r\n40=Late\r\n");
  ASSERT_EQ(RaterCountyTable.size(), 2u);  // the line without "=" is passed over
  EXPECT_EQ(RaterCountyName(37), " Juniper Flats");  // all after the "="
  EXPECT_EQ(RaterCountyName(12), "Alder");
  EXPECT_EQ(RaterCountyName(40), "40");  // after the section's end
  EXPECT_EQ(RaterCountyName(5), "5");

  // Without the file in either folder: one warning a run.
  std::remove((DataPath + "crsrater.ini").c_str());
  EXPECT_EQ(LoadRaterCountyNames(), 0);
  EXPECT_EQ(LoadRaterCountyNames(), 0);
  EXPECT_EQ(TakeMessages(), (Messages{"|WARNING: Cant find crsrater.ini file in " + DataPath + " or in " +
                                      ProgramFolder + " "}));
  EXPECT_TRUE(RaterCountyTable.empty());
}

// ---- Dialogs --------------------------------------------------------------------

TEST_F(Rater, ManualCrsValues) {
  Load({Section650()});
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"6.5", true}, {"1", true}, {"9", true}, {"6.55", false}, {"0.5", false}, {"9.1", false}};
  for (const Case& c : cases) {
    script::Push(std::string("SET 2930 ") + c.typed);
    script::Push("SET 2931 re-rated after patching");
    script::Push("PRESS 1");
    RunModalDialog(nullptr, RaterManualCrsTemplate(), RaterManualCrsDlgProc);
    EXPECT_EQ(RaterPickIndex, c.accepted ? 0 : -1) << c.typed;
    const Messages m = TakeMessages();
    if (c.accepted) {
      EXPECT_TRUE(m.empty()) << c.typed;
      EXPECT_FLOAT_EQ(RaterManualCrs, float(ParseDouble(c.typed)));
      EXPECT_EQ(RaterManualComment, "re-rated after patching");
    } else {
      EXPECT_EQ(m, Messages{"|" + Format("ERROR. Invalid CRS value %lf ", ParseDouble(c.typed))}) << c.typed;
    }
  }
  script::Push("PRESS 2");
  RunModalDialog(nullptr, RaterManualCrsTemplate(), RaterManualCrsDlgProc);
  EXPECT_EQ(RaterPickIndex, -1);
}

TEST_F(Rater, DateInformationClosesOnOkOnly) {
  RoadSectionRecord r = Section650();
  r.Flags[kCenturyFlag] = 20;
  r.SurveyYear = 8;
  r.SurveyMonth = 5;
  r.SurveyDay = 14;
  r.SurveyHour = 9;
  r.SurveyMinute = 30;
  r.Set = 12;
  r.StartImage = ((14 * 60) + 32) * 30 + 5;  // 00:14:32:05
  r.RatingLockDate = {20, 9, 3, 2, 16, 45};
  Load({r});
  FormatTimeCode(r.StartImage);
  ASSERT_EQ(TimeCodeText, "00:14:32:05");
  const RaterDateTexts t = RaterDateTextsOf(0);
  EXPECT_EQ(t.collection, "05/14/2008 09:30");
  EXPECT_EQ(t.image, "012-08-00:14:32:05");
  EXPECT_EQ(t.rating, "02/03/09 16:45");
  EXPECT_EQ(t.identifier, "ID-1");
  script::Push("CLOSE");
  script::Push("PRESS 2");
  script::Push("PRESS 1");
  EXPECT_EQ(RunModalDialog(nullptr, RaterDateInfoTemplate(), RaterDateInfoDlgProc), kIdOk);
  EXPECT_TRUE(script::Empty());
}

TEST_F(Rater, SeverityLevelsCancelEscapeAndTheCloseBox) {
  // A level button chooses its level.
  RaterLevelChoice.fill(0);
  script::Push("PRESS 2912");
  RunModalDialog(nullptr, RaterSeverityTemplate(4), RaterSeverityDlgProc);
  EXPECT_EQ(RaterLevelChoice, (std::array<int32_t, 6>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(RaterLevelCancelled, 0);
  // Cancel, and the close box, are a cancel: the distress stays as it was.
  for (const char* line : {"PRESS 2", "CLOSE"}) {
    RaterLevelChoice.fill(0);
    script::Push(line);
    RunModalDialog(nullptr, RaterSeverityTemplate(3), RaterSeverityDlgProc);
    EXPECT_EQ(RaterLevelCancelled, 1) << line;
    EXPECT_EQ(RaterLevelChoice, (std::array<int32_t, 6>{})) << line;
  }
  // So is Escape, in the dialog as the user has it.
  RaterLevelCancelled = 0;
  Dialog* d = CreateModelessDialog(nullptr, RaterSeverityTemplate(6), RaterSeverityDlgProc);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->HasControl(2915));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(d->Window(), &escape);
  EXPECT_EQ(RaterLevelCancelled, 1);
  DestroyDialog(d);
  Pump();
}

TEST_F(Rater, TheSeverityDialogsOfADistressButton) {
  Load({Section650()});
  ASSERT_TRUE(LoadTheModels());
  // V is flexible button 11 (3 levels), its dialog 26 x 10 + 3 pixels right of the rater.
  script::Push("PRESS 2911");
  EXPECT_TRUE(RaterRateDistress(10, [](int levels) {
    RunModalDialog(nullptr, RaterSeverityTemplate(levels), RaterSeverityDlgProc);
  }));
  EXPECT_EQ(RaterLevelLabels[0], "V1");
  EXPECT_EQ(RaterLevelLabels[2], "V3");
  EXPECT_EQ(RaterLevelLabels[3], "");
  EXPECT_EQ(RaterLevelColumn, 10);
  EXPECT_EQ(LevelOf(0, 'V'), 2);
  // Closing it with its close box leaves V at level 2.
  script::Push("CLOSE");
  EXPECT_FALSE(RaterRateDistress(10, [](int levels) {
    RunModalDialog(nullptr, RaterSeverityTemplate(levels), RaterSeverityDlgProc);
  }));
  EXPECT_EQ(LevelOf(0, 'V'), 2);
}

// ---- The rules -------------------------------------------------------------------

TEST_F(Rater, WhatTheRaterShowsOfARecord) {
  RoadSectionRecord r = Section650("US1", 'D', 1.25f);
  r.Co = 37;
  r.EndRef = 640;
  r.ConditionRating = 6.25f;
  r.RatingSplit = 1;
  LevelFlag(r, 'K' - 'A', 2) = 1;
  LevelFlag(r, 'C' - 'A', 1) = 1;
  LevelFlag(r, 'C' - 'A', 4) = 1;  // the lowest level of a letter is shown
  Load({r});
  ASSERT_TRUE(LoadTheModels());
  LoadRaterCountyNames();
  const RaterView v = RaterViewOf(0);
  EXPECT_EQ(v.road, "US1");
  EXPECT_EQ(v.direction, "D");
  EXPECT_EQ(v.fromPost, "1.250");
  EXPECT_EQ(v.toPost, "2.250");
  EXPECT_EQ(v.county, "Juniper");
  EXPECT_EQ(v.iri, "110.00");
  EXPECT_EQ(v.rut, "0.25");
  EXPECT_EQ(v.fault, "0.04");
  EXPECT_EQ(v.inventorySurface, "650");
  EXPECT_EQ(v.lastCrs, "6.4");
  EXPECT_EQ(v.ratingSurface, "650");
  EXPECT_EQ(v.model, "P_ASPH");
  EXPECT_EQ(v.crs, "6.3");
  EXPECT_EQ(v.lock, "");
  EXPECT_EQ(v.split, "Split Section");
  EXPECT_EQ(v.buttons[0], "L");
  EXPECT_EQ(v.buttons[12], "X");
  EXPECT_EQ(v.distressSlots, (std::array<std::string, 5>{"C1", "K2", " ", " ", " "}));
  EXPECT_EQ(RoadSectionsChanged, 0);  // a surface of its own: nothing changes
  EXPECT_TRUE(TakeMessages().empty());
}

// A record the rater has not changed yet is shown on its inventory surface,
// or None without one, and the showing changes nothing: the first rating
// gives it that surface.
TEST_F(Rater, ARecordWithoutSurfacesTakesNone) {
  RoadSectionRecord r = Section650();
  r.StartRef = 0;
  r.RatingModelPavement = 0;
  RoadSectionRecord inventory = Section650();
  inventory.RatingModelPavement = 0;
  Load({r, inventory});
  ASSERT_TRUE(LoadTheModels());
  RaterView v;
  ShowRaterRecord(0, v);
  EXPECT_EQ(v.inventorySurface, "0");
  EXPECT_EQ(v.ratingSurface, "None");
  EXPECT_EQ(Rec(0).StartRef, 0);
  EXPECT_EQ(Rec(0).RatingModelPavement, 0);
  EXPECT_EQ(RoadSectionsChanged, 0);
  // No model for None in these models but the Other one.
  EXPECT_EQ(v.model, "OTHER");
  // The inventory's surface, its model and its letters.
  RaterView w;
  ShowRaterRecord(1, w);
  EXPECT_EQ(w.ratingSurface, "650");
  EXPECT_EQ(w.model, "P_ASPH");
  EXPECT_EQ(w.buttons[0], "L");
  EXPECT_EQ(Rec(1).RatingModelPavement, 0);
  EXPECT_EQ(RoadSectionsChanged, 0);
  // The first rating takes the surfaces: None for both, or the inventory's.
  g_choose = 1;
  CurrentRecord = 0;
  EXPECT_TRUE(RaterRateDistress(10, Ask));  // V
  EXPECT_EQ(Rec(0).StartRef, 999);
  EXPECT_EQ(Rec(0).RatingModelPavement, 999);
  EXPECT_EQ(RoadSectionsChanged, 1);
  CurrentRecord = 1;
  RaterLock();
  EXPECT_EQ(Rec(1).RatingModelPavement, 650);
  EXPECT_EQ(Rec(1).StartRef, 650);
  CurrentRecord = 0;
  // Without even that: the message, and no model.
  kvtest::WriteFile(DataPath + "models.crs", "P 650 P_ASPH\r\n");
  ASSERT_TRUE(LoadTheModels());
  ShowRaterRecord(0, v);
  EXPECT_EQ(CurrentModel, -1);
  EXPECT_EQ(TakeMessages(), Messages{"|ERROR. Cant find model for DB Record 1 Road ID-1, Pvmt=999"});
}

TEST_F(Rater, RatingADistressTakesTheModelCrs) {
  RoadSectionRecord r = Section650();
  r.RatingManual = 1;
  SetTextMember(r.RatingComment, "by hand");
  Load({r});
  ASSERT_TRUE(LoadTheModels());
  CurrentModel = ModelIndexForRecord(0);
  g_choose = 2;
  EXPECT_TRUE(RaterRateDistress(10, Ask));  // V
  EXPECT_EQ(g_levels, 3);
  EXPECT_EQ(LevelOf(0, 'V'), 2);
  EXPECT_FLOAT_EQ(Rec(0).ConditionRating, float(9.0 - 1.1 - 1.0));
  EXPECT_EQ(Rec(0).RatingManual, 0);
  EXPECT_EQ(TextOf(Rec(0).RatingComment), "");
  EXPECT_EQ(RoadSectionsChanged, 1);
  g_choose = 3;
  EXPECT_TRUE(RaterRateDistress(10, Ask));
  EXPECT_EQ(LevelOf(0, 'V'), 3);
  EXPECT_FLOAT_EQ(Rec(0).ConditionRating, float(9.0 - 1.1 - 1.5));
  // Cancel keeps it; no choice clears it.
  g_choose = -1;
  EXPECT_FALSE(RaterRateDistress(10, Ask));
  EXPECT_EQ(LevelOf(0, 'V'), 3);
  g_choose = 0;
  EXPECT_TRUE(RaterRateDistress(10, Ask));
  EXPECT_EQ(LevelOf(0, 'V'), 0);
  // N (button 3) does nothing.
  const int asked = g_asked;
  EXPECT_FALSE(RaterRateDistress(2, Ask));
  EXPECT_EQ(g_asked, asked);
}

TEST_F(Rater, FiveRatedDistressesHoldTheButtonsUntilASlotIsCleared) {
  Load({Section650()});
  ASSERT_TRUE(LoadTheModels());
  CurrentModel = ModelIndexForRecord(0);
  g_choose = 1;
  for (int button : {0, 1, 3, 4, 5}) EXPECT_TRUE(RaterRateDistress(button, Ask));  // L M O P Q
  const int asked = g_asked;
  EXPECT_FALSE(RaterRateDistress(6, Ask));  // R
  EXPECT_FALSE(RaterRateDistress(0, Ask));  // L again
  EXPECT_EQ(g_asked, asked);
  EXPECT_EQ(LevelOf(0, 'R'), 0);
  EXPECT_TRUE(RaterClearDistress("M1"));
  EXPECT_FALSE(RaterClearDistress(" "));
  EXPECT_TRUE(RaterRateDistress(6, Ask));
  EXPECT_EQ(LevelOf(0, 'R'), 1);
}

// An analysed section carries densities and deduct points at more than one
// level of a distress: the slot shows the lowest, and the distress counts
// once for the limit of five and weighs by that level alone.
TEST_F(Rater, AnAnalysedSectionsDistressesCountOnceAndWeighByTheirSlots) {
  RoadSectionRecord r = Section650();
  // V: a density at level 1, its deduct points at level 2; C likewise at 2 and 3.
  LevelFlag(r, 'V' - 'A', 1) = 18;
  LevelFlag(r, 'V' - 'A', 2) = 64;
  LevelFlag(r, 'C' - 'A', 2) = 7;
  LevelFlag(r, 'C' - 'A', 3) = 31;
  LevelFlag(r, 'O' - 'A', 1) = 1;
  Load({r});
  ASSERT_TRUE(LoadTheModels());
  RaterView view = RaterRefreshView();
  EXPECT_EQ(view.distressSlots[0], "C2");
  EXPECT_EQ(view.distressSlots[1], "O1");
  EXPECT_EQ(view.distressSlots[2], "V1");
  EXPECT_EQ(view.distressSlots[3], " ");
  // V1 weighs -0.5 and C2 -0.4: the hidden V2 and C3 weigh nothing.
  EXPECT_FLOAT_EQ(Rec(0).ConditionRating, float(9.0 - 1.1 - 0.5 - 0.4));
  EXPECT_EQ(view.crs, "7.0");
  // Three distresses with seven level bytes: a fourth and a fifth are taken.
  g_choose = 1;
  EXPECT_TRUE(RaterRateDistress(0, Ask));  // L
  EXPECT_EQ(LevelOf(0, 'L'), 1);
  EXPECT_TRUE(RaterRateDistress(1, Ask));  // M
  EXPECT_EQ(LevelOf(0, 'M'), 1);
  view = RaterRefreshView();
  EXPECT_EQ(view.distressSlots[4], "V1");
  // Five now: a sixth is refused.
  const int asked = g_asked;
  EXPECT_FALSE(RaterRateDistress(3, Ask));  // P
  EXPECT_EQ(g_asked, asked);
  EXPECT_EQ(LevelOf(0, 'P'), 0);
}

TEST_F(Rater, LevelsRefusedOnTheirSurfaces) {
  RoadSectionRecord rigid = Section650();
  rigid.RatingModelPavement = 720;
  Load({rigid, Section650()});
  ASSERT_TRUE(LoadTheModels());
  g_choose = 6;
  CurrentRecord = 0;
  EXPECT_FALSE(RaterRateDistress(0, Ask));  // A on a rigid surface
  EXPECT_EQ(g_levels, 6);
  g_choose = 1;
  CurrentRecord = 1;
  EXPECT_FALSE(RaterRateDistress(12, Ask));  // X on a flexible one
  EXPECT_EQ(TakeMessages(), (Messages{"|ERROR. Contact Central Office for A6", "|ERROR. Contact Central Office for X1"}));
  EXPECT_EQ(CountLevelFlags(0) + CountLevelFlags(1), 0);
  g_choose = 5;
  CurrentRecord = 0;
  EXPECT_TRUE(RaterRateDistress(0, Ask));
  EXPECT_EQ(LevelOf(0, 'A'), 5);
}

TEST_F(Rater, SurfaceChangesLockAndRemainingLife) {
  Load({Section650()});
  ASSERT_TRUE(LoadTheModels());
  for (int t = 0; t < kDistressTypeCount; ++t) {
    Rec(0).ExtL[size_t(t)] = 12;
    Rec(0).DistressGroups[size_t(t)][kGroupDenL] = 1;
  }
  Rec(0).ConditionRating = 6.0f;
  RaterSetSurface(680);  // flexible to flexible keeps them
  EXPECT_EQ(Rec(0).RatingModelPavement, 680);
  EXPECT_EQ(Rec(0).ExtL[49], 12);
  EXPECT_FLOAT_EQ(Rec(0).ConditionRating, 6.0f);
  RaterSetSurface(720);  // to rigid clears every group and the CRS
  EXPECT_EQ(Rec(0).ExtL[49], 0);
  EXPECT_EQ(Rec(0).DistressGroups[0][kGroupDenL], 0);
  EXPECT_EQ(Rec(0).DistressGroups[49][kGroupDenL], 0);
  EXPECT_FLOAT_EQ(Rec(0).ConditionRating, 0.0f);

  RaterClock = [] {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 18;
    t.tm_hour = 9;
    t.tm_min = 7;
    return t;
  };
  RaterLock();
  EXPECT_EQ(Rec(0).RatingLocked, 1);
  EXPECT_EQ(Rec(0).RatingLockDate, (std::array<int8_t, 6>{20, 26, 12, 18, 9, 7}));
  RaterUnlock();
  EXPECT_EQ(Rec(0).RatingLocked, 0);
  EXPECT_EQ(Rec(0).RatingLockDate[1], 26);  // the date stays
  // A manual CRS locks without a date.
  Rec(0).RatingLockDate = {};
  RaterManualCrs = 6.5f;
  RaterManualComment = "patched";
  EXPECT_TRUE(RaterTakeManualCrs());
  EXPECT_EQ(Rec(0).RatingLocked, 1);
  EXPECT_EQ(Rec(0).RatingManual, 1);
  EXPECT_EQ(TextOf(Rec(0).RatingComment), "patched");
  EXPECT_EQ(Rec(0).RatingLockDate, (std::array<int8_t, 6>{}));
  EXPECT_TRUE(RaterRecordLocked(true));
  EXPECT_EQ(TakeMessages(), Messages{"|ERROR. Database Record Locked. Unlock and Try Again."});
  // Locked: distress buttons and slots are ignored silently.
  LevelFlag(Rec(0), 'K' - 'A', 1) = 1;
  EXPECT_FALSE(RaterRateDistress(10, Ask));
  EXPECT_FALSE(RaterClearDistress("K1"));
  EXPECT_EQ(LevelOf(0, 'K'), 1);
  EXPECT_TRUE(TakeMessages().empty());

  RaterSetRemainingLife('C');
  EXPECT_EQ(Rec(0).RemainingLifeClass, 'C');
}

TEST_F(Rater, MovesAndTheirEnds) {
  Load({Section650(), Section650(), Section650()});
  CurrentRecord = 0;
  EXPECT_EQ(RaterMoveTarget(RaterMove::Previous), 0);
  EXPECT_EQ(RaterMoveTarget(RaterMove::Next), 1);
  EXPECT_EQ(RaterMoveTarget(RaterMove::Last), 2);
  CurrentRecord = 2;
  EXPECT_EQ(RaterMoveTarget(RaterMove::Next), 2);
  EXPECT_EQ(RaterMoveTarget(RaterMove::First), 0);
}

// ---- The window ------------------------------------------------------------------

TEST_F(Rater, OpeningNeedsASetAndTheModels) {
  Load({Section650()});
  CurrentSet = 0;
  EXPECT_EQ(OpenRater(), 1);
  EXPECT_EQ(TakeMessages(), Messages{"|ERROR. Enter set number first."});
  CurrentSet = 1;
  std::remove((DataPath + "models.crs").c_str());
  EXPECT_EQ(OpenRater(), 1);
  EXPECT_EQ(RaterOpen, 0);
  EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(Rater, TheWindowRatesAndFollowsTheCurrentRecord) {
  RoadSectionRecord second = Section650("I35");
  second.IriLeft = second.IriRight = 200;
  Load({Section650(), second});
  CurrentSet = 1;
  RatingOptions.raterDistressInputDialogPos = {40, 30};
  ASSERT_EQ(OpenRater(), 0);
  ASSERT_NE(RaterWindow, nullptr);
  EXPECT_EQ(RaterOpen, 1);
  Dialog& w = *RaterWindow;
  EXPECT_EQ(w.GetText(kRaterIri), "110.00");
  EXPECT_EQ(w.GetText(kRaterCrs), "0.0");  // opening computes no CRS
  // A second open reloads the models and opens nothing more.
  EXPECT_EQ(OpenRater(), 0);
  EXPECT_EQ(OpenModelessDialogs().size(), 1u);

  // V level 2 through the window's button and the severity dialog.
  script::Push("PRESS 2911");
  w.Press(kRaterDistressButtonIds[10]);
  EXPECT_EQ(w.GetText(kRaterFirstSlot), "V2");
  EXPECT_EQ(w.GetText(kRaterCrs), "6.9");
  // The slot taking the focus clears it again.
  w.FocusIn(kRaterFirstSlot);
  EXPECT_EQ(w.GetText(kRaterFirstSlot), " ");
  EXPECT_EQ(LevelOf(0, 'V'), 0);

  // The record changes elsewhere: the follow command shows the new one and
  // stores its model CRS.
  CurrentRecord = SelectionEndRecord = 1;
  RaterFollowCurrentRecord();
  EXPECT_EQ(w.GetText(kRaterRoad), "I35");
  EXPECT_EQ(w.GetText(kRaterIri), "200.00");
  EXPECT_FLOAT_EQ(Rec(1).ConditionRating, 7.0f);
  EXPECT_EQ(w.GetText(kRaterCrs), "7.0");

  // Lock, then the locked record refuses the manual CRS.
  w.Press(kRaterLockButton);
  EXPECT_EQ(w.GetText(kRaterLockText), "Locked Section");
  w.Press(kRaterManualCrsButton);
  EXPECT_EQ(TakeMessages(), Messages{"|ERROR. Database Record Locked. Unlock and Try Again."});
  w.Press(kRaterUnlockButton);
  EXPECT_EQ(w.GetText(kRaterLockText), "  ");

  // The close box keeps the place and closes it; nothing follows then.
  w.CloseBox();
  Pump();
  EXPECT_EQ(RaterOpen, 0);
  EXPECT_EQ(RaterWindow, nullptr);
  Rec(1).IriLeft = Rec(1).IriRight = 100;
  RaterFollowCurrentRecord();
  EXPECT_FLOAT_EQ(Rec(1).ConditionRating, 7.0f);
}

TEST_F(Rater, EveryChangeOfTheCurrentRecordIsFollowed) {
  Load({Section650("US1"), Section650("I35"), Section650("SH7")});
  ASSERT_TRUE(LoadTheModels());
  struct Caller {
    const char* name;
    void (*change)();  // makes record 1 or 2 current as its caller does
  } callers[] = {
      {"record list right click",
       [] {
         const int saved = RecordListRowHeight;
         RecordListRowHeight = 16;
         TopRecord = 0;
         ListRightDown(-100, 2 * 16 + 1);  // row 2 holds record 1; no column there
         RecordListRowHeight = saved;
       }},
      {"first image of a record",
       [] {
         CurrentRecord = SelectionEndRecord = 2;
         ShowRecordFirstImage(2);
       }},
      {"position status",
       [] {
         CurrentRecord = SelectionEndRecord = FoundRecord = 1;
         UpdatePositionStatus(nullptr);
       }},
      {"location search",
       [] {
         LocationRequest.district = LocationRequest.county = 0;
         LocationRequest.road = "SH7";
         LocationRequest.direction = "";
         LocationRequest.milepointMode = 1;
         LocationRequest.milepoint = 0.5;
         LocationRangeLow = 0.0;
         LocationRangeHigh = 1.0;
         GoToLocation();
       }},
  };
  for (const int open : {1, 0}) {
    CurrentSet = 1;
    CurrentRecord = SelectionEndRecord = 0;
    if (open) {
      ASSERT_EQ(OpenRater(), 0);
    }
    for (const Caller& c : callers) {
      CurrentRecord = SelectionEndRecord = 0;
      if (open) RaterFollowCurrentRecord();
      for (int i = 0; i < 3; ++i) Rec(i).ConditionRating = 0;
      c.change();
      const int shown = CurrentRecord;
      ASSERT_NE(shown, 0) << c.name << " open " << open;
      // An open rater shows the record and stores its model CRS; a closed
      // one stores nothing.
      if (open) {
        EXPECT_EQ(RaterWindow->GetText(kRaterRoad), TextOf(Rec(shown).Road)) << c.name;
      }
      EXPECT_FLOAT_EQ(Rec(shown).ConditionRating, open ? 7.9f : 0.0f) << c.name << " open " << open;
    }
    if (RaterWindow) RaterWindow->CloseBox();
    Pump();
    script::ClearMessages();
  }
}

TEST_F(Rater, WithNoRecordTheWindowDoesNothing) {
  // A load of no records leaves the table's first slot as it was and the
  // current record at 0.
  Load({Section650("STALE")});
  Rec(0).ConditionRating = 4.5f;
  RoadSectionCount = 0;
  CurrentRecord = SelectionEndRecord = 0;
  CurrentSet = 1;
  ASSERT_EQ(OpenRater(), 0);
  Dialog& w = *RaterWindow;
  for (int id : std::initializer_list<int>{kRaterPrevious, kRaterNext, kRaterFirst, kRaterLast, kRaterRefresh,
                                           kRaterLockButton, kRaterRoutePick, kRaterDistressButtonIds[10]})
    w.Press(id);
  w.FocusIn(kRaterFirstSlot);
  RaterFollowCurrentRecord();
  EXPECT_EQ(w.GetText(kRaterRoad), "");
  EXPECT_EQ(Rec(0).RatingLocked, 0);
  EXPECT_FLOAT_EQ(Rec(0).ConditionRating, 4.5f);
  EXPECT_EQ(RoadSectionsChanged, 0);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Rater, ThePicksMoveTheRater) {
  std::vector<RoadSectionRecord> records = {Section650("US1", 'I', 0), Section650("US1", 'D', 2),
                                            Section650("I35", 'I', 0), Section650("I35", 'I', 3.5f)};
  Load(records);
  CurrentSet = 1;
  ASSERT_EQ(OpenRater(), 0);
  Dialog& w = *RaterWindow;
  script::Push("DBLCLK 2920");  // the route selected first: the current record's, US1
  w.Press(kRaterRoutePick);
  EXPECT_EQ(CurrentRecord, 0);
  script::Push("SELECT 2920 1");
  script::Push("DBLCLK 2920");
  w.Press(kRaterRoutePick);
  EXPECT_EQ(CurrentRecord, 2);
  EXPECT_EQ(w.GetText(kRaterRoad), "I35");
  script::Push("SELECT 2920 1");
  script::Push("DBLCLK 2920");
  w.Press(kRaterMilepointPick);
  EXPECT_EQ(CurrentRecord, 3);
  EXPECT_EQ(w.GetText(kRaterFromPost), "3.500");
  // OK chooses nothing in a pick; Cancel closes it.
  script::Push("PRESS 1");
  script::Push("PRESS 2");
  w.Press(kRaterDirectionPick);
  EXPECT_EQ(CurrentRecord, 3);
  w.Press(kRaterPrevious);
  EXPECT_EQ(CurrentRecord, 2);
  EXPECT_EQ(TopRecord, 2);
}

}  // namespace
