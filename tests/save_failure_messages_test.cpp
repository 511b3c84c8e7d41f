// What a save that fails tells the user: a file that cannot be opened keeps
// its "Cant open ..." message, a file whose writing failed part-way (here
// past the file-size limit, set in a child process) says "Cant write ...",
// and the file as it was is kept in both cases.
#include "graphs/services.h"
#include "maps/gps_points.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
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
};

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
};

class SaveFailureMessages : public kvtest::ScriptedTest {
 protected:
  kvtest::TempDir dir_;
};

TEST_F(SaveFailureMessages, AReadOnlyFileCannotBeOpened) {
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.path() + "locked.txt";
    kvtest::WriteFile(path, "kept");
    ::chmod(path.c_str(), 0444);
    script::ClearMessages();
    c.save(path);
    ASSERT_FALSE(script::Messages().empty());
    EXPECT_EQ(script::Messages().back(), "|" + Format(c.openText, path.c_str()));
    EXPECT_EQ(kvtest::ReadFile(path), "kept");
    ::chmod(path.c_str(), 0644);
  }
}

TEST_F(SaveFailureMessages, AWriteThatFailsSaysItCouldNotWrite) {
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.path() + "full.txt";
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
    EXPECT_EQ(kvtest::ReadFile(said), "|" + Format(c.writeText, path.c_str()));
    EXPECT_EQ(kvtest::ReadFile(path), "kept");
  }
}

}  // namespace
