// Recording distress features: the one routine that turns an open slot
// (or the first marked record, for a repeat) into a new DistressRecord, and
// the hot keys that open and end slots.
//
// The recorder reads the view it works in, the input window's field texts
// and the set lookups from one inputs record, so every rule runs without
// windows; CurrentRecorderInputs() fills that record from the program.
#pragma once

#include "distress/distress_list.h"
#include "distress/services.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// The edges of the five lane zones as fractions of the image width.
struct LaneZoneBound {
  double left, right;
};
inline constexpr std::array<LaneZoneBound, kDistressZones> LaneZoneBounds = {
    {{0.0, 0.187}, {0.188, 0.37}, {0.38, 0.62}, {0.63, 0.75}, {0.76, 1.0}}};
inline constexpr int kZoneCentre = 2;

// The zone a box from x1 to x2 covers most (either order); a zone that
// ties with the centre gives way to it, other ties go to the lower code.
int LaneZoneOfBox(double x1, double x2);

// --- What the recorder reads and leaves for the input window.

extern int32_t CurrentDistressSlot;  // slot to end (a type index while a type is worked on)
extern int32_t CurrentSeverity;      // 0..3
extern int32_t CurrentLaneZone;      // 0..4
extern int32_t CurrentSeal;          // 0, 1
extern int32_t DefaultSeal;          // restored after every feature
extern int32_t DraggedWidth;         // inches, from the input window's width strip
extern int32_t WidthDragged;         // 1 after a width was dragged on the strip
extern int32_t WidthTyped;           // 1 after an edit field of the input window had the focus
extern std::array<double, 4> FeatureBox;  // x1, y1, x2, y2, fractions (y from the top)
extern int32_t FeatureBoxDrawn;           // 1 when an image window drew FeatureBox
extern int32_t PavementCode;              // pavement class of the section on show + 1
extern int32_t PavementClass;             // pavement class 0..4 of the section on show

// The texts of the input window that the recorder reads and writes; the
// input window shows them.
struct DistressInputTexts {
  std::string title;           // "Distress Features Input. Operator Number:%d "
  std::string severity = "1";  // 1..4
  std::string laneWidth;       // whole feet (metres)
  std::string width;           // feet with a decimal (metres)
  std::string length;          // feet (metres)
  std::string sealButton = "No";
  std::string defaultSealButton = "D:N";
  std::string keyNumber;  // the last hot key as a number
  std::string keyChar;    // and as a character
  std::array<std::string, kDistressSlots> slotCaptions;  // the slot buttons
};
extern DistressInputTexts DistressInputFields;

// A number of a field in feet (metres with metric) as whole inches,
// truncated toward zero.
int32_t FieldInches(const std::string& text, int metric);

enum class DistressView { Camera, Linescan, Skip };

// What the line-scan window leaves when it ends a feature by a drag while
// a skip distance is set.
struct DistressEndPick {
  int32_t frameImage = 0;  // frame image of the end point
  int32_t pickImage = 0;   // image at the end point
  double beginY = 0.0, endY = 0.0;  // y fractions where the drag began and ended
  double latitude = 0.0, longitude = 0.0;
  int32_t downward = 0;  // 1 when the drag ran down the window (towards earlier images)
};

// The set lookups the recorder needs; each answers as the set data does.
struct DistressLookups {
  // 0 with the inches from a to b, 1 not found, 2 a break between them.
  std::function<int(int32_t a, int32_t b, int32_t& inches)> distance;
  // 0 with the image lying offset inches after image; nonzero otherwise.
  std::function<int(int32_t image, int32_t offset, int32_t& found)> imageAtOffset;
  // 0 with the position at the image; nonzero when none can be given.
  std::function<int(int32_t image, double& latitude, double& longitude)> gps;
  // The road-section record holding the image of the set: 0 found.
  std::function<int(int32_t image, int32_t set)> sectionAt;
};

struct DistressRecorderInputs {
  DistressView view = DistressView::Camera;
  int32_t currentImage = 0;
  int32_t currentSet = 0;
  double latitude = 0.0, longitude = 0.0;  // the position of the image on show
  double areaWidth = 0.0, areaHeight = 0.0;  // feet the down-view image shows
  int32_t nextFrameImage = 0;  // first image of the next line-scan frame
  int32_t linescanImage = 0;   // image of the line-scan frame on show
  int32_t skipPositionImage = 0;
  double stitchFraction = 1.0;  // where the frame on show meets the next, of the window height
  int metric = 0;
  int continuousPlay = 0;
  int linescanWindowExists = 0;
  DistressEndPick pick;
  int32_t traceCount = 0;  // points of the trace drawn in the line-scan window
  double traceFeet = 0.0;  // its length
  std::function<void(int32_t record)> saveTrace;  // writes that trace for a record
  DistressLookups lookups;
};

// The inputs as the program stands: the cameras shown, the Skip field of
// the control panel, the line-scan log, the set lookups.
DistressRecorderInputs CurrentRecorderInputs();

// Mode 1 repeats the first marked record at the image on show; mode 0
// ends the feature of slot CurrentDistressSlot and frees the slot. Both
// append one record (unless the table is full) and update the distress
// list. Always 0.
int RecordDistressFeature(int mode);
int RecordDistressFeature(int mode, const DistressRecorderInputs& in);

// A hot key (virtual-key code; forceStart 1 after Ctrl): F1 repeats, a key
// that opened a slot ends it, otherwise every named type of that key opens
// a feature. Always 0.
int DistressHotKey(int key, int forceStart);
int DistressHotKey(int key, int forceStart, const DistressRecorderInputs& in);

// The most records that recording keeps: what a file load takes back, so
// a saved table always loads whole again.
inline constexpr int32_t kRecorderCapacity = DistressRecordCapacity;

}  // namespace kv
