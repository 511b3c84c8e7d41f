// Files, folders and paths.
//
// Folder strings end in "/" here. Paths that arrive in Windows form from data
// and configuration files (backslashes, a drive letter) go through
// NativePath, the one translation of the program. Survey data comes from
// Windows machines, so a file that is not found under its exact name is
// looked for case-insensitively.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

inline constexpr char kSep = '/';

// Appends "/" unless the text is empty or already ends in "/" or "\".
std::string WithTrailingSeparator(std::string folder);

// The current directory followed by "/".
std::string CurrentFolder();

// The temp folder: the environment variable TEMP, else TMPDIR, else "/tmp".
// Its first entry up to a ";" is kept and "/" appended unless it ends in one.
struct TempFolderResult {
  int error = 0;  // 0 ok, 1 no variable (cannot happen with the fallbacks), 2 value too long
  std::string folder;
};
TempFolderResult TempFolderFromEnvironment(size_t maxLength = 300);

// Drive map: a drive letter of a Windows path names a folder here. The map
// comes from KORVANE_DRIVES ("C=/srv/survey;D=/mnt/data"); a drive that the
// map does not name becomes "<data home>/korvane/drive_<letter>/", where the
// data home is XDG_DATA_HOME or ~/.local/share.
void SetDriveFolder(char drive, const std::string& folder);
void ResetDriveMap();  // forgets SetDriveFolder calls and reads KORVANE_DRIVES again
std::string DriveFolder(char drive);
// The user's own folder of the program: "<data home>/korvane/".
std::string UserDataFolder();

// Windows path to a path here: "X:" becomes the drive's folder, "\" becomes
// "/". Paths without a drive only have their separators changed.
std::string NativePath(std::string_view path);

// The path of an existing file or folder: the path itself when it exists,
// else the first entry, folder by folder, that matches ignoring ASCII case;
// the path unchanged when nothing matches.
std::string FindPathNoCase(const std::string& path);
// True when a kept listing of path's folder (see below) still stands for the
// folder and holds no entry that matches path's name ignoring ASCII case:
// the file is known to be absent without looking further. False otherwise
// (the file may exist, or nothing is known): the caller looks it up.
bool KnownAbsentNoCase(const std::string& path);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
bool RemoveFile(const std::string& path);  // true when the file is gone afterwards
bool RenameFile(const std::string& from, const std::string& to);
// True when the file (or folder) exists and nobody may write it: no write
// permission bit at all, so that the answer is the same whoever runs the
// program. The name is resolved with FindPathNoCase first.
bool IsReadOnlyFile(const std::string& path);
bool MakeFolder(const std::string& path);  // one level; true when it exists afterwards

// A new, empty temporary file beside target, under a name no other writer
// has ("<target>.XXXXXX.kvtmp", made with mkstemps), with the permissions a
// new file gets: its descriptor, with the name in temp; -1 when it cannot be
// made. The caller removes it unless it renames it over the target. The
// file is locked (flock) while the descriptor is open, which tells the
// clean-up of leftovers (RemoveLeftoverTemps) that a writer uses it.
int CreateTempBeside(const std::string& target, std::string& temp);

// Removes the temporary files that writers killed in the middle of a save
// left beside target ("<target>.XXXXXX.kvtmp") and that are at least
// minAgeSeconds old. A temporary that a writer still uses is never removed:
// CreateTempBeside locks each new one (flock) for as long as its descriptor
// is open, and a locked one is passed over. The number removed.
int RemoveLeftoverTemps(const std::string& target, int64_t minAgeSeconds);
// The age from which the start-up takes a leftover: a day.
inline constexpr int64_t kLeftoverTempAgeSeconds = 24 * 60 * 60;
// The same for every "*.XXXXXX.kvtmp" in folder and in its folders.
int RemoveLeftoverTempsUnder(const std::string& folder, int64_t minAgeSeconds);
// Keeps a temporary file made by CreateTempBeside marked as in use (its
// lock) after its descriptor fd is closed, while the writer reopens it by
// name between writes: a second descriptor of fd's lock, -1 when none could
// be made. Closing that descriptor ends the mark.
int HoldTempInUse(int fd);

