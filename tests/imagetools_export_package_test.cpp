// The export of the marked records' images and data with the viewer
// package, over sets made here in a temporary tree: camera logs and
// pictures under the data folder, set files, distress traces, a program
// folder with its options file and a stand-in program to package.
#include "imagetools/export_package.h"
#include "imagetools/export_walk.h"
#include "imagetools/settings.h"
#include "platform/file_copy.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kv;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSet = 12;

std::vector<std::string> ImagetoolsExportPackageLines(const std::string& path) { return kvtest::CrLfLines(kvtest::ReadFile(path)); }

// Looking back from position 0 can match only at the very start of the line, so this counts
// prefixes and not occurrences further in.
int CountStarting(const std::vector<std::string>& lines, const std::string& start) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(start, 0) == 0 ? 1 : 0;
  return n;
}

// The sets the stand-in set selection was asked for; a set in failing cannot be loaded.
std::vector<int32_t> Selected;
std::vector<int32_t> Failing;
std::string ProgramFile;

// Fixture for the export runs. The exporter works on global tables and settings, so SetUp puts
// each one it uses into a known state over a fresh temporary tree. The helpers then fill logs,
// pictures and records through the same globals. A test normally writes its files, calls Record
// and Mark, runs the export, and compares the export folder, the report and the recorded messages.
class ExportPackageTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path() + "DATA/";
    ProgramFolder = dir_.path() + "prog/";
    fs::create_directories(DataPath + std::to_string(kSet));
    fs::create_directories(ProgramFolder);
    // The text is recognisable so that the package test can tell the program's own options file
    // from the one written into the package.
    kvtest::WriteFile(ProgramFolder + "option32.dat", "the program's own options");
    ProgramFile = dir_.path() + "bin/korvane";
    fs::create_directories(dir_.path() + "bin");
    kvtest::WriteFile(ProgramFile, "#!/bin/sh\n");
    // The owner's execute bit matters: the package test checks that the copied program still has
    // it.
    fs::permissions(ProgramFile, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    RoadSectionDbName = "SURVEY.sec";
    out_ = dir_.path() + "out/";
    ExportPath = out_;
    PathMode = 0;
    ImageToolOptions = {};
    // Entries and count are cleared together, because the count decides how many entries belong to
    // the log; a count left over from another test would no longer fit an empty vector.
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    // With every camera under DataPath, Exported can turn a source path into its target by cutting
    // off this prefix.
    for (auto& f : CameraImageFolder) f = DataPath;
    RoadSectionCount = 0;
    CurrentSet = 0;
    Selected.clear();
    Failing.clear();
    savedSets_ = ImageExportCalls;
    savedPackage_ = ImagesAndDataExportCalls;
    ImageExportCalls.selectSet = [](int32_t set, int32_t) {
      Selected.push_back(set);
      for (int32_t f : Failing)
        if (f == set) return 1;
      CurrentSet = set;
      return 0;
    };
    ImagesAndDataExportCalls.profile = "Quenmark DOT";
    ImagesAndDataExportCalls.programPath = [] { return ProgramFile; };
    // Cameras 1 and 2 are the default choice; a test for other cameras calls Choose again, which
    // replaces it.
    Choose({1, 2});
  }
  void TearDown() override {
    // The call tables and globals changed by the test are put back before the base class is torn
    // down, the reverse of the order in SetUp.
    ImageExportCalls = savedSets_;
    ImagesAndDataExportCalls = savedPackage_;
    RoadSectionCount = 0;
    CurrentSet = 0;
    PathMode = 0;
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    CloseProgress();
    ScriptedTest::TearDown();
  }

  static void Choose(std::initializer_list<int> cameras) {
    // All eight choices are cleared first, so the cameras given are exactly the ones chosen and
    // nothing from an earlier call remains.
    for (int c = 1; c <= 8; ++c) ImageExportCameraChoice(c) = 0;
    for (int c : cameras) ImageExportCameraChoice(c) = 1;
  }
  // A camera log of the frames; pictures for those not in missing.
  static void Log(int log, int32_t from, int32_t to, std::initializer_list<int32_t> missing = {},
                  int32_t set = kSet, bool pictures = true) {
    // Replaces the camera's whole log. A range whose end lies below its start, such as 0 to -1,
    // leaves it empty. The pictures go where CameraImageFolder points at the time of the call, so
    // a test that wants them elsewhere must set the folder before calling this.
    ImageLogTable& t = ImageLogTables[size_t(log)];
    t.entries.clear();
    for (int32_t f = from; f <= to; ++f) {
      t.entries.push_back({f});
      if (pictures && std::find(missing.begin(), missing.end(), f) == missing.end()) Picture(log, set, f);
    }
    t.count = int32_t(t.entries.size());
  }
  static void Picture(int log, int32_t set, int32_t frame) {
    const std::string path = ImageFilePath(log, set, frame);
    fs::create_directories(fs::path(path).parent_path());
    // The content names log, set and frame, so a copy taken from the wrong source can be told from
    // the right one.
    kvtest::WriteFile(path, Format("picture %d %d %d", log, set, frame));
  }
  // The picture's place below the export folder.
  std::string Exported(int log, int32_t set, int32_t frame) const {
    // The target keeps the source's path below the camera folder: DATA/12/2/x.jpg becomes
    // out/12/2/x.jpg. This holds only while CameraImageFolder has the folder that the source path
    // is built from.
    const std::string source = ImageFilePath(log, set, frame);
    return out_ + source.substr(CameraImageFolder[size_t(log)].size());
  }
  static RoadSectionRecord& Record(int i, int32_t start, int32_t end, const char* road = "I55", int32_t set = kSet) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    // The record is emptied first, because the table is global and may hold fields from an earlier
    // test.
    r = {};
    SetTextMember(r.Road, road);
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.Svy = 5280;
    // The count only grows here, to one past the highest index written, so records may be filled
    // in any order; SetUp brings it back to 0.
    RoadSectionCount = std::max(RoadSectionCount, i + 1);
    return r;
  }
  // The range includes both ends: Mark(0, 0) marks one record and Mark(0, 1) marks two.
  static void Mark(int first, int last) {
    CurrentRecord = first;
    SelectionEndRecord = last;
  }
  std::vector<std::string> Report() const { return ImagetoolsExportPackageLines(out_ + "exportim.rep"); }
  // The success message for a run whose marked records all lie on I55. Tests with more roads spell
  // out their own message, since the road-section file's name is part of it.
  std::string Copied() const {
    return "|Images and Data Copied to " + out_ + "  Road Section File Name:I55.SEC  \n KORVANE browser copied from " +
           out_ + "Brellis/";
  }
  // The message gives the report's name in capitals, while the file on disk is the lower-case
  // exportim.rep that Report reads.
  std::string ErrorsFound() const { return "|ERRORS FOUND. File " + out_ + "EXPORTIM.REP contains error report"; }
  // The set's logs of cameras 1 and 2 with their sorted caches.
  static void LogFiles(const std::string& folder, int32_t set) {
    // Logs of cameras 5 and 6 are written as well, so that a run with cameras 1 and 2 chosen can
    // show that a log of an unchosen camera stays behind.
    for (const char* base : {"log_road", "log_roadb", "log_2", "log_2b", "log_5", "log_5b", "log_6", "log_6b"})
      kvtest::WriteFile(Format("%s%d/%s.%03d", folder.c_str(), set, base, set), std::string("log ") + base);
  }

  kvtest::TempDir dir_;
  std::string out_;
  ImageExportCallTable savedSets_{};
  ImagesAndDataExportCallTable savedPackage_{};
};

