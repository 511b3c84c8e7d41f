// The image log rebuild: a camera's image log of a set made again from the
// camera's pictures on disk. Every image number from 0 to 350000 is probed
// and each picture found gives one 80-byte log record, in rising order.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

inline constexpr int32_t kRebuildLastImage = 350000;
inline constexpr int kImageLogRecordBytes = 80;

// One rebuilder per camera; allCameras 1 when the all-cameras command runs
// it (no set prompt but for camera 1, no overwrite question). Always 0. The
// wheel-path and 360-degree cameras have no rebuild and change nothing.
int RebuildRoadwayImageLog(int allCameras);
int RebuildRightShoulderImageLog(int allCameras);
int RebuildLeftWheelPathImageLog(int allCameras);
int RebuildRightWheelPathImageLog(int allCameras);
int RebuildLeftShoulderImageLog(int allCameras);
int RebuildRearViewImageLog(int allCameras);
int RebuildLinescanImageLog(int allCameras);
int RebuildPanoramaImageLog(int allCameras);

// The 80-byte image log record the image tools write for a picture of a
// set: word 0 the set, 1 the image, 3 the picture's length (0 where it is
// not known), 12 and 13 the values 3 and 1, every other word 0.
std::string ImageToolLogRecord(int32_t set, int32_t image, int32_t length = 0);

// The progress line of a camera's rebuild (1 to 8) at an image: every 300
// images from 300 on, empty at the others and for cameras without a rebuild.
std::string RebuildProgressText(int camera, int32_t set, int32_t image);

// The main window's commands: one camera (40188, 40242, 40193, 40194,
// 40196, 40253, 40284, 40296) or all of them (40240), each ending with the
// set that was current selected again. False for another id.
bool ImageLogRebuildCommand(int id);

}  // namespace kv
