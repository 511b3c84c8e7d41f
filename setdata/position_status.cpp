// The position status panel: the texts that describe the image on show, the
// trip counters, the location told to listening programs, the follow-ups of
// the windows that follow the image (told through shell/notices.h), and the
// record boundary marks that tell the control panel whether its next or
// previous step leaves the current road-section record.
#include "setdata/services.h"
#include "roaddb/database_sets.h"

#include "platform/text.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/split.h"
#include "roaddb/timecode.h"
#include "setdata/settings.h"
#include "shell/agency.h"
#include "shell/hooks.h"
#include "shell/notices.h"
#include "shell/settings.h"
#include "shell/view_state.h"

#include <algorithm>

namespace kv {

int32_t RecordDistanceOfImage = 0;
double CurrentMilepoint = 0.0;
TripCounterValues TripCounters;
StatusTextValues StatusTexts;
std::string SectionMessageText;
RecordBoundaryMarkValues RecordBoundaryMarks;
RecordBoundaryMarkValues LinescanStepMarks;

namespace {

constexpr double kKmPerMile = 1.60935;
constexpr double kMetresPerFoot = 0.304801;

// The chosen fields whose live values come from the sensor index files.
struct LiveField {
  int field;
  const char* caption;
};
constexpr LiveField kLiveFields[] = {{68, "IRI L e"}, {69, "IRI R e"}, {70, "IRI A e"}, {72, "IRI L m"},
                                     {73, "IRI R m"}, {74, "IRI A m"}, {99, "FAU A e"}};

class PanelText {
 public:
  explicit PanelText(Dialog* panel) : panel_(panel) {}
  void Set(int id, const std::string& text) const {
    if (panel_ && panel_->HasControl(id)) panel_->SetText(id, text);
  }
  void Blank(std::initializer_list<int> ids, int width) const {
    const std::string blanks(size_t(width), ' ');
    for (int id : ids) Set(id, blanks);
  }