// --- The pieces.

TEST_F(ExportPackageTest, TheMarginIs500UnderACorsaltProfileElse15) {
  // The match ignores case and may lie anywhere in the profile's name, as in "North CORSALT". One
  // letter short, "Corsal", gives the ordinary 15, and so does an empty profile.
  const struct {
    const char* profile;
    int32_t margin;
  } cases[] = {{"Quenmark DOT", 15}, {"Corsalt DOT", 500}, {"corsalt", 500}, {"North CORSALT", 500}, {"", 15},
               {"Corsal", 15}};
  for (const auto& c : cases) EXPECT_EQ(ExportFrameMargin(c.profile), c.margin) << c.profile;
}

TEST_F(ExportPackageTest, TheRoadSectionFileIsNamedFromTheRoadsNotYetTaken) {
  const struct {
    // The length that ends the walk includes the hyphens. "ABCDEFGHIJ-KLMNOPQRST" is 10 + 1 + 10 =
    // 21 characters, so UVW is not added. With KLMNOPQRS it is 20, which is not longer than 20, so
    // UVW still joins; the name is then 24 long and XY is left out.
    std::vector<std::string> roads;
    std::string name;
  } cases[] = {
      {{"I55", "i55", "US20"}, "I55-US20.SEC"},
      {{"", "", ""}, "Test.sec"},
      {{}, "Test.sec"},
      {{"US20", "20", "us20"}, "US20.SEC"},          // the end of a road taken counts as taken
      {{"I55", "", "US20"}, "I55-US20.SEC"},         // an empty road adds nothing
      {{"", "I55"}, "I55.SEC"},
      {{"SR 7/A", "x\xe9y"}, "SR-7-A-x-y.SEC"},     // below "0", above "z", bytes of 128 and more
      {{"a[b]c^d`e{f}"}, "a-b-c-d-e-f-.SEC"},
      {{"Road:1;?@"}, "Road:1;?@.SEC"},             // what lies between "9" and "A" stays
      // The walk stops once the name is longer than 20 characters.
      {{"ABCDEFGHIJ", "KLMNOPQRST", "UVW"}, "ABCDEFGHIJ-KLMNOPQRST.SEC"},
      {{"ABCDEFGHIJ", "KLMNOPQRS", "UVW", "XY"}, "ABCDEFGHIJ-KLMNOPQRS-UVW.SEC"},  // 20 characters go on
  };
  for (const auto& c : cases) EXPECT_EQ(ExportRoadSectionFileName(c.roads), c.name) << c.name;
  // Only the first ten roads taken are remembered (the first empty one among them).
  std::vector<std::string> roads = {""};
  for (char c = 'A'; c <= 'J'; ++c) roads.push_back(std::string(1, c));
  roads.push_back("J");
  roads.push_back("A");
  EXPECT_EQ(ExportRoadSectionFileName(roads), "A-B-C-D-E-F-G-H-I-J-J.SEC");
}

