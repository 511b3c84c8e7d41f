// Recording distress features and their hot keys.
#include "distress/recorder.h"

#include "distress/lane_zone.h"

#include "distress/settings.h"
#include "imaging/services.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

// The slot that RecordDistressFeature ends when it is not repeating. It must be set before that
// call, as DistressHotKey does.
int32_t CurrentDistressSlot = 0;
// Counted from 0, while the severity field shows it from 1: the text "1" is code 0.
int32_t CurrentSeverity = 0;
int32_t CurrentLaneZone = kZoneCentre;
int32_t CurrentSeal = 0;
int32_t DefaultSeal = 0;
// In inches. It outlives the end of a feature, and ResetAfterEnd writes it back into the width
// field.
int32_t DraggedWidth = 0;
int32_t WidthDragged = 0;
int32_t WidthTyped = 0;
// Left, top, right and bottom as fractions of the picture, with Y growing downwards. The corners
// may be in any order until BoxRising sorts them.
std::array<double, 4> FeatureBox = {0.0, 0.0, 1.0, 1.0};
// While this is 1, the severity, the lane zone and, in the camera view, the measures come from the
// box and the input fields rather than from the current settings.
int32_t FeatureBoxDrawn = 0;
int32_t PavementCode = 0;
// The index into a type's PavementAllowed rules; a hot key starts no type whose rule for it is not
// 1. PavementCode, by contrast, is only copied into the record.
int32_t PavementClass = 0;
DistressInputTexts DistressInputFields;

namespace {

constexpr double kRecorderMetresPerFoot = 0.304801;
constexpr int32_t kNoDistance = 9999999;  // a lookup this far or further is no length

// The share of a zone that the box from left to right covers.
double ZoneShare(const LaneZoneBound& z, double left, double right) {
  // The share is relative to the zone's own width. For a zone from 0.3 to 0.5, a box from 0.4 to
  // 1.0 starts inside and ends beyond it, so the share is 1 - 0.1 / 0.2 = 0.5.
  double width = z.right - z.left;
  if (right < z.left || left > z.right) return 0.0;
  bool startsInside = left >= z.left, endsInside = right <= z.right;
  if (startsInside && endsInside) return (right - left) / width;
  if (!startsInside && endsInside) return 1.0 - (z.right - right) / width;
  if (startsInside && !endsInside) return 1.0 - (left - z.left) / width;
  return 1.0;
}

bool Yes(const std::array<uint8_t, kDistressTypes>& rule, int type) { return IsYes(rule[size_t(type)]); }

// The default width of a type for a severity; a severity outside 0..3
// takes that of code 0.
int32_t DefaultWidthOf(int type, int severity) {
  // A typed severity of 0 arrives as -1, which would otherwise index before the row.
  if (severity < 0 || severity >= kDistressSeverities) severity = 0;
  return DistressTypeRules.DefaultWidth[size_t(type)][size_t(severity)];
}

// The whole number of a field times 12 (metres to inches with metric).
int32_t WholeFieldInches(const std::string& text, int metric) {
  // Unlike FieldInches, this drops the decimals before converting. With metric, 3 gives 3 /
  // 0.304801 * 12 = 118 inches.
  int32_t whole = ParseInt32(text);
  return metric ? int32_t(whole / kRecorderMetresPerFoot * 12.0) : whole * 12;
}

// Fills one record from the slot, the input fields and the inputs, but does not store it;
// AppendRecorded does that. End also changes shared state on the way: it may clamp or sort
// FeatureBox and set the current severity, zone and seal, so ResetAfterEnd has to follow it.
class Recorder {
 public:
  explicit Recorder(const DistressRecorderInputs& in) : in_(in) {}

  // The length between two images from the image-distance table, raised to
  // the type's minimum; the minimum when the lookup fails.
  int32_t TableLength(int type, int32_t from, int32_t to) const {
    int32_t minimum = DistressTypeRules.MinimumLength[size_t(type)];
    int32_t inches = 0;
    // An absent lookup, an error status and a distance of kNoDistance or more all count as
    // failure. With a minimum of 12, a table value of 5 gives 12 and one of 40 gives 40.
    if (in_.lookups.distance && in_.lookups.distance(from, to, inches) == 0 && inches < kNoDistance)
      return std::max(inches, minimum);
    return minimum;
  }
  // found may have been written even when this returns false, so callers use it only on true.
  bool ImageAtOffset(int32_t image, int32_t offset, int32_t& found) const {
    return in_.lookups.imageAtOffset && in_.lookups.imageAtOffset(image, offset, found) == 0;
  }
  // Sets the position at the image when one is found.
  void GpsAt(int32_t image, float& lat, float& lon) const {
    // The lookup writes into locals, so a failed one leaves the caller's position as it was.
    double la = 0.0, lo = 0.0;
    if (in_.lookups.gps && in_.lookups.gps(image, la, lo) == 0) {
      lat = float(la);
      lon = float(lo);
    }
  }
  bool LinescanShown() const { return in_.view != DistressView::Camera; }

