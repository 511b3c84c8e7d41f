/*
 * Holds the distress rating options in one struct and binds the overlay and line-scan names to its
 * members as references, so writing through either name changes the same value.
 */
#include "distress/settings.h"

#include "distress/services.h"

namespace kv {

std::array<int32_t, 2> DistressStepFilter{};

DistressSettings DistressOptions;
int32_t OperatorNumber = 0;

// Bound by position, in the member order of DistressOverlayOptionNames.
DistressOverlayOptionNames DistressOverlayOptions{
    DistressOptions.distressOverlayBoxStyleOption0, DistressOptions.distressOverlaySecondBoxOption,
    DistressOptions.distressOverlayOptionD,         DistressOptions.distressOverlayOption,
    DistressOptions.distressOverlayValueB,          DistressOptions.distressOverlayValueC,
    DistressOptions.distressOverlayOptionE,         DistressOptions.distressOverlayValueF};
int32_t& WheelPathLinesOn = DistressOptions.distressOverlayWheelpathLines;
int32_t& NoDistressOnly = DistressOptions.distressOverlayOptionG;
int32_t& DistressOnly = DistressOptions.distressOverlayOptionH;

}  // namespace kv
