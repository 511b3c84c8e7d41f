/*
 * Walks the marked records at a fixed interval and writes, for each chosen kind, a thumbnail or
 * graph text named by position and place. The dialog edits the shared settings directly, and the
 * run takes its kinds and step from them once, at its start. The shared walk then calls back
 * twice: once per record to set the picture folders, and once per step to find frames and write
 * files. One run object carries the error count and the last frame handled per kind through both
 * callbacks. Failures become report lines, and too many of them end the walk.
 */
#include "imagetools/gps_export.h"

#include "imagetools/export_walk.h"
#include "imagetools/image_library.h"
#include "imagetools/settings.h"
#include "imaging/services.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "viewer/county_table.h"
#include "viewer/services.h"

#include <cerrno>

namespace kv {

// Returns a reference so that the dialog and the run read and write the setting through the same
// call; a number outside 1 to 6 lands on camera 7.
int32_t& ThumbnailCameraChoice(int camera) {
  ImageToolSettings& o = ImageToolOptions;
  switch (camera) {
    case 1: return o.customImageExportOptionCheckBox2436;
    case 2: return o.customImageExportOptionCheckBox2437;
    case 3: return o.customImageExportOptionCheckBox2438;
    case 4: return o.customImageExportOptionCheckBox2439;
    case 5: return o.customImageExportOptionCheckBox2440;
    case 6: return o.customImageExportOptionCheckBox2441;
    default: return o.customImageExportOptionCheckBox2442;  // 7
  }
}

int32_t& ThumbnailTextChoice(char kind) {
  return kind == 'A' ? ImageToolOptions.customImageExportOptionCheckBox2443
                     : ImageToolOptions.customImageExportOptionCheckBox2444;
}

int32_t& KeepFullSizeChoice(int camera) {
  ImageToolSettings& o = ImageToolOptions;
  switch (camera) {
    case 1: return o.customImageExportThumbnailSize1Use;
    case 2: return o.customImageExportThumbnailSize2Use;
    case 3: return o.customImageExportThumbnailSize3Use;
    case 4: return o.customImageExportThumbnailSize4Use;
    case 5: return o.customImageExportThumbnailSize5Use;
    case 6: return o.customImageExportThumbnailSize6Use;
    default: return o.customImageExportThumbnailSize7Use;
  }
}

// Both limits are exclusive, so a stored 5.0 or 6000.0 gives 264 just as an unset 0 does. The
// result is therefore above 5 whatever the setting holds.
double ThumbnailExportIntervalFeet() {
  const double feet = ImageToolOptions.customImageExportDistanceFeet;
  return feet > 5.0 && feet < 6000.0 ? feet : 264.0;
}

// County and road must arrive already made safe, since only the two letters are treated here. For
// example 41.5, -93.25, "12", "R-5", 3.25, 'A', 'N', 1 gives
// "+41.5000000_-93.2500000_12_R-5_3.250_A_N_1".
std::string ThumbnailFileStem(double latitude, double longitude, const std::string& county, const std::string& road,
                              double milepoint, char dd, char d, int ln) {
  return Format("%+.7lf_%+.7lf_%s_%s_%.3lf_%c_%c_%d", latitude, longitude, county.c_str(), road.c_str(), milepoint,
                SafeNameLetter(dd), SafeNameLetter(d), ln);
}

// Needs the county table loaded, which the run does before its walk. Underscores become dashes
// because "_" separates the parts of the file name.
std::string ExportCountyText(int code) {
  const int index = FindCountyIndex(code);
  if (index < 0) return Format("%d", code);
  return SafeNameText(UnderscoresAsDashes(CountyTableName(index)));
}

std::string ExportRoadText(const std::string& road) { return SafeNameText(UnderscoresAsDashes(road)); }

// --- The dialog ID_IMAGE_EXPORT_CUSTOM1.
namespace {

constexpr int kFolderEdit = 2434;
constexpr int kIntervalEdit = 2435;
constexpr int kUnitLabel = 2452;
// Choice boxes: cameras 1 .. 7, then the texts A and B.
constexpr int kChoiceBox[9] = {2436, 2437, 2438, 2439, 2440, 2441, 2442, 2443, 2444};
// The seven boxes take 2445 to 2451, and the command handler recovers the camera from the id: 2447
// is camera 3.
constexpr int kKeepBoxFirst = 2445;  // cameras 1 .. 7
// Camera 7 has its width at 2432 and its height at 2433, so the block ends just below kFolderEdit.
constexpr int kWidthEditFirst = 2420;  // width of camera c at 2420 + 2 (c - 1), height after it
// Used to divide for display and to multiply on OK, because the setting itself is kept in feet:
// 80.5 typed in metric units is stored as about 264.1.
constexpr double kGpsExportFeetPerMetre = 3.28083;

const char* const kCameraNames[7] = {"1 Front Perspective", "2 Right Shoulder", "3 Left Wheel Path",
                                     "4 Right Wheel Path",  "5 Left Shoulder",  "6 Back Perspective",
                                     "7 Linescan"};

void ShowKeepBoxes(Dialog& dlg) {
  for (int c = 1; c <= 7; ++c) dlg.SetCheck(kKeepBoxFirst + c - 1, KeepFullSizeChoice(c) == 1);
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The control ids must match those the dialog procedure uses.
const DialogTemplate& ImageExportCustom1Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_IMAGE_EXPORT_CUSTOM1", "GPS Named Thumbnail Export", 300, 226, {}};
    d.controls.push_back({Ctl::Static, -1, "Export Folder", 8, 10, 52, 9});
    d.controls.push_back({Ctl::Edit, kFolderEdit, "", 62, 8, 230, 13});
    d.controls.push_back({Ctl::Static, -1, "Export", 8, 28, 40, 9});
    d.controls.push_back({Ctl::Static, -1, "Width", 132, 28, 36, 9});
    d.controls.push_back({Ctl::Static, -1, "Height", 172, 28, 36, 9});
    for (int c = 1; c <= 7; ++c) {
      const int y = 40 + 16 * (c - 1);
      d.controls.push_back({Ctl::CheckBox, kChoiceBox[c - 1], kCameraNames[c - 1], 8, y + 2, 120, 10});
      d.controls.push_back({Ctl::Edit, kWidthEditFirst + 2 * (c - 1), "", 132, y, 36, 13});
      d.controls.push_back({Ctl::Edit, kWidthEditFirst + 2 * (c - 1) + 1, "", 172, y, 36, 13});
      d.controls.push_back({Ctl::CheckBox, kKeepBoxFirst + c - 1, "Keep Full Size", 214, y + 2, 80, 10});
    }
    d.controls.push_back({Ctl::CheckBox, kChoiceBox[7], "A IRI Graph Text", 8, 154, 150, 10});
    d.controls.push_back({Ctl::CheckBox, kChoiceBox[8], "B Transverse Profile Text", 8, 168, 150, 10});
    d.controls.push_back({Ctl::Static, -1, "Export Interval", 8, 186, 60, 9});
    d.controls.push_back({Ctl::Edit, kIntervalEdit, "", 70, 184, 44, 13});
    d.controls.push_back({Ctl::Static, kUnitLabel, "ft", 118, 186, 20, 9});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 90, 206, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 160, 206, 50, 14});
    return d;
  }();
  return t;
}