  // Length L of the feature and the rules that keep the length, the width
  // or the larger of the two.
  static void LengthAndWidthRules(int type, int32_t length, DistressRecord& r) {
    // Width must be set before this runs, because the second rule compares the two. Length 60
    // against width 48 keeps the length and clears the width; 48 against 48 keeps the width. A
    // type with neither rule keeps Length at 0.
    if (Yes(DistressTypeRules.RequiresLength, type)) {
      r.Length = length;
    } else if (Yes(DistressTypeRules.LengthOrWidth, type)) {
      r.Length = length;
      if (r.Length <= r.Width) r.Length = 0;
      else r.Width = 0;
    }
  }

  // A trace drawn in the line-scan window gives the measure of a traced
  // type; rec is the index the record will take.
  void TraceStep(int type, int32_t rec, DistressRecord& r) const {
    if (DistressTypeRules.TraceFeature[size_t(type)] != 1 || in_.traceCount <= 0) return;
    // The trace file is named from the stored record: it is written once
    // the record is in the table.
    traceIndex_ = rec;
    // The traced measure replaces what was worked out before, and the type's minimum is not
    // applied: 10.5 feet gives 126 inches.
    int32_t inches = int32_t(in_.traceFeet * 12.0);
    if (Yes(DistressTypeRules.RequiresLength, type)) r.Length = inches;
    else if (Yes(DistressTypeRules.RequiresWidth, type)) r.Width = inches;
    else if (Yes(DistressTypeRules.LengthOrWidth, type)) r.Length = inches;
  }

  void Repeat(DistressRecord& r) const;
  void End(DistressRecord& r, const ActiveDistressSlot& slot) const;
  // The index of the record whose trace is to be saved, -1 none.
  int32_t TraceIndex() const { return traceIndex_; }

 private:
  void Camera(DistressRecord& r, const ActiveDistressSlot& slot, int type) const;
  void Linescan(DistressRecord& r, const ActiveDistressSlot& slot, int type) const;
  void Skip(DistressRecord& r, const ActiveDistressSlot& slot, int type) const;
  // Start and end image and positions: from the slot for a type that
  // measures a length, else at the image on show; the end at the image on show.
  void StartAndEnd(DistressRecord& r, const ActiveDistressSlot& slot, int type) const {
    if (Yes(DistressTypeRules.RequiresLength, type) || Yes(DistressTypeRules.LengthOrWidth, type)) {
      r.StartImage = slot.OpenImage;
      r.StartLat = slot.OpenLatitude;
      r.StartLon = slot.OpenLongitude;
    } else {
      r.StartImage = in_.currentImage;
      r.StartLat = float(in_.latitude);
      r.StartLon = float(in_.longitude);
    }
    r.EndImage = in_.currentImage;
    r.EndLat = float(in_.latitude);
    r.EndLon = float(in_.longitude);
  }
  // The box in rising order into the record's fractions (and FeatureBox).
  static void BoxRising(DistressRecord& r) {
    // The sorting changes the shared box itself, not just the record, so later readers of
    // FeatureBox see rising corners.
    if (FeatureBox[0] > FeatureBox[2]) std::swap(FeatureBox[0], FeatureBox[2]);
    if (FeatureBox[1] > FeatureBox[3]) std::swap(FeatureBox[1], FeatureBox[3]);
    r.StartX = float(FeatureBox[0]);
    r.EndX = float(FeatureBox[2]);
    r.StartY = float(FeatureBox[1]);
    r.EndY = float(FeatureBox[3]);
  }
  // The area height is in feet: half of a 12 foot picture is 72 inches.
  int32_t HeightInches(double fraction) const { return int32_t(fraction * in_.areaHeight * 12.0); }