TEST_F(ExportPackageTest, AFrameIsInTheListOnlyWhenTheCamerasLogHasIt) {
  Log(kLogCamera5, 0, -1);
  // The entries are set by hand to leave gaps, which Log cannot make. Frame 15 lies between two
  // entries and must not count as listed, and neither may 9 or 31 beyond the ends.
  ImageLogTables[kLogCamera5].entries = {{10}, {20}, {30}};
  ImageLogTables[kLogCamera5].count = 3;
  const struct {
    int32_t frame;
    int in;
  } cases[] = {{9, 0}, {10, 1}, {15, 0}, {20, 1}, {30, 1}, {31, 0}};
  for (const auto& c : cases) EXPECT_EQ(IsFrameInList(kLogCamera5, c.frame), c.in) << c.frame;
  EXPECT_EQ(IsFrameInList(kLogCamera1, 10), 0) << "an empty log";
  // Entries past the count are not the log's.
  ImageLogTables[kLogCamera5].count = 2;
  EXPECT_EQ(IsFrameInList(kLogCamera5, 30), 0);
}

// --- The pictures.

TEST_F(ExportPackageTest, TheRangeIsWidenedBy15FramesAndOnlyMissingPicturesInsideItAreReported) {
  // The log reaches 15 frames further than the widened range on both sides. Frame 1990 is missing
  // inside the margin and 2050 inside the record's own range, so the test can tell the two cases
  // apart.
  Log(kLogCamera1, 1970, 2130, {1990, 2050});
  Log(kLogCamera2, 1970, 2130);
  LogFiles(DataPath, kSet);
  Record(0, 2000, 2100);
  Mark(0, 0);
  // The return value is 0 although a picture is missing; copy errors show in the report and the
  // closing message, not in the result.
  EXPECT_EQ(RunImagesAndDataExport(), 0);
  for (int log : {kLogCamera1, kLogCamera2}) {
    for (int32_t f = 1970; f <= 2130; ++f) {
      // 2000 - 15 = 1985 and 2100 + 15 = 2115, both included. Pictures outside these limits exist
      // on disk but must not be copied.
      const bool expected = f >= 1985 && f <= 2115 && !(log == kLogCamera1 && (f == 1990 || f == 2050));
      EXPECT_EQ(fs::exists(Exported(log, kSet, f)), expected) << log << " " << f;
    }
  }
  EXPECT_EQ(kvtest::ReadFile(Exported(kLogCamera2, kSet, 2000)), Format("picture %d %d 2000", kLogCamera2, kSet));
  const std::string source = ImageFilePath(kLogCamera1, kSet, 2050);
  // Only frame 2050 gives a line; 1990 is as much missing, but lies in the margin. Code 2 is
  // ENOENT, no such file.
  EXPECT_EQ(Report(), std::vector<std::string>{"ERROR. Cant copy " + source + " to " + Exported(kLogCamera1, kSet, 2050) +
                                               " Error Code=2"});
  for (const char* base : {"log_road", "log_roadb", "log_2", "log_2b"})
    EXPECT_EQ(kvtest::ReadFile(Format("%s12/%s.012", out_.c_str(), base)), std::string("log ") + base) << base;
  EXPECT_FALSE(fs::exists(out_ + "12/log_5.012")) << "camera 5 is not chosen";
  // One reported picture is enough for the errors message to replace the one that says the data
  // were copied.
  EXPECT_EQ(script::Messages(), std::vector<std::string>{ErrorsFound()});
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(ExportPackageTest, APictureGoesToTheSetsMinuteFolderBelowTheTypedFolder) {
  ExportPath = dir_.path() + "typed";  // no final "/"
  out_ = dir_.path() + "typed/";
  Log(kLogCamera1, 3990, 4010);
  Record(0, 4000, 4000);
  Mark(0, 0);
  RunImagesAndDataExport();
  // At 30 frames a second, 4000 frames are 133 seconds and 10 frames, which is 2 minutes, 13
  // seconds and 10 frames. The name joins set 012, the time 00021310 and camera 1, and the folder
  // "2" is the minute.
  EXPECT_EQ(Exported(kLogCamera1, kSet, 4000), out_ + "12/2/012000213101.jpg") << "frame 4000 is 00:02:13:10";
  EXPECT_TRUE(fs::exists(Exported(kLogCamera1, kSet, 4000)));
  // The run stores the folder back with its final "/", so later uses can append names directly.
  EXPECT_EQ(ExportPath, out_);
}

TEST_F(ExportPackageTest, ACorsaltProfileWidensTheRangeBy500Frames) {
  ImagesAndDataExportCalls.profile = "Corsalt DOT";
  Choose({1});
  // The log and its pictures go 100 frames past the widened range at each end, so 1499 and 2501
  // stay behind because of the range and not for lack of a picture.
  Log(kLogCamera1, 1400, 2600);
  Record(0, 2000, 2000);
  Mark(0, 0);
  RunImagesAndDataExport();
  // 2000 - 500 = 1500 and 2000 + 500 = 2500; the frames on both sides of each limit are checked.
  for (int32_t f : {1499, 1500, 2000, 2500, 2501})
    EXPECT_EQ(fs::exists(Exported(kLogCamera1, kSet, f)), f >= 1500 && f <= 2500) << f;
  EXPECT_TRUE(Report().empty());
}

TEST_F(ExportPackageTest, CameraSixCopiesTheFramesOfCameraFivesLog) {
  Choose({5, 6});
  Log(kLogCamera5, 2000, 2010);
  // Camera 5 gets all its pictures from Log, so the single report line expected below can only
  // come from camera 6, whose frame 2010 has none.
  for (int32_t f = 2000; f <= 2009; ++f) Picture(kLogCamera6, kSet, f);  // 2010 is missing
  Record(0, 2000, 2010);
  Mark(0, 0);
  RunImagesAndDataExport();
  EXPECT_TRUE(fs::exists(Exported(kLogCamera6, kSet, 2005))) << "camera 6's own log is empty";
  const std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].rfind("ERROR. Cant copy " + ImageFilePath(kLogCamera6, kSet, 2010), 0), 0u) << report[0];
}

