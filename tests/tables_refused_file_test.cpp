// Table files that are there but cannot be read at all (too large, a FIFO,
// a link to a device, a folder, no permission to read them): each table's
// load of its set says the file and why, and no save puts the table in the
// file's place unless the user, told so, says to; and the reasons a save
// gives follow what went wrong.
#include "distress/distress_list.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/refused_file.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "tables/function_keys.h"
#include "tables/noiri_table.h"
#include "tables/pci_table.h"
#include "tables/samples.h"
#include "tables/services.h"
#include "table_folder_test.h"
#include "test_util.h"

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr int32_t kRefusedSet = 4;

// While it lives, the calling thread reads and writes files with the
// permissions of their bits, also when the tests run as root (which reads
// any file): the override capabilities are dropped from the thread's
// effective set and taken back at the end.
class FilePermissionsHold {
 public:
  FilePermissionsHold() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    held_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~FilePermissionsHold() {
    if (held_) ::syscall(SYS_capset, &header_, saved_);
  }
  FilePermissionsHold(const FilePermissionsHold&) = delete;
  FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;
  bool held() const { return held_ || ::geteuid() != 0; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool held_ = false;
};

// One table: its set file, the load a set change makes, how many records
// the table holds, the save that writes the file, a line of it.
struct RefusedTable {
  const char* name;
  std::function<std::string()> path;
  std::function<void()> loadSet;
  std::function<int32_t()> count;
  std::function<void()> save;
  std::string good;
};

std::string RefusedSignLine() {
  SignRecord r;
  r.Set = kRefusedSet;
  r.ID = kRefusedSet * 100000 + 1;
  SetTextMember(r.Name, "Stop");
  return SignFileLine(r);
}

std::vector<RefusedTable> RefusedTables() {
  return {
      {"distress", [] { return DistressFilePath(kRefusedSet); }, [] { LoadDistressSet(kRefusedSet); },
       [] { return DistressCount; }, [] { SaveDistressFile(DistressFilePath(kRefusedSet), 0, DistressCount); },
       "!49!49!49!48!12!24!4!100!200!0!0!0!0!\r\n"},
      {"signinv", [] { return SignSetFilePath(kRefusedSet); }, [] { PromptLoadSignsSet(kRefusedSet); },
       [] { return SignCount; }, [] { SaveSignsFile(SignSetFilePath(kRefusedSet), 0, SignCount, 0); }, RefusedSignLine()},
      {"funkeys", [] { return FunctionKeyFilePath(kRefusedSet); }, [] { ReloadFunctionKeySet(kRefusedSet); },
       [] { return int32_t(FunctionKeyDbTable.size()); }, [] { SaveFunctionKeyFiles(nullptr); },
       "!4!1!100!200!300!5!6!FM 1!N!1.500000!\r\n"},
      {"samples", [] { return SamplesFilePath(kRefusedSet); }, [] { LoadSetSamples(kRefusedSet); },
       [] { return int32_t(SampleTable.size()); }, [] { SaveSampleTable(nullptr); }, "!4!100!200!300!\r\n"},
      {"noiri", [] { return NoIriFilePath(kRefusedSet); }, [] { ReloadNoIriSet(kRefusedSet); },
       [] { return int32_t(NoIriTable.size()); }, [] { WriteNoIriFiles(); }, "!4!1!3600!3900!1200!\r\n"},
      {"pci", [] { return DataPath + "REFUSED.pci"; },
       [] {
         PciTablesPath() = DataPath + "REFUSED.pci";
         ReloadPciTablesFile(nullptr);
       },
       [] { return int32_t(PciDeductTable.size()); },
       [] { WritePciTablesFile(PciTablesPath(), 0, int32_t(PciDeductTable.size())); },
       "!1!10.000000!1.000000!2.000000!3.000000!4.000000!\r\n"},
  };
}

// The ways a table file can be there and not be read.
enum class Kind { TooLarge, Fifo, DeviceLink, Folder, NoReadPermission };
struct RefusalCase {
  const char* what;
  Kind kind;
  const char* reason;  // what the messages say of it
};
const RefusalCase kRefusals[] = {
    {"too large", Kind::TooLarge, "it is larger than the 268435456 bytes a file of its kind can be"},
    {"a FIFO", Kind::Fifo, "it is not a regular file (a device, a pipe or a link to one)"},
    {"a link to /dev/zero", Kind::DeviceLink, "it is not a regular file (a device, a pipe or a link to one)"},
    {"a folder", Kind::Folder, "it is a folder"},
    {"no read permission", Kind::NoReadPermission, "there is no permission to read it"},
};

class RefusedTableFile : public kvtest::TableFolderTest {
 protected:
  RefusedTableFile() : TableFolderTest(kRefusedSet) {}
  static void Clear() { ClearTables(); }