// A file that a run writes and reads back itself (a print file, a list it
// shows, the sections it cuts from a profile) in a data or set folder: made
// new and empty under a name no other run has, beside the name the program
// gives it ("<name>.XXXXXX.kvtmp", made as CreateTempBeside makes one), so
// that two runs on one folder never share it and a file that carries the
// name itself is never written, read or removed. It is marked in use (its
// lock) while the object lives, so the clean-up of leftovers passes it over,
// and removed when the object goes. Writers open it by its path and replace
// its bytes (OpenFile "w"); they need not remove it on their error paths.
class ScratchFile {
 public:
  ScratchFile() = default;
  explicit ScratchFile(const std::string& name);
  ~ScratchFile();
  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False when no file could be made beside the name (a folder that cannot
  // be written): path() is then empty.
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // Replaces what the file holds with bytes, every write checked; false
  // when they could not all be written (a full disk), or without a file.
  // The file stays the same one, still marked in use.
  bool Replace(std::string_view bytes);
  // Removes the file now (the object then holds none).
  void Remove();

 private:
  std::string path_;
  int fd_ = -1;
};
// Whether path names a file made by CreateTempBeside ("*.XXXXXX.kvtmp"): a
// file the user never made, which messages name by its folder instead.
bool IsTempBesideName(const std::string& path);
// "ERROR. Cant create a temporary file in <folder>": what a command says
// when no scratch file can be made beside name. The folder is the user's;
// the scratch file, which the user never made, is never named.
std::string ScratchFailureText(const std::string& name);

// Makes a write past the file-size limit of the process (ulimit -f) fail
// with EFBIG, as a full disk does, instead of ending the program: every
// program of the project calls it once at start-up.
void IgnoreFileSizeSignal();

// Opens a file with the program's mode strings "ra", "wa", "aa" (or plain
// "r", "w", "a"; only the first letter counts, a "+" is kept). Files are
// always opened in binary: line ends are written as the writer spells them.
// A file opened only for reading is opened without waiting, and a device
// or a FIFO in its place is refused (a folder opens; its reads fail).
// The name is resolved with FindPathNoCase first.
FILE* OpenFile(const std::string& path, const char* mode);

// Opens for reading (binary) a file that another program hands over: only a
// regular file of at most maxBytes is opened. It is opened without waiting,
// so a pipe or a device put in its place (a FIFO, a link to /dev/zero) is
// refused at once instead of holding the reader up. nullptr when refused or
// when it cannot be opened. The name is resolved with FindPathNoCase first.
FILE* OpenRegularFile(const std::string& path, int64_t maxBytes);

// Writes a file so that the old one is never lost: the text goes to a
// temporary file beside the target; Commit checks every write, flushes,
// closes and renames it over the target. A writer destroyed without a
// successful Commit removes its temporary file and leaves the target alone.
// A read-only target (IsReadOnlyFile) is refused, never replaced: the
// writer is then not ok() and its Commit fails. A failed write (a full
// disk, the file-size limit) fails the Commit the same way, keeps the
// target and removes the temporary file at once; error() tells why.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string target);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  bool ok() const { return file_ != nullptr && !failed_; }
  FILE* file() { return file_; }
  // From now on each write goes to the file as it comes, not through the
  // stream's buffer: for a writer of large parts, which the buffer would
  // only cut (its few kilobytes written apart from the rest, the rest then
  // lying across the kernel's pages). Only before the first write (and
  // before any use of file()): false, and nothing changed, after one.
  bool Unbuffered();
  void Write(std::string_view bytes);
  // Writes bytes over those written at offset (a header whose counts are
  // known only at the end), then goes on writing at the end.
  void WriteAt(int64_t offset, std::string_view bytes);
  void Print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // True when the target now holds exactly what was written.
  bool Commit();
  const std::string& target() const { return target_; }
  // The errno of the first failed write, flush, close or rename (EFBIG past
  // the file-size limit, ENOSPC on a full disk), or of the temporary file
  // that could not be made (EACCES, ENOENT for a folder that is gone); 0
  // while none, and for a writer refused as read-only at its start.
  int error() const { return error_; }
  // The target could not be had: refused at the start (a read-only
  // target), no temporary file could be made beside it, or the finished
  // file could not be put in its place (a protected file, a folder in its
  // place). What a caller says as "cannot open"; a write of the text that
  // failed (a full disk, the size limit) is not.
  bool refused() const { return refused_; }

