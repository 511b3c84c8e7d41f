/*
 * Copies roadway pictures at fixed distances along the marked records, after a dialog has asked
 * for the target folder. The dialog leaves its answer in ExportPath and
 * ImageExportDialogCancelled, and the export reads the folder from there. A shared walker goes
 * through the records and calls two lambdas: one finds the image folder of the record's set, the
 * other picks and copies one picture. Both report problems into the same run object, whose error
 * limit can end the walk early.
 */
#include "imagetools/custom_export.h"

#include "imagetools/export_walk.h"
#include "imagetools/gps_export.h"
#include "imagetools/settings.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/config_file.h"
#include "shell/hooks.h"

#include <cerrno>

namespace kv {

namespace {

constexpr int kCustomExportFolderEdit = 2434;
// This makes 20 steps to the mile, so milepoints of neighbouring steps lie 0.05 apart.
constexpr int64_t kStepInches = 3168;  // 264 feet

}  // namespace

// Normally 30 characters: 17 + 7 + 1 + 1 + 4. A milepoint of 12.35 is written as " 12.350", but
// 1234.5 needs eight characters and makes the name one longer, since the width is a minimum.
std::string CustomExportFileName(const std::string& road, double milepoint, char dd) {
  return Format("%17.17s%7.3lf %c.jpg", SafeNameText(road).c_str(), milepoint, SafeNameLetter(dd));
}

const DialogTemplate& ImageExportCustomTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_IMAGE_EXPORT_CUSTOM", "Custom Image Export", 260, 50, {}};
    d.controls.push_back({Ctl::Static, -1, "Export Folder", 8, 10, 52, 9});
    d.controls.push_back({Ctl::Edit, kCustomExportFolderEdit, "", 62, 8, 190, 13});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 70, 30, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 140, 30, 50, 14});
    return d;
  }();
  return t;
}

bool ImageExportCustomDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(kCustomExportFolderEdit, ExportPath);
      ImageExportDialogCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // ExportPath changes only on OK; Cancel leaves the earlier folder and raises the flag that
        // Init cleared.
        ExportPath = dlg.GetText(kCustomExportFolderEdit, 99);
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

int RunCustomImageExport() {
  ImageExportRun run;
  run.folder = ImageExportFolder(ExportPath);
  run.errorLimit = 200;
  // A run that did not start is left without EndImageExportRun.
  if (StartImageExportRun(run) != 0) return 0;
  auto prepare = [&run](int32_t r) {
    const int32_t set = RoadSectionTable[size_t(r)].Set;
    // The folder found goes into CameraImageFolder for the roadway camera, so it has to be set
    // before the step builds picture paths for this record.
    if (FindImageLogPath(set, "[IMAGELOG_ROADWAY]", CameraImageFolder[kLogCamera1]) == 0) return true;
    ReportExportProblem(run, Format("ERROR 4. Cant find set %d in [IMAGELOG_ROADWAY]", set));
    return false;
  };
  auto step = [&run](int32_t r, int32_t image, double milepoint) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    const std::string road(TextOf(rec.Road));
    // The exact image may have no picture, so the next one is taken. If that lies beyond the
    // record, say 5003 with an EndImage of 5000, the record is finished. A result below 1 means
    // that none was found, which is reported as ERROR 1.
    const int32_t frame = FindFrameAtOrAfter(kLogCamera1, image);
    if (frame > rec.EndImage) return ExportStep::RecordDone;
    if (frame >= 1) {
      const std::string source = ImageFilePath(kLogCamera1, rec.Set, frame);
      const std::string target = run.folder + CustomExportFileName(road, milepoint, rec.DD);
      const int code = CopyFileNoReplace(source, target);
      // A target that already exists is not an error: the file there stays, so a repeated export
      // only adds what is lacking.
      if (code != 0 && code != EEXIST) {
        // Messages count records from 1, the table from 0.
        ReportExportProblem(run, Format("ERROR 3. DB Line %d. Cant copy %s to %s Error Code=%d", r + 1,
                                        source.c_str(), target.c_str(), code));
        if (TooManyExportErrors(run)) return ExportStep::Stop;
      }
    } else {
      // Leaves its text in the global TimeCodeText, which the message below reads.
      FormatTimeCode(image);
      ReportExportProblem(run, Format("ERROR 1. DB line %d. Cant find image for %d %s. Road %s %c", r + 1, rec.Set,
                                      TimeCodeText.c_str(), road.c_str(), rec.DD));
      if (TooManyExportErrors(run)) return ExportStep::Stop;
    }
    return ExportStep::Next;
  };
  WalkExportRecords(run, CurrentRecord, SelectionEndRecord, "Custom Exporting Images for DB Record %d ", kStepInches,
                    prepare, step);
  EndImageExportRun(run);
  return 0;
}

int ExportImagesCustom() {
  if (!AskImageExportSettings(ImageExportCustomTemplate(), ImageExportCustomDlgProc)) return 0;
  return RunCustomImageExport();
}

}  // namespace kv
