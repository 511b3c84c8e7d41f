#include "platform/files.h"
#include "platform/folder_listing.h"

#include "platform/text.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <ctime>
#include <unordered_map>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv {

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += kSep;
  return folder;
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  if (!getcwd(buf.data(), buf.size())) return "./";
  return WithTrailingSeparator(buf.data());
}

TempFolderResult TempFolderFromEnvironment(size_t maxLength) {
  TempFolderResult r;
  const char* value = std::getenv("TEMP");
  if (!value || !*value) value = std::getenv("TMPDIR");
  if (!value || !*value) value = "/tmp";
  std::string v = value;
  if (v.size() >= maxLength) {
    r.error = 2;
    return r;
  }
  size_t semi = v.find(';');
  if (semi != std::string::npos) v.resize(semi);
  r.folder = WithTrailingSeparator(v);
  if (r.folder.empty()) r.folder = "/";
  return r;
}

namespace {

void ParseDriveMap(std::map<char, std::string>& map) {
  const char* env = std::getenv("KORVANE_DRIVES");
  if (!env) return;
  std::string s = env;
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t end = s.find(';', pos);
    if (end == std::string::npos) end = s.size();
    std::string item = s.substr(pos, end - pos);
    if (item.size() > 2 && item[1] == '=') map[ToUpperAscii(item[0])] = WithTrailingSeparator(item.substr(2));
    pos = end + 1;
  }
}

std::map<char, std::string>& DriveMap() {
  static std::map<char, std::string> map;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    ParseDriveMap(map);
  }
  return map;
}

}  // namespace

void SetDriveFolder(char drive, const std::string& folder) {
  DriveMap()[ToUpperAscii(drive)] = WithTrailingSeparator(folder);
}

void ResetDriveMap() {
  DriveMap().clear();
  ParseDriveMap(DriveMap());
}

std::string DriveFolder(char drive) {
  char d = ToUpperAscii(drive);
  auto& map = DriveMap();
  auto it = map.find(d);
  if (it != map.end()) return it->second;
  return UserDataFolder() + "drive_" + char(ToLowerAscii(d)) + "/";
}

std::string UserDataFolder() {
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = WithTrailingSeparator(x);
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = WithTrailingSeparator(h) + ".local/share/";
  } else {
    base = "/tmp/";
  }
  return base + "korvane/";
}

std::string NativePath(std::string_view path) {
  std::string out;
  size_t i = 0;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    out = DriveFolder(path[0]);
    i = 2;
    while (i < path.size() && (path[i] == '\\' || path[i] == '/')) ++i;
  }
  for (; i < path.size(); ++i) out += path[i] == '\\' ? '/' : path[i];
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

int64_t FolderListingReads = 0;

namespace {

// The names of the folders looked into case-blind, kept so that a name
// that is not there costs a look into the listing instead of reading the
// folder again. A listing stands for its folder while the folder's change
// stamps (modification and status change, to the nanosecond) are those it
// was read under. A name the program itself makes, writes or removes goes
// into the listing (OwnFolderChange), whose stamps become the folder's new
// ones, when the listing stood for the folder just before.
// A folder modified less than a stamp's granularity before its listing was
// read can change again without a new stamp: such a listing serves the one
// lookup that read it and is read again the next time.
struct FolderListing {
  timespec modified{};
  timespec changed{};
  bool settled = false;
  // The first entry of each folded name and how many entries fold to it.
  struct Entry {
    std::string name;
    int count = 0;
  };
  std::unordered_map<std::string, Entry> byFoldedName;
};

// Covers the coarsest stamps of the file systems survey data comes on.
constexpr int64_t kStampGranularityNs = 2'000'000'000;
constexpr size_t kMaxListings = 256;

struct FolderKey {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderKey&) const = default;
};
struct FolderKeyHash {
  size_t operator()(const FolderKey& k) const { return std::hash<uint64_t>()(uint64_t(k.inode) * 1000003u ^ uint64_t(k.device)); }
};

