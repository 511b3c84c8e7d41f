// The rater's reports, their filters, the CRS upload file and the report
// preview window.
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "rating/models.h"
#include "rating/preview_window.h"
#include "rating/rater.h"
#include "rating/rater_reports.h"
#include "rating/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

#include <QImage>
#include <QMenuBar>
#include <QScrollBar>
#include <QWidget>

#include <string>
#include <vector>

using namespace kv;

namespace {

using RatingReportsMessages = std::vector<std::string>;

class RaterReports : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedProgram_ = ProgramFolder;
    savedDb_ = RoadSectionDbName;
    DataPath = data_.path();
    ProgramFolder = program_.path();
    savedCount_ = RoadSectionCount;
    // Puts aside the first kRecords slots before the next loop blanks them. A fresh fixture object
    // is made per test, so saved_ starts empty and its indexes match the table's.
    for (int i = 0; i < kRecords; ++i) saved_.push_back(RoadSectionTable[size_t(i)]);
    for (int i = 0; i < kRecords; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    ModelList = {};
    ModelTable.clear();
    RaterCountyTable.clear();
    RaterFilters = {};
    savedTitle_ = PrinterData.title;
    savedRect_ = RatingOptions.printPreviewWindowRect;
    // Points drive C at a temporary folder, so a file the reports write to the root of C lands in
    // drive_. The reset after it drops a mapping made earlier, and TearDown does the same pair in
    // reverse.
    setenv("KORVANE_DRIVES", ("C=" + drive_.path()).c_str(), 1);
    ResetDriveMap();
  }
  void TearDown() override {
    // Closing comes first because it stores the window's place in RatingOptions and deletes the
    // report file. Done after the restore below, it would overwrite the saved rectangle.
    ClosePreviewWindow();
    // Lets the pending window events run while the temporary folders and the test's globals still
    // exist.
    Pump();
    unsetenv("KORVANE_DRIVES");
    ResetDriveMap();
    for (int i = 0; i < kRecords; ++i) RoadSectionTable[size_t(i)] = saved_[size_t(i)];
    RoadSectionCount = savedCount_;
    DataPath = savedData_;
    ProgramFolder = savedProgram_;
    RoadSectionDbName = savedDb_;
    ModelList = {};
    ModelTable.clear();
    RaterCountyTable.clear();
    RaterFilters = {};
    PrinterData.title = savedTitle_;
    RatingOptions.printPreviewWindowRect = savedRect_;
    ScriptedTest::TearDown();
  }
  // Number of table slots saved and restored. A test that fills slot 8 or higher would leave its
  // records behind for the next test.
  static constexpr int kRecords = 8;