 private:
  Dialog* panel_;
};

bool Metric() { return MetricUnits == 1; }

std::string DistanceText(double inches) {
  const double feet = inches / 12.0;
  return Metric() ? Format("%.1lf mt ", feet * kMetresPerFoot) : Format("%.1lf ft ", feet);
}

void ShowTripCounters(const PanelText& out) {
  for (int k = 0; k < 3; ++k) {
    const double inches = TripCounters.total[size_t(k)];
    const int id = 2608 + 4 * k;
    const double feet = inches / 12.0, miles = inches / 63360.0;
    out.Set(id, Metric() ? Format("%.1lf", feet * kMetresPerFoot) : Format("%.0lf", feet));
    out.Set(id + 1, Metric() ? "mt" : "ft");
    out.Set(id + 2, Format("%.3lf", Metric() ? miles * kKmPerMile : miles));
    out.Set(id + 3, Metric() ? "km" : "mi");
  }
}

// The trip counters at d inches into record r.
void CountTrip(int32_t r, int32_t d) {
  TripCounterValues& t = TripCounters;
  if (r != t.lastRecord) {
    if (t.lastRecord != -1) t.base = t.total;
    if (t.lastRecord < r) {
      t.subtrahend = {0, 0, 0};
    } else {
      for (int k = 0; k < 3; ++k) {
        t.base[size_t(k)] -= t.lastDistance;
        t.subtrahend[size_t(k)] = RoadSectionTable[size_t(r)].Len;
      }
    }
    t.lastRecord = r;
  }
  for (int k = 0; k < 3; ++k)
    t.total[size_t(k)] = int32_t(int64_t(t.base[size_t(k)]) + d - t.subtrahend[size_t(k)]);
  t.lastDistance = d;
}

// Steps 7: GPS position, heading, grade and cross slope.
void ShowPosition(const PanelText& out) {
  if (InterpolateGpsAtImage(CurrentImage, SetLookupResults.GpsIndex) == 0) {
    out.Set(1301, Format("Lat %+12.7lf        Lon%+12.7lf", SetLookupResults.Latitude, SetLookupResults.Longitude));
    StatusTexts.latitude = Format("%+.7lf", SetLookupResults.Latitude);
    StatusTexts.longitude = Format("%+.7lf", SetLookupResults.Longitude);
  } else {
    out.Blank({1301}, 41);
    StatusTexts.latitude.clear();
    StatusTexts.longitude.clear();
  }
  const bool heading = FindHeadingAtImage(CurrentImage, SetLookupResults.HeadingIndex) == 0;
  const double h = SetLookupResults.Heading;
  if (heading) {
    out.Set(1904, Format("Heading%6.1f%c  ", h, 176));
    StatusTexts.heading = Format("%6.1f%c", h, 176);
  }
  if (InterpolateGyroAtImage(CurrentImage, SetLookupResults.GyroIndex) == 0) {
    const double shown = heading ? h : double(SetLookupResults.GyroHeading);
    const double grade = SetLookupResults.GyroGrade, roll = SetLookupResults.GyroRoll;
    out.Set(1904, Format("Heading%6.1f%c  Grade%+4.1f%%  CS%+4.1f%c", shown, 176, grade, roll, 176));
    StatusTexts.gradeCrossSlope = Format("%+4.1f%%  %+4.1f%c", grade, roll, 176);
  } else if (!heading) {
    out.Blank({1904}, 41);
  }
}

// The live value of a chosen field at the image, or false for a field that
// has none.
bool LiveValue(int field, std::string& text) {
  const double left = StatusIriLwpAtImage(CurrentImage), right = StatusIriRwpAtImage(CurrentImage);
  switch (field) {
    case 68: text = Format("%.1lf", left); return true;
    case 69: text = Format("%.1lf", right); return true;
    case 70: text = Format("%.1lf", (left + right) / 2.0); return true;
    case 72: text = Format("%.2lf", left / 63.36); return true;
    case 73: text = Format("%.2lf", right / 63.36); return true;
    case 74: text = Format("%.2lf", (left + right) / 2.0 / 63.36); return true;
    case 99: {
      // Over the ground one down-view picture covers.
      int32_t last = CurrentImage;
      if (FindImageAtOffset(CurrentImage, int32_t(DistressCalibrationSize.height * 12.0)) == 0)
        last = SetLookupResults.OffsetImageResult;
      text = Format("%.2lf", MeanStatusFaulting(CurrentImage, last));
      return true;
    }
    default: return false;
  }
}

void ShowChosenFields(const PanelText& out, int32_t r) {
  const int count = std::clamp(StatusPanelFieldCount, 0, 10);
  const bool live = ShowSensorPerImage[0] == 1 && r >= 0;
  for (int row = 0; row < 10; ++row) {
    const int label = 1041 + 2 * row, value = 1042 + 2 * row;
    if (row >= count) {
      out.Set(label, "    ");
      out.Set(value, "    ");
      continue;
    }
    const int field = StatusPanelFields[size_t(row)];
    std::string caption = field >= 0 && field < kFieldCount ? FieldCaptions[size_t(field)] : std::string();
    std::string text;
    if (live && LiveValue(field, text)) {
      for (const LiveField& f : kLiveFields)
        if (f.field == field) caption = f.caption;
    } else if (r >= 0) {
      FormatRecordField(field, r);
      text = FieldText;
    } else {
      text = std::string(12, ' ');
    }
    out.Set(label, Format("%s:", caption.c_str()));
    out.Set(value, text);
  }
}

bool Outside(const RoadSectionRecord& rec, int32_t image, bool endIncluded) {
  if (rec.Set != CurrentSet || image < rec.StartImage) return true;
  return endIncluded ? image > rec.EndImage : image >= rec.EndImage;
}

// The record of the current set that holds an image, -1 none; the lookup
// of the display without its side effects.
int32_t RecordHoldingImage(int32_t image) {
  for (int32_t r = 0; r < RoadSectionCount; ++r)
    if (RecordHoldsImage(r, image, CurrentSet)) return r;
  return -1;
}

// Step 14: where the next and the previous step go.
void MarkBoundariesFor(int32_t r, bool linescanLeads, RecordBoundaryMarkValues& marks) {
  int32_t s = 0;
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelSkipField)) {
    s = int32_t(int64_t(ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 19))) * 12);
    if (s < 2) {
      s = 0;
      DigitizePanelHandle->SetText(kPanelSkipField, "0");
    }
  }
  marks = RecordBoundaryMarkValues{};
  // The lead camera: the line scan when it leads the stepping (the other
  // cameras follow its pictures), else the pavement cameras, then the
  // roadway cameras, whose every picture the operator steps through.
  int lead = linescanLeads ? kLogCamera7 : -1;
  for (int camera : {3, 4, 1, 2, 5, 6, 7}) {
    if (lead >= 0) break;
    if (CameraShown[size_t(camera - 1)] == 1 && ImageLogTables[size_t(camera - 1)].count > 0) lead = camera - 1;
  }
  if (lead < 0) return;
  // The lead picture on show and its neighbours in the log; at either end
  // of the log the neighbour is the picture on show itself, so that no entry
  // beyond the log is read.
  const ImageLogTable& t = ImageLogTables[size_t(lead)];
  const int32_t i = ClampLogIndex(lead, CurrentLogIndexes[size_t(lead)]);
  const int32_t here = t.entries[size_t(i)].image;
  int32_t next = i + 1 < t.count ? t.entries[size_t(i) + 1].image : here;
  int32_t prev = i >= 1 ? t.entries[size_t(i) - 1].image : here;
  // The cameras do not keep the same pace: the line scan's pictures lie
  // frames apart and run ahead of the roadway cameras. Unless they follow
  // the line scan, the next step goes to the nearest next picture of any
  // shown camera, so that the jump into the next record skips none of them
  // (and back the same).
  for (int camera : {3, 4, 7, 1, 2, 5, 6}) {
    if (linescanLeads) break;
    const int log = camera - 1;
    const ImageLogTable& c = ImageLogTables[size_t(log)];
    if (log == lead || CameraShown[size_t(log)] != 1 || c.count <= 0) continue;
    const int32_t j = ClampLogIndex(log, CurrentLogIndexes[size_t(log)]);
    if (j + 1 < c.count) next = std::min(next, c.entries[size_t(j) + 1].image);
    if (j >= 1) prev = std::max(prev, c.entries[size_t(j) - 1].image);
  }
  if (s > 0) {
    const bool roadway = lead == kLogCamera1 || lead == kLogCamera2 || lead == kLogCamera5;
    const int32_t step = roadway ? s - int32_t(SetDataOptions.roadwayImagesOffsetFeet * 12.0) : s;
    if (FindImageAtOffset(CurrentImage, step) == 0) next = SetLookupResults.OffsetImageResult;
    if (FindImageAtOffset(CurrentImage, -step) == 0) prev = SetLookupResults.OffsetImageResult;
  }
  marks.forward.image = next;
  marks.back.image = prev;
  // The record left or entered is the one that holds the lead's picture,
  // which need not be the image drawn last (the line scan's). A line scan
  // that leads shows the image on show, or, after a jump into a record,
  // its picture at or before it, which may lie before the record.
  if (s == 0 && here != CurrentImage && !linescanLeads) r = RecordHoldingImage(here);
  if (r < 0 || r >= RoadSectionCount) {
    marks.back.mark = 2;
    return;
  }
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  // A step forward leaves the record past its end, a step back before its
  // start: a camera still short of the record (its pictures lag behind the
  // image on show) is not past it.
  if (rec.Set != CurrentSet || next >= rec.EndImage) {
    if (r + 1 < RoadSectionCount) {
      const RoadSectionRecord& following = RoadSectionTable[size_t(r) + 1];
      if (Outside(following, next, true)) {
        int32_t plus = 1;
        if (lead == kLogCamera7) plus = AgencyProfileHas("Quenmark") ? 15 : 0;
        marks.forward = {1, following.StartImage + plus, following.Set};
      }
    } else {
      marks.forward.mark = 2;
    }
  }
  if (rec.Set != CurrentSet || prev < rec.StartImage) {
    if (r > 0) {
      const RoadSectionRecord& preceding = RoadSectionTable[size_t(r) - 1];
      if (Outside(preceding, prev, true)) marks.back = {1, preceding.EndImage - 1, preceding.Set};
    } else {
      marks.back.mark = 2;
    }
  }
}