std::mutex g_listingsMutex;
std::unordered_map<FolderKey, FolderListing, FolderKeyHash> g_listings;

bool SameStamp(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

int64_t NanosecondsBetween(const timespec& from, const timespec& to) {
  return (int64_t(to.tv_sec) - int64_t(from.tv_sec)) * 1'000'000'000 + (int64_t(to.tv_nsec) - int64_t(from.tv_nsec));
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = ToLowerAscii(c);
  return folded;
}

// Reads the folder's entries into the listing; false when it cannot be read.
bool ReadListing(const std::string& folder, const struct stat& st, FolderListing& listing) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  ++FolderListingReads;
  listing.byFoldedName.clear();
  while (dirent* e = ::readdir(dir)) {
    auto [it, added] = listing.byFoldedName.try_emplace(FoldedName(e->d_name), FolderListing::Entry{e->d_name, 0});
    ++it->second.count;
  }
  ::closedir(dir);
  listing.modified = st.st_mtim;
  listing.changed = st.st_ctim;
  listing.settled = NanosecondsBetween(st.st_mtim, now) > kStampGranularityNs;
  return true;
}

// The folder's entry whose name equals part ignoring ASCII case, the first
// the folder lists; empty when there is none or the folder cannot be read.
std::string EntryIgnoringCase(const std::string& folder, const std::string& part) {
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const FolderKey key{st.st_dev, st.st_ino};
  std::lock_guard lock(g_listingsMutex);
  auto it = g_listings.find(key);
  if (it == g_listings.end() || !it->second.settled || !SameStamp(it->second.modified, st.st_mtim) ||
      !SameStamp(it->second.changed, st.st_ctim)) {
    if (it == g_listings.end()) {
      if (g_listings.size() >= kMaxListings) g_listings.clear();
      it = g_listings.try_emplace(key).first;
    }
    if (!ReadListing(folder, st, it->second)) {
      g_listings.erase(it);
      return {};
    }
  }
  const auto found = it->second.byFoldedName.find(FoldedName(part));
  return found == it->second.byFoldedName.end() ? std::string() : found->second.name;
}

// The folder that holds path and the name there.
void SplitFolderName(const std::string& path, std::string& folder, std::string& name) {
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  const size_t slash = p.find_last_of('/');
  folder = slash == std::string_view::npos ? "." : slash == 0 ? "/" : std::string(p.substr(0, slash));
  name = std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

}  // namespace

void NoteFolderChanged(const std::string& path) {
  std::string folder, name;
  SplitFolderName(path, folder, name);
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0) return;
  std::lock_guard lock(g_listingsMutex);
  g_listings.erase(FolderKey{st.st_dev, st.st_ino});
}

OwnFolderChange::OwnFolderChange(std::string path) : path_(std::move(path)) {
  std::string folder, name;
  SplitFolderName(path_, folder, name);
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0) return;
  std::lock_guard lock(g_listingsMutex);
  const auto it = g_listings.find(FolderKey{st.st_dev, st.st_ino});
  current_ = it != g_listings.end() && SameStamp(it->second.modified, st.st_mtim) &&
             SameStamp(it->second.changed, st.st_ctim);
}

OwnFolderChange::~OwnFolderChange() {
  // The caller reads errno of its own call after this: it stays as it was.
  struct KeepErrno {
    int saved = errno;
    ~KeepErrno() { errno = saved; }
  } keep;
  std::string folder, name;
  SplitFolderName(path_, folder, name);
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0) return;
  struct stat entry{};
  const bool there = ::lstat(path_.c_str(), &entry) == 0;
  std::lock_guard lock(g_listingsMutex);
  const auto it = g_listings.find(FolderKey{st.st_dev, st.st_ino});
  if (it == g_listings.end()) return;
  FolderListing& listing = it->second;
  bool known = current_ && !name.empty() && name != "." && name != "..";
  if (known) {
    const std::string folded = FoldedName(name);
    const auto e = listing.byFoldedName.find(folded);
    if (there) {
      if (e == listing.byFoldedName.end())
        listing.byFoldedName.emplace(folded, FolderListing::Entry{name, 1});
      else
        known = e->second.name == name && e->second.count == 1;  // else which comes first is not known
    } else if (e != listing.byFoldedName.end()) {
      known = e->second.name == name && e->second.count == 1;
      if (known) listing.byFoldedName.erase(e);
    }
  }
  if (!known) {
    g_listings.erase(it);
    return;
  }
  // The folder as the program left it: its own writes follow one another
  // too closely for its stamps to settle, and each is in the listing.
  listing.modified = st.st_mtim;
  listing.changed = st.st_ctim;
  listing.settled = true;
}