  // Builds a record with its key fields and leaves the rest at their defaults. A
  // RemainingLifeClass of -1 means no class and prints as blanks in the PRT report.
  static RoadSectionRecord Section(const char* road, char direction, float from, float to, int county) {
    RoadSectionRecord r;
    SetTextMember(r.Road, road);
    r.DD = direction;
    r.FDiPost = from;
    r.TDiPost = to;
    r.Co = uint8_t(county);
    r.RemainingLifeClass = -1;
    return r;
  }
  // The three sections of the report tests: a locked model-rated US75, an
  // unlocked SH7 and a locked manual-rated US75.
  static void LoadThree() {
    RoadSectionRecord a = Section("US75", 'N', 1.25f, 2.5f, 57);
    // Two levels of the same distress letter are set, 2 and 5. The reports print just C2, so the
    // lower level wins.
    LevelFlag(a, 'C' - 'A', 2) = 1;
    LevelFlag(a, 'C' - 'A', 5) = 1;
    // The last CRS is held in hundredths: 650 prints as 6.5 in the LastCRS column.
    a.EndRef = 650;
    a.ConditionRating = 6.9f;
    a.RatingModelPavement = 120;
    // StartRef is the inventory surface (ORLA column) and RatingModelPavement the rating surface
    // (Surf column). They are equal here, so this section is no changed surface; the next one,
    // with 130 and 720, is.
    a.StartRef = 120;
    a.RatingLocked = 1;
    RoadSectionRecord b = Section("SH7", 's', 0.0f, 1.0f, 12);
    b.RatingModelPavement = 720;
    b.StartRef = 130;
    // Prints as 4.3: a half is rounded up, where plain printf rounding of the exact value 4.25
    // would give 4.2.
    b.ConditionRating = 4.25f;
    // The road and direction are in lower case on purpose, so that filters for US75 and N have to
    // match without regard to case.
    RoadSectionRecord c = Section("us75", 'n', 2.5f, 3.0f, 57);
    c.RatingLocked = 1;
    c.RatingManual = 1;
    // ConditionRating holds whichever rating is in force. With RatingManual set, 5.5 goes to the
    // ManualCRS column and not to ModelCRS.
    c.ConditionRating = 5.5f;
    c.RatingModelPavement = 999;
    c.StartRef = 999;
    SetTextMember(c.RatingComment, "patched 2024");
    c.RemainingLifeClass = 'C';
    RoadSectionTable[0] = a;
    RoadSectionTable[1] = b;
    RoadSectionTable[2] = c;
    RoadSectionCount = 3;
  }
  // Splits report text at carriage returns, which end the lines of a report. Text left over after
  // the last one fails the test, so the result has as many entries as there are carriage returns,
  // empty lines included.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char ch : text) {
      if (ch == '\r') {
        out.push_back(line);
        line.clear();
      } else {
        line += ch;
      }
    }
    EXPECT_EQ(line, "") << "text after the last carriage return";
    return out;
  }
  // A report file for the preview, as a report writes it.
  static void ShowInPreview(const std::string& bytes) {
    ScratchFile file(DataPath + "tmp.tmp");
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(file.Replace(bytes));
    SetPreviewReportFile(std::move(file));
  }
  // Returns the messages shown so far and empties the store, so the next check sees just what came
  // after this call.
  static RatingReportsMessages TakeMessages() {
    RatingReportsMessages m = script::Messages();
    script::ClearMessages();
    return m;
  }

  // The folders are deleted when the fixture object is destroyed, which is after TearDown, so the
  // preview can still remove its file there.
  kvtest::TempDir data_, program_, drive_;
  std::string savedData_, savedProgram_, savedDb_, savedTitle_;
  SavedRect savedRect_;
  int32_t savedCount_ = 0;
  std::vector<RoadSectionRecord> saved_;
};

// Sections 1 and 3 are locked and listed. The number in the first column is the place in the table
// counted from 1, not a count of the printed rows, so 3 follows 1.
TEST_F(RaterReports, TheLockedSectionsReportByteForByte) {
  LoadThree();
  script::Push("PRESS 7");  // "Use Filters ?" No
  ASSERT_EQ(WriteLockedSectionsReport(1), 0);
  const std::string expected =
      std::string("Number        Route         D   From    To    Co Distresses LastCRS ModelCRS ManualCRS Surf \r") +
      "     1                 US75 N   1.250   2.500 57 C2             6.5      6.9            120 \r" +
      "     3                 us75 n   2.500   3.000 57                0.0                5.5  999 \r" + "\r" + "\r" +
      "        No Filters Used.\r";
  EXPECT_EQ(kvtest::ReadFile(PreviewReportFile()), expected);
  // Widths of the eleven columns, in order. In the first row the number takes 6 characters, the
  // route 21, the direction 2, each post 8, the county 3, and so on to 5 for the surface.
  EXPECT_EQ(kvtest::ReadFile(drive_.path() + "filefrmt.tmp"), "6 21 2 8 8 3 11 8 9 10 5");
  EXPECT_EQ(PrinterData.title, "Quenmark DOT.  Locked Sections Report");
  EXPECT_EQ(PreviewWindowOpen, 1);
  EXPECT_EQ(PreviewPitch, 9);
}