  // Puts the refused file of the kind at path; its lines are those given.
  static void Make(Kind kind, const std::string& path, const std::string& lines) {
    std::filesystem::remove_all(path);
    switch (kind) {
      case Kind::TooLarge:
        kvtest::WriteFile(path, lines);
        // NULs past the bound, without taking the disk: a sparse file.
        std::filesystem::resize_file(path, uintmax_t(kLargestTableFileBytes) + 1);
        break;
      case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
      case Kind::DeviceLink: std::filesystem::create_symlink("/dev/zero", path); break;
      case Kind::Folder:
        std::filesystem::create_directory(path);
        kvtest::WriteFile(path + "/inside.txt", lines);
        break;
      case Kind::NoReadPermission:
        kvtest::WriteFile(path, lines);
        ASSERT_EQ(::chmod(path.c_str(), 0200), 0);  // it may be written, not read
        break;
    }
  }
  // Whether path is still what Make put there.
  static bool StillThere(Kind kind, const std::string& path, const std::string& lines) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    switch (kind) {
      case Kind::TooLarge: {
        if (!fs::is_regular_file(st) || fs::file_size(path) != uintmax_t(kLargestTableFileBytes) + 1) return false;
        std::ifstream in(path, std::ios::binary);
        std::string head(lines.size() + 4096, '\1');
        in.read(head.data(), std::streamsize(head.size()));
        return head == lines + std::string(4096, '\0');
      }
      case Kind::Fifo: return fs::is_fifo(st);
      case Kind::DeviceLink: return fs::is_symlink(st) && fs::read_symlink(path) == "/dev/zero";
      case Kind::Folder: return fs::is_directory(st) && kvtest::ReadFile(path + "/inside.txt") == lines;
      case Kind::NoReadPermission: return fs::is_regular_file(st) && kvtest::ReadFile(path) == lines;
    }
    return false;
  }
};

// Every table and every kind of refusal: the set's load says the file and
// why, the table stays empty, and a save with the default answer (nobody
// there) leaves the file as it was and says so; only an answer to replace
// it lets the save write the table there.
TEST_F(RefusedTableFile, ASetLoadSaysTheFileAndTheSaveKeepsItUnlessTold) {
  for (const RefusedTable& t : RefusedTables()) {
    for (const RefusalCase& c : kRefusals) {
      SCOPED_TRACE(std::string(t.name) + ": " + c.what);
      Clear();
      const std::string path = t.path();
      std::string lines;
      for (int i = 0; i < 14; ++i) lines += t.good;
      Make(c.kind, path, lines);
      StartErrorLog();
      script::ClearMessages();
      {
        FilePermissionsHold hold;
        ASSERT_TRUE(hold.held());
        t.loadSet();
      }
      EXPECT_EQ(t.count(), 0);
      EXPECT_TRUE(WasRefusedFile(path));
      EXPECT_NE(ErrorLog().find(path + " cannot be read: " + c.reason), std::string::npos) << ErrorLog();

      // The save the next set change or the quit makes: nobody answers.
      t.save();
      EXPECT_TRUE(StillThere(c.kind, path, lines));
      EXPECT_FALSE(script::Messages().empty());
      const std::string asked = script::Messages().empty() ? std::string() : script::Messages()[0];
      EXPECT_NE(asked.find(path + " was not loaded: " + c.reason), std::string::npos) << asked;
      EXPECT_NE(asked.find("Keep " + path + " as it is?"), std::string::npos) << asked;
      bool said = false;
      for (const std::string& m : script::Messages()) said = said || m.find(path + " was not saved") != std::string::npos;
      EXPECT_TRUE(said || DbErrorText.find(path + " was not saved") != std::string::npos) << DbErrorText;
      // Asked again, it is kept again.
      t.save();
      EXPECT_TRUE(StillThere(c.kind, path, lines));

      // Told to replace it, the save writes the table in its place; a
      // folder cannot be replaced, and the save says so.
      script::ClearMessages();
      script::Push("ANSWER NO");
      t.save();
      EXPECT_TRUE(script::Empty());
      if (c.kind == Kind::Folder) {
        EXPECT_TRUE(StillThere(c.kind, path, lines));
        bool folder = DbErrorText.find("It is a folder.") != std::string::npos;
        for (const std::string& m : script::Messages()) folder = folder || m.find("It is a folder.") != std::string::npos;
        EXPECT_TRUE(folder) << DbErrorText;
      } else {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        EXPECT_EQ(kvtest::ReadFile(path), "");
        EXPECT_FALSE(WasRefusedFile(path));
      }
      std::filesystem::remove_all(path);
    }
  }
}