// Init fills the controls from the settings and clears the cancel flag; OK stores each valid entry
// as it goes. A refused entry keeps its old value and sets the flag, but the entries after it are
// still read and stored, and the dialog closes either way.
bool ImageExportCustom1DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      dlg.SetText(kFolderEdit, ExportPath);
      for (int c = 1; c <= 7; ++c) {
        dlg.SetInt(kWidthEditFirst + 2 * (c - 1), ImageExportSettings.thumbnails[size_t(c - 1)].width);
        dlg.SetInt(kWidthEditFirst + 2 * (c - 1) + 1, ImageExportSettings.thumbnails[size_t(c - 1)].height);
        dlg.SetCheck(kChoiceBox[c - 1], ThumbnailCameraChoice(c) == 1);
      }
      dlg.SetCheck(kChoiceBox[7], ThumbnailTextChoice('A') == 1);
      dlg.SetCheck(kChoiceBox[8], ThumbnailTextChoice('B') == 1);
      ShowKeepBoxes(dlg);
      const double feet = ThumbnailExportIntervalFeet();
      dlg.SetText(kIntervalEdit, Format("%.1lf", MetricUnits == 1 ? feet / kGpsExportFeetPerMetre : feet));
      dlg.SetText(kUnitLabel, MetricUnits == 1 ? "mt" : "ft");
      ImageExportDialogCancelled = 0;
      return true;
    }
    case DlgMsg::Command:
      if (id >= kKeepBoxFirst && id < kKeepBoxFirst + 7) {
        // The flag flips at once; a later Cancel keeps it.
        int32_t& keep = KeepFullSizeChoice(id - kKeepBoxFirst + 1);
        keep = keep == 1 ? 0 : 1;
        // The ticks are drawn again from the stored flags, so box and setting agree. OK does not
        // read these boxes, as each click has already been stored.
        ShowKeepBoxes(dlg);
        return true;
      }
      if (id == 1) {
        ExportPath = dlg.GetText(kFolderEdit, 99);
        for (int c = 1; c <= 7; ++c) {
          ThumbnailSize& size = ImageExportSettings.thumbnails[size_t(c - 1)];
          for (int side = 0; side < 2; ++side) {
            const int32_t value = ParseInt32(dlg.GetText(kWidthEditFirst + 2 * (c - 1) + side, 9));
            // Sizes are checked for all seven cameras, ticked or not, so one bad size in an
            // unticked row also refuses the export.
            if (value >= 1 && value <= 4999) {
              (side == 0 ? size.width : size.height) = value;
            } else {
              ShowMessage(MainWindowHandle, Format("ERROR. Invalid %s %d", side == 0 ? "Width" : "Height", c));
              ImageExportDialogCancelled = 1;
            }
          }
        }
        for (int c = 1; c <= 7; ++c) ThumbnailCameraChoice(c) = dlg.IsChecked(kChoiceBox[c - 1]) ? 1 : 0;
        ThumbnailTextChoice('A') = dlg.IsChecked(kChoiceBox[7]) ? 1 : 0;
        ThumbnailTextChoice('B') = dlg.IsChecked(kChoiceBox[8]) ? 1 : 0;
        double feet = ParseDouble(dlg.GetText(kIntervalEdit, 9));
        // Converted before the range test, so the limits apply in feet: 1.6 metres is about 5.25
        // feet and passes, while 1.5 is about 4.92 and is refused.
        if (MetricUnits == 1) feet *= kGpsExportFeetPerMetre;
        if (feet > 5.0 && feet < 6000.0) {
          ImageToolOptions.customImageExportDistanceFeet = feet;
        } else {
          ShowMessage(MainWindowHandle, "ERROR. Invalid Interval Distance");
          ImageExportDialogCancelled = 1;
        }
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        ImageExportDialogCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

// --- The export.
namespace {

struct KindInfo {
  int log;              // the camera log its frame is found in
  int camera;           // 1 .. 7, 0 for a text kind
  const char* section;  // the main configuration section of its pictures
  const char* suffix;
  const char* missing;  // the "ERROR 1" line when the frame is missing
};

// Indexed by ExportKind, so the rows must stay in the order of that enum. One Format call serves
// all the missing lines, so each must take record, set, time code, road and DD in that order. The
// text kinds look up their frame in the camera 1 log.
const KindInfo kKinds[kExportKindCount] = {
    {kLogCamera1, 1, "[IMAGELOG_ROADWAY]", "_1.jpg", "ERROR 1. DB line %d. Cant find image1 for %d %s. Road %s %c"},
    {kLogCamera2, 2, "[IMAGELOG_RIGHT_SHOULDER]", "_2.jpg",
     "ERROR 1. DB line %d. Cant find image2 for %d %s. Road %s %c"},
    {kLogCamera5, 5, "[IMAGELOG_LEFT_SHOULDER]", "_5.jpg",
     "ERROR 1. DB line %d. Cant find image5 for %d %s. Road %s %c"},
    {kLogCamera6, 6, "[IMAGELOG_ROADWAY_BACK]", "_6.jpg",
     "ERROR 1. DB line %d. Cant find image6 for %d %s. Road %s %c"},
    {kLogCamera7, 7, "[IMAGELOG_SURFACE]", "_7.jpg", "ERROR 1. DB line %d. Cant find image7 for %d %s. Road %s %c"},
    {kLogCamera1, 0, "", "_A.txt", "ERROR 1. DB line %d. Cant find IRI Text File for %d %s. Road %s %c"},
    {kLogCamera1, 0, "", "_B.txt", "ERROR 1. DB line %d. Cant find image1 for %d %s. Road %s %c"},
};

bool KindChosen(int k) {
  if (k == kKindTextA) return ThumbnailTextChoice('A') == 1;
  if (k == kKindTextB) return ThumbnailTextChoice('B') == 1;
  return ThumbnailCameraChoice(kKinds[k].camera) == 1;
}

// The graph text beside a frame's camera-1 picture: "A.txt" or "B.txt" in
// place of "1.jpg".
std::string GraphTextPath(int32_t set, int32_t frame, char kind) {
  std::string path = ImageFilePath(kLogCamera1, set, frame);
  // The size is unsigned, so without this test a path shorter than five characters would wrap to a
  // huge length.
  if (path.size() >= 5) path.resize(path.size() - 5);
  return path + kind + ".txt";
}

// Lives for the whole run, so a frame already handled at the end of one record is not written
// again by the next record of the same set.
struct GpsExportThumbnailRun {
  ImageExportRun run;
  std::array<bool, kExportKindCount> chosen{};
  std::array<int32_t, kExportKindCount> lastFrame{};
  int32_t lastSet = 0;  // the set lastFrame belongs to
};

// A failure of the step's writing stage: the line, counted; past the limit
// the abort line follows and the step walk ends.
bool WriteFailed(GpsExportThumbnailRun& t, int32_t r, const std::string& line) {
  ReportExportProblem(t.run, line);
  if (!TooManyExportErrors(t.run)) return false;
  ReportExportProblem(t.run, Format("TOO MANY ERRORS. OPERATION ABORTED AT RECORD %d", r + 1), false);
  return true;
}

// Works in two passes: it first finds the frame of each chosen kind, then writes the files. Any
// frame past the record's end finishes the record before this step has written anything, for the
// other kinds too.
ExportStep ThumbnailStep(GpsExportThumbnailRun& t, int32_t r, int32_t image, double milepoint) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  // A frame number names another picture in another set.
  if (rec.Set != t.lastSet) {
    t.lastFrame.fill(0);
    t.lastSet = rec.Set;
  }
  std::array<int32_t, kExportKindCount> frame{};
  for (int k = 0; k < kExportKindCount; ++k) {
    if (!t.chosen[size_t(k)]) continue;
    frame[size_t(k)] = FindFrameAtOrAfter(kKinds[k].log, image);
    if (frame[size_t(k)] > rec.EndImage) return ExportStep::RecordDone;
  }
  const std::string storedRoad(TextOf(rec.Road));
  // Folder and file names use the treated road text, while report lines show the road as it is
  // stored in the record.
  const std::string road = ExportRoadText(storedRoad);
  const std::string roadFolder = t.run.folder + road + "/";
  MakePathFolders(roadFolder);
  const std::string list = roadFolder + "file_order.txt";
  const std::string county = ExportCountyText(rec.Co);
  for (int k = 0; k < kExportKindCount; ++k) {
    const int32_t f = frame[size_t(k)];
    // Zero stands both for a kind that was not chosen and for a frame that was not found; only the
    // second is a problem, reported with the time code of the wanted image.
    if (f < 1) {
      if (!t.chosen[size_t(k)]) continue;
      FormatTimeCode(image);
      ReportExportProblem(t.run, Format(kKinds[k].missing, r + 1, rec.Set, TimeCodeText.c_str(), storedRoad.c_str(),
                                        rec.DD));
      if (TooManyExportErrors(t.run)) return ExportStep::Stop;
      continue;
    }
    // Neighbouring steps can land on one frame: if the log goes from 100 to 105, wanted images 101
    // and 103 both give 105, and the second is passed over.
    if (f == t.lastFrame[size_t(k)]) continue;
    // Noted before the writing, so a picture that fails is not tried and reported again at the
    // next step that lands on it.
    t.lastFrame[size_t(k)] = f;
    // Without a GPS position the name begins with "+0.0000000_+0.0000000". The position belongs to
    // the frame found, the milepoint to the step.
    double latitude = 0.0, longitude = 0.0;
    if (InterpolateGpsAtImage(f, SetLookupResults.GpsIndex) == 0) {
      latitude = SetLookupResults.Latitude;
      longitude = SetLookupResults.Longitude;
    }
    const std::string name =
        ThumbnailFileStem(latitude, longitude, county, road, milepoint, rec.DD, rec.D, rec.LN) + kKinds[k].suffix;
    const std::string target = roadFolder + name;
    const int camera = kKinds[k].camera;
    if (camera == 0) {
      const std::string source = GraphTextPath(rec.Set, f, k == kKindTextA ? 'A' : 'B');
      const int code = CopyFileNoReplace(source, target);
      if (code == 0) {
        AppendExportLine(list, name);
      } else if (code != EEXIST &&
                 WriteFailed(t, r, Format("ERROR. Cant copy %s to %s Error Code=%d", source.c_str(), target.c_str(),
                                          code))) {
        return ExportStep::Stop;
      }
      continue;
    }
    const std::string source = ImageFilePath(kKinds[k].log, rec.Set, f);
    const ThumbnailSize size = ImageExportSettings.thumbnails[size_t(camera - 1)];
    const bool keep = KeepFullSizeChoice(camera) == 1;
    // One shared work bitmap serves each picture in turn, so it is freed after the save and before
    // the next kind loads.
    Bitmap& bitmap = ImageWorkBitmap;
    // Zero for both sides when the full size is kept; otherwise the wanted size goes to the load,
    // and the resize below then sets the exact width and height.
    if (LoadBitmapFile(source, bitmap, keep ? 0 : size.width, keep ? 0 : size.height) != 1) {
      if (WriteFailed(t, r, Format("ERROR. DB Line %d. Cant open %s ", r + 1, source.c_str())))
        return ExportStep::Stop;
      continue;
    }
    if (!keep) ResizeBitmap(bitmap, size.width, size.height);
    if (camera == 7 && LinescanFlipped[0] == 1) FlipBitmap(bitmap);
    const bool saved = SaveBitmapJpeg(target, bitmap, kImageToolsQualityFactor) == 1;
    FreeBitmap(bitmap);
    if (saved) {
      AppendExportLine(list, name);
    } else if (WriteFailed(t, r, Format("ERROR. DB Line %d. Cant create thumbnail %s ", r + 1, target.c_str()))) {
      return ExportStep::Stop;
    }
  }
  return ExportStep::Next;
}

// The picture folders of the chosen cameras for the record's set; false
// (with a line for each camera that failed) passes the record over.
bool ThumbnailFolders(GpsExportThumbnailRun& t, int32_t r) {
  const int32_t set = RoadSectionTable[size_t(r)].Set;
  bool ok = true;
  // These are kind indexes 0 to 4, not camera numbers; the two text kinds come after them and get
  // no folder lookup.
  for (int k = kKindCamera1; k <= kKindCamera7; ++k) {
    if (!t.chosen[size_t(k)]) continue;
    std::string& folder = CameraImageFolder[size_t(kKinds[k].log)];
    if (PathMode == 1) {
      if (FindImageLogPath(set, kKinds[k].section, folder) != 0) {
        ReportExportProblem(t.run, Format("ERROR 4. Cant find set %d in %s", set, kKinds[k].section));
        ok = false;
      }
    } else {
      folder = DataPath;
    }
  }
  return ok;
}

}  // namespace