TEST_F(RaterReports, TheHeaderAndARowOfEveryOtherReport) {
  LoadThree();
  // Gives surface 120 the model P_ASPH and lets Other catch a surface without a line of its own,
  // so 999 is rated by OTHER.
  kvtest::WriteFile(DataPath + "models.crs", "P 120 P_ASPH\r\nB Other OTHER\r\n");
  ASSERT_EQ(LoadModels(), 0);
  const std::string common = "Number         Route        D    From      To Co ";
  struct Case {
    RaterReport report;
    std::string header, firstRow;
  } cases[] = {
      {RaterReport::Unlocked,
       "Number        Route         D   From    To    Co Distresses LastCRS ModelCRS ManualCRS Surf ",
       "     2                  SH7 s   0.000   1.000 12                0.0      4.3            720 "},
      {RaterReport::Split, common, ""},
      {RaterReport::Surfaces, common + "Distresses ORLA Surf Surface ",
       "     1                 US75 N   1.250   2.500 57 C2               120     120 "},
      {RaterReport::ChangedSurfaces, common + "Distresses ORLA Surf Surface ",
       "     2                  SH7 s   0.000   1.000 12                  130     720 "},
      {RaterReport::Crs, common + "Distresses      Model Surface LastCRS ModelCRS ManualCRS ",
       "     1                 US75 N   1.250   2.500 57 C2             P_ASPH     120     6.5      6.9           "},
      {RaterReport::ModelCrs, common + "Distresses      Model Surface LastCRS ModelCRS ",
       "     1                 US75 N   1.250   2.500 57 C2             P_ASPH     120     6.5      6.9 "},
      {RaterReport::ManualCrs, common + "Distresses      Model Surface LastCRS ModelCRS ManualCRS ",
       "     3                 us75 n   2.500   3.000 57                 OTHER     999     0.0      0.0       5.5 "},
      {RaterReport::ManualCrsComments,
       common + "Distresses      Model Surface LastCRS ModelCRS ManualCRS                       Comments ",
       "     3                 us75 n   2.500   3.000 57                 OTHER     999     0.0      0.0       5.5 "
       "                  patched 2024"},
      {RaterReport::Distress, common + "Distresses   IRI   Rutting Faulting ",
       "     1                 US75 N   1.250   2.500 57 C2            0.00    0.00     0.00"},
      {RaterReport::PrtCriteria, common + "PRT", "     3                 us75 n   2.500   3.000 57   C"},
  };
  for (const Case& c : cases) {
    // RaterReportText builds the text alone, with no filter question, file or window, so no
    // answers are scripted here.
    const std::vector<std::string> lines = Lines(RaterReportText(c.report));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.header) << RaterReportTitle(c.report);
    if (c.report == RaterReport::Split) {
      EXPECT_EQ(lines[1], "          No Split Sections Found");
    } else if (c.report == RaterReport::PrtCriteria) {
      EXPECT_EQ(lines[3], c.firstRow);
      EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "   ");
    } else {
      EXPECT_EQ(lines[1], c.firstRow) << RaterReportTitle(c.report);
    }
  }
  // With no sections at all: the header, the none-found line, the summary.
  RoadSectionCount = 0;
  struct Empty {
    RaterReport report;
    const char* line;
  } empties[] = {{RaterReport::Locked, "          No Locked Sections Found"},
                 {RaterReport::Unlocked, "          No Unlocked Sections Found"},
                 {RaterReport::ModelCrs, "          No Model CRS Sections Found"},
                 {RaterReport::ManualCrsComments, "          No Manual CRS Sections Found"},
                 {RaterReport::Surfaces, "           No Sections Found"},
                 {RaterReport::PrtCriteria, "           No Sections Found"}};
  for (const Empty& e : empties) {
    const std::vector<std::string> lines = Lines(RaterReportText(e.report));
    // The five lines are the header, the none-found line, two empty lines and the summary.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], e.line);
    EXPECT_EQ(lines[4], "        No Filters Used.");
  }
}