bool KnownAbsentNoCase(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash + 1 >= path.size()) return false;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::lock_guard lock(g_listingsMutex);
  const auto it = g_listings.find(FolderKey{st.st_dev, st.st_ino});
  if (it == g_listings.end() || !it->second.settled || !SameStamp(it->second.modified, st.st_mtim) ||
      !SameStamp(it->second.changed, st.st_ctim))
    return false;
  return !it->second.byFoldedName.contains(FoldedName(std::string_view(path).substr(slash + 1)));
}

std::string FindPathNoCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  // Walk the path component by component, keeping what exists and matching
  // the rest against the folder's entries.
  std::string done;
  size_t pos = 0;
  if (path[0] == '/') {
    done = "/";
    pos = 1;
  }
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    bool last = end == std::string::npos;
    std::string part = path.substr(pos, last ? std::string::npos : end - pos);
    pos = last ? path.size() : end + 1;
    if (part.empty() || part == "." || part == "..") {
      done += part;
      if (!last) done += '/';
      continue;
    }
    std::string candidate = done + part;
    if (!Exists(candidate)) {
      const std::string found = EntryIgnoringCase(done.empty() ? "." : done, part);
      if (found.empty()) return path;
      candidate = done + found;
    }
    done = candidate;
    if (!last) done += '/';
  }
  return done;
}

bool RemoveFile(const std::string& path) {
  bool removed;
  int error;
  {
    const OwnFolderChange change(path);
    removed = ::unlink(path.c_str()) == 0;
    error = errno;
  }
  return removed || error == ENOENT;
}

