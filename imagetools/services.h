// Image export and quality tools: what the rest of the program calls.
#pragma once

namespace kv {

int ImageCheckStep();         // timer 18
int CustomImageReportStep();  // timer 20
int LinescanThumbnailStep();  // timer 25

}  // namespace kv
