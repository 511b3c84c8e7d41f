/*
 * Lets the user choose the file a configuration is saved to or loaded from, and remembers the name
 * by extension. The dialogs for .cf1 to .c16 pass a ConfigKind to SaveKind or LoadKind, which
 * propose the name from ConfigFileName, run the file dialog and call the kind's own function or
 * the one registered for its extension. A kind without its own functions needs RegisterConfigFile
 * first. The PCI table dialogs only choose a path, and the two sign-file dialogs remember no name.
 * All share SharedFileDialog and FileDialogPath, so each sets them again before it runs.
 */
#include "roaddb/config_dialogs.h"

#include "shell/folders.h"
#include "shell/nocase.h"
#include "shell/hooks.h"
#include "shell/view_state.h"
#include "platform/text.h"
#include "roaddb/config_files.h"
#include "roaddb/print_config.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"
#include "roaddb/set_tables.h"

#include <array>
#include <map>

namespace kv {

namespace {

// The names that live for the run only.
std::map<std::string, std::string>& RunNames() {
  // Built on the first call, like the two maps below, so that a registration made during static
  // initialisation of another source file finds the map ready.
  static std::map<std::string, std::string> names;
  return names;
}

std::map<std::string, ConfigFileHandlers>& Handlers() {
  static std::map<std::string, ConfigFileHandlers> handlers;
  return handlers;
}

// The strings belong to whoever registered them and must outlive their use here.
std::map<std::string, std::string*>& KeptNames() {
  static std::map<std::string, std::string*> names;
  return names;
}

}  // namespace

void RegisterConfigFile(const std::string& extension, ConfigFileFn writer, ConfigFileFn reader) {
  // A second registration for the same extension replaces the first.
  Handlers()[extension] = {writer, reader};
}

const ConfigFileHandlers& ConfigFileHandlersOf(const std::string& extension) {
  // The answer for an unknown extension. Callers must test the function they want before calling
  // it.
  static const ConfigFileHandlers none;
  const auto it = Handlers().find(extension);
  return it == Handlers().end() ? none : it->second;
}

void RegisterConfigFileName(const std::string& extension, std::string* name) { KeptNames()[extension] = name; }

// Returns the stored name itself, so assigning to the result changes what is remembered. The names
// in the options come first, then the registered ones, then those of the run; a name registered
// for "cf4", say, would not be reached.
std::string& ConfigFileName(const std::string& ext) {
  // The names that the options file keeps.
  if (ext == "cf4") return RoadDbOptions.lastSignPrintConfigurationFile;
  if (ext == "cf6") return RoadDbOptions.lastDistressPrintConfigurationFile;
  if (ext == "cf7") return RoadDbOptions.lastSamplesPrintConfigurationFile;
  if (ext == "c11") return RoadDbOptions.lastDistressConfigurationFile;
  if (ext == "c12") return RoadDbOptions.lastSensorConfigurationFile;
  if (ext == "c13") return RoadDbOptions.lastSignItemConfigurationFile;
  if (ext == "c14") return RoadDbOptions.lastMapPrintConfigurationFile;
  // An extension registered with a null pointer is treated as not registered and gets a name for
  // the run.
  if (const auto it = KeptNames().find(ext); it != KeptNames().end() && it->second) return *it->second;
  // The first request for an extension creates an empty name; later insertions into the map leave
  // the reference valid.
  return RunNames()[ext];
}

// Names kept in the options or registered elsewhere stay. References that ConfigFileName gave into
// this map must not be used afterwards.
void ClearRunConfigFileNames() { RunNames().clear(); }

// Drops a second extension from the file name: "/data/a.cf1.txt" becomes "/data/a.cf1". The search
// starts behind the last slash, so dots in folder names don't count and "/v1.2.3/a.cf1" stays as
// it is.
std::string CutAtSecondDot(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t first = path.find('.', start);
  if (first == std::string::npos) return path;
  size_t second = path.find('.', first + 1);
  return second == std::string::npos ? path : path.substr(0, second);
}

namespace {

using FileFn = int (*)(const std::string&);

// A kind's writer and reader: the database's own, or none for those the
// program puts in (ConfigFileHandlersOf).
struct ConfigKind {
  const char* ext;
  const char* saveTitle;
  const char* loadTitle;
  // Null here or in the reader means that the function is looked up by extension at the moment the
  // dialog needs it.
  FileFn writer;
  FileFn reader;
};

int SaveDbOptions(const std::string& path) { return SaveOptions(path); }

// Loads the options and then brings the screen in line: the images of the record on show are
// displayed again, and the button of each camera whose flag the load changed is pressed.
int LoadDbOptions(const std::string& path) {
  // The record on show and the cameras shown before the load.
  const int32_t record = CurrentRecord;
  // CameraShown holds camera c at index c - 1.
  std::array<int32_t, 7> shown{};
  for (int c = 1; c <= 6; ++c) shown[size_t(c)] = CameraShown[size_t(c - 1)];
  // The record and camera flags have to be copied before this call, because the loop below
  // compares the old flags with the new ones.
  LoadOptions(path, 1);
  // Skips the display when no valid record was on show, as with an empty table.
  if (record >= 0 && record < RoadSectionCount) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
    SetTables.displayImagesAtImage(r.StartImage, 0, r.Set, 0);
  }
  // Indexed by camera number, so entry 0 is only a filler; camera 5 has button 1963.
  static constexpr std::array<int, 7> kCameraButtons{0, 1888, 1889, 1890, 1891, 1963, 1964};
  for (int c = 1; c <= 6; ++c)
    if (shown[size_t(c)] != CameraShown[size_t(c - 1)] && DigitizePanelHandle)
      DigitizePanelHandle->Press(kCameraButtons[size_t(c)]);
  return 0;
}

const ConfigKind kDb{"cf1", "SAVE DB CONFIGURATION VALUES (.CF1)", "LOAD DB CONFIGURATION VALUES (.CF1)",
                     SaveDbOptions, LoadDbOptions};
const ConfigKind kRoadPrint{"cf3", "SAVE ROAD SECTION PRINT CONFIGURATION VALUES (.CF3)",
                            "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF3)", WriteRoadPrintConfig,
                            ReadRoadPrintConfig};
// From here on the kinds carry no functions of their own, so their dialogs still open without a
// registration but write or read nothing.
const ConfigKind kSignPrint{"cf4", "SAVE SIGN CONFIGURATION VALUES (.CF4)",
                            "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF4)", nullptr, nullptr};
const ConfigKind kDistressPrint{"cf6", "SAVE DISTRESS CONFIGURATION VALUES (.CF6)",
                                "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF6)", nullptr, nullptr};
const ConfigKind kSamplesPrint{"cf7", "SAVE SAMPLES CONFIGURATION VALUES (.CF7)",
                               "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF7)", nullptr, nullptr};
const ConfigKind kPciPrint{"cf8", "SAVE PCI TABLES CONFIGURATION (.CF8)",
                           "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF8)", nullptr, nullptr};
const ConfigKind kSensorReport{"cf9", "SAVE SENSOR REPORT CONFIGURATION VALUES (.CF9)",
                               "LOAD SENSOR REPORT CONFIGURATION VALUES FROM FILE (.CF9)", nullptr, nullptr};
const ConfigKind kSensorRaw{"c10", "SAVE SENSOR RAW FILE CONFIGURATION VALUES (.C10)",
                            "LOAD SENSOR RAW CONFIGURATION VALUES FROM FILE (.C10)", nullptr, nullptr};
const ConfigKind kDistress{"c11", "SAVE DISTRESS CONFIGURATION VALUES (.C11)",
                           "LOAD DISTRESS CONFIGURATION VALUES (.C11)", nullptr, nullptr};
const ConfigKind kSensor{"c12", "SAVE SENSOR CONFIGURATION VALUES (.C12)", "LOAD SENSOR CONFIGURATION VALUES (.C12)",
                         nullptr, nullptr};
const ConfigKind kSigns{"c13", "SAVE SIGNS CONFIGURATION VALUES (.C13)", "LOAD SIGNS CONFIGURATION VALUES (.C13)",
                        nullptr, nullptr};
const ConfigKind kMapPrint{"c14", "SAVE PRINT MAP CONFIGURATION VALUES (.C14)",
                           "LOAD PRINT MAP CONFIGURATION VALUES FROM FILE (.C14)", nullptr, nullptr};
const ConfigKind kFunctionKeyPrint{"c15", "SAVE FUNCTION KEY CONFIGURATION VALUES (.C15)",
                                   "LOAD PRINT CONFIGURATION VALUES FROM FILE (.C15)", nullptr, nullptr};
const ConfigKind kNoIriPrint{"c16", "SAVE NOIRI CONFIGURATION VALUES (.C16)",
                             "LOAD PRINT CONFIGURATION VALUES FROM FILE (.C16)", nullptr, nullptr};

// Fills the shared request for a dialog of the kind.
void PrepareDialog(const ConfigKind& k, const std::string& title, bool save, const std::string& proposed) {
  // The request is shared with other dialogs; resetting it keeps their settings from leaking into
  // this one.
  SharedFileDialog = FileDialogRequest{};
  SharedFileDialog.title = title;
  SharedFileDialog.filterName = "Config Files";
  SharedFileDialog.filterPattern = std::string("*.") + k.ext;
  SharedFileDialog.initialPath = proposed;
  SharedFileDialog.defaultExtension = "txt";
  SharedFileDialog.save = save;
  SharedFileDialog.overwritePrompt = save;
  // A load can only pick an existing file, while a save may name a new one and asks before it
  // overwrites.
  SharedFileDialog.mustExist = !save;
}

// An empty name is replaced in the store itself, not just for display: for .cf1 it becomes "*.cf1"
// and stays so if the dialog is cancelled.
std::string& NameOf(const ConfigKind& k) {
  std::string& name = ConfigFileName(k.ext);
  if (name.empty()) name = std::string("*.") + k.ext;
  return name;
}

// The result is 0 on every path, so it doesn't tell the caller whether a file was written.
int SaveKind(WindowHandle owner, const ConfigKind& k) {
  std::string& name = NameOf(k);
  // For these kinds the name is kept without its folder, which is why the data folder is put in
  // front.
  FileDialogPath = DataPath + name;
  PrepareDialog(k, k.saveTitle, true, FileDialogPath);
  auto answer = RunFileDialog(owner, SharedFileDialog);
  if (!answer) return 0;
  // Path and title are cut alike, so that the file written and the name remembered agree:
  // "a.cf1.txt" is written and remembered as "a.cf1".
  FileDialogPath = CutAtSecondDot(answer->path);
  const std::string chosen = CutAtSecondDot(answer->title);
  if (chosen.empty()) {
    // The emptied name turns back into the pattern the next time NameOf is asked.
    name = chosen;
    return 0;
  }
  // The file becomes the remembered one once it is written: a save that
  // failed leaves the name of the configuration last saved or loaded, which
  // the next start (for the names the options file keeps) opens again.
  const ConfigFileFn writer = k.writer ? k.writer : ConfigFileHandlersOf(k.ext).writer;
  // A writer reports success with 0. Without a writer the remembered name stays as it was.
  if (writer && writer(FileDialogPath) == 0) name = chosen;
  return 0;
}

// Here, too, the result is 0 on every path. The chosen path is used as it stands, without the cut
// that SaveKind makes.
int LoadKind(WindowHandle owner, const ConfigKind& k) {
  std::string& name = NameOf(k);
  FileDialogPath = DataPath + name;
  PrepareDialog(k, k.loadTitle, false, FileDialogPath);
  auto answer = RunFileDialog(owner, SharedFileDialog);
  if (!answer) return 0;
  FileDialogPath = answer->path;
  // Stored before the reader runs, so a reader that asks for the name already gets the new one.
  name = answer->title;
  if (!name.empty())
    if (const ConfigFileFn reader = k.reader ? k.reader : ConfigFileHandlersOf(k.ext).reader) reader(FileDialogPath);
  return 0;
}

// Supplies only the titles and the extension: the PCI dialogs choose a path and call neither a
// writer nor a reader, so the null functions are not looked up.
const ConfigKind kPciTables{"pci", "SAVE PCI DEDUCT POINT TABLES", "LOAD PCI DEDUCT POINT TABLES ", nullptr, nullptr};

}  // namespace

