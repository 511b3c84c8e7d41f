// The page settings dialog of the camera picture print.
#pragma once

#include "platform/dialog.h"

namespace kv {

// Control ids of ID_IMAGE_PRINT.
inline constexpr int kImagePrintDpiEdit = 3301, kImagePrintLeftEdit = 3302, kImagePrintTopEdit = 3303,
                     kImagePrintWidthEdit = 3304, kImagePrintHeightEdit = 3305, kImagePrintLocationBox = 3306;

// ID_IMAGE_PRINT: dots per inch, margins and picture size in inches and the
// location box; OK stores them in ImagePrintSettings, Cancel sets
// ImageExportDialogCancelled.
const DialogTemplate& ImagePrintTemplate();
bool ImagePrintDlgProc(Dialog& dlg, DlgMsg msg, int id, int);

struct ImagePrintLocation;
// The location block of the position on show: the position status panel's
// texts and its chosen fields of the record holding the image (a blank text
// each when no record holds it).
ImagePrintLocation ImagePrintCurrentLocation();

}  // namespace kv
