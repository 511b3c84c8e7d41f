/*
 * Drives the report and export file dialogs without a screen and checks their titles, answers and
 * the paths they leave behind. A test queues the user's reply with script::Push, where "FILE" and
 * a path picks that file and a bare "FILE" cancels, and then reads back the recorded messages and
 * the state of the shared file dialog. Most dialogs answer 0 when a file was taken and 1 when
 * cancelled or refused, but the Tex-1001-S profile answers 0 on cancel too. DataPath points to a
 * temporary folder during each test.
 */
#include "shell/folders.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "roaddb/sec_file.h"
#include "test_util.h"
#include "viewer/settings.h"

using namespace kv;

namespace {

class ReportDialogs : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = DataPath;
    DataPath = dir_.path();
  }
  void TearDown() override {
    DataPath = saved_;
    RoadSectionTable[0] = {};
    RoadSectionCount = 0;
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  std::string saved_;
};

}  // namespace

TEST_F(ReportDialogs, TexasProfileChecksTheCurrentRecord) {
  RoadSectionCount = 1;
  CurrentRecord = 0;
  struct Case { const char* txtId3; const char* from; const char* message; };
  // The first record passes, with a lower-case r accepted in TxtID3. The second lacks the sign
  // between the letter and the distance in From, and the third has a From in order but a Q in
  // TxtID3, so each message has one cause.
  const Case cases[] = {
      {"r1", "0123A+05.300", nullptr},
      {"r1", "0123A05.300", "|ERROR. Format of FROM field must be ####$ +-##.### ie 0123A+05.300"},
      {"Q", "0123A-05.300", "|ERROR. TextId3 Field must have a K or R or L or A or X"},
  };
  for (const Case& c : cases) {
    SetTextMember(RoadSectionTable[0].TxtID3, c.txtId3);
    SetTextMember(RoadSectionTable[0].From, c.from);
    script::ClearMessages();
    // Only a record that passes gets as far as the file dialog, so only that case needs a queued
    // reply. It is a cancel, and the answer is still 0; the 1 stands for a refused record.
    if (!c.message) script::Push("FILE");
    EXPECT_EQ(SaveTex1001ProfileDialog(nullptr, 1, 0, 10, 0), c.message ? 1 : 0);
    if (c.message) EXPECT_EQ(script::Messages().at(0), c.message);
    else EXPECT_EQ(SharedFileDialog.title, "SAVE PROFILE IN TEXAS DOT Tex-1001-S FORMAT .PRO");
  }
}

TEST_F(ReportDialogs, ShapeFileNames) {
  struct Case { const char* path; const char* shape; const char* text; };
  // The name is cut at its first dot after the last slash, so net.a.b becomes net.SHP while the
  // dot in the folder da.ta is left alone. A name without a dot just gets the extension added.
  const Case cases[] = {{"/data/net.shp", "/data/net.SHP", "/data/net.TXT"},
                        {"/data/net", "/data/net.SHP", "/data/net.TXT"},
                        {"/da.ta/net.a.b", "/da.ta/net.SHP", "/da.ta/net.TXT"}};
  for (const Case& c : cases) {
    std::string s, t;
    ShapeFileNames(c.path, s, t);
    EXPECT_EQ(s, c.shape);
    EXPECT_EQ(t, c.text);
  }
}

TEST_F(ReportDialogs, ImportShapeFileNeedsAShapeName) {
  script::Push("FILE " + dir_.path() + "roads.SHP");
  // The answer tells only that the name was accepted; that the layer then failed to open the file
  // shows in the messages alone.
  EXPECT_EQ(ImportShapeFileDialog(nullptr), 0);
  EXPECT_EQ(SharedFileDialog.title, "IMPORT SHAPE FILE. (.shp)");
  script::Push("FILE " + dir_.path() + "roads.dat");
  EXPECT_EQ(ImportShapeFileDialog(nullptr), 1);
  // The shape name reached the layer, which has no map to open on here.
  EXPECT_EQ(script::Messages(),
            (std::vector<std::string>{"|Error: Opening Shape File " + dir_.path() + "roads.SHP Error -1 ",
                                      "|Error. Invalid Shape file name " + dir_.path() + "roads.dat"}));
  // The refused roads.dat has not replaced the path of the last accepted pick.
  EXPECT_EQ(SharedFileDialog.initialPath, dir_.path() + "roads.SHP");
}

