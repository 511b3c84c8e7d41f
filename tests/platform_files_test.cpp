#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/large_buffer.h"
#include "platform/transient_file.h"
#include "platform/workers.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::TempFilesBeside;
using kvtest::WriteFile;

namespace {
struct EnvGuard {
  std::string name;
  std::string old;
  bool had;
  EnvGuard(const char* n, const char* value) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (value) setenv(n, value, 1);
    else unsetenv(n);
  }
  ~EnvGuard() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};
}  // namespace

TEST(TempFolder, KeepsTheFirstEntryAndEndsInASeparator) {
  struct Case { const char* temp; const char* tmpdir; int error; const char* folder; };
  const std::string longValue(300, 'x');
  const Case cases[] = {
      {"/var/tmp;/other", nullptr, 0, "/var/tmp/"},
      {"/var/tmp/", nullptr, 0, "/var/tmp/"},
      {nullptr, "/scratch", 0, "/scratch/"},
      {nullptr, nullptr, 0, "/tmp/"},
      {longValue.c_str(), nullptr, 2, ""},
  };
  for (const Case& c : cases) {
    EnvGuard t("TEMP", c.temp), d("TMPDIR", c.tmpdir);
    TempFolderResult r = TempFolderFromEnvironment();
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.folder, c.folder);
  }
}

TEST(NativePath, TranslatesDrivesAndSeparators) {
  EnvGuard drives("KORVANE_DRIVES", "C=/srv/c;d=/mnt/data/");
  ResetDriveMap();
  EXPECT_EQ(NativePath("c:\\batch.kvr"), "/srv/c/batch.kvr");
  EXPECT_EQ(NativePath("D:\\DATA\\SET\\"), "/mnt/data/DATA/SET/");
  EXPECT_EQ(NativePath("relative\\a.txt"), "relative/a.txt");
  EXPECT_EQ(NativePath("/already/here"), "/already/here");
  {
    EnvGuard home("XDG_DATA_HOME", "/home/u/.data");
    EXPECT_EQ(NativePath("E:\\x"), "/home/u/.data/korvane/drive_e/x");
  }
  SetDriveFolder('e', "/media/e");
  EXPECT_EQ(NativePath("e:x"), "/media/e/x");
  ResetDriveMap();
}

TEST(FindPathNoCase, FindsFilesWrittenOnAnotherSystem) {
  TempDir dir;
  ASSERT_TRUE(MakeFolder(dir.path() + "Set12"));
  WriteFile(dir.path() + "Set12/ImageDis.012", "x");
  EXPECT_EQ(FindPathNoCase(dir.path() + "set12/IMAGEDIS.012"), dir.path() + "Set12/ImageDis.012");
  EXPECT_EQ(FindPathNoCase(dir.path() + "Set12/ImageDis.012"), dir.path() + "Set12/ImageDis.012");
  EXPECT_EQ(FindPathNoCase(dir.path() + "set12/missing.txt"), dir.path() + "set12/missing.txt");
  FILE* f = OpenFile(dir.path() + "SET12/imagedis.012", "ra");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

// The lookups keep a listing of each folder; what another program adds or
// removes there must show at the next lookup, whether the folder's stamp is
// long settled (set back an hour here) or was set in this very moment.
TEST(FindPathNoCase, SeesWhatAnotherProgramAddsOrRemoves) {
  TempDir dir;
  const std::string set = dir.path() + "Set3/";
  ASSERT_TRUE(MakeFolder(set));
  WriteFile(set + "Pic001.jpg", "x");
  auto settle = [&] {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, set.c_str(), times, 0), 0);
  };
  auto behindTheBack = [&](const std::string& name, bool add) {
    if (add) {
      std::ofstream(set + name) << "y";
    } else {
      std::filesystem::remove(set + name);
    }
  };
  for (bool settled : {true, false}) {
    SCOPED_TRACE(settled ? "settled folder" : "folder changed just now");
    if (settled) settle();
    EXPECT_EQ(FindPathNoCase(set + "PIC001.JPG"), set + "Pic001.jpg");
    EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "pic001_class.txt");
    behindTheBack("Pic001_Class.TXT", true);
    EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "Pic001_Class.TXT");
    if (settled) settle();
    EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "Pic001_Class.TXT");
    behindTheBack("Pic001_Class.TXT", false);
    EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "pic001_class.txt");
    // The program's own save there is found under another case at once.
    if (settled) settle();
    SafeFileWriter out(set + "Notes.TXT");
    out.Write("z");
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(FindPathNoCase(set + "notes.txt"), set + "Notes.TXT");
    ASSERT_TRUE(RemoveFile(set + "Notes.TXT"));
    EXPECT_EQ(FindPathNoCase(set + "notes.txt"), set + "notes.txt");
  }
  // A folder found under another case is looked into too.
  behindTheBack("Later.jpg", true);
  EXPECT_EQ(FindPathNoCase(dir.path() + "SET3/later.JPG"), set + "Later.jpg");
}