// These wrappers give each kind a plain function that takes only the owner window; adding a kind
// takes a ConfigKind above and such a pair here.
int SaveDbConfigDialog(WindowHandle o) { return SaveKind(o, kDb); }
int LoadDbConfigDialog(WindowHandle o) { return LoadKind(o, kDb); }
int SaveRoadPrintConfigDialog(WindowHandle o) { return SaveKind(o, kRoadPrint); }
int LoadRoadPrintConfigDialog(WindowHandle o) { return LoadKind(o, kRoadPrint); }
int SaveSignPrintConfigDialog(WindowHandle o) { return SaveKind(o, kSignPrint); }
int LoadSignPrintConfigDialog(WindowHandle o) { return LoadKind(o, kSignPrint); }
int SaveDistressPrintConfigDialog(WindowHandle o) { return SaveKind(o, kDistressPrint); }
int LoadDistressPrintConfigDialog(WindowHandle o) { return LoadKind(o, kDistressPrint); }
int SaveSamplesPrintConfigDialog(WindowHandle o) { return SaveKind(o, kSamplesPrint); }
int LoadSamplesPrintConfigDialog(WindowHandle o) { return LoadKind(o, kSamplesPrint); }
int SavePciPrintConfigDialog(WindowHandle o) { return SaveKind(o, kPciPrint); }
int LoadPciPrintConfigDialog(WindowHandle o) { return LoadKind(o, kPciPrint); }
int SaveSensorReportConfigDialog(WindowHandle o) { return SaveKind(o, kSensorReport); }
int LoadSensorReportConfigDialog(WindowHandle o) { return LoadKind(o, kSensorReport); }
int SaveSensorRawConfigDialog(WindowHandle o) { return SaveKind(o, kSensorRaw); }
int LoadSensorRawConfigDialog(WindowHandle o) { return LoadKind(o, kSensorRaw); }
int SaveDistressConfigDialog(WindowHandle o) { return SaveKind(o, kDistress); }
int LoadDistressConfigDialog(WindowHandle o) { return LoadKind(o, kDistress); }
int SaveSensorConfigDialog(WindowHandle o) { return SaveKind(o, kSensor); }
int LoadSensorConfigDialog(WindowHandle o) { return LoadKind(o, kSensor); }
int SaveSignsConfigDialog(WindowHandle o) { return SaveKind(o, kSigns); }
int LoadSignsConfigDialog(WindowHandle o) { return LoadKind(o, kSigns); }
int SaveMapPrintConfigDialog(WindowHandle o) { return SaveKind(o, kMapPrint); }
int LoadMapPrintConfigDialog(WindowHandle o) { return LoadKind(o, kMapPrint); }
int SaveFunctionKeyPrintConfigDialog(WindowHandle o) { return SaveKind(o, kFunctionKeyPrint); }
int LoadFunctionKeyPrintConfigDialog(WindowHandle o) { return LoadKind(o, kFunctionKeyPrint); }
int SaveNoiriPrintConfigDialog(WindowHandle o) { return SaveKind(o, kNoIriPrint); }
int LoadNoiriPrintConfigDialog(WindowHandle o) { return LoadKind(o, kNoIriPrint); }

