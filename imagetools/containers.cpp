#include "imagetools/containers.h"

#include "imagetools/folder_names.h"
#include "imagetools/log_rebuild.h"
#include "imagetools/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/status_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace kv {

bool ReadContainerHeader(const uint8_t* bytes, size_t size, ContainerHeader& out) {
  if (size < kContainerHeaderBytes) return false;
  for (int p = 0; p < kContainerImages; ++p) {
    out.images[size_t(p)] = le::GetI32(bytes, size_t(p) * 4);
    out.lengths[size_t(p)] = le::GetI32(bytes, 20 + size_t(p) * 4);
    if (out.images[size_t(p)] < 0) return false;
    if (out.lengths[size_t(p)] < 0 || out.lengths[size_t(p)] > kContainerPictureCapacity) return false;
  }
  return true;
}

std::string ContainerPath(const std::string& folder, int32_t set, int camera, int32_t folderNumber, int32_t number) {
  return Format("%s%d/IMAGE%d/%d/%03d%d%05ld.ima", folder.c_str(), set, camera, folderNumber, set, camera, long(number));
}

namespace {

// What one call keeps from container to container.
struct SplitCall {
  std::string folder;  // the set's surface folder: containers, pictures and logs
  int32_t set = 0;
  bool setFolderMade = false;
  bool anyPicture = false;
  int32_t previousMinute = 0;
  // The five pictures of a container, read at once.
  std::vector<uint8_t> pictures = std::vector<uint8_t>(size_t(kContainerImages) * kContainerPictureCapacity);
};

// One camera's pass over its containers.
struct Pass {
  int camera = 3;
  int log = kLogCamera3;
  std::string logPath;
  FILE* logFile = nullptr;  // opened at the first container that needs it
  int32_t lastImage = 0;    // image 5 of the last container read, for the progress line
};

bool WritePicture(const std::string& path, const uint8_t* bytes, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = size == 0 || std::fwrite(bytes, 1, size, f) == size;
  return (std::fclose(f) == 0) && written;
}

// Appends the container's five records in one write; a write that fails
// takes back what it added, so the log holds all five or none of them.
bool AppendRecords(Pass& pass, int32_t set, const ContainerHeader& h) {
  if (!pass.logFile) pass.logFile = OpenFile(pass.logPath, "aa");
  if (!pass.logFile) return false;
  std::string records;
  for (int p = 0; p < kContainerImages; ++p)
    records += ImageToolLogRecord(set, h.images[size_t(p)], h.lengths[size_t(p)]);
  const int fd = ::fileno(pass.logFile);
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  if (std::fwrite(records.data(), 1, records.size(), pass.logFile) == records.size() &&
      std::fflush(pass.logFile) == 0)
    return true;
  std::clearerr(pass.logFile);
  if (sized) {
    const int cut = ::ftruncate(fd, st.st_size);
    (void)cut;
  }
  // Opened again at the next container.
  std::fclose(pass.logFile);
  pass.logFile = nullptr;
  return false;
}

// Splits one container that opened; the file is closed on return.
void SplitContainer(SplitCall& call, Pass& pass, FILE* f, const std::string& path) {
  uint8_t head[kContainerHeaderBytes];
  const size_t got = std::fread(head, 1, sizeof head, f);
  ContainerHeader h;
  if (!ReadContainerHeader(head, got, h)) {
    std::fclose(f);
    return;
  }
  size_t total = 0;
  for (int32_t length : h.lengths) total += size_t(length);
  const bool whole = total == 0 || std::fread(call.pictures.data(), 1, total, f) == total;
  std::fclose(f);
  if (!whole) return;
  pass.lastImage = h.images[kContainerImages - 1];
  if (!call.setFolderMade) {
    MakeFolder(Format("%s%d", call.folder.c_str(), call.set));
    call.setFolderMade = true;
  }
  bool allWritten = true;
  size_t offset = 0;
  for (int p = 0; p < kContainerImages; ++p) {
    const int32_t image = h.images[size_t(p)];
    const int32_t minute = image / 1800;
    if (!call.anyPicture || minute != call.previousMinute)
      MakeFolder(Format("%s%d/%d", call.folder.c_str(), call.set, minute));
    call.anyPicture = true;
    call.previousMinute = minute;
    const size_t length = size_t(h.lengths[size_t(p)]);
    allWritten = WritePicture(ImageFilePath(pass.log, call.set, image), call.pictures.data() + offset, length) &&
                 allWritten;
    offset += length;
  }
  // The container goes only when its pictures and its records are all out;
  // otherwise a later run splits it again without doubling its records.
  if (allWritten && AppendRecords(pass, call.set, h)) RemoveFile(path);
}

void RunPass(SplitCall& call, int camera) {
  Pass pass;
  pass.camera = camera;
  pass.log = camera == 3 ? kLogCamera3 : kLogCamera4;
  CameraImageFolder[size_t(pass.log)] = call.folder;
  pass.logPath = FindPathNoCase(Format("%s%d/log_%d.%03d", call.folder.c_str(), call.set, camera, call.set));
  const std::string root = FindPathNoCase(Format("%s%d/IMAGE%d", call.folder.c_str(), call.set, camera));
  // Each container folder is read once; its containers are then looked up
  // by name, whatever the case of the names on disk.
  FolderNames names;
  int32_t namesOf = -1;
  std::string folder;
  int32_t j = 0, F = 0, i = 0, k = 0, mark = 50;
  for (;;) {
    if (F != namesOf) {
      folder = FindPathNoCase(Format("%s/%d", root.c_str(), F));
      names.Load(folder);
      namesOf = F;
    }
    if (StatusWindowOpen == 0) ShowProgress("  ");
    if (j >= mark) {
      ShowProgress(Format("Exploding Images %d for Set=%d Folder=%d File=%ld %s", camera, call.set, F, long(j),
                          TimeCodeOf(pass.lastImage).c_str()));
      mark = j + 50;
    }
    FILE* f = nullptr;
    std::string path;
    if (!names.empty()) {
      if (const std::string* onDisk = names.Find(Format("%03d%d%05ld.ima", call.set, camera, long(j)))) {
        path = folder + "/" + *onDisk;
        f = std::fopen(path.c_str(), "rb");
      }
    }
    if (f) {
      SplitContainer(call, pass, f, path);
      ++j;
      ++i;
      k = 0;
      continue;
    }
    ++i;
    ++j;
    if (i >= kContainersPerFolder) {
      ++F;
      j = F * kContainersPerFolder;
      i = 0;
      ++k;
      if (k > kContainerFolderMisses) break;
    }
  }
  if (pass.logFile) std::fclose(pass.logFile);
}

}  // namespace

int ExplodeImageContainers(int32_t set) {
  if (set == 0) return 0;
  SplitCall call;
  call.set = set;
  if (PathMode == 0) call.folder = DataPath;
  else if (FindImageLogPath(set, "[IMAGELOG_SURFACE]", call.folder) != 0) return 0;
  if (call.folder.empty()) return 0;
  RunPass(call, 3);
  RunPass(call, 4);
  CloseProgress();
  ImageLogPathSet = 0;
  CurrentSet = 0;
  return 0;
}

}  // namespace kv