TEST_F(ExportPackageTest, MoreThan500FailuresInARowAbortTheWalkButTheDataRoadFileAndPackageFollow) {
  Choose({1});
  Log(kLogCamera1, 2000, 2600, {}, kSet, false);  // listed, never on disk
  kvtest::WriteFile(DataPath + "12/gpsdis.012", "gps");
  Record(0, 2000, 2600);
  Record(1, 2000, 2600, "US20");
  Mark(0, 1);
  RunImagesAndDataExport();
  const std::vector<std::string> report = Report();
  // Frames 2000 to 2600 are 601 failures in a row. The limit of 500 does not cut the range short:
  // the whole range is reported first, and only record 2's equal range is left out, which would
  // have brought the total to 1202.
  EXPECT_EQ(CountStarting(report, "ERROR. Cant copy "), 601) << "record 1's range, then the walk ends";
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), "TOO MANY ERRORS. ABORT");
  EXPECT_EQ(kvtest::ReadFile(out_ + "12/gpsdis.012"), "gps");
  // Both roads are in the name although the picture walk never got to the second record, so the
  // file is made from the marked records and not from those whose pictures were handled.
  EXPECT_TRUE(fs::exists(out_ + "I55-US20.SEC"));
  EXPECT_TRUE(fs::exists(out_ + "Brellis/korvane"));
  EXPECT_TRUE(fs::exists(out_ + "Brellis/option32.dat"));
  EXPECT_EQ(script::Messages(), std::vector<std::string>{ErrorsFound()});
}

TEST_F(ExportPackageTest, ACopyThatWorksStartsTheFailureCountAgain) {
  Choose({1});
  // 300 failures, one picture, 300 failures: never more than 500 in a row.
  Log(kLogCamera1, 2000, 2600, {}, kSet, false);
  Picture(kLogCamera1, kSet, 2300);
  Record(0, 2000, 2600);
  Mark(0, 0);
  RunImagesAndDataExport();
  const std::vector<std::string> report = Report();
  // 600 failures in all are more than 500, but the longest run is 300 because frame 2300 was
  // copied, so the abort line must not appear.
  EXPECT_EQ(CountStarting(report, "ERROR. Cant copy "), 600);
  EXPECT_EQ(CountStarting(report, "TOO MANY ERRORS"), 0);
}

// --- Sets and folders.

TEST_F(ExportPackageTest, ADamagedRecordsEndlessRangeWalksOnlyTheFramesTheLogsList) {
  Choose({1});
  Log(kLogCamera1, 2000, 2010);
  // The end is chosen so that adding the margin still fits an int32_t, whose largest value is
  // 2147483647. Trying each frame up to it would take far too long, so the test also guards the
  // walk's running time.
  Record(0, 2000, 2000000000);
  Mark(0, 0);
  RunImagesAndDataExport();
  for (int32_t f = 2000; f <= 2010; ++f) EXPECT_TRUE(fs::exists(Exported(kLogCamera1, kSet, f))) << f;
  // Frames 2000 to 2010 all fall in minute 1, which at 30 frames a second covers 1800 to 3599, so
  // exactly one folder may exist.
  int folders = 0;
  for (const auto& e : fs::directory_iterator(out_ + "12")) folders += e.is_directory() ? 1 : 0;
  EXPECT_EQ(folders, 1) << "no empty minute folders";
  EXPECT_TRUE(Report().empty());
}