// Unlike SaveKind, this answers 0 only when a path was chosen and 1 when the dialog was cancelled
// or the name is empty, so the caller knows whether to go on and write.
int SavePciTablesDialog(WindowHandle owner) {
  std::string& name = NameOf(kPciTables);
  // The name may already hold a full path from an earlier choice, so the data folder is not put in
  // front.
  FileDialogPath = name;
  PrepareDialog(kPciTables, kPciTables.saveTitle, true, FileDialogPath);
  auto answer = RunFileDialog(owner, SharedFileDialog);
  if (!answer) return 1;
  std::string title = CutAtSecondDot(answer->title);
  if (title.empty()) return 1;
  // The PCI window writes the file the name holds; the dialog does not
  // change the current folder here, so the name keeps the chosen folder.
  name = CutAtSecondDot(answer->path);
  FileDialogPath = name;
  return 0;
}

int LoadPciTablesDialog(WindowHandle owner) {
  std::string& name = ConfigFileName("pci");
  // The name is proposed again only if it ends in the letters PCI, in any case, and is longer than
  // a bare extension. "a.pci" with 5 characters passes, while ".pci" with 4 is replaced by the
  // pattern, as is an empty name. The length test comes first and keeps size() - 3 from running
  // below zero.
  if (name.size() <= 4 || !EqualsIgnoreCaseAscii(std::string_view(name).substr(name.size() - 3), "PCI"))
    name = "*.pci";
  FileDialogPath = name;
  PrepareDialog(kPciTables, kPciTables.loadTitle, false, FileDialogPath);
  auto answer = RunFileDialog(owner, SharedFileDialog);
  if (!answer) return 1;
  // The full path is remembered, where LoadKind keeps the title alone.
  name = answer->path;
  FileDialogPath = name;
  // An empty path counts as cancelled, though the remembered name has been emptied by then.
  return name.empty() ? 1 : 0;
}