// A section the rater has not shown yet holds no rating surface (0): the
// reports take its inventory surface, so it is no changed surface and the
// model of that surface rates it.
TEST_F(RaterReports, ASurfaceNotSetYetIsTheInventorysSurface) {
  LoadThree();
  RoadSectionRecord d = Section("US75", 'S', 4.0f, 4.5f, 57);
  d.StartRef = 120;
  // With no rating surface the inventory's 120 is used, so the Surfaces row below reads 120 and
  // 120.
  d.RatingModelPavement = 0;
  RoadSectionRecord e = Section("US75", 'S', 4.5f, 5.0f, 57);
  d.RemainingLifeClass = e.RemainingLifeClass = -1;
  RoadSectionTable[3] = d;
  RoadSectionTable[4] = e;  // neither surface set: rated on None
  RoadSectionCount = 5;
  kvtest::WriteFile(DataPath + "models.crs", "P 120 P_ASPH\r\nB Other OTHER\r\n");
  ASSERT_EQ(LoadModels(), 0);
  std::vector<std::string> changed = Lines(RaterReportText(RaterReport::ChangedSurfaces));
  // Neither new section is listed as changed. Section 5 counts as unchanged even though the
  // Surfaces report shows 0 beside 999 for it.
  ASSERT_GE(changed.size(), 3u);
  EXPECT_EQ(changed[1], "     2                  SH7 s   0.000   1.000 12                  130     720 ");
  EXPECT_EQ(changed[2], "");  // the filter summary's empty lines follow at once
  const std::vector<std::string> surfaces = Lines(RaterReportText(RaterReport::Surfaces));
  ASSERT_GE(surfaces.size(), 6u);
  EXPECT_EQ(surfaces[4], "     4                 US75 S   4.000   4.500 57                  120     120 ");
  EXPECT_EQ(surfaces[5], "     5                 US75 S   4.500   5.000 57                    0     999 ");
  const std::vector<std::string> crs = Lines(RaterReportText(RaterReport::Crs));
  ASSERT_GE(crs.size(), 5u);
  // The model name is found through the substituted surface: 120 leads to P_ASPH although the
  // record's rating surface is 0.
  EXPECT_EQ(crs[4],
            "     4                 US75 S   4.000   4.500 57                P_ASPH     120     0.0      0.0           ");
  // The reports changed no record.
  EXPECT_EQ(RoadSectionTable[3].RatingModelPavement, 0);
  EXPECT_EQ(RoadSectionTable[4].StartRef, 0);
}

TEST_F(RaterReports, DistressCodesOfARecord) {
  RoadSectionRecord r;
  // Seven letters are set out of order, but the code text has room for five two-character codes.
  // They are taken in alphabetical order, so A, B, D, K and M appear and Q and X are dropped.
  for (char letter : {'X', 'B', 'K', 'D', 'Q', 'A', 'M'}) LevelFlag(r, letter - 'A', 3) = 1;
  // B now has levels 1 and 3, and B1 is expected: the lowest level set is the one reported.
  LevelFlag(r, 'B' - 'A', 1) = 1;
  RoadSectionTable[0] = r;
  RoadSectionTable[1] = RoadSectionRecord{};
  LevelFlag(RoadSectionTable[1], 'C' - 'A', 2) = 1;
  LevelFlag(RoadSectionTable[1], 'C' - 'A', 5) = 1;
  RoadSectionCount = 2;
  EXPECT_EQ(RecordDistressCodeText(0), "A3B1D3K3M3");
  // Shorter text is padded with blanks to 10 characters, the room for five codes, which keeps the
  // columns after it in line.
  EXPECT_EQ(RecordDistressCodeText(1), "C2        ");
}