TEST_F(ReportDialogs, PathsAreKeptForTheirModules) {
  script::Push("FILE " + dir_.path() + "cal.txt");
  EXPECT_EQ(SaveRoadwayCalibrationDialog(nullptr), 0);
  EXPECT_EQ(LocationCalibrationPath, dir_.path() + "cal.txt");
  EXPECT_EQ(LocationCalibrationName, "cal.txt");
  script::Push("FILE " + dir_.path() + "gps.txt");
  EXPECT_EQ(CreateGpsPointReportDialog(nullptr), 0);
  EXPECT_EQ(GpsPointReportPath, dir_.path() + "gps.txt");
  // A doubled .txt is reduced to one. The path kept is the shortened one, and the file is created
  // under it.
  script::Push("FILE " + dir_.path() + "sensor.txt.txt");
  EXPECT_EQ(SaveSensorReportsDialog(nullptr), 0);
  EXPECT_EQ(FileDialogPath, dir_.path() + "sensor.txt");
  EXPECT_TRUE(FileExists(FileDialogPath));
  script::Push("FILE");
  EXPECT_EQ(SaveFunctionKeyDataDialog(nullptr), 1);
  EXPECT_EQ(SharedFileDialog.title, "SAVE FUNCTION KEY DATA:");
}

TEST_F(ReportDialogs, CustomExportAsksForAFileAndWritesNothing) {
  script::Push("FILE " + dir_.path() + "custom.txt");
  EXPECT_EQ(CreateCustomExportFiles(nullptr), 0);
  EXPECT_EQ(SharedFileDialog.title, "CREATE CUSTOM EXPORT FILES");
  // The answer 0 means that a name was chosen, not that an export exists.
  EXPECT_FALSE(FileExists(dir_.path() + "custom.txt"));
  script::Push("FILE");
  EXPECT_EQ(CreateCustomExportFiles(nullptr), 1);
}

// The dialogs that subsystems open are the program's: one it has not put
// in shows nothing and answers as cancelled (the Tex-1001-S profile's 0,
// as when it is cancelled); put back, the program's dialog runs again.
TEST_F(ReportDialogs, ADialogTheProgramDidNotPutInShowsNothing) {
  // The table of dialogs is process-wide, so it is copied here and put back before the end of the
  // test. The checks in between are EXPECTs, which go on after a failure, so a failed one does not
  // skip that step.
  const ReportDialogCalls saved = ProgramReportDialogs;
  ProgramReportDialogs = ReportDialogCalls{};
  struct Case { const char* name; int (*dialog)(WindowHandle); };
  const Case cases[] = {
      {"sensor reports", SaveSensorReportsDialog},          {"distress report", SaveDistressReportDialog},
      {"GPS shape file", CreateGpsShapeFileDialog},         {"roadway calibration", SaveRoadwayCalibrationDialog},
      {"sign heights", SaveSignHeightCalibrationsDialog},   {"sign height config", OpenSignHeightConfigDialog},
      {"horizontal curvature", SaveHorizontalCurvatureDialog}, {"vertical curvature", SaveVerticalCurvatureDialog},
      {"custom sensor report", CreateCustomSensorReport},   {"custom image report", CreateCustomImageReportDialog},
      {"shape file import", ImportShapeFileDialog},
  };
  script::ClearMessages();
  script::ClearNotes();
  // Emptied so that a title found afterwards could only come from a dialog that did open.
  SharedFileDialog.title.clear();
  for (const Case& c : cases) EXPECT_EQ(c.dialog(nullptr), 1) << c.name;
  EXPECT_EQ(SaveTex1001ProfileDialog(nullptr, 1, 100, 200, 0), 0);
  EXPECT_EQ(SharedFileDialog.title, "");
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_TRUE(script::Notes().empty());
  ProgramReportDialogs = saved;
  script::Push("FILE");
  EXPECT_EQ(SaveDistressReportDialog(nullptr), 1);
  EXPECT_EQ(SharedFileDialog.title, "SAVE DISTRESS REPORT(.TXT)");
}