TEST_F(ExportPackageTest, EachSetIsSelectedWhenItChangesAndItsDataCopiedOnce) {
  // A current set that no record uses makes the first record's set count as a change too.
  CurrentSet = 3;
  for (int32_t set : {5, 7}) {
    fs::create_directories(Format("%s%d/Distress_Traces_%d", DataPath.c_str(), set, set));
    kvtest::WriteFile(Format("%s%d/distress.%03d", DataPath.c_str(), set, set), Format("distress of %d", set));
    kvtest::WriteFile(Format("%s%d/options.set", DataPath.c_str(), set), Format("van of %d", set));
  }
  Record(0, 100, 110, "I55", 5);
  Record(1, 100, 110, "I55", 7);
  Record(2, 200, 210, "I55", 5);
  Mark(0, 2);
  RunImagesAndDataExport();
  // The third record goes back to set 5 and selects it again: the comparison is with the current
  // set, not with the sets seen so far.
  EXPECT_EQ(Selected, (std::vector<int32_t>{5, 7, 5}));
  EXPECT_EQ(CurrentSet, 5);
  for (int32_t set : {5, 7}) {
    EXPECT_EQ(kvtest::ReadFile(Format("%s%d/distress.%03d", out_.c_str(), set, set)), Format("distress of %d", set));
    EXPECT_EQ(kvtest::ReadFile(Format("%s%d/options.set", out_.c_str(), set)), Format("van of %d", set));
    // The traces folder is created in the target even though its source is empty.
    EXPECT_TRUE(fs::is_directory(Format("%s%d/Distress_Traces_%d", out_.c_str(), set, set)));
  }
  // These sets have no camera logs and few of the possible set files, yet the run ends with the
  // success message: a set file that does not exist is not an error.
  EXPECT_EQ(script::Messages(), std::vector<std::string>{Copied()});
}

TEST_F(ExportPackageTest, EverySetFileAndTheTracesDisFilesAreCopied) {
  const std::string set = DataPath + "12/";
  const std::vector<std::string> files = {
      "distress.012", "distress_marks.012", "events.012",  "events1.012",  "faulting.012",      "faultinl.012",
      "functkey.012", "funkeyxp.012",       "gpsdis.012",  "gpsdop.012",   "gyro.012",          "gyroms.012",
      "heading.012",  "imagedis.012",       "imageino.012", "image7_opp_dir.012", "irilwp.012",  "irirwp.012",
      "hrindx.012",   "lanenum.012",        "options.set", "dunmark.cfg",  "rutlwp.012",        "rutrwp.012",
      "rutcen.012",   "samples.012",        "texlwp.012",  "texrwp.012",   "texcen.012",        "rqilwp.012",
      "rqirwp.012",   "vanspeed.012",       "gyro2.012",   "3d_camera.opt", "3d_camera.cal"};
  // Each file holds its own name, so a copy written under another file's name would show.
  for (const std::string& f : files) kvtest::WriteFile(set + f, f);
  // The name starts like a set file's but goes on after it; only whole names may match.
  kvtest::WriteFile(set + "Dunmark.CFG.bak", "not a set file");
  const std::string traces = set + "Distress_Traces_12/";
  fs::create_directories(traces + "1");
  fs::create_directories(traces + "2");
  fs::create_directories(traces + "150");
  kvtest::WriteFile(traces + "1/a.dis", "a");
  // The extension counts in capitals too, so this file must be copied while c.txt beside it is
  // not.
  kvtest::WriteFile(traces + "1/B.DIS", "b");
  kvtest::WriteFile(traces + "1/c.txt", "c");
  kvtest::WriteFile(traces + "2/notes.txt", "n");
  kvtest::WriteFile(traces + "150/x.dis", "x");
  Record(0, 100, 110);
  Mark(0, 0);
  RunImagesAndDataExport();
  for (const std::string& f : files) EXPECT_EQ(kvtest::ReadFile(out_ + "12/" + f), f) << f;
  EXPECT_FALSE(fs::exists(out_ + "12/Dunmark.CFG.bak"));
  const std::string copied = out_ + "12/Distress_Traces_12/";
  EXPECT_EQ(kvtest::ReadFile(copied + "1/a.dis"), "a");
  EXPECT_EQ(kvtest::ReadFile(copied + "1/B.DIS"), "b");
  EXPECT_FALSE(fs::exists(copied + "1/c.txt"));
  EXPECT_FALSE(fs::exists(copied + "2")) << "a folder without distress files";
  EXPECT_FALSE(fs::exists(copied + "150")) << "beyond the 150 minute folders";
}

TEST_F(ExportPackageTest, ACameraFolderNotNamedForTheSetWarnsAndTakesCameraOnesFolder) {
  PathMode = 1;
  const std::string front = dir_.path() + "front/";
  // The set's key is looked for after the section line, so the section
  // without it comes last.
  kvtest::WriteFile(DataPath + "TARVEN32.INI", "[IMAGELOG_ROADWAY]\r\n012=" + front + "\r\n[SENSOR_DATA]\r\n012=" +
                                                   DataPath + "\r\n[IMAGELOG_RIGHT_SHOULDER]\r\n013=" + dir_.path() +
                                                   "x\r\n");
  // The folder is set twice on purpose. Here it sends the pictures made by Log to the front
  // folder; below it is pointed elsewhere, so the run succeeds only if it takes the folder from
  // the INI file.
  for (auto& f : CameraImageFolder) f = front;
  Log(kLogCamera1, 2000, 2010);
  Log(kLogCamera2, 2000, 2010);
  for (auto& f : CameraImageFolder) f = "/elsewhere/";
  kvtest::WriteFile(DataPath + "12/gpsdis.012", "gps");
  Record(0, 2000, 2005);
  Record(1, 2006, 2010);
  Mark(0, 1);
  RunImagesAndDataExport();
  const std::string warning = "WARNING. Cant find set 12 in [IMAGELOG_RIGHT_SHOULDER] tried using [IMAGELOG_ROADWAY]";
  // The warning comes once for each record, although both records belong to the same set.
  EXPECT_EQ(Report(), (std::vector<std::string>{warning, warning}));
  EXPECT_EQ(CameraImageFolder[kLogCamera2], front);
  EXPECT_TRUE(fs::exists(out_ + "12/1/012000106202.jpg")) << "frame 2000 of camera 2 from camera 1's folder";
  EXPECT_EQ(kvtest::ReadFile(out_ + "12/gpsdis.012"), "gps");
  // A warning alone, with each listed picture copied, still leads to the errors message.
  EXPECT_EQ(script::Messages(), std::vector<std::string>{ErrorsFound()});
}