bool RenameFile(const std::string& from, const std::string& to) {
  const OwnFolderChange leaving(from);
  const OwnFolderChange coming(to);
  return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// The same for exactly this path.
bool IsReadOnlyAt(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool IsReadOnlyFile(const std::string& path) { return IsReadOnlyAt(FindPathNoCase(path)); }

bool MakeFolder(const std::string& path) {
  bool made;
  {
    const OwnFolderChange change(path);
    made = ::mkdir(path.c_str(), 0777) == 0;
  }
  if (made) return true;
  return FolderExists(path);
}

namespace {
thread_local ReadRefusal LastRefusal = ReadRefusal::None;
}  // namespace

FILE* OpenFile(const std::string& path, const char* mode) {
  if (!mode || !*mode) return nullptr;
  std::string m;
  switch (mode[0]) {
    case 'r': m = "rb"; break;
    case 'w': m = "wb"; break;
    case 'a': m = "ab"; break;
    default: return nullptr;
  }
  if (std::strchr(mode, '+')) m += '+';
  const std::string found = FindPathNoCase(path);
  if (m == "rb") {
    // Opened without waiting: a FIFO or a device in the file's place is
    // refused at once. A folder opens, and its first read fails, as ever.
    LastRefusal = ReadRefusal::None;
    const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      LastRefusal = errno == ENOENT || errno == ENOTDIR ? ReadRefusal::Missing : ReadRefusal::ReadError;
      return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
      LastRefusal = ReadRefusal::NotRegular;
      ::close(fd);
      errno = EINVAL;
      return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
  }
  if (m[0] == 'r') return std::fopen(found.c_str(), m.c_str());
  const OwnFolderChange change(found);
  return std::fopen(found.c_str(), m.c_str());
}

FILE* OpenRegularFile(const std::string& path, int64_t maxBytes) {
  const int fd = OpenRegularFileAt(FindPathNoCase(path), maxBytes);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

namespace {
// The mask of new files' permissions, read once before any thread runs (the
// call that reads it also sets it).
const mode_t NewFileMask = [] {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}();
}  // namespace

int CreateTempBeside(const std::string& target, std::string& temp) {
  std::string name = target + ".XXXXXX.kvtmp";
  // Its name is known only once it is made: the folder's listing follows
  // when no other change came between.
  OwnFolderChange change(name);
  const int fd = ::mkstemps(name.data(), 6);
  const int made = errno;
  change.Named(name);
  if (fd < 0) {
    temp.clear();
    errno = made;  // why, for the caller's message
    return -1;
  }
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fchmod(fd, 0666 & ~NewFileMask);
  ::flock(fd, LOCK_EX | LOCK_NB);  // in use while the descriptor is open
  temp = name;
  return fd;
}

ScratchFile::ScratchFile(const std::string& name) {
  // The folder as it is on disk, whatever the case of the name's folders.
  const size_t slash = name.rfind('/');
  const std::string target =
      slash == std::string::npos ? name : FindPathNoCase(name.substr(0, slash)) + name.substr(slash);
  std::string made;
  fd_ = CreateTempBeside(target, made);
  if (fd_ >= 0) path_ = made;
}

ScratchFile::~ScratchFile() { Remove(); }

ScratchFile::ScratchFile(ScratchFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
  other.path_.clear();
  other.fd_ = -1;
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    other.path_.clear();
    other.fd_ = -1;
  }
  return *this;
}

void ScratchFile::Remove() {
  if (!path_.empty()) {
    const OwnFolderChange change(path_);
    ::unlink(path_.c_str());  // while still held, so that no clean-up takes it meanwhile
  }
  if (fd_ >= 0) ::close(fd_);
  path_.clear();
  fd_ = -1;
}

bool ScratchFile::Replace(std::string_view bytes) {
  if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) return false;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n > 0) done += size_t(n);
    else if (n < 0 && errno == EINTR) continue;
    else return false;
  }
  return true;
}

std::string ScratchFailureText(const std::string& name) {
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? CurrentFolder() : name.substr(0, slash + 1);
  return "ERROR. Cant create a temporary file in " + folder;
}

int HoldTempInUse(int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

namespace {

// "<stem>.XXXXXX.kvtmp": the six characters of mkstemps after the stem.
bool IsTempName(std::string_view name, std::string_view stem) {
  constexpr std::string_view kSuffix = ".kvtmp";
  if (name.size() != stem.size() + 1 + 6 + kSuffix.size()) return false;
  if (name.substr(0, stem.size()) != stem || name[stem.size()] != '.') return false;
  if (name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  for (char c : name.substr(stem.size() + 1, 6))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Removes one leftover: a regular file, old enough, that no writer holds.
bool RemoveIfLeftOver(const std::string& path, int64_t minAgeSeconds) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool remove = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                int64_t(std::time(nullptr)) - int64_t(st.st_mtime) >= minAgeSeconds &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Removed while held, so that a writer starting now cannot take it.
  if (remove) remove = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return remove;
}

// The leftovers of folder whose names the stem begins (every one when the
// stem is empty); with subfolders, those of its folders too.
int RemoveLeftoversIn(const std::string& folder, std::string_view stem, int64_t minAgeSeconds, bool subfolders) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> temps, folders;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = WithTrailingSeparator(folder) + std::string(name);
    if (stem.empty()) {
      const size_t dot = name.size() >= 13 ? name.size() - 13 : std::string_view::npos;
      if (dot != std::string_view::npos && dot > 0 && IsTempName(name, name.substr(0, dot))) temps.push_back(path);
      struct stat st {};
      if (subfolders && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) folders.push_back(path);
    } else if (IsTempName(name, stem)) {
      temps.push_back(path);
    }
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& t : temps) removed += RemoveIfLeftOver(t, minAgeSeconds) ? 1 : 0;
  for (const std::string& f : folders) removed += RemoveLeftoversIn(f, {}, minAgeSeconds, false);
  if (removed > 0) NoteFolderChanged(WithTrailingSeparator(folder));
  return removed;
}

}  // namespace