  // Held by reference, so the inputs must outlive the recorder.
  const DistressRecorderInputs& in_;
  // Mutable because TraceStep notes the index from within const methods.
  mutable int32_t traceIndex_ = -1;
};

void Recorder::Repeat(DistressRecord& r) const {
  // DistressMarkedFrom is not checked here; RecordDistressFeature clamps it into the table first.
  const DistressRecord& from = DistressTable[size_t(DistressMarkedFrom)];
  r = DistressRecord{};
  r.Type = from.Type;
  r.Severity = from.Severity;
  r.Location = from.Location;
  r.Seal = from.Seal;
  r.Pavement = from.Pavement;
  r.Operator = from.Operator;
  r.Width = from.Width;
  r.Set = from.Set;
  r.Length = from.Length;
  r.StartX = from.StartX;
  r.StartY = from.StartY;
  r.EndX = from.EndX;
  r.EndY = from.EndY;
  // All four images start at the one on show, which is what remains wherever a lookup below finds
  // nothing.
  r.StartImage = r.EndImage = r.StartImDis = r.EndImDis = in_.currentImage;
  r.StartLat = r.EndLat = float(in_.latitude);
  r.StartLon = r.EndLon = float(in_.longitude);
  int32_t found = 0;
  // The copied length in inches is laid off from the image on show to find the new end. Only the
  // camera view moves EndImage too; the line-scan views keep the frame on show there.
  if (ImageAtOffset(in_.currentImage, r.Length, found)) {
    r.EndImDis = found;
    if (!LinescanShown()) r.EndImage = found;
    GpsAt(found, r.EndLat, r.EndLon);
  }
  // In the line-scan views the distance images come from the copied box heights, so this has to
  // run after the length step and overrides its EndImDis. The end position found above is kept.
  if (LinescanShown()) {
    if (ImageAtOffset(in_.currentImage, HeightInches(r.StartY), found)) r.StartImDis = found;
    if (ImageAtOffset(in_.currentImage, HeightInches(r.EndY), found)) r.EndImDis = found;
    // Keeps the start at or before the end, whichever way the heights ran.
    if (r.EndImDis < r.StartImDis) std::swap(r.StartImDis, r.EndImDis);
  }
}

void Recorder::End(DistressRecord& r, const ActiveDistressSlot& slot) const {
  // Corners beyond the picture would give shares and lengths larger than the picture itself.
  if (FeatureBoxDrawn == 1)
    for (double& v : FeatureBox) v = std::clamp(v, 0.0, 1.0);
  r = DistressRecord{};
  // Set before the check below so that a free slot passes its negative type on; AppendRecorded
  // then stores nothing.
  r.Type = int8_t(slot.SlotType);
  if (slot.SlotType < 0 || slot.SlotType >= kDistressTypes) return;  // a free slot: nothing kept
  int type = slot.SlotType;
  // The field counts from 1, so "3" becomes code 2.
  if (FeatureBoxDrawn == 1) CurrentSeverity = ParseInt32(DistressInputFields.severity) - 1;
  if (CurrentSeverity >= 0 && CurrentSeverity < kDistressSeverities &&
      IsYes(DistressTypeRules.SeverityAllowed[size_t(type)][size_t(CurrentSeverity)]))
    r.Severity = int8_t(CurrentSeverity);
  // The centre stands unless the type allows the zone found below; a severity the type does not
  // allow is likewise left at the record's default.
  r.Location = kZoneCentre;
  if (FeatureBoxDrawn == 1) CurrentLaneZone = LaneZoneOfBox(FeatureBox[0], FeatureBox[2]);
  if (CurrentLaneZone >= 0 && CurrentLaneZone < kDistressZones &&
      IsYes(DistressTypeRules.LocationAllowed[size_t(type)][size_t(CurrentLaneZone)]))
    r.Location = int8_t(CurrentLaneZone);
  // A drawn feature takes the seal noted in its slot, not the one currently set.
  if (FeatureBoxDrawn == 1) CurrentSeal = slot.OpenSeal;
  r.Seal = int8_t(CurrentSeal);
  r.Pavement = int8_t(PavementCode);
  r.Operator = uint8_t(OperatorNumber);
  r.Set = in_.currentSet;
  switch (in_.view) {
    case DistressView::Camera: Camera(r, slot, type); break;
    case DistressView::Linescan: Linescan(r, slot, type); break;
    case DistressView::Skip: Skip(r, slot, type); break;
  }
}

void Recorder::Camera(DistressRecord& r, const ActiveDistressSlot& slot, int type) const {
  int32_t defaultWidth = DefaultWidthOf(type, CurrentSeverity);
  int32_t w;
  // The first source that applies wins: drawn box, dragged width, typed width, default. Box and
  // dragged widths are raised to the default, a typed one is taken as it stands. A box 0.25 wide
  // on a 12 foot area is 36 inches, so a default of 48 wins.
  if (FeatureBoxDrawn == 1)
    w = std::max(int32_t(std::fabs(FeatureBox[2] - FeatureBox[0]) * in_.areaWidth * 12.0), defaultWidth);
  else if (WidthDragged == 1)
    w = std::max(FieldInches(DistressInputFields.width, in_.metric), defaultWidth);
  else if (WidthTyped == 1)
    w = FieldInches(DistressInputFields.width, in_.metric);
  else
    w = defaultWidth;
  if (Yes(DistressTypeRules.RequiresWidth, type) || Yes(DistressTypeRules.LengthOrWidth, type)) r.Width = w;
  // Must come before the length, since TableLength measures between the two images set here.
  StartAndEnd(r, slot, type);
  // A drawn height is taken as it is, without the type's minimum; the table length is raised to
  // it.
  int32_t length = FeatureBoxDrawn == 1 ? HeightInches(std::fabs(FeatureBox[3] - FeatureBox[1]))
                                        : TableLength(type, r.StartImage, r.EndImage);
  BoxRising(r);
  r.StartImDis = r.StartImage;
  r.EndImDis = r.EndImage;
  LengthAndWidthRules(type, length, r);
}

// There are four cases: the end was drawn or came from a key or request, and start and end lie on
// one frame or on two. Each sets the distance images, positions and length; the width and trace
// rules after them are shared.
void Recorder::Linescan(DistressRecord& r, const ActiveDistressSlot& slot, int type) const {
  StartAndEnd(r, slot, type);
  const int32_t next = in_.nextFrameImage;
  // Neither a closing key nor a requested end means the feature was finished by drawing.
  const bool drawn = slot.CloseKey == 0 && slot.EndRequested == 0;
  // StartAndEnd has to run first. A type that measures no length gets the image on show for both
  // ends, so it counts as one frame here.
  const bool oneFrame = r.StartImage == r.EndImage;
  const bool needsLength = Yes(DistressTypeRules.RequiresLength, type);
  const int32_t minimum = DistressTypeRules.MinimumLength[size_t(type)];
  int32_t length = 0;
  // Where the feature ends below the marker, on the image on show.
  auto endBelowMarker = [&](bool byKey) {
    // A key ends the feature at the image on show. Otherwise the part of the picture below the
    // marker is laid off from that image: a marker bottom of 0.25 on a 20 foot area gives 0.75 *
    // 20 * 12 = 180 inches. If nothing is found there, the image on show serves again.
    int32_t found = 0;
    if (byKey) r.EndImDis = in_.currentImage;
    else if (ImageAtOffset(in_.currentImage, HeightInches(1.0 - slot.MarkerBottom), found)) r.EndImDis = found;
    else r.EndImDis = in_.currentImage;
    GpsAt(r.EndImDis, r.EndLat, r.EndLon);
  };
  if (drawn) {
    if (oneFrame) {
      // The box must be sorted before the next two lines, which rely on FeatureBox[3] being the
      // lower edge.
      BoxRising(r);
      // Images rise from the bottom of the frame to its top, so the lower edge gives the start.
      // With images 100 to 120 and edges at 0.25 and 0.75, the start is 100 + 20 * 0.25 = 105 and
      // the end 115.
      r.StartImDis = r.StartImage + int32_t((next - r.StartImage) * (1.0 - FeatureBox[3]));
      r.EndImDis = r.StartImage + int32_t((next - r.StartImage) * (1.0 - FeatureBox[1]));
      GpsAt(r.StartImDis, r.StartLat, r.StartLon);
      GpsAt(r.EndImDis, r.EndLat, r.EndLon);
      length = std::max(FieldInches(DistressInputFields.length, in_.metric), minimum);
    } else {
      // The corners are stored unsorted here, because heights on two different frames cannot be
      // put in order by Y alone.
      r.StartX = float(FeatureBox[0]);
      r.StartY = float(FeatureBox[1]);
      r.EndX = float(FeatureBox[2]);
      r.EndY = float(FeatureBox[3]);
      r.StartImDis = slot.OpenSkipImage;
      endBelowMarker(false);
      length = TableLength(type, r.StartImDis, r.EndImDis);
    }
  } else {
    if (oneFrame) {
      r.StartImDis = r.StartImage;
      // A type that needs a length runs to the last image before the next frame; others get a
      // tenth of the frame, but at least one image. From 100 with the next frame at 120 that is
      // 119 or 102; with the next at 105 it is 104 or 101.
      r.EndImDis = needsLength ? next - 1
                               : r.StartImage + std::max(int32_t(1), int32_t(0.1 * (next - r.StartImage)));
      GpsAt(r.StartImDis, r.StartLat, r.StartLon);
      GpsAt(r.EndImDis, r.EndLat, r.EndLon);
      length = TableLength(type, r.StartImDis, r.EndImDis);
      // A typed length above 0 takes the place of the table's, still raised to the minimum.
      int32_t typed = FieldInches(DistressInputFields.length, in_.metric);
      if (typed > 0) length = std::max(typed, minimum);
    } else {
      r.StartImDis = slot.OpenSkipImage;
      endBelowMarker(slot.CloseKey != 0);
      // Set before LengthAndWidthRules, which weighs it against the length.
      r.Width = FieldInches(DistressInputFields.width, in_.metric);
      length = TableLength(type, r.StartImDis, r.EndImDis);
    }
  }
  if (oneFrame && (drawn || needsLength)) {
    // An image number of 0 is only reported; the record carries on and is still stored.
    if (r.StartImDis == 0)
      ShowMessage(MainWindowHandle,
                  Format("Start Distance Image3 Zero. Y=%.1lf H=%.1lf ", FeatureBox[3], in_.areaHeight));
    if (r.EndImDis == 0)
      ShowMessage(MainWindowHandle,
                  Format("End Distance Image4 Zero. Y=%.1lf H=%.1lf ", FeatureBox[1], in_.areaHeight));
  }
  LengthAndWidthRules(type, length, r);
  // DistressCount is the index the record will get, so nothing may add to the table between here
  // and AppendRecorded.
  TraceStep(type, DistressCount, r);
  // Runs last, so that it fills only a width still at 0: from the width field for a drawn feature,
  // from the lane width after a key. A requested end keeps 0.
  if (r.Width == 0) {
    if (drawn) r.Width = FieldInches(DistressInputFields.width, in_.metric);
    else if (slot.CloseKey != 0) r.Width = WholeFieldInches(DistressInputFields.laneWidth, in_.metric);
  }
}

void Recorder::Skip(DistressRecord& r, const ActiveDistressSlot& slot, int type) const {
  const bool drawn = slot.CloseKey == 0 && slot.EndRequested == 0;
  const bool needsLength = Yes(DistressTypeRules.RequiresLength, type);
  const bool lengthOrWidth = Yes(DistressTypeRules.LengthOrWidth, type);
  const bool needsWidth = Yes(DistressTypeRules.RequiresWidth, type);
  const int32_t defaultWidth = DefaultWidthOf(type, CurrentSeverity);
  if (drawn) {
    const DistressEndPick& p = in_.pick;
    // Sorted straight into the record; unlike BoxRising this leaves FeatureBox as it is.
    r.StartX = float(std::min(FeatureBox[0], FeatureBox[2]));
    r.EndX = float(std::max(FeatureBox[0], FeatureBox[2]));
    // Ties an end's images and position together, so that the swap below moves all four at once.
    struct End {
      int32_t image, imDis;
      float lat, lon;
    };
    End open{slot.OpenImage, slot.OpenSkipImage, slot.OpenLatitude, slot.OpenLongitude};
    End picked{p.frameImage, p.pickImage, float(p.latitude), float(p.longitude)};
    // The opening is the start unless the pick ran downward, when the two ends change places.
    if (p.downward) std::swap(open, picked);
    r.StartImage = open.image;
    r.StartImDis = open.imDis;
    r.StartLat = open.lat;
    r.StartLon = open.lon;
    r.EndImage = picked.image;
    r.EndImDis = picked.imDis;
    r.EndLat = picked.lat;
    r.EndLon = picked.lon;
    bool inOpenFrame = p.frameImage == slot.OpenImage;
    // Within the opening frame a downward pick puts beginY first and an upward one endY. On
    // another frame it is the reverse: upward puts beginY first, downward endY.
    bool beginFirst = inOpenFrame ? p.downward != 0 : p.downward == 0;
    r.StartY = float(beginFirst ? p.beginY : p.endY);
    r.EndY = float(beginFirst ? p.endY : p.beginY);
    // Must precede LengthAndWidthRules. A length-or-width type that does not also require a width
    // keeps 0 here, so any length above 0 wins.
    if (needsWidth) r.Width = std::max(WholeFieldInches(DistressInputFields.width, in_.metric), defaultWidth);
    int32_t length =
        std::max(FieldInches(DistressInputFields.length, in_.metric), DistressTypeRules.MinimumLength[size_t(type)]);
    LengthAndWidthRules(type, length, r);
    if (!needsLength && !lengthOrWidth && r.StartImage != r.EndImage) {
      // A feature without a length is kept on one frame: the one holding
      // more of it.
      if (1.0f - r.EndY <= r.StartY) {
        // The feature fills the start frame from 0 to StartY and the end frame from EndY to 1.
        // With StartY 0.7 and EndY 0.8 the parts are 0.7 and 0.2, so the start frame stays with Y
        // from 0 to 0.7. With 0.1 and 0.6 the end frame's 0.4 is larger, so Y runs from 0.6 to 1.
        r.EndImage = r.StartImage;
        r.EndImDis = r.StartImDis;
        r.EndY = r.StartY;
        r.StartY = 0.0f;
      } else {
        r.StartImage = r.EndImage;
        r.StartImDis = r.EndImDis;
        r.StartY = r.EndY;
        r.EndY = 1.0f;
      }
    }
    TraceStep(type, DistressCount, r);
    return;
  }
  r.StartImage = slot.OpenImage;
  r.StartImDis = slot.OpenSkipImage;
  r.StartLat = slot.OpenLatitude;
  r.StartLon = slot.OpenLongitude;
  // A type that measures no length ends where it was opened, however far the picture has moved on
  // since.
  if (!needsLength && !lengthOrWidth) {
    r.EndImage = r.StartImage;
    r.EndImDis = r.StartImDis;
    r.EndLat = r.StartLat;
    r.EndLon = r.StartLon;
  } else {
    r.EndImage = in_.linescanImage;
    r.EndImDis = in_.skipPositionImage;
    r.EndLat = float(in_.latitude);
    r.EndLon = float(in_.longitude);
  }
  if (needsWidth) r.Width = std::max(WholeFieldInches(DistressInputFields.laneWidth, in_.metric), defaultWidth);
  // The end images must be set by now, since the length is measured between them.
  if (needsLength || lengthOrWidth) LengthAndWidthRules(type, TableLength(type, r.StartImDis, r.EndImDis), r);
}

// What follows every end: the input window's fields back to their
// starting values and the slot free.
void ResetAfterEnd(int metric, ActiveDistressSlot& slot, int slotIndex) {
  // Runs after the record is filled, because it wipes the box, the flags and the slot data the
  // record was made from. The slot's marker corners are left alone, and DistressHotKey still draws
  // them afterwards.
  FeatureBox = {0.0, 0.0, 1.0, 1.0};
  FeatureBoxDrawn = 0;
  CurrentSeverity = 0;
  DistressInputFields.severity = "1";
  // The dragged width stays on show: 48 inches reads "4.0ft", or "1.2mt" with metric.
  DistressInputFields.width = metric ? Format("%.1lfmt", DraggedWidth / 12.0 * kRecorderMetresPerFoot)
                                     : Format("%.1lfft", DraggedWidth / 12.0);
  WidthDragged = WidthTyped = 0;
  CurrentSeal = DefaultSeal;
  DistressInputFields.sealButton = CurrentSeal ? "Yes" : "No";
  DistressInputFields.defaultSealButton = DefaultSeal ? "D:Y" : "D:N";
  // A type of -1 is what DistressHotKey looks for when it needs a free slot.
  slot.SlotType = -1;
  slot.OpenKey = slot.CloseKey = slot.StartedByButton = slot.EndRequested = slot.Placed = 0;
  slot.OpenImage = slot.OpenSkipImage = 0;
  slot.OpenLatitude = slot.OpenLongitude = 0.0f;
  DistressInputFields.slotCaptions[size_t(slotIndex)].clear();
}

// Appends the record unless the table is full or it names no type, and
// brings the distress list to the new last record; the trace of the record
// is saved once it is stored.
void AppendRecorded(const DistressRecord& r, bool repaintLinescan, const DistressRecorderInputs& in,
                    int32_t traceIndex = -1) {
  // With a full table the record is dropped with a message, and its trace is not saved.
  if (DistressCount >= kRecorderCapacity) {
    DistressCount = kRecorderCapacity;
    ShowMessage(MainWindowHandle, "Distress Memory Full");
  } else if (r.Type >= 0) {
    DistressTable[size_t(DistressCount)] = r;
    ++DistressCount;
    // The default index of -1 can never match, as the count is at least 1 at this point.
    if (traceIndex == DistressCount - 1 && in.saveTrace) in.saveTrace(traceIndex);
  }
  DistressChanged = 1;
  if (DistressWindowOpen == 1) {
    // An empty table gives 0 rather than -1 as the row to show and mark.
    int32_t last = DistressCount > 0 ? DistressCount - 1 : 0;
    DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = DistressMarkAnchor = last;
    SetDistressWindowScroll(last);
    RedrawDistressList();
    InvalidateDistressWindow();
  }
  if (repaintLinescan && in.linescanWindowExists) RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
}

}  // namespace