TEST_F(ExportPackageTest, CameraOnesFolderOrTheSetsDataFolderNotFoundIsReported) {
  PathMode = 1;
  // Both sections list only set 13, so set 12 is found in neither.
  kvtest::WriteFile(DataPath + "TARVEN32.INI", "[IMAGELOG_ROADWAY]\r\n013=/x\r\n[SENSOR_DATA]\r\n013=/x\r\n");
  Log(kLogCamera1, 2000, 2010);
  Record(0, 2000, 2010);
  Mark(0, 0);
  RunImagesAndDataExport();
  // Cameras 1 and 2 are both chosen, but there is one camera line: once camera 1's folder is not
  // found, nothing is reported for camera 2. The data folder is still looked up and reported
  // separately.
  EXPECT_EQ(Report(), (std::vector<std::string>{"ERROR. Cant find set 12 in [IMAGELOG_ROADWAY]",
                                                "ERROR. Cant find set 12 in [SENSOR_DATA]"}));
  EXPECT_FALSE(fs::exists(Exported(kLogCamera1, kSet, 2005)));
  EXPECT_EQ(script::Messages(), std::vector<std::string>{ErrorsFound()});
}

TEST_F(ExportPackageTest, ASetThatCannotBeLoadedEndsTheExportWithTheErrorsMessage) {
  Failing = {9};
  // Record 0 belongs to the set already current, so it causes no selection; the first one asked
  // for is set 9.
  CurrentSet = kSet;
  Log(kLogCamera1, 2000, 2010);
  Record(0, 2000, 2010);
  Record(1, 2000, 2010, "US20", 9);
  Record(2, 2000, 2010, "US30");
  Mark(0, 2);
  EXPECT_EQ(RunImagesAndDataExport(), 1);
  // Set 9 fails and the run selects 12 again, so the program is left with a loaded set. Record 2
  // is never reached.
  EXPECT_EQ(Selected, (std::vector<int32_t>{9, kSet})) << "the set in hand is loaded again";
  EXPECT_EQ(AnnouncedRecord, -2);
  EXPECT_TRUE(fs::exists(Exported(kLogCamera1, kSet, 2005))) << "what was copied stays";
  EXPECT_EQ(Report(), std::vector<std::string>{"ERROR. Cant find load data for set 9 "});
  EXPECT_FALSE(fs::exists(out_ + "Brellis")) << "nothing after the set";
  EXPECT_EQ(script::Messages(), std::vector<std::string>{ErrorsFound()});
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(ExportPackageTest, AShortFolderIsAFolderOfTheProgramFolderNotADrive) {
  for (const char* typed : {"out", "e", "ab1"}) {
    script::ClearMessages();
    ExportPath = typed;
    RoadSectionCount = 0;
    // With no records in the table the run has nothing to copy, but it still creates the folder
    // and its report, which is all this test needs.
    Mark(0, -1);
    RunImagesAndDataExport();
    const std::string folder = ImageExportFolder(typed);
    // Even the single letter "e" must lead to a path below the program folder.
    EXPECT_EQ(folder.rfind(ProgramFolder, 0), 0u) << typed << " " << folder;
    EXPECT_TRUE(fs::exists(folder + "exportim.rep")) << typed;
  }
  EXPECT_TRUE(fs::exists(ProgramFolder + "out/exportim.rep"));
}

TEST_F(ExportPackageTest, AFolderThatTakesNoFilesIsRefused) {
  // A plain file stands where a parent folder would be needed, so the export folder cannot be
  // created; code 20 is ENOTDIR.
  kvtest::WriteFile(dir_.path() + "plain", "x");
  ExportPath = dir_.path() + "plain/inside/";
  Record(0, 2000, 2010);
  Mark(0, 0);
  RunImagesAndDataExport();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Cant find path " + dir_.path() + "plain/inside/. ERROR CODE=20");
  // The folder is tested before any set is loaded, so a refused run leaves the current set alone.
  EXPECT_TRUE(Selected.empty());
}

TEST_F(ExportPackageTest, PictureFailuresCountWhenTheReportCannotBeCreated) {
  fs::create_directories(out_ + "exportim.rep");  // a folder in the report's place
  Choose({1});
  Log(kLogCamera1, 2000, 2010, {2005});
  Record(0, 2000, 2010);
  Mark(0, 0);
  RunImagesAndDataExport();
  // The failed picture at 2005 still brings up the errors message, so failures are counted apart
  // from what is written to the report. The run goes on after the first message and copies the
  // other pictures.
  EXPECT_EQ(script::Messages(),
            (std::vector<std::string>{"|ERROR. Cant open file " + out_ + "exportim.rep", ErrorsFound()}));
  EXPECT_TRUE(fs::exists(Exported(kLogCamera1, kSet, 2004)));
}

// --- A second run, the package and the road-section file.

TEST_F(ExportPackageTest, ASecondRunReplacesOnlyTheLogsAndTheRoadFileAndStartsAnEmptyReport) {
  Log(kLogCamera1, 2000, 2010, {2005});
  LogFiles(DataPath, kSet);
  kvtest::WriteFile(DataPath + "12/gpsdis.012", "gps");
  Record(0, 2000, 2010);
  Mark(0, 0);
  RunImagesAndDataExport();
  ASSERT_EQ(Report().size(), 1u);
  script::ClearMessages();
  // What the first run left, changed by hand.
  const std::vector<std::string> kept = {Exported(kLogCamera1, kSet, 2000), out_ + "12/gpsdis.012",
                                         out_ + "Brellis/korvane", out_ + "Brellis/option32.dat"};
  // The marker text shows which targets the second run writes again: pictures, set data and the
  // package must keep it, while the logs and the road-section file must lose it.
  for (const std::string& f : kept) kvtest::WriteFile(f, "changed");
  for (const char* f : {"12/log_road.012", "12/log_roadb.012", "I55.SEC"}) kvtest::WriteFile(out_ + f, "changed");
  // The picture that failed in the first run now exists, so the second run can fill the gap and
  // has nothing left to report.
  Picture(kLogCamera1, kSet, 2005);
  RunImagesAndDataExport();
  for (const std::string& f : kept) EXPECT_EQ(kvtest::ReadFile(f), "changed") << f;
  EXPECT_EQ(kvtest::ReadFile(out_ + "12/log_road.012"), "log log_road");
  EXPECT_EQ(kvtest::ReadFile(out_ + "12/log_roadb.012"), "log log_roadb");
  EXPECT_NE(kvtest::ReadFile(out_ + "I55.SEC"), "changed");
  EXPECT_TRUE(Report().empty()) << "an existing target is no error";
  EXPECT_TRUE(fs::exists(Exported(kLogCamera1, kSet, 2005)));
  // The program already in the package counts as copied.
  EXPECT_EQ(script::Messages(), std::vector<std::string>{Copied()});
}

TEST_F(ExportPackageTest, ThePackageHoldsTheProgramItsDataAndAnOptionsFileWithoutDataFolder) {
  fs::create_directories(dir_.path() + "bin/lib/plugins");
  kvtest::WriteFile(dir_.path() + "bin/lib/libkv.so", "lib");
  kvtest::WriteFile(dir_.path() + "bin/lib/plugins/p.so", "plugin");
  kvtest::WriteFile(ProgramFolder + "korvane_vo.html", "help");
  kvtest::WriteFile(ProgramFolder + "geocalc.dat", "geo");
  Record(0, 100, 110);
  Record(1, 100, 110, "US20");
  Mark(0, 1);
  // Taken before the run, so the checks afterwards compare with the setting as it was.
  const std::string data = DataPath;
  RunImagesAndDataExport();
  const std::string package = out_ + "Brellis/";
  EXPECT_EQ(kvtest::ReadFile(package + "korvane"), "#!/bin/sh\n");
  struct stat st{};
  ASSERT_EQ(::stat((package + "korvane").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "the program can be started";
  EXPECT_EQ(kvtest::ReadFile(package + "lib/libkv.so"), "lib");
  // The program's lib folder is copied with its subfolders.
  EXPECT_EQ(kvtest::ReadFile(package + "lib/plugins/p.so"), "plugin");
  EXPECT_EQ(kvtest::ReadFile(package + "korvane_vo.html"), "help");
  EXPECT_EQ(kvtest::ReadFile(package + "geocalc.dat"), "geo");
  // The program folder has no adinit.dat here, and its absence neither creates an empty file nor
  // spoils the success message.
  EXPECT_FALSE(fs::exists(package + "adinit.dat"));
  // The options: the settings of the run without the data folder and the database name.
  const std::string options = kvtest::ReadFile(package + "option32.dat");
  ASSERT_FALSE(options.empty());
  // The settings left out of the package's options file are still in place in the running program
  // afterwards, as the checks on DataPath and RoadSectionDbName show.
  EXPECT_EQ(options.find(data), std::string::npos);
  EXPECT_EQ(options.find("SURVEY.sec"), std::string::npos);
  EXPECT_NE(options.find(" * "), std::string::npos);
  EXPECT_EQ(kvtest::ReadFile(ProgramFolder + "option32.dat"), "the program's own options");
  EXPECT_EQ(DataPath, data);
  EXPECT_EQ(RoadSectionDbName, "SURVEY.sec");
  // The marked records as the road-section file.
  const std::string sec = kvtest::ReadFile(out_ + "I55-US20.SEC");
  EXPECT_NE(sec.find("I55"), std::string::npos);
  EXPECT_NE(sec.find("US20"), std::string::npos);
  EXPECT_EQ(script::Messages(),
            std::vector<std::string>{"|Images and Data Copied to " + out_ +
                                     "  Road Section File Name:I55-US20.SEC  \n KORVANE browser copied from " +
                                     package});
}

TEST_F(ExportPackageTest, WithoutTheProgramTheMessageWarns) {
  // A missing program changes only the second part of the message to a warning; the images and the
  // road-section file still count as copied and no error report is announced.
  ImagesAndDataExportCalls.programPath = [] { return std::string("/nonexistent/korvane"); };
  Record(0, 100, 110);
  Mark(0, 0);
  RunImagesAndDataExport();
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Images and Data Copied to " + out_ +
                                                         "  Road Section File Name:I55.SEC  \n WARNING: Did not find "
                                                         "KORVANE browser from " + out_ + "Brellis/"});
}

// --- The dialog.

TEST_F(ExportPackageTest, TheDialogStoresTheFolderAndCamerasAndCancelStopsTheCommand) {
  ExportPath = "old";
  // The script lines are queued before the command runs, since the dialog takes its input from
  // them. Pressing 2 cancels even though a folder was typed.
  script::Push("SET 2053 " + out_ + "typed");
  script::Push("PRESS 2");
  EXPECT_EQ(ExportImagesAndData(), 0);
  // The command returns 0 both here and after a completed export, so this flag is what tells a
  // cancel apart.
  EXPECT_EQ(ImageExportDialogCancelled, 1);
  EXPECT_FALSE(fs::exists(out_));

  for (int c = 1; c <= 8; ++c) ImageExportCameraChoice(c) = 1;
  ImageToolOptions.imageExport3DCameraFilesCheckBox2062 = 1;
  ImageToolOptions.imageExportOptionCheckBox2066 = 1;
  Log(kLogCamera1, 2000, 2000);
  Record(0, 2000, 2000);
  Mark(0, 0);
  script::Push("SET 2053 " + out_ + "typed");
  script::Push("CHECK 2055 0");  // camera 2 off
  script::Push("PRESS 1");
  EXPECT_EQ(ExportImagesAndData(), 0);
  EXPECT_EQ(ExportPath, out_ + "typed/");
  // All eight cameras were on beforehand. Camera 2 was switched off in the script, but 3, 4, 7 and
  // 8 were not touched and still come back as 0: accepting the dialog keeps only cameras 1, 2, 5
  // and 6.
  const std::vector<int> expected = {1, 0, 0, 0, 1, 1, 0, 0};
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(ImageExportCameraChoice(c), expected[size_t(c - 1)]) << c;
  EXPECT_EQ(ImageToolOptions.imageExport3DCameraFilesCheckBox2062, 0);
  EXPECT_EQ(ImageToolOptions.imageExportOptionCheckBox2066, 0);
  // Frame 2000 is 66 seconds and 20 frames, or 00:01:06:20, which gives minute folder 1 and, with
  // set 012 and camera 1, this name.
  EXPECT_TRUE(fs::exists(out_ + "typed/12/1/012000106201.jpg"));
}

// --- The copies.

TEST_F(ExportPackageTest, ACopyOverTheTargetReplacesItWholeAndRefusesAReadOnlyOne) {
  const std::string from = dir_.path() + "from", to = dir_.path() + "to";
  kvtest::WriteFile(from, std::string(200000, 'n'));
  kvtest::WriteFile(to, "old");
  // The copies return 0 or an errno value. The old target is 3 bytes and the new one 200000, so
  // the comparison covers the whole length.
  EXPECT_EQ(CopyFileReplace(from, to), 0);
  EXPECT_EQ(kvtest::ReadFile(to), std::string(200000, 'n'));
  EXPECT_EQ(CopyFileReplace(dir_.path() + "missing", to), ENOENT);
  EXPECT_EQ(kvtest::ReadFile(to), std::string(200000, 'n')) << "a failed copy leaves the target";
  EXPECT_EQ(CopyFileReplace(dir_.path(), to), EISDIR);
  // Without write permission on the target the replacing copy must refuse, although it could write
  // to the folder around it.
  fs::permissions(to, fs::perms::owner_read);
  EXPECT_EQ(CopyFileReplace(from, to), EACCES);
  // Neither the successful copy nor the three failed ones may leave a temporary file beside the
  // target.
  EXPECT_TRUE(kvtest::TempFilesBeside(to).empty());
  // An existing target is reported as EEXIST, which the export treats as no error on a second run.
  EXPECT_EQ(CopyFileNoReplace(from, to), EEXIST);
  const std::string fresh = dir_.path() + "fresh";
  EXPECT_EQ(CopyFileNoReplace(from, fresh), 0);
  EXPECT_EQ(kvtest::ReadFile(fresh), std::string(200000, 'n'));
}

}  // namespace
