// Writes the bundled sample survey into a folder: the program folder that
// korvane starts in, with its data folder and survey sets. The output
// depends on nothing but this program, so every run gives the same bytes.
#include "tools/sample.h"

#include "app/hooks.h"
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace sample {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace sample

namespace {

bool MakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

// The file by which a folder is known as one this program wrote a sample
// into: a new sample may be written over such a folder, never over another.
constexpr const char* kMarkerName = ".korvane-sample";
constexpr const char* kMarkerText = "Korvane sample survey, written by korvane-make-sample.\n";

constexpr const char* kUsage = "Usage: korvane-make-sample [--help] [--version] FOLDER\n";
constexpr const char* kHelp =
    "Writes Korvane's sample survey into FOLDER, which becomes a program folder\n"
    "of Korvane: its options file option32.dat, its data folder DATA/ with the\n"
    "road-section database SAMPLE.sec and the survey sets, and the van's drive C,\n"
    "drive_c/ (about 550 MB).\n"
    "\n"
    "FOLDER must be new, empty, or a folder that holds an earlier sample (it\n"
    "carries the file .korvane-sample), which is emptied first; a folder that\n"
    "holds anything else is left as it is.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays this help.\n"
    "  -v, --version  Displays version information.\n"
    "\n"
    "Exit codes:\n"
    "  0  the sample was written (or the help or the version shown)\n"
    "  1  the sample could not be written, or FOLDER holds something else\n"
    "  2  an unknown option, no FOLDER or more than one\n";

// Whether the sample may be written into the folder: true when it is not
// there, is empty or holds an earlier sample; otherwise says why on
// standard error.
bool FolderTakesTheSample(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    std::fprintf(stderr, "korvane-make-sample: cannot look at %s\n", folder.c_str());
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "korvane-make-sample: %s is not a folder\n", folder.c_str());
    return false;
  }
  if (::stat((folder + "/" + kMarkerName).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    std::fprintf(stderr, "korvane-make-sample: cannot read the folder %s\n", folder.c_str());
    return false;
  }
  bool empty = true;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  if (!empty)
    std::fprintf(stderr,
                 "korvane-make-sample: %s already holds files that are no sample of this program; "
                 "the sample is written only into a new or empty folder, or over an earlier sample\n",
                 folder.c_str());
  return empty;
}

// Empties a folder that holds an earlier sample, all but its marker, so
// that what is written next is exactly a fresh sample: nothing the earlier
// one held, nor what was changed or added in it, is read or kept. Links are
// removed, never followed. The marker goes last: a stopped run leaves a
// folder that still takes the sample.
bool ClearEarlierSample(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(folder, error))) return !fs::exists(fs::symlink_status(folder, error));
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().filename() != kMarkerName) entries.push_back(it->path());
  if (error) return false;
  for (const fs::path& entry : entries) {
    fs::remove_all(entry, error);
    if (error) return false;
  }
  return true;
}

// The folder by its absolute path: the options and configurations the sample
// holds name its files by it, so korvane started in the folder finds them.
std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error);
  if (error) return folder;
  std::string s = path.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  kv::IgnoreFileSizeSignal();
  kv::InstallProgramHooks();
  // The command line is read whole before anything is written.
  std::string folder;
  int folders = 0;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!optionsEnd && (a == "-h" || a == "--help")) {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (!optionsEnd && (a == "-v" || a == "--version")) {
      std::printf("korvane-make-sample %s\n", KORVANE_VERSION);
      return 0;
    }
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
    if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "korvane-make-sample: unknown option '%s'\n", argv[i]);
      std::fputs(kUsage, stderr);
      return 2;
    }
    folder = argv[i];
    ++folders;
  }
  if (folders != 1 || folder.empty()) {
    std::fputs(folders == 0 || folder.empty() ? "korvane-make-sample: no folder given\n"
                                              : "korvane-make-sample: more than one folder given\n",
               stderr);
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!FolderTakesTheSample(folder)) return 1;
  std::string root = AbsoluteFolder(folder);
  if (!root.empty() && root.back() != '/') root += '/';
  // Said before the work starts: the pictures and raw files take a while.
  std::printf("Writing the sample survey into %s (about 550 MB of pictures and sensor files; "
              "10 to 30 seconds, by the machine)\n", root.c_str());
  std::fflush(stdout);
  const std::string data = root + "DATA/";
  if (!ClearEarlierSample(root)) {
    std::fprintf(stderr, "korvane-make-sample: cannot remove the earlier sample from %s\n", root.c_str());
    return 1;
  }
  bool ok = MakeDir(root) && sample::WriteFile(root + kMarkerName, kMarkerText) && MakeDir(data) &&
            MakeDir(data + "1/") && MakeDir(data + "2/");
  ok = ok && sample::WriteFile(root + "README.txt",
                               "Sample survey for Korvane.\r\n"
                               "This folder is the program folder; DATA holds the road-section\r\n"
                               "database SAMPLE.sec and the survey sets 1 to 5: 1 and 2 the\r\n"
                               "sections of US 50 and SR 7, 3 a short run whose raw file the\r\n"
                               "day report checks, 4 the profiler certification runs of\r\n"
                               "CERT.sec, 5 the two records of CR 12 with a GPS gap.\r\n"
                               "The van's day logs on drive C (drive_c) are of 06/14/2024.\r\n");
  ok = ok && sample::WriteRoadSections(data);
  // The names of the counties of the sample's districts.
  ok = ok && sample::WriteFile(data + "counties.txt", "12 Alder\r\n13 Birchfield\r\n31 Cedar_Hollow\r\n");
  ok = ok && sample::WriteSetData(data);
  ok = ok && sample::WriteWheelPathContainers(data);
  ok = ok && sample::WriteFunctionKeys(data);
  ok = ok && sample::WriteCrackStrips(data);
  ok = ok && sample::WriteCrackClasses(data);
  ok = ok && sample::WriteDistress(data);
  ok = ok && sample::WriteSamples(data);
  ok = ok && sample::WriteLaneMarksAndTraces(data);
  ok = ok && sample::WriteSigns(data);
  ok = ok && sample::WriteSignButtonPictures(data);
  ok = ok && sample::WriteSignChangesAndCodes(data);
  ok = ok && sample::WriteNoIriSections(data);
  ok = ok && sample::WriteMainConfig(root, data);
  ok = ok && sample::WriteOptions(root, data);
  ok = ok && sample::WriteVanFiles(root, data);
  ok = ok && sample::WriteDayLog(root, data);
  ok = ok && sample::WriteSeverityData(root, data);
  ok = ok && sample::WriteRqiData(data);
  ok = ok && sample::WriteSensorReportConfig(data);
  ok = ok && sample::WriteRatingModels(data);
  ok = ok && sample::WriteTransverseProfiles(data);
  ok = ok && sample::WriteShapeFiles(data);
  ok = ok && sample::WriteViews3D(data);
  ok = ok && sample::WriteGraphTexts(data);
  ok = ok && sample::WriteLaserData(data);
  ok = ok && sample::WriteCertificationSurvey(data);
  ok = ok && sample::WriteGpsPointsAndCurvatureReports(data);
  ok = ok && sample::WriteMapPrintConfig(data);
  ok = ok && sample::WriteGpsGapSet(data);
  if (!ok) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", root.c_str());
    return 1;
  }
  return 0;
}