int LaneZoneOfBox(double x1, double x2) {
  double left = std::min(x1, x2), right = std::max(x1, x2);
  // Zones compete by the part of themselves that is covered, so a narrow zone fully covered beats
  // a wide one half covered.
  std::array<double, kDistressZones> share{};
  for (int z = 0; z < kDistressZones; ++z) share[size_t(z)] = ZoneShare(LaneZoneBounds[size_t(z)], left, right);
  int best = 0;
  for (int z = 1; z < kDistressZones; ++z)
    if (share[size_t(z)] > share[size_t(best)]) best = z;
  // The centre wins every tie for the largest share. A box across all the zones gives 1.0 each and
  // lands here, as does one that touches none, where each share is 0.
  if (share[size_t(best)] == share[kZoneCentre]) best = kZoneCentre;
  return best;
}

// Decimals count and the result is cut to whole inches: 1.5 gives 18 in feet and 59 with metric.
int32_t FieldInches(const std::string& text, int metric) {
  double v = ParseDouble(text);
  return metric ? int32_t(v / kRecorderMetresPerFoot * 12.0) : int32_t(v * 12.0);
}

int RecordDistressFeature(int mode) {
  RecordDistressFeature(mode, CurrentRecorderInputs());
  // Ending a feature rewrites the input texts, so the window has to be refreshed from them.
  ShowDistressInputFields();
  return 0;
}

