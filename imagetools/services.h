// Image export and quality tools: what the rest of the program calls.
#pragma once

#include <cstdint>

namespace kv {

int ImageCheckStep();         // timer 18
int CustomImageReportStep();  // timer 20
int LinescanThumbnailStep();  // timer 25

}  // namespace kv

namespace kv {

// Set by Escape: line-scan thumbnails, the image check and the custom image
// report stop at their next step.
extern int ThumbnailJobStop, ImageCheckStop, CustomImageReportStop;

}  // namespace kv

namespace kv {

// Called after a database is opened, imported or created; empty in this edition.
int RunDatabaseLoadHook();

}  // namespace kv

// Opens CustomImageReportPath and starts the custom image report.
namespace kv {
int StartCustomImageReport();
}  // namespace kv

namespace kv {

// Splits the containers of both wheel-path cameras of a set
// (imagetools/containers.h): each picture written by ImageFilePath, a record
// per picture appended to "log_3" or "log_4", and the container deleted once
// both are done. A container whose pictures or records could not all be
// written stays for a later run. Ends with the cached image-log paths stale
// and CurrentSet 0. Always 0.
int ExplodeImageContainers(int32_t set);

}  // namespace kv

namespace kv {

// Prints the shown camera 1 to 6 pictures tiled as on the screen.
int PrintCameraImages();

}  // namespace kv

namespace kv {

// The image exports along the marked records: the GPS-named thumbnails
// (command 40280) and the front pictures by road and milepoint (40256).
// Each opens its dialog first. Always 0.
int ExportGpsNamedThumbnails();
int ExportImagesCustom();
// The pictures, logs and data of the marked records with a viewer package
// (command 40189, imagetools/export_package.h), after its dialog: 1 when a
// set could not be loaded, else 0.
int ExportImagesAndData();

}  // namespace kv

namespace kv {

// The image checks and reports of the Image Tools menu: the line-scan
// thumbnails (command 40319, then timer 25), the first and last image check
// of the marked records (40187, run to its end; with a range marked the last
// record's end image is shown again after it) and the custom image report
// (40292: the error log started, the report's name asked, then timer 20).
// Always 0.
int StartLinescanThumbnails();
int FirstLastImageCheckCommand();
int CustomImageReportCommand();

}  // namespace kv
