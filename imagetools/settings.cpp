/*
 * Definitions of the image tools' option, export and print settings objects.
 */
#include "imagetools/settings.h"

namespace kv {

ImageToolSettings ImageToolOptions;
std::string ExportPath;
ImageExportSet ImageExportSettings;
ImagePrintSet ImagePrintSettings;

}  // namespace kv
