// What the survey's data tells the windows above it.
//
// The data layer (roaddb/, setdata/, sensors/) never calls a window by
// name: an image display calls the windows through DisplayWindows, and a
// new position, record or database is told to every window that listens.
// The program (app/) puts the windows' own functions in at start-up
// (InstallViewNotices, from InstallProgramHooks), in the order the windows
// are to hear them; a call not filled in does nothing and answers 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// The windows an image display paints and positions, one of each.
struct DisplayWindowCalls {
  int (*closeLocationWizards)() = nullptr;
  int (*renderCameraImages)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
  int (*renderLinescanImage)(int32_t logIndex, int thumb) = nullptr;
  int (*switchOffCorrectionSaving)() = nullptr;
  int (*showSurfaceImage3D)() = nullptr;
  int (*findClose360Image)(int32_t image, int neighbour) = nullptr;
  int (*map360PointsOfRecord)() = nullptr;
  int (*showPositionOnMap)(double longitude, double latitude, int pan) = nullptr;
  int (*renderLinescanOppositeImage)(int32_t logIndex, double syncFraction, int captionKind) = nullptr;
  int (*markOppositeWindowNA)() = nullptr;
  // The opposite-direction window's milepoint and sync point finds.
  int (*findOppositeDistance)(int32_t oppositeRecord, double milepoint) = nullptr;
  int (*findSyncPoint)(int32_t image, int32_t record) = nullptr;
  // After a record was found for an image: the opposite-direction window
  // loads the opposite record's set; and the opposite set's image range as
  // its log is loaded.
  int (*selectOppositeSet)(int32_t image) = nullptr;
  int (*findOppositeSetImageRange)(int32_t set) = nullptr;
  // The position status, first: a point located on another picture than
  // the one on show no longer holds.
  void (*forgetClickedPointAway)(int32_t imageOnShow) = nullptr;
};
extern DisplayWindowCalls DisplayWindows;

// What every listening window is told.
enum class DataNotice {
  // The position status of the image on show is known (after every
  // display and step): the windows follow the image. The value is the
  // record that holds it, -1 none.
  PositionShown,
  // Then the record boundaries around the image are marked
  // (RecordBoundaryMarks); the same value.
  RecordBoundariesMarked,
  // The current record was replaced in the table (a split or its undo): the
  // value is the record.
  CurrentRecordChanged,
  // The road-section file was loaded: the value is the number of records.
  DatabaseLoaded,
  // The raw processing or the sensor update is about to write the sensor
  // data again while the sensor data graph is open: it closes. The value
  // is 0.
  SensorDataRewrite,
  // The raw processing starts over the database's sets: the No-IRI table
  // reads every set's sections, which the IRI index files leave out. The
  // value is 0.
  RawProcessingStart,
  kCount
};

// A window's listener: its name (for the order, and to be put in afresh)
// and what it does with the value.
struct NoticeListener {
  std::string window;
  std::function<void(int32_t)> heard;
};

// Adds a listener at the end of the notice's list; one already listening
// under that name is replaced in its place.
void ListenTo(DataNotice notice, const std::string& window, std::function<void(int32_t)> heard);
// Tells every listener of the notice, in the order of the list.
void Tell(DataNotice notice, int32_t value);
// The listeners of a notice, in the order they are told.
const std::vector<NoticeListener>& ListenersOf(DataNotice notice);
// Empties every list (a program that installs its windows afresh).
void ForgetListeners();

}  // namespace kv