bool IsTempBesideName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  return name.size() > 13 && IsTempName(name, name.substr(0, name.size() - 13));
}

int RemoveLeftoverTemps(const std::string& target, int64_t minAgeSeconds) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string stem = slash == std::string::npos ? target : target.substr(slash + 1);
  if (stem.empty()) return 0;
  return RemoveLeftoversIn(folder, stem, minAgeSeconds, false);
}

int RemoveLeftoverTempsUnder(const std::string& folder, int64_t minAgeSeconds) {
  return RemoveLeftoversIn(folder, {}, minAgeSeconds, true);
}

SafeFileWriter::SafeFileWriter(std::string target) : target_(FindPathNoCase(target)) {
  if (IsReadOnlyAt(target_)) {  // the target as found already
    failed_ = refused_ = true;
    return;
  }
  const int fd = CreateTempBeside(target_, temp_);
  if (fd >= 0 && !(file_ = ::fdopen(fd, "wb"))) ::close(fd);
  if (!file_) {
    error_ = errno != 0 ? errno : EIO;
    failed_ = refused_ = true;
  }
}

SafeFileWriter::~SafeFileWriter() {
  if (file_) std::fclose(file_);
  if (!committed_ && !temp_.empty()) {
    const OwnFolderChange change(temp_);
    ::unlink(temp_.c_str());
  }
}

bool SafeFileWriter::Unbuffered() {
  if (!file_ || failed_ || written_) return false;
  return std::setvbuf(file_, nullptr, _IONBF, 0) == 0;
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (!file_ || failed_ || bytes.empty()) return;
  written_ = true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
}

void SafeFileWriter::WriteAt(int64_t offset, std::string_view bytes) {
  if (!file_ || failed_) return;
  written_ = true;
  if (::fseeko(file_, off_t(offset), SEEK_SET) != 0) {
    Fail(errno);
    return;
  }
  Write(bytes);
  if (file_ && !failed_ && ::fseeko(file_, 0, SEEK_END) != 0) Fail(errno);
}

// The first failure is kept; the temporary file goes at once, so that a
// writer kept alive after a failed write leaves nothing beside the target.
void SafeFileWriter::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  failed_ = true;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!committed_) {
    const OwnFolderChange change(temp_);
    ::unlink(temp_.c_str());
  }
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void SafeFileWriter::Print(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = FormatV(fmt, args);
  va_end(args);
  Write(s);
}

bool SafeFileWriter::Commit() {
  if (!file_ || failed_) return false;
  bool good = std::fflush(file_) == 0 && !std::ferror(file_);
  int error = good ? 0 : errno;
  if (good && ::fsync(fileno(file_)) != 0 && errno != EINVAL) {
    good = false;
    error = errno;
  }
  if (std::fclose(file_) != 0 && good) {
    good = false;
    error = errno;
  }
  file_ = nullptr;
  if (!good) {
    Fail(error);
    return false;
  }
  if (!RenameFile(temp_, target_)) {  // the folder's listing is forgotten
    refused_ = true;
    Fail(errno);
    return false;
  }
  committed_ = true;
  // What killed writers of this file left beside it goes now.
  RemoveLeftoverTemps(target_, 0);
  return true;
}

namespace {
struct HeldLock {
  int fd = -1;
  int users = 0;
};
std::mutex HeldLocksMutex;
std::map<std::string, HeldLock> HeldLocks;
}  // namespace

FileWriteLock::FileWriteLock(const std::string& path, const std::function<void()>& onWait) { Take(path, &onWait); }

FileWriteLock::FileWriteLock(const std::string& path, NoWait) { Take(path, nullptr); }