// The roadway cameras lead the steps of the panel, the play buttons and the
// image window while they are shown with pictures, also with the line scan
// on (it shows its picture that holds their place); the line-scan window's
// own keys follow its pictures, with their own marks.
void MarkRecordBoundaries(int32_t r) {
  const bool linescanLeads = LinescanLeadsStepping();
  MarkBoundariesFor(r, linescanLeads, LinescanStepMarks);
  bool roadway = false;
  for (int log : {kLogCamera1, kLogCamera2, kLogCamera5})
    if (CameraShown[size_t(log)] == 1 && ImageLogTables[size_t(log)].count > 0) roadway = true;
  MarkBoundariesFor(r, linescanLeads && !roadway, RecordBoundaryMarks);
}

// A point located on another picture no longer holds (the image window's
// point tool).
void PositionStatusForgetClickedPointAway(int32_t imageOnShow) {
  if (DisplayWindows.forgetClickedPointAway) DisplayWindows.forgetClickedPointAway(imageOnShow);
}

}  // namespace

int UpdatePositionStatus(Dialog* panel) {
  const PanelText out(panel);
  const int32_t r = FoundRecord >= 0 && FoundRecord < RoadSectionCount ? FoundRecord : -1;
  // A point located on another picture no longer holds.
  PositionStatusForgetClickedPointAway(CurrentImage);
  // 1. The header.
  out.Set(191, TimeCodeOf(CurrentImage));
  out.Set(1040, Format("%d", (r >= 0 ? r : CurrentRecord) + 1));
  out.Set(1062, Format("%d", CurrentSet));
  // An undo of the last split at an image applies only while its halves are on show.
  if (FoundRecord != LastSplitRecord && FoundRecord != LastSplitRecord + 1) LastSplitRecord = -1;
  if (FindSpeedAtImage(CurrentImage, SetLookupResults.SpeedIndex) == 0) {
    const double speed = SetLookupResults.Speed;
    out.Set(2205, Format("%.1f", Metric() ? speed * kKmPerMile : speed));
    out.Set(2206, Metric() ? "k/h" : "m/h");
  } else {
    out.Set(2205, " ");
    out.Set(2206, " ");
  }
  if (r < 0) {
    // 2. No record holds the image: the distance from the current record's start.
    std::string distance(10, ' ');
    if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) {
      const int32_t start = RoadSectionTable[size_t(CurrentRecord)].StartImage;
      if (DistanceBetweenImages(start, CurrentImage) != 1)
        distance = DistanceText(SetLookupResults.DistanceResult);
      else if (DistanceBetweenImages(CurrentImage, start) != 1)
        distance = DistanceText(-double(SetLookupResults.DistanceResult));
    }
    out.Set(1073, distance);
    StatusTexts.distance = distance;
    out.Blank({1006, 1074, 1075}, 12);
    out.Blank({1301, 1904}, 44);
  } else {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (DistanceBetweenImages(rec.StartImage, CurrentImage) == 1) {
      // 3.
      RecordDistanceOfImage = 0;
      if (rec.StartImage <= CurrentImage) {
        out.Blank({1073, 1006, 1074, 1075}, 16);
        out.Blank({1301, 1904}, 44);
        StatusTexts.distance = std::string(16, ' ');
      } else if (DistanceBetweenImages(CurrentImage, rec.StartImage) != 1) {
        ComputeMilepointAtDistance(-(SetLookupResults.DistanceResult / 12.0 / 5280.0), r, 1);
        CurrentMilepoint = ReferencePostMode == 1 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
      }
    } else {
      // 4. Trip counters.
      const int32_t d = SetLookupResults.DistanceResult;
      RecordDistanceOfImage = d;
      CountTrip(r, d);
      ShowTripCounters(out);
      // 5. Distance and station.
      StatusTexts.distance = DistanceText(d);
      out.Set(1073, StatusTexts.distance);
      const double base = std::min(rec.FRfPost, rec.TRfPost);
      double m = d / 12.0 / 5280.0;
      if (ToUpperAscii(rec.DD) == 'D') m = rec.Len / 63360.0 - m;
      if (Metric()) m *= kKmPerMile;
      const int32_t whole = int32_t(base);
      StatusTexts.station = Format("%d+%.3lf", whole, base - whole + m);
      out.Set(1075, StatusTexts.station);
      // 6. Milepoint.
      ComputeMilepointAtDistance(d / 12.0 / 5280.0, r, 0);
      CurrentMilepoint = ReferencePostMode == 1 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
      LocationRequest.district = rec.Di;
      LocationRequest.county = rec.Co;
      LocationRequest.milepoint = CurrentMilepoint;
      LocationRequest.milepointInMiles = 0;
      LocationRequest.road = std::string(TextOf(rec.Road));
      LocationRequest.direction = std::string(1, rec.DD);
      const char* unit = Metric() ? "%.3lf km " : ReferencePostMode == 1 ? "%.3lf RP " : "%.3lf mi ";
      StatusTexts.milepoint = Format(unit, CurrentMilepoint);
      out.Set(1074, StatusTexts.milepoint);
      // 7., 8.
      ShowPosition(out);
      const int century = rec.Flags[size_t(kCenturyFlag)];
      out.Set(1905, Format("Date %02d/%02d/%02d%02d   Time %02d:%02d", rec.SurveyMonth, rec.SurveyDay, century,
                           rec.SurveyYear, rec.SurveyHour, rec.SurveyMinute));
    }
    // 9. The location told to listening programs.
    OutgoingLocationRecord.district = rec.Di;
    OutgoingLocationRecord.county = rec.Co;
    OutgoingLocationRecord.road = std::string(TextOf(rec.Road));
    // The record's milepoint is in miles by its format.
    OutgoingLocationRecord.milepoint = Metric() ? CurrentMilepoint / kKmPerMile : CurrentMilepoint;
    OutgoingLocationRecord.direction = rec.DD;
  }
  // 10.-13.
  ShowChosenFields(out, r);
  // The windows that follow the image, in the order the program put them in.
  Tell(DataNotice::PositionShown, r);
  // 14.
  MarkRecordBoundaries(r);
  // 15. Open features must end inside the record they started in: the
  // distress input window listens.
  Tell(DataNotice::RecordBoundariesMarked, r);
  return 0;
}

int ResetTripCounter(int counter) {
  if (counter < 1 || counter > 3) return 0;
  TripCounters.base[size_t(counter - 1)] = 0;
  TripCounters.subtrahend[size_t(counter - 1)] = TripCounters.lastDistance;
  TripCounters.total[size_t(counter - 1)] = 0;
  return 0;
}

}  // namespace kv