// Mode 1 copies the marked record to the image on show; any other mode ends the feature in the
// current slot. For the latter the order is fixed: fill the record, make the width note, reset,
// then store.
int RecordDistressFeature(int mode, const DistressRecorderInputs& in) {
  Recorder rec(in);
  DistressRecord r;
  if (mode == 1) {
    // A repeat needs an image on show and a record to copy.
    if (in.currentImage == 0 || DistressCount <= 0) return 0;
    // Repeat indexes the table with this value unchecked.
    DistressMarkedFrom = std::clamp(DistressMarkedFrom, int32_t(0), DistressCount - 1);
    rec.Repeat(r);
    AppendRecorded(r, true, in);
    return 0;
  }
  if (CurrentDistressSlot < 0 || CurrentDistressSlot >= kDistressSlots) return 0;
  ActiveDistressSlot& slot = ActiveDistressSlots[size_t(CurrentDistressSlot)];
  // Read before ResetAfterEnd, which zeroes both fields and would make every end look drawn.
  bool drawn = slot.CloseKey == 0 && slot.EndRequested == 0;
  rec.End(r, slot);
  // A copy, because the reset sets the slot's own type to -1 and the type is still needed after
  // it.
  const int type = slot.SlotType;
  const bool feature = type >= 0 && type < kDistressTypes;
  // A width dragged for a feature that is saved without one is not kept:
  // the strip says so rather than the record quietly holding 0, and says
  // why when the type takes no width at all.
  WidthStripNote.clear();
  // Has to come before the reset, which clears WidthDragged and overwrites the width text quoted
  // in the note.
  if (feature && WidthDragged == 1 && DraggedWidth > 0 && r.Width == 0) {
    const bool takesWidth = Yes(DistressTypeRules.RequiresWidth, type) || Yes(DistressTypeRules.LengthOrWidth, type);
    WidthStripNote = Format("NOTE: Width %s not kept", DistressInputFields.width.c_str());
    if (!takesWidth) WidthStripNote += Format(". %s takes no width", DistressTypeNames[size_t(type)].c_str());
  }
  ResetAfterEnd(in.metric, slot, CurrentDistressSlot);
  AppendRecorded(r, drawn, in, rec.TraceIndex());
  // The trace drawn in the line-scan window was for this feature: it is
  // spent, so that no later feature takes it.
  if (feature) {
    // The trace is dropped even if the type did not use it. Ending a free slot leaves it in place.
    DistressTracePoints.count = 0;
    DistressTraceLength = 0.0;
  }
  return 0;
}