// A name is known absent only from a kept listing that still stands for its
// folder: never before a lookup kept one, never when the name is there under
// any case, and no more once the program or another one changed the folder.
TEST(KnownAbsentNoCase, OnlyFromAListingThatStillStands) {
  TempDir dir;
  const std::string set = dir.path() + "Set4/";
  ASSERT_TRUE(MakeFolder(set));
  WriteFile(set + "Pic001.jpg", "x");
  auto settle = [&] {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, set.c_str(), times, 0), 0);
  };
  settle();
  EXPECT_FALSE(KnownAbsentNoCase(set + "pic001_class.txt"));  // nothing kept yet
  EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "pic001_class.txt");
  EXPECT_TRUE(KnownAbsentNoCase(set + "pic001_class.txt"));
  EXPECT_FALSE(KnownAbsentNoCase(set + "PIC001.JPG"));
  EXPECT_FALSE(KnownAbsentNoCase(set + "Pic001.jpg"));
  EXPECT_FALSE(KnownAbsentNoCase(dir.path() + "SET4/pic001_class.txt"));  // the folder under another case
  // Another program adds it: the folder's stamps move.
  std::ofstream(set + "Pic001_Class.TXT") << "y";
  EXPECT_FALSE(KnownAbsentNoCase(set + "pic001_class.txt"));
  EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "Pic001_Class.TXT");
  // The program removes it itself: the kept listing follows its own
  // change, so the name is known absent at once.
  ASSERT_TRUE(RemoveFile(set + "Pic001_Class.TXT"));
  EXPECT_TRUE(KnownAbsentNoCase(set + "pic001_class.txt"));
  EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "pic001_class.txt");
  // Another program's change, read just after it: not settled.
  std::ofstream(set + "other.txt") << "y";
  EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "pic001_class.txt");
  EXPECT_FALSE(KnownAbsentNoCase(set + "pic001_class.txt"));
  settle();
  EXPECT_EQ(FindPathNoCase(set + "pic001_class.txt"), set + "pic001_class.txt");
  EXPECT_TRUE(KnownAbsentNoCase(set + "pic001_class.txt"));
  // Its own save there.
  SafeFileWriter out(set + "pic001_class.txt");
  out.Write("z");
  ASSERT_TRUE(out.Commit());
  EXPECT_FALSE(KnownAbsentNoCase(set + "PIC001_CLASS.TXT"));
  EXPECT_FALSE(KnownAbsentNoCase(dir.path() + "NoSuchFolder/a.txt"));
  EXPECT_FALSE(KnownAbsentNoCase("a.txt"));
}