int RunGpsNamedThumbnailExport() {
  GpsExportThumbnailRun t;
  t.run.folder = ImageExportFolder(ExportPath);
  t.run.errorLimit = 2000;
  // The wheel-path cameras are offered but never exported.
  ThumbnailCameraChoice(3) = 0;
  // Clears the stored settings themselves, so the dialog shows both boxes unticked the next time
  // it opens.
  ThumbnailCameraChoice(4) = 0;
  LoadCounties();
  if (StartImageExportRun(t.run) != 0) return 0;
  // Taken once, so the kinds stay fixed for the whole walk.
  for (int k = 0; k < kExportKindCount; ++k) t.chosen[size_t(k)] = KindChosen(k);
  // The walk measures in whole inches: 264 feet give 3168. As the interval is above 5 feet, the
  // step is at least 60 and the walk moves forward.
  const int64_t step = int64_t(ThumbnailExportIntervalFeet() * 12.0);
  WalkExportRecords(
      t.run, CurrentRecord, SelectionEndRecord, "Exporting Thumbnail Images for DB Record %d ", step,
      [&t](int32_t r) { return ThumbnailFolders(t, r); },
      [&t](int32_t r, int32_t image, double milepoint) { return ThumbnailStep(t, r, image, milepoint); });
  EndImageExportRun(t.run);
  return 0;
}

int ExportGpsNamedThumbnails() {
  // A cancelled or refused dialog ends here, before a folder or report is touched.
  if (!AskImageExportSettings(ImageExportCustom1Template(), ImageExportCustom1DlgProc)) return 0;
  return RunGpsNamedThumbnailExport();
}

}  // namespace kv