TEST_F(RaterReports, FiltersOfEachKindAndTheirSummary) {
  LoadThree();
  RaterCountyTable = {{57, "Juniper"}};
  // A route picked from the list with its lock suffix.
  script::Push("PRESS 1");  // Use Filters: Yes
  script::Push("PRESS 2972");
  // Picks the first entry of the route list and adds it by double click. The list shows a lock
  // suffix, but the filter must hold the bare name US75 to match the records.
  script::Push("SELECT 2976 0");
  script::Push("DBLCLK 2976");
  script::Push("PRESS 2975");
  // The same list control now holds the distress letters; entry 2, counted from 0, is C.
  script::Push("SELECT 2976 2");
  script::Push("DBLCLK 2976");
  // The two bounds are typed as 80 and 20 and must come out as minimum 20 and maximum 80.
  script::Push("SET 2970 80");
  script::Push("SET 2971 20");
  script::Push("PRESS 1");
  ASSERT_EQ(WriteCrsReport(), 0);
  EXPECT_EQ(RaterFilters.routes, std::vector<std::string>{"US75"});
  EXPECT_EQ(RaterFilters.distresses, "C");
  EXPECT_DOUBLE_EQ(RaterFilters.crsMinimum, 20);
  EXPECT_DOUBLE_EQ(RaterFilters.crsMaximum, 80);
  const std::string text = kvtest::ReadFile(PreviewReportFile());
  const std::vector<std::string> lines = Lines(text);
  // 6.9 and 5.5 lie outside 20..80: none is listed.
  EXPECT_EQ(lines[1], "           No Sections Found");
  // The summary names just the kinds of filter in use, here route, distress and CRS; direction and
  // county have no heading.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{"", "", "        Filters:", "Route:", "          US75", "Distress:",
                                      "          C", "CRS:", "          Minimum=20.0  Maximum=80.0"}));

  // Each kind on its own, by the filter test.
  struct Case {
    RaterFilterSet filters;
    std::vector<int> passing;
  } cases[] = {
      {{{"us75"}, {}, {}, "", 0, 0}, {1, 0, 1}},
      {{{}, {"S"}, {}, "", 0, 0}, {0, 1, 0}},
      {{{}, {}, {12}, "", 0, 0}, {0, 1, 0}},
      {{{}, {}, {}, "C", 0, 0}, {1, 0, 0}},
      {{{}, {}, {}, "", 5.0, 7.0}, {1, 0, 1}},
      {{{"US75"}, {"n"}, {57}, "", 6.0, 0}, {1, 0, 0}},  // a minimum alone: from the minimum up
  };
  for (const Case& c : cases) {
    RaterFilters = c.filters;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PassesRaterFilters(i), c.passing[size_t(i)]) << i;
  }
  RaterFilters = {};
  // Counties are printed in the order given, with three digits. County 3 is not in
  // RaterCountyTable, so its name stays empty but its line is kept.
  RaterFilters.counties = {57, 3};
  EXPECT_EQ(Lines(RaterFilterSummary()),
            (std::vector<std::string>{"", "", "        Filters:", "County:", "          057 - Juniper",
                                      "          003 - "}));
}

TEST_F(RaterReports, CrsBoundsAsTheFilterDialogTakesThem) {
  struct Case {
    double minimum, maximum, wantMinimum, wantMaximum;
  } cases[] = {
      {80, 20, 20, 80},  // swapped
      {-3, 6, 0, 6},     // a negative minimum is 0
      {4, -1, 0, 0},     // a negative maximum clears both
      {6.5, 0, 6.5, 0},  // a minimum alone stays: from the minimum up
      {0, 7, 0, 7},
  };
  for (const Case& c : cases) {
    // Both bounds are replaced on each call, so nothing carries over from one case to the next.
    TakeRaterCrsBounds(c.minimum, c.maximum);
    EXPECT_DOUBLE_EQ(RaterFilters.crsMinimum, c.wantMinimum) << c.minimum << " " << c.maximum;
    EXPECT_DOUBLE_EQ(RaterFilters.crsMaximum, c.wantMaximum) << c.minimum << " " << c.maximum;
  }
  // A minimum alone lists the sections at and above it.
  LoadThree();
  TakeRaterCrsBounds(6.0, 0);
  EXPECT_EQ(PassesRaterFilters(0), 1);  // 6.9
  EXPECT_EQ(PassesRaterFilters(1), 0);  // 4.25
  EXPECT_EQ(PassesRaterFilters(2), 0);  // 5.5
}

TEST_F(RaterReports, CancelledFiltersWriteNothing) {
  LoadThree();
  script::Push("PRESS 2");  // Use Filters: Cancel
  // Cancelling at either dialog gives -1, before the report file or the preview window exists.
  EXPECT_EQ(WriteSurfacesReport(), -1);
  script::Push("PRESS 1");  // Yes, then Cancel in the filter dialog
  script::Push("PRESS 2");
  EXPECT_EQ(WriteSurfacesReport(), -1);
  EXPECT_FALSE(FileExists(DataPath + "tmp.tmp"));
  EXPECT_EQ(PreviewWindowOpen, 0);
}

