// A save or an export from a window while another program (a batch) holds
// the database's lock: it returns at once, says why nothing was written and
// leaves the table marked as changed.
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

extern char** environ;

using namespace kv;

namespace {

// Another program holding "<path>.lock" from its start until done appears.
// While it holds the lock it watches the kernel's lock table: when this
// process waits for the lock, it notes so in waited and lets it go, so that
// a save that waits is caught instead of hanging.
class LockHolder {
 public:
  LockHolder(const std::string& path, const std::string& folder)
      : ready_(folder + "held"), done_(folder + "done"), waited_(folder + "waited") {
    const std::string script =
        "exec 9>\"$1\"; flock -x 9 || exit 1; : >\"$2\"; "
        "while [ ! -e \"$3\" ]; do "
        "if grep -Eq -- \"-> FLOCK +ADVISORY +WRITE +$4 \" /proc/locks; then : >\"$5\"; exit 0; fi; "
        "sleep 0.01; done";
    const std::string lock = path + ".lock", me = std::to_string(::getpid());
    std::vector<std::string> args = {"sh", "-c", script, "holder", lock, ready_, done_, me, waited_};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    started_ = ::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, argv.data(), environ) == 0;
  }
  // True once the lock is held (or the holder has ended, having failed).
  bool Held() {
    return kvtest::WaitUntil([this] {
      int status = 0;
      if (!ended_ && ::waitpid(pid_, &status, WNOHANG) == pid_) ended_ = true;
      return ended_ || std::filesystem::exists(ready_);
    }) && !ended_;
  }
  // Ends the holder; true when nothing waited for its lock.
  bool NobodyWaited() {
    kvtest::WriteFile(done_, "");
    if (!ended_) ::waitpid(pid_, nullptr, 0);
    ended_ = true;
    return !std::filesystem::exists(waited_);
  }
  ~LockHolder() {
    if (started_ && !ended_) NobodyWaited();
  }
  bool started() const { return started_; }

 private:
  std::string ready_, done_, waited_;
  pid_t pid_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

std::string RecordLine(int number, const std::string& road) {
  std::string line = "!" + std::to_string(number) + "!0!0!!!!1!2!" + road + "!A!B!";
  line += "1.000000!2.000000!1.000000!2.000000!I!0!0!0!0!";
  line += "0.000000000000!0.000000000000!0.000000000000!0.000000000000!0!0!0!0!0!";
  line += "5280!1!N!12!0!1!0!A!0.000000!!";
  return line;
}

class SaveUnderBatch : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir_.path();
    RoadSectionDbName = "db.sec";
    path_ = dir_.path() + "db.sec";
    kvtest::WriteFile(path_, RecordLine(1, "IH 35") + "\n" + RecordLine(2, "IH 35") + "\n");
    FileDialogPath = path_;
    RecordFilterCount = 0;
    ASSERT_EQ(LoadRoadSectionFile(0, kLoadWithoutFilters), 0);
    ASSERT_EQ(RoadSectionCount, 2);
    NoteDatabaseFileState(path_);
    CurrentRecord = 0;
    SelectionEndRecord = 1;
    std::snprintf(RoadSectionTable[0].Road.data(), RoadSectionTable[0].Road.size(), "FM 1");
    RoadSectionsChanged = 1;
  }
  void TearDown() override {
    RoadSectionsChanged = 0;
    RoadSectionCount = 0;
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_, holderDir_;
  kvtest::Restore<std::string> data_{DataPath}, name_{RoadSectionDbName}, dialog_{FileDialogPath};
  std::string path_;
};

}  // namespace

TEST_F(SaveUnderBatch, ASaveOrAnExportFromAWindowDoesNotWaitForTheBatch) {
  struct Case {
    const char* what;
    std::function<int()> run;
  };
  const std::vector<Case> cases = {
      {"save", [] { return SaveRoadSectionFile(nullptr); }},
      {"export", [] { return ExportRecordRange(nullptr); }},
      {"export to van", [] { return ExportPopulatedRecordsToVan(nullptr); }},
  };
  const std::string before = kvtest::ReadFile(path_);
  const std::string refusal = "|" + path_ + " is being processed by a batch. Save again when it has ended.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockHolder holder(path_, holderDir_.path() + c.what + "-");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.Held());
    script::ClearMessages();
    script::Push("FILE " + path_);
    c.run();
    EXPECT_TRUE(holder.NobodyWaited()) << "the window waited for the batch's lock";
    EXPECT_TRUE(script::Empty());
    EXPECT_EQ(script::Messages(), std::vector<std::string>{refusal});
    EXPECT_TRUE(kvtest::ReadFile(path_) == before) << "the file was written";
    EXPECT_EQ(RoadSectionsChanged, 1);
    EXPECT_EQ(RoadSectionDbName, "db.sec");
  }
  // Once the batch has ended the same save goes through.
  script::ClearMessages();
  script::Push("FILE " + path_);
  SaveRoadSectionFile(nullptr);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_NE(kvtest::ReadFile(path_).find("FM 1"), std::string::npos);
  EXPECT_EQ(RoadSectionsChanged, 0);
}