namespace {

// The sign-file dialogs keep the file type entry of the dialog before.
std::optional<FileDialogAnswer> RunSignFileDialog(WindowHandle owner, const char* title, bool mustExist) {
  // These copies must be taken before the reset on the next line, which would wipe the file type.
  std::string filterName = SharedFileDialog.filterName, filterPattern = SharedFileDialog.filterPattern;
  SharedFileDialog = FileDialogRequest{};
  SharedFileDialog.title = title;
  SharedFileDialog.filterName = filterName;
  SharedFileDialog.filterPattern = filterPattern;
  SharedFileDialog.initialPath = FileDialogPath = DataPath + "*.*";
  // Both uses run as a save dialog, and mustExist tells them apart: false asks before overwriting,
  // true demands an existing file and drops that question.
  SharedFileDialog.save = true;
  SharedFileDialog.overwritePrompt = !mustExist;
  SharedFileDialog.mustExist = mustExist;
  return RunFileDialog(owner, SharedFileDialog);
}

}  // namespace

int SaveSignChangesDialog(WindowHandle owner) {
  auto answer = RunSignFileDialog(owner, "SAVE SIGN CHANGES ONLY", false);
  if (!answer) return 0;
  // The path is left in FileDialogPath even when the title is empty; only the writer is skipped
  // then.
  FileDialogPath = CutAtSecondDot(answer->path);
  if (!answer->title.empty())
    if (const ConfigFileFn writer = ConfigFileHandlersOf(kSignChangesKind).writer) writer(FileDialogPath);
  return 0;
}

int UpdateSignDatabaseDialog(WindowHandle owner) {
  auto answer = RunSignFileDialog(owner, "UPDATE SIGN DATABASE FILES", true);
  if (!answer) return 0;
  FileDialogPath = CutAtSecondDot(answer->path);
  if (answer->title.empty()) return 0;
  // Looked up under a key of its own, separate from the one for saving changes, so the two can be
  // registered independently. The reader's result is not passed on.
  if (const ConfigFileFn reader = ConfigFileHandlersOf(kSignUpdateKind).reader) reader(FileDialogPath);
  return 0;
}

}  // namespace kv