TEST_F(RaterReports, TheUploadFile) {
  RoadSectionRecord r = Section("US75", 'n', 1.25f, 2.5f, 57);
  SetTextMember(r.TxtID1, "123456");
  r.RatingLocked = 1;
  // The fields are century, year, month, day, hour and minute. The upload line writes day, month
  // and year in two digits each: 050309.
  r.RatingLockDate = {20, 9, 3, 5, 10, 30};  // 5 March 2009
  r.IriLeft = 100;
  r.IriRight = 101;  // 100.5 is written 101
  r.RutCenter = 125;  // 0.125 is written 0.13
  // Rutting and faulting are held in thousandths, so 40 is written as 0.04.
  r.FaultAvg = 40;
  r.Set = 12;
  r.SurveyYear = 8;
  r.SurveyMonth = 5;
  r.SurveyDay = 14;
  // Images run at 30 to the second: 14 minutes 32 seconds is 872 seconds, times 30 is 26160, plus
  // 5 is 26165. The line turns this back into 00:14:32:05, the last part being the remainder,
  // after the set 012 and the year 08.
  r.StartImage = ((14 * 60) + 32) * 30 + 5;
  r.ConditionRating = 6.9f;
  LevelFlag(r, 'C' - 'A', 2) = 1;
  RoadSectionRecord plain = Section("SH7", 'S', 0, 1, 12);
  SetTextMember(plain.TxtID1, "SEC-2");  // no number: 0
  plain.RatingLocked = 1;
  RoadSectionTable[0] = r;
  // An unlocked section between two locked ones: the export must pass over it, keep the order of
  // the others and count it as unlocked.
  RoadSectionTable[1] = Section("FM9", 'E', 0, 1, 3);
  RoadSectionTable[2] = plain;
  RoadSectionCount = 3;
  EXPECT_EQ(CrsUploadLine(0),
            "123456!US75!  1.250!  2.500!N!050309!101!0.13!0.04!012-08-00:14:32:05!140508!6.9!C2        !\r\n");
  // Values not set are written as zeros and the distress codes as ten blanks, so the number of
  // fields stays the same.
  EXPECT_EQ(CrsUploadLine(2), "0!SH7!  0.000!  1.000!S!000000!0!0.00!0.00!000-00-00:00:00:00!000000!0.0!          !\r\n");

  // The name is cut at its first dot, not its last, so roads.v2.sec gives roads.UPL.
  RoadSectionDbName = "roads.v2.sec";
  ASSERT_EQ(ExportCrsSummary(), 0);
  EXPECT_EQ(kvtest::ReadFile(DataPath + "roads.UPL"), CrsUploadLine(0) + CrsUploadLine(2));
  EXPECT_EQ(TakeMessages(), RatingReportsMessages{"|ORLA Uploadable CRS Summary file created in " + DataPath +
                                     "roads.UPL. Records saved=2. Records unlocked=1"});
  // No locked section: an empty file.
  for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)].RatingLocked = 0;
  ASSERT_EQ(ExportCrsSummary(), 0);
  // The file of the first export is written over, so its two lines must be gone.
  EXPECT_EQ(kvtest::ReadFile(DataPath + "roads.UPL"), "");
  EXPECT_EQ(TakeMessages(), RatingReportsMessages{"|ORLA Uploadable CRS Summary file created in " + DataPath +
                                     "roads.UPL. Records saved=0. Records unlocked=3"});

  EXPECT_EQ(CrsUploadFileName("SAMPLE"), "SAMPLE.UPL");
  // Nothing stands before the first dot, so there is no name to build on. The empty result is what
  // makes ExportCrsSummary give up with 1 and a message, as with .hidden.sec below.
  EXPECT_EQ(CrsUploadFileName(".sec"), "");
  EXPECT_EQ(CrsUploadFileName(""), "");
  EXPECT_EQ(CrsUploadFileName("district.upl"), "");  // would name the database itself
  RoadSectionDbName = ".hidden.sec";
  EXPECT_EQ(ExportCrsSummary(), 1);
  EXPECT_EQ(TakeMessages(), RatingReportsMessages{"|ERROR. Cant create CRS export file for database .hidden.sec"});
}