 private:
  void Fail(int error);

  std::string target_;
  std::string temp_;
  FILE* file_ = nullptr;
  bool failed_ = false;
  bool committed_ = false;
  bool written_ = false;  // a write or a seek was made
  bool refused_ = false;
  int error_ = 0;
};

// The lock of a file that one writer at a time may read, change and save,
// shared by every copy of the program: an advisory lock (flock) on the file
// "<path>.lock" beside it, waited for, held until the object goes. A lock
// this program holds already on the same file is shared, not waited for (a
// batch holds its database while it saves it again and again). Where no
// lock file can be made (a folder that cannot be written) nothing is held,
// and whatever the writer then does fails as it would have.
class FileWriteLock {
 public:
  // onWait is called once when another program holds the lock, before the
  // wait.
  explicit FileWriteLock(const std::string& path, const std::function<void()>& onWait = {});
  // Tries the lock without waiting: when another program holds it, nothing
  // is held and busy() is true. What a window takes, as it must not wait.
  struct NoWait {};
  FileWriteLock(const std::string& path, NoWait);
  ~FileWriteLock();
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;
  bool held() const { return !key_.empty(); }
  // Another program held the lock (only a lock tried without waiting).
  bool busy() const { return busy_; }

 private:
  void Take(const std::string& path, const std::function<void()>* onWait);

  std::string key_;
  bool busy_ = false;
};

// The largest file that a reader of a user's file takes when its format
// sets no smaller bound of its own.
inline constexpr int64_t kLargestUserFileBytes = int64_t(2) << 30;

// Why the last read or open of a file for reading on this thread took
// nothing (ReadWholeFile, ReadBoundedFile, OpenFile for reading ...).
enum class ReadRefusal { None, Missing, Folder, NotRegular, TooLarge, ReadError };
ReadRefusal LastReadRefusal();
// "it is a folder", "it is not a regular file (a device, a pipe or a link
// to one)", "it is larger than ... bytes", ...; "" for None.
std::string ReadRefusalText(ReadRefusal why, int64_t maxBytes = kLargestUserFileBytes);

// Reads the whole of a user's file: only a regular file of at most
// maxBytes is read (it is opened without waiting, so a FIFO or a device
// put in its place, or a link to one, is refused at once instead of being
// read without end). False when refused or when it cannot be opened or
// read (LastReadRefusal says which). The name is resolved with
// FindPathNoCase first.
bool ReadBoundedFile(const std::string& path, std::string& out, int64_t maxBytes);
// Opens a user's file for reading the same way: the descriptor, or -1.
// The path is taken as it is.
int OpenRegularFileAt(const std::string& path, int64_t maxBytes, int64_t* size = nullptr);

// Reads a whole file, a regular one of at most kLargestUserFileBytes; false
// when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Reads the whole file at exactly this path (no case search), for a caller
// that has just found the file there; sizeHint, its size as the caller
// found it (negative: unknown), saves asking for it again. A file that grew
// since is still read to its end.
bool ReadWholeFileAt(const std::string& path, std::string& out, int64_t sizeHint = -1);

}  // namespace kv
