// What a save that fails tells the user: a file that cannot be opened or
// replaced keeps its "Cant open ..." message, a file whose writing failed part-way (here
// past the file-size limit, set in a child process) says "Cant write ...",
// and the file as it was is kept in both cases.
#include "graphs/services.h"
#include "maps/gps_points.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/script.h"
#include "platform/text.h"
#include "rating/rater_reports.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "signs/records.h"
#include "signs/services.h"
#include "test_util.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace kv;

namespace {

// A save whose output passes 4096 bytes.
struct SaveCase {
  const char* name;
  std::function<void(const std::string& path)> save;
  const char* openText;   // the message for a file that cannot be opened, %s its path
  const char* writeText;  // the message for a failed write
  const char* extension = "txt";  // of the file written
  bool saysCause = false;  // the message goes on with the cause ("It is a folder.")
};

// What the case says: its text with the path, then the cause when it says one.
std::string Said(const SaveCase& c, const char* text, const std::string& path, const char* cause) {
  return "|" + Format(text, path.c_str()) + (c.saysCause ? std::string(" ") + cause : std::string());
}

// The upload file of 80 locked sections: named after the database, in the
// data folder.
void ExportUpload(const std::string& path) {
  kvtest::Restore<std::string> data(DataPath), name(RoadSectionDbName);
  kvtest::Restore<int32_t> count(RoadSectionCount);
  const size_t slash = path.rfind('/'), dot = path.rfind('.');
  DataPath = path.substr(0, slash + 1);
  RoadSectionDbName = path.substr(slash + 1, dot - slash - 1) + ".sec";
  RoadSectionCount = 80;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionTable[size_t(i)].RatingLocked = 1;
  }
  ExportCrsSummary();
  for (int32_t i = 0; i < 80; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
}

// The sign inventory of 100 signs saved from its window.
void SaveSignInventory(const std::string& path) {
  kvtest::Restore<int32_t> count(SignCount);
  SignCount = 100;
  for (int32_t i = 0; i < SignCount; ++i) {
    SignTable[size_t(i)] = SignRecord{};
    SignTable[size_t(i)].Set = 1;
  }
  SaveSignsDatabase(nullptr, path);
  for (int32_t i = 0; i < 100; ++i) SignTable[size_t(i)] = SignRecord{};
}

// The road-section file of 80 records, its outcome shown as the save
// commands show it.
void SaveRoadSections(const std::string& path) {
  kvtest::Restore<int32_t> count(RoadSectionCount);
  RoadSectionCount = 80;
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  WriteRoadSectionFile(path, 0, RoadSectionCount, kSecFull);
  if (DbErrorLevel != 0) ShowMessage(nullptr, DbErrorText);
  for (int32_t i = 0; i < 80; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
}

const SaveCase kCases[] = {
    {"transverse profile", [](const std::string& p) { SaveTransverseProfile(p); },
     "Cant open %s to save transverse profile data", "Cant write %s to save transverse profile data"},
    {"GPS points file",
     [](const std::string& p) {
       GpsPointState kept = GpsPoints;
       GpsPoints.points.assign(400, GpsPointRecord{31.5, -97.25, "Culvert_under_road", 'N'});
       GpsPoints.count = 400;
       WriteGpsPointsFile(p);
       GpsPoints = kept;
     },
     "ERROR. Cant open file %s to store GPS point data.", "ERROR. Cant write file %s to store GPS point data."},
    {"sign inventory", SaveSignInventory, "ERROR. Cant open sign/inv file %s.", "ERROR. Cant write sign/inv file %s.",
     "txt", true},
    {"upload file", ExportUpload, "ERROR. Cant open file %s", "ERROR. Cant write file %s", "UPL"},
    {"road-section file", SaveRoadSections, "ERROR. Cant open road section file %s.",
     "ERROR. Cant write road section file %s. The previous file is kept.", "sec"},
};

class SaveFailureMessages : public kvtest::ScriptedTest {
 protected:
  kvtest::TempDir dir_;
};

TEST_F(SaveFailureMessages, AReadOnlyFileCannotBeOpened) {
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.path() + "locked." + c.extension;
    kvtest::WriteFile(path, "kept");
    ::chmod(path.c_str(), 0444);
    script::ClearMessages();
    c.save(path);
    ASSERT_FALSE(script::Messages().empty());
    EXPECT_EQ(script::Messages().back(), Said(c, c.openText, path, "It is read-only."));
    EXPECT_EQ(kvtest::ReadFile(path), "kept");
    ::chmod(path.c_str(), 0644);
  }
}

// A file that cannot be replaced (here a folder in its place; for a user,
// a protected file in a folder that keeps others' files) cannot be opened
// either, even though its text could be written beside it.
TEST_F(SaveFailureMessages, AFileThatCannotBeReplacedCannotBeOpened) {
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.path() + "taken." + c.extension;
    ASSERT_TRUE(MakeFolder(path));
    kvtest::WriteFile(path + "/inside", "kept");
    script::ClearMessages();
    c.save(path);
    ASSERT_FALSE(script::Messages().empty());
    EXPECT_EQ(script::Messages().back(), Said(c, c.openText, path, "It is a folder."));
    EXPECT_EQ(kvtest::ReadFile(path + "/inside"), "kept");
    EXPECT_TRUE(kvtest::TempFilesBeside(path).empty());
  }
}

TEST_F(SaveFailureMessages, AWriteThatFailsSaysItCouldNotWrite) {
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.path() + "full." + c.extension;
    const std::string said = dir_.path() + "said.txt";
    kvtest::WriteFile(path, "kept");
    std::remove(said.c_str());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IgnoreFileSizeSignal();
      script::ClearMessages();
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      c.save(path);
      // The message goes back through a file well below the limit.
      FILE* f = std::fopen(said.c_str(), "wb");
      if (f && !script::Messages().empty()) std::fputs(script::Messages().back().c_str(), f);
      if (f) std::fclose(f);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the save ended the process";
    EXPECT_EQ(kvtest::ReadFile(said), Said(c, c.writeText, path, "The file would be larger than a file may be there."));
    EXPECT_EQ(kvtest::ReadFile(path), "kept");
  }
}

}  // namespace