TEST_F(RaterReports, ThePreviewWindow) {
  std::string file;
  for (int k = 0; k < 2500; ++k) file += Format("line %04d", k) + "\r";
  ShowInPreview(file);
  // The path is kept now because closing the window clears PreviewReportFile, and the check that
  // the file is gone still needs it.
  const std::string report = PreviewReportFile();
  RatingOptions.printPreviewWindowRect = {0, 300, -5, 40};
  PrinterData.title = "Test Report";
  ASSERT_EQ(CreatePreviewWindow(), 0);
  EXPECT_EQ(PreviewWindowOpen, 1);
  // The preview holds at most 2000 lines; the last 500 of the 2500 are left out.
  ASSERT_EQ(PreviewLines.lines.size(), 2000u);
  EXPECT_EQ(PreviewLines.lines[1999], "line 1999");
  ASSERT_NE(PreviewSurface(), nullptr);
  EXPECT_FALSE(PreviewSurface()->isNull());
  ScrollPreview(PreviewScroll::Bottom);
  ScrollPreview(PreviewScroll::LineUp);
  ScrollPreview(PreviewScroll::LineUp);
  ScrollPreview(PreviewScroll::PageDown);
  // A page is 10 lines, so paging down from two lines above the bottom would pass the end. The top
  // line stops at the last index, 1999.
  EXPECT_EQ(PreviewLines.top, 1999);
  ScrollPreview(PreviewScroll::Top);
  ScrollPreview(PreviewScroll::LineUp);
  // Moving up from the first line leaves the top at 0.
  EXPECT_EQ(PreviewLines.top, 0);
  ScrollPreview(PreviewScroll::PageDown);
  EXPECT_EQ(PreviewLines.top, 10);
  // Closing keeps the place (a value below 1 had opened at 100) and removes
  // the report file, which only the window read.
  ClosePreviewWindow();
  EXPECT_FALSE(FileExists(report));
  EXPECT_TRUE(PreviewReportFile().empty());
  // PreviewWindowOpen is checked after the pending events have run, so that the closing is
  // complete.
  Pump();
  EXPECT_EQ(PreviewWindowOpen, 0);
  EXPECT_GE(RatingOptions.printPreviewWindowRect.width, 100);
  EXPECT_GE(RatingOptions.printPreviewWindowRect.x, 1);

  // The lines of a report file as the preview reads them.
  EXPECT_EQ(PreviewLinesOf("a\rb\nc\r\nd\x1a" "e"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
  // Text ending in a carriage return yields one more, empty line, unlike the Lines helper above.
  EXPECT_EQ(PreviewLinesOf("a\r"), (std::vector<std::string>{"a", ""}));
}

// The window shows what the print shows: the title under the menu bar,
// every character apart from its neighbours, and a line wider than the
// window whole, reached by the horizontal scroll bar.
TEST_F(RaterReports, ThePreviewShowsTheTitleAndEveryColumnApart) {
  // 193 characters: 10 letters, 180 blanks and END. That is 1351 pixels at pitch 7 and 1737 at
  // pitch 9.
  const std::string wide = std::string(10, 'M') + std::string(180, ' ') + "END";
  PrinterData.title = "Quenmark DOT.  Manual CRS with Comments Report";
  for (int pitch : {7, 9}) {
    SCOPED_TRACE(pitch);
    ShowInPreview(wide + "\r");  // closing the window takes its file
    // Set before the window is created, so that it is built with this pitch.
    PreviewPitch = pitch;
    ASSERT_EQ(CreatePreviewWindow(), 0);
    Pump();
    QWidget* w = PreviewWindowHandle;
    ASSERT_NE(w, nullptr);
    const QImage shot = w->grab().toImage();
    auto dark = [](QRgb c) { return qGray(c) < 128; };
    // The title: ink in the band just below the menu bar, right of its 17 blanks.
    const QMenuBar* menu = w->findChild<QMenuBar*>();
    // Without a visible menu bar the title band starts at the window's top edge.
    const int top = menu && menu->isVisible() ? menu->height() : 0;
    int titleInk = 0;
    for (int y = top; y < top + 14 && y < shot.height(); ++y)
      for (int x = 0; x < std::min(shot.width(), 400); ++x) titleInk += dark(shot.pixel(x, y));
    EXPECT_GT(titleInk, 20) << "no title below the menu bar";
    // Ten letters M: ten runs of ink apart, in the band of the first line
    // (the title starts right of them, after its blanks).
    const QImage* surface = PreviewSurface();
    ASSERT_NE(surface, nullptr);
    const int left = 10 * pitch;
    int bandTop = -1, bandEnd = -1;
    // Finds the first band of rows with ink, looking just at the ten letter columns, 70 pixels
    // wide at pitch 7. If the ink reached the last row, bandEnd would stay -1, the scan below
    // would read no rows and the count would be 0.
    for (int y = 0; y < surface->height() && bandEnd < 0; ++y) {
      bool ink = false;
      for (int x = 0; x < left && !ink; ++x) ink = dark(surface->pixel(x, y));
      if (ink && bandTop < 0) bandTop = y;
      if (!ink && bandTop >= 0) bandEnd = y;
    }
    ASSERT_GE(bandTop, 0);
    int runs = 0;
    bool in = false;
    // Goes one column past the letters, so that ink in what should be a blank column counts as an
    // eleventh run.
    for (int x = 0; x < left + pitch; ++x) {
      bool ink = false;
      for (int y = bandTop; y < bandEnd && !ink; ++y) ink = dark(surface->pixel(x, y));
      // A run begins where a pixel column with ink follows one without. Two letters that touch
      // would merge into one run and lower the count.
      if (ink && !in) ++runs;
      in = ink;
    }
    EXPECT_EQ(runs, 10) << "letters that touch or overlap";
    // The last column is in the picture and the window scrolls across to it.
    EXPECT_GE(surface->width(), int(wide.size()) * pitch);
    bool end = false;
    // Looks at the last three columns, where END stands: pixels 1330 to 1350 at pitch 7.
    for (int x = int(wide.size() - 3) * pitch; x < int(wide.size()) * pitch && !end; ++x)
      for (int y = 0; y < surface->height() && !end; ++y) end = dark(surface->pixel(x, y));
    EXPECT_TRUE(end) << "the line's end is not drawn";
    QScrollBar* across = w->findChild<QScrollBar*>("PreviewAcross");
    ASSERT_NE(across, nullptr);
    // The bar is needed only when the line is wider than the window. Its range is in pixels: a
    // window 800 wide at pitch 9 needs at least 937 to bring the end into view.
    if (int(wide.size()) * pitch > w->width()) {
      EXPECT_TRUE(across->isVisible());
      EXPECT_GE(across->maximum(), int(wide.size()) * pitch - w->width());
    }
    ClosePreviewWindow();
    Pump();
  }
  // The fixture does not save the pitch, so the test puts 9 back itself.
  PreviewPitch = 9;
}

TEST_F(RaterReports, PrintingThePreviewRemovesTheFileAndKeepsTheLines) {
  LoadThree();
  script::Push("PRESS 7");
  ASSERT_EQ(WriteLockedSectionsReport(1), 0);
  const std::string report = PreviewReportFile();
  EXPECT_TRUE(FileExists(report));
  // The count is taken before printing, to show that the window keeps its lines once the file
  // behind them is gone.
  const size_t shown = PreviewLines.lines.size();
  const std::string pdf = data_.path() + "preview.pdf";
  script::Push("ANSWER OK");  // NOTE: Make sure printer is ready.
  script::Push("PRESS 1");    // ID_PRINTER_DATA
  // Sends the print to a PDF file in the temporary folder, so no printer is needed.
  script::Push("PRINTER " + pdf);
  PrintPreview();
  EXPECT_FALSE(FileExists(report));
  EXPECT_TRUE(PreviewReportFile().empty());
  EXPECT_FALSE(FileExists(DataPath + "tmp.tmp"));
  EXPECT_FALSE(FileExists(DataPath + "tmp.prt"));
  // Scratch files may carry names of their own next to the plain ones, so both base names are
  // checked for leftovers.
  EXPECT_TRUE(kvtest::TempFilesBeside(DataPath + "tmp.tmp").empty());
  EXPECT_TRUE(kvtest::TempFilesBeside(DataPath + "tmp.prt").empty());
  EXPECT_EQ(PreviewLines.lines.size(), shown);
  EXPECT_TRUE(FileExists(pdf));
  EXPECT_EQ(TakeMessages(), RatingReportsMessages{"|NOTE: Make sure printer is ready."});
  // A second Print finds no file and prints nothing.
  script::Push("ANSWER OK");
  PrintPreview();
  EXPECT_EQ(TakeMessages(), RatingReportsMessages{"|NOTE: Make sure printer is ready."});
}

}  // namespace