// onWait null: no wait.
void FileWriteLock::Take(const std::string& path, const std::function<void()>* onWait) {
  const std::string key = FindPathNoCase(path) + ".lock";
  std::lock_guard<std::mutex> guard(HeldLocksMutex);
  if (auto it = HeldLocks.find(key); it != HeldLocks.end()) {
    ++it->second.users;
    key_ = key;
    return;
  }
  const int fd = ::open(key.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (!onWait) {
      busy_ = errno == EWOULDBLOCK;
      ::close(fd);
      return;
    }
    if (*onWait) (*onWait)();
    int r;
    while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
      ::close(fd);
      return;
    }
  }
  HeldLocks[key] = {fd, 1};
  key_ = key;
}

FileWriteLock::~FileWriteLock() {
  if (key_.empty()) return;
  std::lock_guard<std::mutex> guard(HeldLocksMutex);
  auto it = HeldLocks.find(key_);
  if (it == HeldLocks.end() || --it->second.users > 0) return;
  ::close(it->second.fd);  // the lock goes with the descriptor
  HeldLocks.erase(it);
}

namespace {

// Reads the open regular file fd to its end, at most maxBytes of it.
bool ReadOpenFile(int fd, std::string& out, int64_t size, int64_t maxBytes) {
  // Room for the whole file and one byte more, so that the read after the
  // one that fills it finds the end: two reads for a file of known size.
  out.clear();
  out.resize(size > 0 ? size_t(size) + 1 : 65536);
  size_t have = 0;
  bool ok = true;
  for (;;) {
    if (have == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n > 0) {
      have += size_t(n);
      if (int64_t(have) > maxBytes) {  // it grew past the bound while read
        LastRefusal = ReadRefusal::TooLarge;
        ok = false;
        break;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      LastRefusal = ReadRefusal::ReadError;
      ok = false;
      break;
    }
  }
  ::close(fd);
  out.resize(LastRefusal == ReadRefusal::TooLarge ? 0 : have);
  return ok;
}
}  // namespace

ReadRefusal LastReadRefusal() { return LastRefusal; }

std::string ReadRefusalText(ReadRefusal why, int64_t maxBytes) {
  switch (why) {
    case ReadRefusal::None: return "";
    case ReadRefusal::Missing: return "there is no such file";
    case ReadRefusal::Folder: return "it is a folder";
    case ReadRefusal::NotRegular: return "it is not a regular file (a device, a pipe or a link to one)";
    case ReadRefusal::TooLarge: return Format("it is larger than the %lld bytes a file of its kind can be", (long long)maxBytes);
    case ReadRefusal::ReadError: return "it could not be read";
  }
  return "";
}

int OpenRegularFileAt(const std::string& path, int64_t maxBytes, int64_t* size) {
  LastRefusal = ReadRefusal::None;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    LastRefusal = errno == ENOENT || errno == ENOTDIR ? ReadRefusal::Missing : ReadRefusal::ReadError;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
    LastRefusal = S_ISDIR(st.st_mode)   ? ReadRefusal::Folder
                  : !S_ISREG(st.st_mode) ? ReadRefusal::NotRegular
                                         : ReadRefusal::TooLarge;
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? EFBIG : EINVAL;
    return -1;
  }
  // A regular file reads the same either way; it is read plainly.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size) *size = int64_t(st.st_size);
  return fd;
}

bool ReadBoundedFile(const std::string& path, std::string& out, int64_t maxBytes) {
  int64_t size = 0;
  const int fd = OpenRegularFileAt(FindPathNoCase(path), maxBytes, &size);
  if (fd < 0) {
    out.clear();
    return false;
  }
  return ReadOpenFile(fd, out, size, maxBytes);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  return ReadBoundedFile(path, out, kLargestUserFileBytes);
}

bool ReadWholeFileAt(const std::string& path, std::string& out, int64_t sizeHint) {
  int64_t size = 0;
  const int fd = OpenRegularFileAt(path, kLargestUserFileBytes, &size);
  if (fd < 0) {
    out.clear();
    return false;
  }
  return ReadOpenFile(fd, out, sizeHint >= 0 ? sizeHint : size, kLargestUserFileBytes);
}

}  // namespace kv