TEST(OpenFile, TakesOnlyTheFirstLetterOfTheMode) {
  TempDir dir;
  std::string p = dir.path() + "a.txt";
  FILE* f = OpenFile(p, "wa");
  ASSERT_NE(f, nullptr);
  std::fputs("one\r\n", f);
  std::fclose(f);
  f = OpenFile(p, "aa");
  ASSERT_NE(f, nullptr);
  std::fputs("two\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadFile(p), "one\r\ntwo\n");
  EXPECT_EQ(OpenFile(p, "xa"), nullptr);
  EXPECT_EQ(OpenFile(dir.path() + "none.txt", "ra"), nullptr);
}

TEST(SafeFileWriter, ReplacesTheFileOnlyWhenEverythingWasWritten) {
  TempDir dir;
  std::string p = dir.path() + "option32.dat";
  WriteFile(p, "old");
  {
    SafeFileWriter w(p);
    w.Write("new ");
    w.Print("%d", 5);
    EXPECT_TRUE(w.Commit());
  }
  EXPECT_EQ(ReadFile(p), "new 5");
  {
    SafeFileWriter w(p);
    w.Write("half");
    // destroyed without Commit: the old file stays
  }
  EXPECT_EQ(ReadFile(p), "new 5");
  EXPECT_TRUE(TempFilesBeside(p).empty());
  {
    SafeFileWriter w(dir.path() + "no/such/folder/x.dat");
    EXPECT_FALSE(w.ok());
    EXPECT_FALSE(w.Commit());
  }
}

// An unbuffered writer puts each write into its temporary file at once, and
// commits the same bytes as a buffered one; after a first write, or for a
// refused writer, it stays as it is.
TEST(SafeFileWriter, WritesStraightIntoTheFileOnlyWhenToldBeforeItsFirstWrite) {
  TempDir dir;
  const std::string part(100000, 'p');
  const struct {
    const char* name;
    bool writeFirst, unbuffered;
  } cases[] = {{"before the first write", false, true}, {"after a write", true, false}};
  for (const auto& c : cases) {
    const std::string p = dir.path() + "parts.dat";
    std::remove(p.c_str());
    SafeFileWriter w(p);
    if (c.writeFirst) w.Write("x");
    EXPECT_EQ(w.Unbuffered(), c.unbuffered) << c.name;
    w.Write(part);
    w.Write("tail");
    const std::vector<std::string> temps = TempFilesBeside(p);
    ASSERT_EQ(temps.size(), 1u) << c.name;
    const auto inFile = std::filesystem::file_size(dir.path() + temps[0]);
    const size_t written = (c.writeFirst ? 1 : 0) + part.size() + 4;
    if (c.unbuffered) EXPECT_EQ(inFile, written) << c.name;
    else EXPECT_LT(inFile, written) << c.name;  // the tail waits in the buffer
    w.WriteAt(0, "HEAD");
    w.Print(" %d", 7);
    ASSERT_TRUE(w.Commit()) << c.name;
    std::string want = (c.writeFirst ? "x" : "") + part + "tail 7";
    want.replace(0, 4, "HEAD");
    EXPECT_EQ(ReadFile(p), want) << c.name;
  }
  SafeFileWriter refused(dir.path() + "no/such/folder/x.dat");
  EXPECT_FALSE(refused.Unbuffered());
}

// Two writers of one file at once (two runs saving one database) each write
// a temporary of their own: each commit puts its whole text in place, and
// neither leaves a temporary behind.
TEST(SafeFileWriter, TwoWritersOfOneFileNeverMix) {
  TempDir dir;
  const std::string p = dir.path() + "Roads.sec";
  WriteFile(p, "old");
  {
    SafeFileWriter first(p);
    first.Write("first run\n");
    SafeFileWriter second(p);
    second.Write("second\n");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(TempFilesBeside(p).size(), 2u);
    EXPECT_TRUE(first.Commit());
    EXPECT_EQ(ReadFile(p), "first run\n");
    second.Write("run\n");
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(ReadFile(p), "second\nrun\n");
  }
  EXPECT_TRUE(TempFilesBeside(p).empty());
  // A new file gets the permissions any new file gets, not the temporary's.
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A read-only file is refused, whoever runs the program: the rename would
// otherwise put a writable file in its place.
TEST(SafeFileWriter, RefusesAReadOnlyFileAndLeavesIt) {
  TempDir dir;
  const std::string p = dir.path() + "Roads.sec";
  WriteFile(p, "old");
  ::chmod(p.c_str(), 0444);
  EXPECT_TRUE(IsReadOnlyFile(p));
  EXPECT_TRUE(IsReadOnlyFile(dir.path() + "ROADS.SEC"));  // found ignoring case
  {
    SafeFileWriter w(dir.path() + "roads.sec");
    EXPECT_FALSE(w.ok());
    w.Write("new");
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ(ReadFile(p), "old");
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_TRUE(TempFilesBeside(p).empty());
  // Any write bit makes it writable again; a missing file is not read-only.
  ::chmod(p.c_str(), 0644);
  EXPECT_FALSE(IsReadOnlyFile(p));
  EXPECT_FALSE(IsReadOnlyFile(dir.path() + "none.sec"));
  SafeFileWriter again(p);
  again.Write("new");
  EXPECT_TRUE(again.Commit());
  EXPECT_EQ(ReadFile(p), "new");
}

// A file whose modification time lies days back.
void AgedFile(const std::string& path, int days) {
  kvtest::WriteFile(path, "left over");
  const std::time_t then = std::time(nullptr) - std::time_t(days) * 24 * 60 * 60;
  const timespec times[2] = {{then, 0}, {then, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The next save of a file removes what killed saves of it left beside it,
// but never the temporary of a writer still at work, nor another file's.
TEST(SafeFileWriter, TheNextSaveRemovesTheLeftoversOfItsFile) {
  kvtest::TempDir dir;
  const std::string target = dir.path() + "db.sec";
  kvtest::WriteFile(target, "old");
  const std::string killed = target + ".Ab12Cd.kvtmp", killedOld = target + ".ZZ99zz.kvtmp";
  kvtest::WriteFile(killed, "half");
  AgedFile(killedOld, 3);
  const std::string other = dir.path() + "db.sec2.Ab12Cd.kvtmp", plain = target + ".notmp";
  const std::string otherTarget = dir.path() + "other.sec.Ab12Cd.kvtmp";
  for (const std::string& f : {other, plain, otherTarget}) kvtest::WriteFile(f, "kept");
  SafeFileWriter working(target);  // another save of the file, still writing
  ASSERT_TRUE(working.ok());
  working.Write("later");
  {
    SafeFileWriter w(target);
    w.Write("new");
    ASSERT_TRUE(w.Commit());
  }
  EXPECT_EQ(kvtest::ReadFile(target), "new");
  EXPECT_FALSE(std::filesystem::exists(killed));
  EXPECT_FALSE(std::filesystem::exists(killedOld));
  for (const std::string& f : {other, plain, otherTarget}) EXPECT_EQ(kvtest::ReadFile(f), "kept") << f;
  ASSERT_TRUE(working.Commit());  // its temporary was left to it
  EXPECT_EQ(kvtest::ReadFile(target), "later");
}

// At start-up the leftovers of a folder and its folders go once they are a
// day old; younger ones, and one a writer holds, stay.
TEST(LeftoverTemps, TheStartUpSweepTakesThoseADayOldThatNoWriterHolds) {
  kvtest::TempDir dir;
  std::filesystem::create_directories(dir.path() + "1/deeper");
  const std::string old = dir.path() + "SAMPLE.sec.Ab12Cd.kvtmp", oldInSet = dir.path() + "1/irilwp.001.Xy34Zw.kvtmp";
  const std::string deeper = dir.path() + "1/deeper/irilwp.001.Xy34Zw.kvtmp";
  const std::string young = dir.path() + "SAMPLE.c11.Qw12Er.kvtmp", notTemp = dir.path() + "notes.Ab12Cd.kvtmpx";
  AgedFile(old, 2);
  AgedFile(oldInSet, 2);
  AgedFile(deeper, 2);
  AgedFile(notTemp, 2);
  kvtest::WriteFile(young, "young");
  // A writer holds its temporary, old as it is.
  std::string held;
  const int fd = CreateTempBeside(dir.path() + "1/rutlwp.001", held);
  ASSERT_GE(fd, 0);
  const std::time_t then = std::time(nullptr) - 3 * 24 * 60 * 60;
  const timespec times[2] = {{then, 0}, {then, 0}};
  ASSERT_EQ(::futimens(fd, times), 0);
  // And one reopened by name between writes is marked in use.
  std::string reopened;
  const int made = CreateTempBeside(dir.path() + "1/rutrwp.001", reopened);
  ASSERT_GE(made, 0);
  ::futimens(made, times);
  const int hold = HoldTempInUse(made);
  ASSERT_GE(hold, 0);
  ::close(made);

  EXPECT_EQ(RemoveLeftoverTempsUnder(dir.path(), kLeftoverTempAgeSeconds), 2);
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_FALSE(std::filesystem::exists(oldInSet));
  EXPECT_TRUE(std::filesystem::exists(deeper));  // the set folders only, not below them
  EXPECT_TRUE(std::filesystem::exists(young));
  EXPECT_TRUE(std::filesystem::exists(notTemp));
  EXPECT_TRUE(std::filesystem::exists(held));
  EXPECT_TRUE(std::filesystem::exists(reopened));
  ::close(fd);
  ::close(hold);
  EXPECT_EQ(RemoveLeftoverTempsUnder(dir.path(), kLeftoverTempAgeSeconds), 2);
  EXPECT_FALSE(std::filesystem::exists(held));
  EXPECT_FALSE(std::filesystem::exists(reopened));
}

// Scratch files: each one a name of its own beside the name given, the file
// of that name itself never touched, a folder that cannot be written said
// by its name, marked in use while held, and gone with the object.
TEST(ScratchFile, EachRunHasItsOwnBesideTheNameAndLeavesNothing) {
  kvtest::TempDir dir;
  const std::string name = dir.path() + "export.tmp";
  kvtest::WriteFile(name, "another run's print file");
  std::string first, second;
  {
    ScratchFile a(name), b(name);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    first = a.path();
    second = b.path();
    EXPECT_NE(first, second);
    for (const std::string& p : {first, second}) {
      EXPECT_EQ(p.rfind(name + ".", 0), 0u) << p;
      EXPECT_TRUE(IsTempBesideName(p)) << p;
      EXPECT_EQ(std::filesystem::file_size(p), 0u);
    }
    EXPECT_TRUE(a.Replace("a longer text\r"));
    EXPECT_TRUE(a.Replace("short\r"));  // replaced, not overwritten in part
    EXPECT_TRUE(b.Replace("b\r"));
    EXPECT_EQ(kvtest::ReadFile(first), "short\r");
    EXPECT_EQ(kvtest::ReadFile(second), "b\r");
    // A writer that opens it by name replaces its bytes in the same file.
    FILE* f = OpenFile(first, "w");
    ASSERT_NE(f, nullptr);
    std::fputs("by name\r", f);
    std::fclose(f);
    EXPECT_EQ(kvtest::ReadFile(first), "by name\r");
    // Held, it is passed over by the clean-up of leftovers, however old.
    const std::time_t then = std::time(nullptr) - 3 * 24 * 60 * 60;
    const timespec times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, first.c_str(), times, 0), 0);
    EXPECT_EQ(RemoveLeftoverTempsUnder(dir.path(), kLeftoverTempAgeSeconds), 0);
    EXPECT_TRUE(std::filesystem::exists(first));
    // Moved, the file goes with its new holder.
    ScratchFile moved = std::move(b);
    EXPECT_FALSE(b.ok());
    EXPECT_EQ(moved.path(), second);
    moved.Remove();
    EXPECT_FALSE(moved.ok());
    EXPECT_FALSE(std::filesystem::exists(second));
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(kvtest::TempFilesBeside(name).empty());
  EXPECT_EQ(kvtest::ReadFile(name), "another run's print file");
  EXPECT_FALSE(IsTempBesideName(name));

  // A folder found under another case takes it; none at all is refused.
  std::filesystem::create_directories(dir.path() + "Data");
  ScratchFile inData(dir.path() + "DATA/density.tmp");
  ASSERT_TRUE(inData.ok());
  EXPECT_EQ(inData.path().rfind(dir.path() + "Data/density.tmp.", 0), 0u) << inData.path();
  const ScratchFile nowhere(dir.path() + "no/such/tmp.tmp");
  EXPECT_FALSE(nowhere.ok());
  EXPECT_TRUE(nowhere.path().empty());
  EXPECT_EQ(ScratchFailureText(dir.path() + "no/such/tmp.tmp"),
            "ERROR. Cant create a temporary file in " + dir.path() + "no/such/");
  ScratchFile none;
  EXPECT_FALSE(none.Replace("x"));
}

TEST(TransientFile, ReplacesTheOldOneWholeAndLeavesNoTemporary) {
  TempDir dir;
  const std::string p = dir.path() + "lrs_ret.txt";
  // First written where no file was, then over the old one.
  for (int i = 0; i < 3; ++i) {
    const std::string line = "1,2,ROAD,D," + std::to_string(i) + ".000,0";
    EXPECT_TRUE(WriteTransientFile(p, line));
    EXPECT_EQ(ReadFile(p), line);
    EXPECT_TRUE(TempFilesBeside(p).empty());
  }
  // Found whatever its case, as every file of the program.
  EXPECT_TRUE(WriteTransientFile(dir.path() + "LRS_RET.TXT", "again"));
  EXPECT_EQ(ReadFile(p), "again");
  EXPECT_FALSE(FileExists(dir.path() + "LRS_RET.TXT"));
  // A folder that is not there: nothing written, nothing left.
  EXPECT_FALSE(WriteTransientFile(dir.path() + "no/such/folder/x.txt", "x"));
  EXPECT_EQ(ReadFile(p), "again");
  // The folder, too, is found whatever its case, the file there replaced.
  ASSERT_TRUE(MakeFolder(dir.path() + "Answers"));
  WriteFile(dir.path() + "Answers/ret.txt", "old");
  EXPECT_TRUE(WriteTransientFile(dir.path() + "answers/ret.txt", "new"));
  EXPECT_EQ(ReadFile(dir.path() + "Answers/ret.txt"), "new");
  EXPECT_TRUE(TempFilesBeside(dir.path() + "Answers/ret.txt").empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "answers"));  // no folder of the case asked for made
}

TEST(TransientFile, TheSameTextLeavesTheFileAndAnyOtherTextReplacesIt) {
  TempDir dir;
  const std::string p = dir.path() + "lrs_ret.txt";
  const auto inode = [&p] {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  ASSERT_TRUE(WriteTransientFile(p, "5,7,US-287,I,1.500,42"));
  const ino_t first = inode();
  // The text it holds: nothing new made.
  EXPECT_TRUE(WriteTransientFile(p, "5,7,US-287,I,1.500,42"));
  EXPECT_EQ(inode(), first);
  // What another program left there, whatever its size, is replaced: the
  // same length with other bytes, a longer or shorter text with the same
  // start, an empty file, none at all.
  for (const std::string other : {"5,7,US-287,I,1.500,43", "5,7,US-287,I,1.500,42\r\n", "5,7,US-287", ""}) {
    SCOPED_TRACE(other);
    WriteFile(p, other);
    EXPECT_TRUE(WriteTransientFile(p, "5,7,US-287,I,1.500,42"));
    EXPECT_EQ(ReadFile(p), "5,7,US-287,I,1.500,42");
  }
  std::remove(p.c_str());
  EXPECT_TRUE(WriteTransientFile(p, "5,7,US-287,I,1.500,42"));
  EXPECT_EQ(ReadFile(p), "5,7,US-287,I,1.500,42");
  // An empty answer over an empty file is that file.
  WriteFile(p, "");
  const ino_t empty = inode();
  EXPECT_TRUE(WriteTransientFile(p, ""));
  EXPECT_EQ(inode(), empty);
  // A pipe in its place is not read (nothing would answer), it is replaced.
  std::remove(p.c_str());
  ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
  EXPECT_TRUE(WriteTransientFile(p, "x"));
  EXPECT_EQ(ReadFile(p), "x");
  EXPECT_TRUE(TempFilesBeside(p).empty());
}

TEST(ReadWholeFile, ReadsToTheEndWhateverSizeItWasToldAndFindsNoOtherCase) {
  TempDir dir;
  const std::string p = dir.path() + "Data.bin";
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
  WriteFile(p, bytes);
  // Told nothing, the size it has, less (the file grew) or more (it shrank).
  for (int64_t hint : {int64_t(-1), int64_t(bytes.size()), int64_t(10), int64_t(0), int64_t(500000)}) {
    SCOPED_TRACE(hint);
    std::string out = "left from before";
    EXPECT_TRUE(ReadWholeFileAt(p, out, hint));
    EXPECT_EQ(out, bytes);
  }
  std::string out;
  WriteFile(p, "");
  EXPECT_TRUE(ReadWholeFileAt(p, out, 12));
  EXPECT_EQ(out, "");
  WriteFile(p, "short");
  // The exact name only; ReadWholeFile looks whatever the case.
  EXPECT_FALSE(ReadWholeFileAt(dir.path() + "DATA.BIN", out));
  EXPECT_TRUE(ReadWholeFile(dir.path() + "DATA.BIN", out));
  EXPECT_EQ(out, "short");
  EXPECT_FALSE(ReadWholeFileAt(dir.path() + "missing", out));
  EXPECT_FALSE(ReadWholeFileAt(dir.path(), out));  // a folder is no file
}

TEST(SafeFileWriter, ReportsAFullDisk) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  // Writing through a temporary beside /dev/full is not possible; write the
  // stream of a writer into /dev/full instead by pointing its file there.
  TempDir dir;
  std::string p = dir.path() + "x.dat";
  WriteFile(p, "keep");
  SafeFileWriter w(p);
  ASSERT_TRUE(w.ok());
  FILE* full = std::freopen("/dev/full", "wb", w.file());
  ASSERT_NE(full, nullptr);
  w.Write(std::string(100000, 'x'));
  EXPECT_FALSE(w.Commit());
  EXPECT_EQ(ReadFile(p), "keep");
}

// Under a file-size limit (ulimit -f) a save that would pass it fails with
// EFBIG instead of ending the program: the old file stays whole, no
// temporary file is left beside it, and the process goes on to save what
// fits. Each case runs in a child process that sets the limit.
TEST(SafeFileWriter, ASavePastTheFileSizeLimitFailsAndTheProgramGoesOn) {
  enum Step : int { kLived = 0, kCommitted = 10, kNoEfbig, kOldFileCut, kTempLeft, kSmallSaveFailed };
  const struct {
    const char* name;
    bool inPieces;  // many small writes, the failure found at the flush
  } cases[] = {{"one write", false}, {"many writes", true}};
  for (const auto& c : cases) {
    TempDir dir;
    const std::string p = dir.path() + "roads.sec", small = dir.path() + "small.txt";
    const std::string old(3000, 'o');
    WriteFile(p, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{8192, 8192};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      int step = kLived;
      {
        SafeFileWriter w(p);
        if (c.inPieces)
          for (int i = 0; i < 2000; ++i) w.Print("%06d line of a road section\r\n", i);
        else
          w.Write(std::string(100000, 'x'));
        if (w.Commit()) step = kCommitted;
        else if (w.error() != EFBIG) step = kNoEfbig;
        else if (ReadFile(p) != old) step = kOldFileCut;
        else if (std::filesystem::exists(p + ".kvtmp") || std::distance(std::filesystem::directory_iterator(dir.path()),
                                                                        std::filesystem::directory_iterator()) != 1)
          step = kTempLeft;
      }
      SafeFileWriter next(small);
      next.Write("fits");
      if (step == kLived && (!next.Commit() || ReadFile(small) != "fits")) step = kSmallSaveFailed;
      ::_exit(step);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << c.name << ": ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), kLived) << c.name;
    EXPECT_EQ(ReadFile(p), old) << c.name;
    EXPECT_FALSE(std::filesystem::exists(p + ".kvtmp")) << c.name;
  }
}

namespace {

// Background work runs while its caller goes on, may fan out on the kept
// threads itself, and is finished by Wait or by its end, even when the
// caller never waits.
TEST(BackgroundWork, RunsBesideTheCallerAndIsDoneOnceWaitedFor) {
  std::atomic<int> parts{0};
  std::atomic<bool> release{false};
  kv::BackgroundWork work([&] {
    while (!release.load()) std::this_thread::yield();  // still running while the caller goes on
    std::vector<std::function<void()>> jobs(6, [&parts] { ++parts; });
    kv::RunSideBySide(jobs);
  });
  EXPECT_TRUE(work.Started());
  EXPECT_EQ(parts.load(), 0);
  release = true;
  work.Wait();
  EXPECT_EQ(parts.load(), 6);
  EXPECT_FALSE(work.Started());
  work.Wait();  // a second wait has nothing to wait for

  {
    kv::BackgroundWork dropped([&parts] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++parts;
    });
    kv::BackgroundWork moved = std::move(dropped);
  }  // ends only once the job has run
  EXPECT_EQ(parts.load(), 7);
}

// Parts run each once and are all done when the call returns: from the
// caller's own thread, from inside a batch of jobs while the other jobs
// keep their threads busy, and with a single part.
TEST(BackgroundWork, PartsRunOnceEachAndAreDoneOnReturn) {
  for (const int count : {1, 2, 7, 64}) {
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    std::atomic<bool> allDone{false};
    const auto check = [&] {
      kv::RunParts(count, [&](int i) {
        std::this_thread::yield();
        ++runs[size_t(i)];
      });
      bool all = true;
      for (const std::atomic<int>& r : runs) all = all && r.load() >= 1;
      allDone = all;
    };
    check();
    EXPECT_TRUE(allDone.load()) << count << " parts";
    std::atomic<bool> release{false};
    std::vector<std::function<void()>> jobs{check};
    for (int k = 0; k < 4; ++k)
      jobs.emplace_back([&] {
        while (!release.load()) std::this_thread::yield();
      });
    jobs.emplace_back([&] {
      while (!allDone.load()) std::this_thread::yield();
      release = true;
    });
    allDone = false;
    kv::RunSideBySide(jobs);
    EXPECT_TRUE(allDone.load()) << count << " parts in a batch";
    for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 2) << count << " parts";
  }
}

}  // namespace

// The memory of large buffers holds what is put in it on both sides of the
// size where it takes huge pages, and as a buffer grows across that size.
TEST(LargeBuffers, HoldTheirContentsSmallAndLarge) {
  std::vector<uint32_t, LargeBufferAllocator<uint32_t>> v;
  for (uint32_t i = 0; i < (3u << 20) / 4; ++i) {
    v.push_back(i * 2654435761u);
    if (i == 1000) ASSERT_EQ(v[1000], 1000u * 2654435761u);
  }
  for (uint32_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i * 2654435761u) << i;
  const std::vector<uint32_t, LargeBufferAllocator<uint32_t>> copy(v.begin(), v.begin() + 10);
  EXPECT_EQ(copy[9], 9u * 2654435761u);
  v.clear();
  v.shrink_to_fit();
  EXPECT_TRUE(v.empty());
}

// A name the program itself writes, renames or removes goes into the kept
// listing of its folder, which then serves the next lookups without
// reading the folder again; a change by another program, after them, is
// still seen at the next lookup, and a name of another case beside one
// already there makes the folder be read again.
TEST(FindPathNoCase, TheProgramsOwnChangesKeepTheListing) {
  TempDir dir;
  const std::string set = dir.path() + "Set4/";
  ASSERT_TRUE(MakeFolder(set));
  for (int i = 0; i < 50; ++i) WriteFile(set + "Pic" + std::to_string(i) + ".jpg", "x");
  EXPECT_EQ(FindPathNoCase(set + "PIC7.JPG"), set + "Pic7.jpg");
  // Written through each of the program's ways of writing a file; the
  // folder was changed just now by another, so the first write's lookup
  // reads it again.
  if (FILE* f = OpenFile(set + "Pic7_Class.txt", "w")) std::fclose(f);
  const int64_t read = FolderListingReads;
  EXPECT_TRUE(WriteTransientFile(set + "Pic7.Lines", "1 2"));
  {
    SafeFileWriter out(set + "Pic7_Sealed.TXT");
    out.Write("z");
    ASSERT_TRUE(out.Commit());
  }
  ASSERT_TRUE(RenameFile(set + "Pic3.jpg", set + "Moved3.JPG"));
  ASSERT_TRUE(RemoveFile(set + "Pic4.jpg"));
  ASSERT_TRUE(MakeFolder(set + "Strips"));
  struct Case {
    const char* asked;
    const char* found;
  };
  for (const Case& c : {Case{"pic7_class.TXT", "Pic7_Class.txt"}, Case{"PIC7.lines", "Pic7.Lines"},
                        Case{"pic7_sealed.txt", "Pic7_Sealed.TXT"}, Case{"moved3.jpg", "Moved3.JPG"},
                        Case{"pic3.jpg", "pic3.jpg"}, Case{"PIC4.JPG", "PIC4.JPG"}, Case{"strips", "Strips"},
                        Case{"PIC8.JPG", "Pic8.jpg"}})
    EXPECT_EQ(FindPathNoCase(set + c.asked), set + c.found) << c.asked;
  EXPECT_EQ(FolderListingReads, read);
  // No temporary of the saves is left in the listing.
  EXPECT_EQ(FindPathNoCase(set + "pic7_sealed.txt.kvtmp"), set + "pic7_sealed.txt.kvtmp");
  // Another program's file, after the program's own.
  std::ofstream(set + "Other.TXT") << "y";
  EXPECT_EQ(FindPathNoCase(set + "other.txt"), set + "Other.TXT");
  EXPECT_EQ(FolderListingReads, read + 1);
  // A second name of one folded spelling: the folder is read again.
  if (FILE* f = OpenFile(set + "OTHER.txt", "w")) std::fclose(f);
  FindPathNoCase(set + "other.Txt");
  EXPECT_EQ(FolderListingReads, read + 2);
}
