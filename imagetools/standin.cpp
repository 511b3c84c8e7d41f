// Stands in for the image export and quality tools until they are built.
#include "imagetools/services.h"

namespace kv {

int ImageCheckStep() { return 0; }
int CustomImageReportStep() { return 0; }
int LinescanThumbnailStep() { return 0; }

}  // namespace kv

namespace kv {

int ThumbnailJobStop = 0, ImageCheckStop = 0, CustomImageReportStop = 0;

}  // namespace kv

namespace kv {

int RunDatabaseLoadHook() { return 0; }

}  // namespace kv

namespace kv {

int StartCustomImageReport() { return 0; }

}  // namespace kv

