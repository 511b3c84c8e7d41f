// The batch log that cannot be made says why on standard error: the error of
// the call that failed, not of whatever the program looked at after it.
#include "platform/files.h"
#include "shell/batch_log.h"
#include "test_util.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kv;

TEST(BatchLog, ALogThatCannotBeCreatedSaysTheRealCause) {
  kvtest::TempDir dir;
  const std::string drive = dir.path() + "drive_c";
  ASSERT_EQ(::mkdir(drive.c_str(), 0555), 0);  // there, but not to be written
  const std::string said = dir.path() + "stderr.txt";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the child may look in
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!std::freopen(said.c_str(), "w", stderr)) ::_exit(3);
    // The superuser writes anywhere: the child runs as nobody.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::setenv("KORVANE_DRIVES", ("C=" + drive).c_str(), 1);
    ResetDriveMap();
    StartBatchLog();
    std::fflush(stderr);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string text = kvtest::ReadFile(said);
  EXPECT_EQ(text, "korvane: cannot create the batch log " + drive + "/batch.rep: " + std::strerror(EACCES) + "\n");
  ::chmod(drive.c_str(), 0755);
}