int DistressHotKey(int key, int forceStart) {
  DistressHotKey(key, forceStart, CurrentRecorderInputs());
  ShowDistressInputFields();
  return 0;
}

// F1 repeats the marked record. Otherwise a key that has an open feature ends it, and any other
// key starts the types assigned to it. A nonzero forceStart skips the ending step, so a second
// feature can be opened with the same key.
int DistressHotKey(int key, int forceStart, const DistressRecorderInputs& in) {
  if (DistressInputOpen != 1) return 0;
  if (key == kVkF1) return RecordDistressFeature(1, in);
  if (forceStart == 0) {
    for (int s = 0; s < kDistressSlots; ++s) {
      ActiveDistressSlot& slot = ActiveDistressSlots[size_t(s)];
      // Free slots hold an OpenKey of 0, so key 0 must not match them.
      if (slot.OpenKey != key || key == 0) continue;
      slot.OpenKey = 0;
      // A nonzero CloseKey is how the recorder knows that a key, not a drawn box, ended the
      // feature.
      slot.CloseKey = key;
      slot.EndRequested = 0;
      CurrentDistressSlot = s;
      RecordDistressFeature(0, in);
      // Comes after recording because the marker takes its type from the last stored record.
      if (in.continuousPlay == 0) DrawActiveFeatureMarker(s);
      return 0;
    }
  }
  DistressInputFields.keyNumber = Format("%d", key);
  DistressInputFields.keyChar = std::string(1, char(key));
  // The loop goes on after a match, so types that share a key each open a slot of their own.
  for (int t = 0; t < kDistressTypes; ++t) {
    if (DistressTypeNames[size_t(t)].empty() || DistressTypeRules.HotKey[size_t(t)] != key) continue;
    // The range test protects the array index and makes a class outside the table disallow every
    // type.
    bool allowed = PavementClass >= 0 && PavementClass < kPavementClasses &&
                   DistressTypeRules.PavementAllowed[size_t(t)][size_t(PavementClass)] == 1;
    if (!allowed) {
      Beep();  // a 650 Hz tone of half a second where the platform can play one
      continue;
    }
    if (in.currentImage < 1) {
      ShowMessage(MainWindowHandle,
                  Format("ERROR. Invalid Starting Image Number %s. Try Again", TimeCodeOf(in.currentImage).c_str()));
      break;
    }
    // Without a lookup the section cannot be confirmed, which counts as none.
    if (!in.lookups.sectionAt || in.lookups.sectionAt(in.currentImage, in.currentSet) != 0) {
      Beep();
      ShowMessage(MainWindowHandle, "NO VALID ROAD SECTION IN DATABASE");
      continue;
    }
    // The first free slot is taken; with all of them in use the key starts nothing and no message
    // appears.
    int s = 0;
    while (s < kDistressSlots && ActiveDistressSlots[size_t(s)].SlotType != -1) ++s;
    if (s == kDistressSlots) continue;
    ActiveDistressSlot& slot = ActiveDistressSlots[size_t(s)];
    slot.SlotType = t;
    slot.OpenKey = slot.CloseKey = slot.Placed = 0;
    if (in.view == DistressView::Skip) {
      slot.OpenImage = in.linescanImage;
      slot.OpenSkipImage = in.skipPositionImage;
      double lat = 0.0, lon = 0.0;
      // Both values go back to 0 on failure, as the lookup may have written one of them.
      if (!in.lookups.gps || in.lookups.gps(in.skipPositionImage, lat, lon) != 0) lat = lon = 0.0;
      slot.OpenLatitude = float(lat);
      slot.OpenLongitude = float(lon);
      double f = in.stitchFraction;
      double bottom = f + 0.05;
      // A band of 0.05 either side of the stitch, held inside the picture: 0.5 gives 0.45 to 0.55,
      // while 0.97 gives 0.92 to 0.99.
      FeatureBox = {0.0, std::max(0.0, f - 0.05), 0.99, bottom >= 1.0 ? 0.99 : bottom};
    } else {
      // Outside the skip view there is no separate skip position, so both take the image on show.
      slot.OpenImage = slot.OpenSkipImage = in.currentImage;
      slot.OpenLatitude = float(in.latitude);
      slot.OpenLongitude = float(in.longitude);
      FeatureBox = {0.0, 0.0, 0.99, 0.99};
    }
    DistressInputFields.slotCaptions[size_t(s)] = DistressTypeNames[size_t(t)];
    if (DistressTypeRules.EndAtOnce[size_t(t)] == 1) {
      // Start and end in one press: the closing key makes it a key end, and recording frees the
      // slot again before the loop moves to the next type.
      slot.CloseKey = key;
      slot.EndRequested = 0;
      CurrentDistressSlot = s;
      RecordDistressFeature(0, in);
    } else {
      slot.OpenKey = key;
      slot.StartedByButton = 0;
      // Markers are stacked by slot so that open features do not cover each other: slot 3 sits at
      // 0.15.
      slot.MarkerTop = slot.MarkerBottom = float(s * 0.05);
      slot.MarkerLeft = 0.02f;
      slot.MarkerRight = 0.04f;
    }
  }
  return 0;
}