// A refused file that is gone by the save is no file to lose: the save
// writes without asking. A missing file is no refusal at all.
TEST_F(RefusedTableFile, AFileGoneOrMissingIsWrittenWithoutAQuestion) {
  for (const RefusedTable& t : RefusedTables()) {
    SCOPED_TRACE(t.name);
    Clear();
    const std::string path = t.path();
    Make(Kind::Fifo, path, "");
    t.loadSet();
    ASSERT_TRUE(WasRefusedFile(path));
    std::filesystem::remove(path);
    script::ClearMessages();
    t.save();
    EXPECT_TRUE(script::Messages().empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    std::filesystem::remove(path);
    Clear();
    t.loadSet();
    EXPECT_FALSE(WasRefusedFile(path));
    // A file that reads again is no longer noted.
    Make(Kind::Fifo, path, "");
    t.loadSet();
    ASSERT_TRUE(WasRefusedFile(path));
    std::filesystem::remove(path);
    kvtest::WriteFile(path, t.good);
    t.loadSet();
    EXPECT_FALSE(WasRefusedFile(path));
    EXPECT_EQ(t.count(), 1);
  }
}

// The message of a save that failed follows the cause: a folder that is
// gone, a folder that may not be written, a read-only file.
TEST_F(RefusedTableFile, ASaveThatFailsSaysWhy) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* said;
  } causes[] = {
      {"its folder is gone",
       [](const std::string& path) { std::filesystem::remove_all(path.substr(0, path.rfind('/'))); },
       "Its folder is not there."},
      {"its folder may not be written",
       [](const std::string& path) { ::chmod(path.substr(0, path.rfind('/')).c_str(), 0555); },
       "There is no permission to write there."},
  };
  for (const RefusedTable& t : RefusedTables()) {
    for (const auto& c : causes) {
      SCOPED_TRACE(std::string(t.name) + ": " + c.what);
      Clear();
      const std::string path = t.path();
      const std::string folder = path.substr(0, path.rfind('/'));
      std::filesystem::create_directories(folder);
      kvtest::WriteFile(path, t.good);
      t.loadSet();
      ASSERT_EQ(t.count(), 1);
      c.make(path);
      script::ClearMessages();
      {
        FilePermissionsHold hold;
        ASSERT_TRUE(hold.held());
        t.save();
      }
      ::chmod(folder.c_str(), 0755);
      std::string said = DbErrorText;
      for (const std::string& m : script::Messages()) said += "\n" + m;
      EXPECT_NE(said.find(path), std::string::npos) << said;
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      EXPECT_EQ(said.find("Read Only"), std::string::npos) << said;
      EXPECT_EQ(said.find("READ ONLY"), std::string::npos) << said;
      std::filesystem::create_directories(folder);
    }
  }
  EXPECT_EQ(FileErrorReason(ENOSPC), "the disk is full");
  EXPECT_EQ(FileErrorReason(EACCES), "there is no permission to write there");
  EXPECT_EQ(FileErrorReason(ENOENT), "its folder is not there");
  EXPECT_EQ(FileErrorReason(EISDIR), "it is a folder");
}

// A save onto a full disk says so, for every table: in a child process
// with a mount namespace of its own, the data folder is a small in-memory
// file system filled up before the save. Where no file system can be
// mounted (no privilege for it) there is nothing to test.
TEST_F(RefusedTableFile, ASaveOntoAFullDiskSaysTheDiskIsFull) {
  const kvtest::TempDir outside;  // where the child says what it saw, off the small file system
  const std::string said = outside.path() + "said.txt";
  for (const RefusedTable& t : RefusedTables()) {
    SCOPED_TRACE(t.name);
    std::remove(said.c_str());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // 3: no file system could be mounted here.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", DataPath.c_str(), "tmpfs", 0, "size=64k") != 0)
        ::_exit(3);
      std::filesystem::create_directories(DataPath + std::to_string(kRefusedSet));
      kvtest::WriteFile(t.path(), t.good);
      t.loadSet();
      // The disk filled to its last byte.
      if (FILE* fill = std::fopen((DataPath + "filler").c_str(), "wb")) {
        const std::string block(1024, 'x');
        while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() && std::fflush(fill) == 0) {
        }
        std::fclose(fill);
      }
      script::ClearMessages();
      t.save();
      std::string text = DbErrorText;
      for (const std::string& m : script::Messages()) text += "\n" + m;
      text += "\nkept:" + kvtest::ReadFile(t.path());
      FILE* f = std::fopen(said.c_str(), "wb");
      if (f) std::fputs(text.c_str(), f);
      if (f) std::fclose(f);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no file system can be mounted here";
    const std::string text = kvtest::ReadFile(said);
    EXPECT_NE(text.find(t.path()), std::string::npos) << text;
    EXPECT_NE(text.find("The disk is full."), std::string::npos) << text;
    EXPECT_EQ(text.find("Read Only"), std::string::npos) << text;
    EXPECT_NE(text.find("kept:" + t.good), std::string::npos) << text;
  }
}

// A table file without a write bit keeps the tables' own read-only texts.
TEST_F(RefusedTableFile, AReadOnlyFileIsSaidAsReadOnly) {
  const RefusedTable t = RefusedTables()[0];  // distress
  const std::string path = t.path();
  kvtest::WriteFile(path, t.good);
  t.loadSet();
  ::chmod(path.c_str(), 0444);
  t.save();
  EXPECT_EQ(DbErrorText, "ERROR. Cant save distress data file " + path + ". Make sure is not Read Only.");
  EXPECT_EQ(kvtest::ReadFile(path), t.good);
  ::chmod(path.c_str(), 0644);
}

}  // namespace
