#include "app/startup.h"

#include "app/batch.h"
#include "app/hooks.h"

#include "shell/agency.h"
#include "shell/batch_log.h"
#include "shell/build_switches.h"
#include "shell/control_colors.h"
#include "shell/folders.h"
#include "shell/printing.h"
#include "app/location.h"
#include "app/main_menu.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "app/options.h"
#include "shell/partial_read.h"
#include "app/record_list.h"
#include "app/script_position.h"
#include "shell/settings.h"
#include "app/startup_data.h"
#include "graphs/services.h"
#include "maps/services.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/fields.h"
#include "roaddb/timecode.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <unistd.h>

namespace kv {

int32_t StartupComplete = 0;
int32_t InoInitFailed = 0;
std::string CallerWindowName;

const std::vector<WindowClassInfo>& WindowClasses() {
  static const std::vector<WindowClassInfo> classes = {
      {"CursorWClass", "CursorWndProc", false, "BrellisIcon1", "bullseye", "white", "CursorMenu", 0},
      {"VTRPlay", "default", true, "system", "vtrmouse", "window", "", 0},
      {"VTRPlayrev", "default", true, "system", "vtrmouse", "window", "", 0},
      {"VTRSlowplus", "default", true, "system", "vtrmouse", "window", "", 0},
      {"VTRSlowminus", "default", true, "system", "vtrmouse", "window", "", 0},
      {"ZEL319WClass", "ZEL319WndProc", false, "BrellisIcon1", "system", "none", "DigitalImageMenu", 0},
      {"DIGITALplus", "DIGITALplusWndProc", true, "system", "vtrmouse", "window", "", 0},
      {"DIGITALminus", "DIGITALminusWndProc", true, "system", "vtrmouse", "window", "", 0},
      {"SignsWClass", "SignsWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "SignsMenu", 0},
      {"DistrWClass", "DistrWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "DistrMenu", 0},
      {"SamplWClass", "SamplWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "SamplMenu", 0},
      {"PcicaWClass", "PcicaWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "PcicaMenu", 0},
      {"SensoWClass", "SensoWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "SensoMenu", 0},
      {"GraphWClass", "GraphWndProc", false, "BLANKICON", "system", "none", "", 4},
      {"MapWClass", "MapWndProc", false, "BLANKICON", "system", "white", "GPSMAPMENU", 0},
      {"GraphGyroWClass", "GraphGyroWndProc", false, "BLANKICON", "system", "none", "", 4},
      {"FukeyWClass", "FukeyWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "FukeyMenu", 0},
      {"NoiriWClass", "NoiriWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "NoiriMenu", 0},
      {"PreviewWClass", "PreviewWndProc", true, "BLANKICON", "SIGNSCURSOR", "white", "PreviewMenu", 0},
      {"INOGraphWClass", "INOGraphWndProc", false, "BLANKICON", "system", "none", "", 4},
      {"TXGraphWClass", "TXGraphWndProc", false, "BLANKICON", "system", "none", "", 4},
      {"ButtonJpgWClass", "ButtonJpgWndProc", false, "BrellisIcon1", "system", "none", "", 0},
      {"3DINOGraphWClass", "Ino3DGraphWndProc", true, "BrellisIcon1", "system", "none", "", 4},
      {"KorvaneIIServerWClass", "KorvaneIIServerWndProc", true, "BrellisIcon1", "system", "none", "", 0},
      {"LineScanWClass", "LineScanWndProc", false, "BrellisIcon1", "system", "none", "DigitalImageMenu1", 0},
      {"VerticalClearanceWClass", "VerticalClearanceWndProc", false, "BrellisIcon1", "system", "none", "", 0},
      {"Pano360WClass", "Pano360WndProc", true, "BrellisIcon1", "system", "none", "", 4},
      {"LineScanDDirWClass", "LineScanDDirWndProc", false, "BrellisIcon1", "system", "none", "LINESCAN_OPP_MENU", 0},
      {"DropoffWClass", "DropoffWndProc", false, "BrellisIcon1", "system", "none", "", 0},
      {"BackViewWClass", "BackViewWndProc", false, "BrellisIcon1", "system", "none", "", 0},
      {"LineScanCrackWClass", "LineScanCrackWndProc", false, "BrellisIcon1", "system", "none", "LINESCAN_EMPTY_MENU", 0},
      {"MacrotextureWClass", "MacrotextureWndProc", false, "BrellisIcon1", "system", "none", "", 0},
      {"3DCameraWClass", "Camera3DWndProc", false, "BrellisIcon1", "system", "none", "CAMERA_3D_MENU", 0},
  };
  return classes;
}

int RegisterWindowClasses() {
  // Qt needs no registration; the table is what each window of a class takes.
  return WindowClasses().size() == 33 ? 1 : 0;
}

SavedRect FitMainWindowRect(SavedRect r, int screenWidth, int screenHeight) {
  for (int32_t* v : {&r.width, &r.height, &r.x, &r.y})
    if (*v > 3000) *v = 100;
  for (int32_t* v : {&r.width, &r.height, &r.x, &r.y})
    if (*v < 0) *v = 100;
  if (r.x > screenWidth - r.width) r.x = 100;
  if (r.y > screenHeight - r.height) r.y = 100;
  return r;
}

namespace {

// A job runs while any timer of the program runs but its clocks: the idle
// timer 1 of the main window, the distress input window's minute (7) and
// its operator check every five minutes (19), which run as long as those
// windows are open, and the blinking of the selected GPS point (23, while
// its list is open) and 360 point (24, while the 360 points are shown).
bool NoJobRunning() {
  // A print runs the events between its pages; a batch request goes from
  // one job to the next on timer 1 as well.
  if (PrintJobRunning() || BatchState != 0 || SeverityChainActive != 0) return false;
  for (auto& [owner, id] : RunningTimers())
    if (!(owner == MainWindowHandle && (id == 1 || id == 7 || id == 19 || id == 23 || id == 24))) return false;
  return true;
}

// A script shows the wheel-path cameras 3 and 4, which no control of the
// program switches on (their panel buttons only open the digital image
// window, and their logs are not read): the camera's flag and its button's
// text, then the windows redrawn at the current image, so that what is
// drawn over those cameras can be seen in a whole-program run.
bool ScriptSwitchCamera(int camera, bool on) {
  if (camera != 3 && camera != 4) return false;
  CameraShown[size_t(camera - 1)] = on ? 1 : 0;
  if (DigitizePanelHandle)
    DigitizePanelHandle->SetText(camera == 3 ? 1890 : 1891, on ? std::string(1, char('0' + camera)) : " ");
  StepOrRefreshImages(-1, 0, CurrentImage);
  return true;
}

// For a FRAMES line of a script: the current image, then camera:picture for
// every camera on show ("-" when its log has no entry there).
std::string ScriptFrames() {
  std::string text = TimeCodeOf(CurrentImage);
  for (int c = 0; c < 7; ++c) {
    if (CameraShown[size_t(c)] != 1) continue;
    const ImageLogTable& log = ImageLogTables[size_t(c)];
    const int32_t i = CurrentLogIndexes[size_t(c)];
    text += Format(" %d:%s", c + 1, i >= 0 && i < log.count ? TimeCodeOf(log.entries[size_t(i)].image).c_str() : "-");
  }
  return text;
}

// For a STATE line: a short digest of each part of what the user can see
// change, so that a test can tell whether a command did anything.
std::string ScriptState() {
  auto digest = [](const std::string& text) { return Format("%016llx", (unsigned long long)std::hash<std::string>{}(text)); };
  std::vector<std::string> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) windows.push_back(w->objectName().toStdString() + ":" + w->windowTitle().toStdString());
  for (Dialog* d : OpenModelessDialogs()) windows.push_back("modeless:" + d->Name());
  std::sort(windows.begin(), windows.end());
  // The window in front and the main window's status line.
  if (QWidget* active = QApplication::activeWindow()) windows.push_back("front:" + active->objectName().toStdString());
  windows.push_back("status:" + MainStatusText());
  std::string shown;
  for (const std::string& w : windows) shown += w + ";";
  std::string options;
  for (const OptionTable::Entry& e : OptionValues().entries()) options += e.write() + " ";
  const QImage& list = RecordListImage();
  const std::string listBits(reinterpret_cast<const char*>(list.constBits()), size_t(list.sizeInBytes()));
  std::string menu;
  for (const PopupDef& p : CursorMenu())
    for (const MenuItemDef& item : p.items)
      if (item.id != 0)
        menu += MenuItemText(MainWindowHandle, item.id) + (MenuItemEnabled(MainWindowHandle, item.id) ? "+" : "-");
  // Every file of the program folder, the data folder and drive C, with its
  // size and time: each folder walked once (the data folder usually lies in
  // the program folder), each file looked at once.
  std::string files;
  std::vector<std::filesystem::path> walked;
  for (const std::string& folder : {ProgramFolder, DataPath, NativePath("c:\\")}) {
    if (folder.empty()) continue;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
    if (ec) continue;
    const bool inside = std::any_of(walked.begin(), walked.end(), [&](const std::filesystem::path& w) {
      const auto [end, at] = std::mismatch(w.begin(), w.end(), root.begin(), root.end());
      return end == w.end() || (std::next(end) == w.end() && end->empty());
    });
    if (inside) continue;
    walked.push_back(root);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      struct stat st;
      if (::stat(it->path().c_str(), &st) != 0) continue;
      files += it->path().string() + Format(" %llu %lld.%09ld;", (unsigned long long)st.st_size,
                                            (long long)st.st_mtim.tv_sec, long(st.st_mtim.tv_nsec));
    }
  }
  return "windows=" + digest(shown) + " list=" + digest(listBits) + " menu=" + digest(menu) +
         " options=" + digest(options) + " files=" + digest(files) + " shown=" + shown;
}

// For a SCREENHASH line: what the window system shows of a window of the
// program (its object name) or of a part of the main window.
std::string ScriptScreenHash(const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  QWidget* w = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (top->objectName() == wanted) w = top;
    else if (QWidget* part = top->findChild<QWidget*>(wanted)) w = part;
    if (w) break;
  }
  if (!w || !w->screen()) return "";
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  const QImage image = w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
  if (image.isNull()) return "";
  const std::string bits(reinterpret_cast<const char*>(image.constBits()), size_t(image.sizeInBytes()));
  return Format("%016llx", (unsigned long long)std::hash<std::string>{}(bits));
}

// For a MENU line: every item of the main window's menu.
std::vector<std::string> ScriptMenu() {
  std::vector<std::string> items;
  for (const PopupDef& p : CursorMenu())
    for (const MenuItemDef& item : p.items)
      if (item.id != 0)
        items.push_back(Format("%d|%s|%d", item.id, MenuItemText(MainWindowHandle, item.id).c_str(),
                               MenuItemEnabled(MainWindowHandle, item.id) ? 1 : 0));
  return items;
}

constexpr const char* kUsage = "Usage: korvane [options]\n";

constexpr const char* kCommandLineHelp =
    "Korvane, a workstation for road and pavement condition surveys.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays this help.\n"
    "  -v, --version  Displays version information.\n"
    "  --user-folder  Starts in the user's own program folder,\n"
    "                 $XDG_DATA_HOME/korvane/program (~/.local/share/korvane/program),\n"
    "                 made at the first start with the default options (the\n"
    "                 desktop entry starts korvane this way).\n"
    "\n"
    "Started in a folder, korvane takes that folder's option32.dat. At start-up\n"
    "it looks for a batch request, c:\\batch.kvr, through the drive map: drive C\n"
    "is the folder KORVANE_DRIVES names for it (KORVANE_DRIVES=\"C=/srv/batch\"),\n"
    "else $XDG_DATA_HOME/korvane/drive_c (~/.local/share/korvane/drive_c). A\n"
    "request runs unattended and writes its log, c:\\batch.rep, beside it; with\n"
    "no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset) it runs on\n"
    "the offscreen platform by itself.\n"
    "\n"
    "Environment:\n"
    "  KORVANE_DRIVES    drive letters and the folders they stand for\n"
    "                    (\"C=/srv/batch;D=/data\")\n"
    "  QT_QPA_PLATFORM   offscreen: no screen; no box waits for an answer\n"
    "  XDG_RUNTIME_DIR   the folder of the location server's socket\n"
    "  TEMP, TMPDIR      the temporary folder (else /tmp)\n"
    "  KORVANE_SCRIPT    a script of answers for an unattended run\n"
    "\n"
    "Exit codes:\n"
    "  0  the run ended; a batch ran with no error line in its log\n"
    "  1  a batch ran, and its log holds an error line\n"
    "  2  a batch request was refused (a wrong first word, a data folder that\n"
    "     is not there, a name outside the data folder, no records, no\n"
    "     processing configuration), or an unknown option\n"
    "  3  korvane could not start (no option32.dat, an unreadable script)\n"
    "  4  no display for a run that needs one (no batch request, no script)\n";

// What the command line asks for. It is read before any window system is
// opened, so that what only prints needs no screen.
enum class CommandLine { kRun, kAnswered, kRefused };

CommandLine ReadCommandLine(int argc, char** argv, bool& userFolder) {
  userFolder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--user-folder") {
      userFolder = true;
      continue;
    }
    if (a == "-h" || a == "--help" || a == "-?") {
      std::fputs(kUsage, stdout);
      std::fputs(kCommandLineHelp, stdout);
      return CommandLine::kAnswered;
    }
    if (a == "-v" || a == "--version") {
      std::printf("korvane %s (%s Version %s)\n", KORVANE_VERSION, std::string(AgencyProfile).c_str(),
                  std::string(ProgramVersion).c_str());
      return CommandLine::kAnswered;
    }
    if (!a.empty() && a[0] == '-') std::fprintf(stderr, "korvane: unknown option '%s'\n", argv[i]);
    else std::fprintf(stderr, "korvane: unexpected argument '%s'\n", argv[i]);
    std::fputs(kUsage, stderr);
    std::fputs("Try 'korvane --help' for more.\n", stderr);
    return CommandLine::kRefused;
  }
  return CommandLine::kRun;
}

bool EnvironmentSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// No window system named and none to reach: a run no person watches (a batch
// request in place, a script of answers) takes the offscreen platform; one
// that needs a person cannot run (false).
bool ChoosePlatform() {
  if (EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"))
    return true;
  std::error_code ec;
  if (EnvironmentSet("KORVANE_SCRIPT") || std::filesystem::is_regular_file(BatchRequestPath(), ec)) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
  }
  std::fputs("korvane: no display: DISPLAY and WAYLAND_DISPLAY are not set. Start it on a desktop, or\n"
             "with no screen through a batch request (see korvane --help) or QT_QPA_PLATFORM=offscreen.\n",
             stderr);
  return false;
}

// The user's own program folder and its data folder, made when they are not
// there; the current directory becomes the program folder.
bool EnterUserProgramFolder(std::string& folder) {
  folder = UserDataFolder() + "program/";
  std::error_code ec;
  std::filesystem::create_directories(folder + "DATA", ec);
  if (ec || ::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "korvane: can't make the program folder %s: %s\n", folder.c_str(),
                 ec ? ec.message().c_str() : std::strerror(errno));
    return false;
  }
  return true;
}

// A program folder without options file gets the program's defaults, with
// its DATA folder as the data folder.
bool WriteDefaultOptions() {
  if (FileExists(ProgramFolder + kOptionsFileName)) return true;
  std::fprintf(stderr, "korvane: a new program folder, %s: writing the default options\n", ProgramFolder.c_str());
  DataPath = ProgramFolder + "DATA/";
  if (SaveOptions("") == 0) return true;
  std::fprintf(stderr, "korvane: can't write %s%s\n", ProgramFolder.c_str(), kOptionsFileName);
  return false;
}

}  // namespace

int RunKorvane(int argc, char** argv) {
  IgnoreFileSizeSignal();  // a save past ulimit -f fails and says so; the program goes on
  InstallProgramHooks();
  bool userFolder = false;
  switch (ReadCommandLine(argc, argv, userFolder)) {
    case CommandLine::kAnswered: return 0;
    case CommandLine::kRefused: return kExitBadCommandLine;
    case CommandLine::kRun: break;
  }
  if (!ChoosePlatform()) return kExitNoDisplay;
  QApplication app(argc, argv);
  UseFileNumberLocale();
  if (!PrinterFontAvailable())
    std::fprintf(stderr,
                 "korvane: the font \"%s\" is not installed (Debian package %s): printed reports take "
                 "another font and may give other pages\n",
                 kPrinterFontFamily, kPrinterFontPackage);
  // With no screen no person can answer: every box takes its default answer.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) script::SetUnattended(true);

  const char* scriptPath = std::getenv("KORVANE_SCRIPT");
  if (scriptPath && *scriptPath) {
    script::SetUnattended(true);
    std::string error;
    if (!script::LoadFile(scriptPath, error)) {
      std::fprintf(stderr, "korvane: %s\n", error.c_str());
      return kExitCannotStart;
    }
  }

  // 1. The program folder is the current directory.
  std::string userProgramFolder;
  if (userFolder && !EnterUserProgramFolder(userProgramFolder)) return kExitCannotStart;
  ProgramFolder = CurrentFolder();
  // 2. The settings, from the options file of the program folder.
  InitFieldCaptions();
  InitOptionSettings();
  if (userFolder && !WriteDefaultOptions()) return kExitCannotStart;
  if (LoadOptions("", 0) != 0) {
    // A file that is there but cannot be read is not said to be missing.
    if (!OptionsReadProblem.empty())
      ShowMessage(nullptr, Format("ERROR. Option32.dat in %s cannot be read: %s", OptionsFolder.c_str(),
                                  OptionsReadProblem.c_str()));
    else
      ShowMessage(nullptr, Format("ERROR. Can't Find Option32.dat in %s ", OptionsFolder.c_str()));
    return kExitCannotStart;
  }
  // 4. The IRI, rut and RQI minimum speeds of the summaries.
  FunctionKeyExclusions[12][0] = 15;
  FunctionKeyExclusions[12][1] = 15;
  FunctionKeyExclusions[12][4] = 15;
  // 5.-7.
  if (RegisterWindowClasses() == 0) {
    ShowMessage(nullptr, "ERROR. Can't Initialize Application");
    return kExitCannotStart;
  }
  if (OpenChartSession() != 0) {
    ShowMessage(nullptr, "ERROR. Can't Connect with Graphics Server");
    return kExitCannotStart;
  }
  if (!CreateMainWindow()) {
    ShowMessage(nullptr, "ERROR. Can't Create Main Window");
    return kExitCannotStart;
  }
  // The options file was read only in part before there was a window to
  // say so in: its status line says it now.
  if (const std::string note = ReadInPartText(ProgramFolder + kOptionsFileName); !note.empty())
    ShowMainWindowStatus(note);
  // 9. The temp folder: TEMP, else TMPDIR, else /tmp.
  TempFolderResult temp = TempFolderFromEnvironment();
  if (temp.error == 2) {
    ShowMessage(MainWindowHandle, "ERROR. Environment TEMP path too long");
    return kExitCannotStart;
  }
  TempFolder = temp.folder;
  // 10., 11.
  InoInitFailed = 0;
  if (InitInoSystem() != 0) InoInitFailed = 1;
  ClearColorTable(ControlColorTable);
  // What writers killed in the middle of a save left in the folders the
  // program writes, once a day old (a temporary in use is never taken).
  for (const std::string& folder : {DataPath, ProgramFolder}) RemoveLeftoverTempsUnder(folder, kLeftoverTempAgeSeconds);
  // 12.-16.
  LoadStartupData();
  if (BatchAskedToClose()) {
    // A refused request that ends the run: nothing after it starts, and the
    // program's settings stay as its person left them.
    CloseChartSession();
    FreeColorTable(ControlColorTable);
    if (InoInitFailed == 0) ReleaseInoSystem();
    KillAllTimers();
    return BatchExitCode();
  }
  NoOpStartupHook();
  NoOpStartupHook2();
  NoOpStartupHook3();
  OpenMapLibrary();
  InitCalibrationConstants();
  LoadLocationCalibration(1);
  LoadSignHeightCalibrations(1);
  // 17., 18.
  StartupComplete = 1;
  if (!StartTimerOrAsk(MainWindowHandle, 1, 300)) return 0;
  // 19., 20.
  OpenLocationServer();
  CallerWindowName = "KorvaneII Caller";
  if (BatchAskedToClose()) QTimer::singleShot(0, [] { CloseMainWindow(); });

  if (script::Unattended())
    script::StartRunner({MainWindowCommand, CloseMainWindow, NoJobRunning,
                         [](int x, int y, int button, bool shift, bool ctrl) {
                           if (button == 1) {
                             ListLeftDown(x, y, shift, ctrl);
                             ListLeftUp();
                           } else {
                             ListRightDown(x, y);
                           }
                         },
                         [](int n, bool shift) {
                           // The row shows record TopRecord + row - 1; scroll it into view first.
                           if (n < TopRecord || n > LastVisibleRecord) TopRecord = n;
                           int y = (n - TopRecord + 1) * RecordListRowHeight + RecordListRowHeight / 2;
                           ListLeftDown(5, y, shift, false);
                           ListLeftUp();
                         },
                         [](const std::string& path) {
                           if (MainWindowHandle) MainWindowHandle->grab().save(QString::fromStdString(path), "PNG");
                         },
                         ScriptSwitchCamera, ScriptFrames, ScriptState, ScriptMenu, ScriptScreenHash,
                         ScriptPosition,
                         [](const std::string& caption, bool shift, bool ctrl) {
                           return ListClickColumn(caption, shift, ctrl);
                         }});

  // 21. The message loop.
  int code = app.exec();

  // 22. Shut-down.
  CloseChartSession();
  FreeColorTable(ControlColorTable);
  NoOpShutdownHook();
  CloseMapLibrary();
  if (InoInitFailed == 0) ReleaseInoSystem();
  KillAllTimers();
  return code != 0 ? code : BatchExitCode();
}

}  // namespace kv