// Copies the program's current state into one value that the recorder reads throughout. This
// matters for the position: the lookups below overwrite SetLookupResults, while the latitude and
// longitude copied here stay those of the image on show.
DistressRecorderInputs CurrentRecorderInputs() {
  DistressRecorderInputs in;
  // Stays 0 without the panel or its field, which selects the plain line-scan view when camera 7
  // is shown.
  int32_t skip = 0;
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelSkipField))
    skip = ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 18));
  // Camera 7 (entry 6) is the line scan.
  if (CameraShown[6] == 1) in.view = skip != 0 ? DistressView::Skip : DistressView::Linescan;
  in.currentImage = CurrentImage;
  in.currentSet = CurrentSet;
  in.latitude = SetLookupResults.Latitude;
  in.longitude = SetLookupResults.Longitude;
  in.areaWidth = DistressCalibrationSize.width;
  in.areaHeight = DistressCalibrationSize.height;
  int32_t shown = CurrentLogIndexes[kLogCamera7];
  in.linescanImage = LogImageAt(kLogCamera7, shown);
  // The following entry of the log marks where the frame on show ends; the recorder places
  // line-scan heights between the two images.
  in.nextFrameImage = LogImageAt(kLogCamera7, shown + 1);
  in.skipPositionImage = SkipPositionImage;
  in.stitchFraction = LinescanStitchFraction[0];
  in.metric = MetricUnits;
  in.linescanWindowExists = ImageWindowOpenFlags.lineScan;
  in.traceCount = DistressTracePoints.count;
  in.traceFeet = DistressTraceLength;
  in.saveTrace = [](int32_t record) { SaveDistressTrace(record); };
  const LinescanBoxGeometry& g = LinescanGeometry;
  in.pick.frameImage = g.endPicture;
  in.pick.pickImage = g.endImage;
  in.pick.beginY = g.startYCopy;
  in.pick.endY = g.endYCopy;
  in.pick.latitude = g.endLatitude;
  in.pick.longitude = g.endLongitude;
  in.pick.downward = g.downward;
  in.lookups.distance = [](int32_t a, int32_t b, int32_t& inches) {
    // The call returns a status and leaves the distance in the shared results, so inches is
    // meaningful only when the status is 0.
    int r = DistanceBetweenImages(a, b);
    inches = SetLookupResults.DistanceResult;
    return r;
  };
  in.lookups.imageAtOffset = [](int32_t image, int32_t offset, int32_t& found) {
    int r = FindImageAtOffset(image, offset);
    found = SetLookupResults.OffsetImageResult;
    return r == 3 ? 0 : r;  // 3: found, with a break inside the stretch
  };
  in.lookups.gps = [](int32_t image, double& lat, double& lon) {
    // Only a status of 1 counts as failure; otherwise the position is read from the shared results
    // at once, before another lookup can replace it.
    if (InterpolateGpsAtImage(image, SetLookupResults.GpsIndex) == 1) return 1;
    lat = SetLookupResults.Latitude;
    lon = SetLookupResults.Longitude;
    return 0;
  };
  in.lookups.sectionAt = [](int32_t image, int32_t set) { return FindRecordBySetImage(image, set); };
  return in;
}

}  // namespace kv
