// Set data and image logs: what the rest of the program calls.
//
// The per-set cross-reference tables of the current set (image-distance,
// vehicle speed, event keys, GPS, heading, GPS quality, gyro, detours and
// the status samples of the sensor index files), their files and rebuilds,
// the lookups that leave their results in SetLookupResults (with the set and
// image current, roaddb/set_tables.h), and the small
// geodesy library (setdata/geodesy.h).
//
// What the folder holds, in detail:
// set data: the per-set image-distance, speed, event-key, GPS, heading, GPS
// quality, gyro, detour and status-sample tables, their files and rebuilds
// from raw files, the lookups (`SetLookupResults`) and geodesy; the heading
// peaks of the gyro curve files (`heading_peaks.h`); the camera
// image logs with their sorted caches and finders (`image_logs.cpp`), the
// image display driver `DisplayImagesAtImage` (`display_driver.cpp`; its calls
// into other subsystems go through `DisplayDriverCalls`, which tests replace
// with recorders); the position status panel's texts, trip counters and record
// boundary marks `UpdatePositionStatus` (`position_status.cpp`)
#pragma once

#include "platform/dialog.h"
#include "roaddb/set_tables.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// ID_VTR_SYNC_OFFSET of command 40116 (greyed): no deck, nothing asked; 0.
int ShowVtrSyncOffsetDialog();

// Fills the position status panel for the image on show.
int UpdatePositionStatus(Dialog* panel);
// Restarts trip counter 1, 2 or 3 of the position panel at the current distance.
int ResetTripCounter(int counter);

// One entry of the current set's image-distance data: an image number and
// its distance in inches from the start of the set; an entry of image -1
// and distance -1 marks a break (a survey gap) that no lookup interpolates
// across.
struct ImageDistanceEntry {
  int32_t image = 0;
  int32_t distance = 0;
  friend bool operator==(const ImageDistanceEntry&, const ImageDistanceEntry&) = default;
};
inline constexpr int32_t ImageDistanceCapacity = 90000;
extern std::vector<ImageDistanceEntry> ImageDistanceTable;  // ImageDistanceCapacity entries
extern int32_t ImageDistanceCount;
inline bool IsBreakEntry(const ImageDistanceEntry& e) { return e.image == -1 && e.distance == -1; }

// The folder of a set: SetPath, the set number and "/".
std::string SetFolder(int32_t set);
// A file of the set folder: SetFolder(set) + base + "." + the set in three
// digits ("imagedis" gives ".../12/imagedis.012"). Readers find it whatever
// the case of its name.
std::string SetFilePath(int32_t set, std::string_view base);
// A raw file of the set: "<prefix><number, four digits>.<set, three digits>".
std::string RawFilePath(int32_t set, std::string_view prefix, int32_t number);
// Shows a loader problem: in a batch run (BatchState not 0) it is appended
// to the batch log, otherwise shown in a message box of the main window.
int ReportSetDataProblem(std::string_view text);

// --- Steady runs.

// A steady run: a run of work that writes none of the raw or sensor files
// it reads (an update of the database, the rut processing of a raw file,
// the certification's base files; sensors/steady_files.h holds its scope).
// In it what the program keeps of those files (the last raw image that a
// set's image-distance table is checked against, the raw files' image
// index, the open rut_ino file) is looked at on disk once, at its first use
// in the run, instead of at every use; a file put in a kept one's place
// meanwhile is seen after the run. Each begin starts a new run; after the
// end every use looks again.
void BeginSteadySensorFiles();
void EndSteadySensorFiles();
// The run under way, 0 when none.
uint64_t SteadySensorFilesRun();

// --- Image-distance table.

// Loads or rebuilds the set's table: 0 usable (and for set 0, which empties
// it); 1 when nothing could be read or rebuilt, or when the set has no
// distance calibration (then the table is empty and the problem reported).
int LoadImageDistanceData(int32_t set);
// Distance of an image: 0 found (ImageDistance, ImageIndex), 1 not found.
int FindImageDistance(int32_t image, int32_t hint);
// Distance from image a to image b of the current set: 0 found (distance in
// SetLookupResults.DistanceResult), 1 b before a or an image not found,
// 2 a break lies between them (DistanceResult up to the last entry before
// it, LastImageBeforeBreak).
int DistanceBetweenImages(int32_t a, int32_t b);
// 1 when a break lies at a position from..to (BreakIndex = the one before it).
int FindBreakInRange(int32_t from, int32_t to);
// Image at a distance in inches: 0 found (DistanceImage, DistanceIndex),
// 1 below the first entry, 2 beyond the last (the last entry's image).
int FindImageAtDistance(int32_t distance, int32_t hint);
// The image lying offset inches from image (SetLookupResults.OffsetImageResult):
// 0 found, 1 not found, 2 beyond the last entry (its image), 3 a break
// inside the stretch (the image at the target distance).
int FindImageAtOffset(int32_t image, int32_t offset);
// Milepoint1/2 of a record at miles from its start; always 0.
int ComputeMilepointAtDistance(double miles, int32_t record, int32_t allowNegative);
// The image at a milepoint (miles) of a record: 0 found (MilepointImage), 1 not.
int FindImageAtMilepoint(int32_t record, double milepoint);

// --- Vehicle speed and event keys.

struct VehicleSpeedEntry {
  int32_t image = 0;
  int32_t speed = 0;
};
inline constexpr int32_t VehicleSpeedCapacity = 90000;
extern std::vector<VehicleSpeedEntry> VehicleSpeedTable;
extern int32_t VehicleSpeedCount;

struct FunctionKeyEvent {
  int32_t start = 0;  // image at which the key went on
  int32_t end = 0;    // image at which it went off
  int32_t key = 0;    // 1..12 (F1..F12); 2..9 when rebuilt from raw records
};
inline constexpr int32_t FunctionKeyCapacity = 650;
inline constexpr int32_t kFunctionKeyLast = 12;  // the van's keys are F1 (1) to F12 (12)
extern std::vector<FunctionKeyEvent> FunctionKeyTable;
extern int32_t FunctionKeyCount;
extern std::array<int32_t, 12> ActiveKeyList;

int LoadVehicleSpeed(int32_t set);
// The event keys of the set's funkeyxp file, rebuilt from the raw key bits
// when it is missing or a rebuild is asked for. A line it cannot read is
// passed over and the file noted as read in part (shell/partial_read.h).
int LoadFunctionKeys(int32_t set);
int TrackFunctionKeyBits(int32_t slot, int32_t key, int32_t image, int32_t keyWord, int32_t mask);
int FindSpeedAtImage(int32_t image, int32_t hint);
int SummariseSpeedInRange(int32_t fromImage, int32_t hint, int32_t toImage);
int ListFunctionKeysAtImage(int32_t image);
// Exports the events of the marked records into FileDialogPath (roaddb):
// the question, the file and its lines; 0 written, 1 cancelled or the file
// could not be written. SaveFunctionKeyCsv is the export's entry point.
int SaveFunctionKeyCsv();
int ExportFunctionKeyCsv();

// --- GPS, heading and GPS quality.

struct GpsEntry {
  int32_t image = 0;
  double latitude = 0.0;   // degrees
  double longitude = 0.0;  // degrees
  float altitude = 0.0f;
  std::string utcTime;     // at most 11 characters
};
inline constexpr int32_t GpsCapacity = 60000;
extern std::vector<GpsEntry> GpsTable;
extern int32_t GpsCount;

struct HeadingEntry {
  int32_t image = 0;
  float heading = 0.0f;  // degrees clockwise from north
};
inline constexpr int32_t HeadingCapacity = 35000;
extern std::vector<HeadingEntry> HeadingTable;
extern int32_t HeadingCount;

struct GpsDopEntry {
  int32_t image = 0;
  std::array<float, 3> values{};
};
inline constexpr int32_t GpsDopCapacity = 60000;
extern std::vector<GpsDopEntry> GpsDopTable;
extern int32_t GpsDopCount;

int LoadGpsData(int32_t set);
int LoadGpsDop(int32_t set);
int InterpolateGpsAtImage(int32_t image, int32_t hint);
int FindHeadingAtImage(int32_t image, int32_t hint);
int FindNearestGpsPoint(double latitude, double longitude, int32_t firstImage, int32_t lastImage);

// --- Gyro.

struct GyroEntry {
  int32_t image = 0;
  float heading1 = 0.0f;  // first copy (gyro2 only)
  float heading = 0.0f;   // second copy, the one the lookups use
  float pitch = 0.0f;
  float roll = 0.0f;
  float grade = 0.0f;     // percent
};
inline constexpr int32_t GyroCapacity = 200000;
extern std::vector<GyroEntry> GyroTable;
extern int32_t GyroCount;
// One value per gyro entry, filled by the curve writers.
extern std::vector<float> GyroDifferenceCurve;
extern std::vector<float> GyroSmoothCurve;
extern std::vector<float> GyroCurve;

int LoadGyroData(int32_t set);
int InterpolateGyroAtImage(int32_t image, int32_t hint);
int WriteGyro500HFile(int32_t set);
int WriteGyro1500HFile(int32_t set);
int WriteGyro500VFile(int32_t set);
// The heading curve writers fill GyroCurve with the heading peaks of
// GyroSmoothCurve through ExtractHeadingPeaks (setdata/heading_peaks.h).

// --- Detours and the raw profile file index.

inline constexpr int32_t DetourCapacity = 19;
struct DetourRange {
  int32_t start = 0;
  int32_t end = 0;  // both included
};
extern std::array<DetourRange, DetourCapacity> DetourTable;
extern int32_t DetourCount;

int LoadDetours(int32_t set);
int IsImageInDetour(int32_t image);
int CheckPrftImageContinuity(FILE* report, int32_t set, const std::string& folder);
int CheckPrftZeroImages(FILE* report, int32_t set, const std::string& folder);
int WritePrftIndexFile(int32_t set);
// Steps 3 to 5 of WritePrftIndexFile for a set whose tables are loaded.
int WritePrftIndexFileOfLoadedSet(int32_t set);

// --- Status samples and record positions.

inline constexpr int32_t StatusSampleCapacity = 170000;
struct StatusSampleTable {
  std::vector<int32_t> image;
  std::vector<float> value;
  int32_t count = 0;
};
struct StatusTextureTable {
  std::vector<int32_t> image;
  std::vector<float> left, right, centre;
  int32_t count = 0;
};
extern StatusSampleTable StatusIriLwp, StatusIriRwp, StatusFaultLwp, StatusFaulting;
extern StatusTextureTable StatusTexture;

double StatusIriLwpAtImage(int32_t image);
double StatusIriRwpAtImage(int32_t image);
double MeanStatusFaulting(int32_t firstImage, int32_t lastImage);
int StoreRecordGpsPosition(int32_t record, int32_t startImage, int32_t endImage);

}  // namespace kv

namespace kv {

// The per-set loaders that set selection calls. LoadImageDistanceData
// returns 0 when the set's image-distance data is usable; the others report
// their own problems and never stop the selection.
int LoadImageLogs(int32_t set, int mode);
int LoadStatusIriLwp(int32_t set);
int LoadStatusIriRwp(int32_t set);
int LoadStatusFaultLwp(int32_t set);
int LoadStatusFaultRwp(int32_t set);
int LoadStatusTexture(int32_t set);
// Start and end latitude, longitude and mean altitude of records first..last
// from the GPS of their sets.
int FillRecordGpsPositions(int32_t first, int32_t last);

}  // namespace kv

// --- Camera image logs. One table per camera log, in the order cameras 1 to
// 8, the opposite-direction line scan, camera C; each sorted by image number
// (ascending, the opposite-direction one descending) and describing the
// current set (the opposite-direction one the opposite set).
namespace kv {

enum ImageLog : int {
  kLogCamera1 = 0, kLogCamera2, kLogCamera3, kLogCamera4, kLogCamera5, kLogCamera6, kLogCamera7, kLogCamera8,
  kLogOpposite, kLogCameraC,
};
inline constexpr int kImageLogCount = 10;
inline constexpr int32_t ImageLogCapacity = 150000;

// One picture of a log: its image number and the four values the log
// carries (no code interprets them). Entries from a sorted cache carry the
// image number only.
struct ImageLogEntry {
  int32_t image = 0;
  int32_t valueA = 0, valueB = 0;
  int32_t valueC = 0, valueD = 0;  // 0 when not positive in the log
  friend bool operator==(const ImageLogEntry&, const ImageLogEntry&) = default;
};
struct ImageLogTable {
  std::vector<ImageLogEntry> entries;  // count entries, at most ImageLogCapacity
  int32_t count = 0;
};
extern std::array<ImageLogTable, kImageLogCount> ImageLogTables;
// The entry on show per log; -1 after a failed find. Indexes that come from
// outside a log (a record's camera-4 offset, the wheel) go through
// ClampLogIndex before they are used.
extern std::array<int32_t, kImageLogCount> CurrentLogIndexes;
// Where the last find of each log ended; the next find starts there.
extern std::array<int32_t, kImageLogCount> LogFindHints;
// The picture and log folder per log (entry kLogOpposite is the opposite
// set's line-scan folder), ending in "/".
extern std::array<std::string, kImageLogCount> CameraImageFolder;
// The full log path per log; empty when the camera has no log.
extern std::array<std::string, kImageLogCount> ImageLogPaths;
// 1 when the line-scan pictures of the current set [0] / the opposite set [1]
// are mirrored (the set's "flip_linescan.NNN" marker exists).
extern std::array<int32_t, 2> LinescanFlipped;
// The set whose paths were built last (-1 at first); 0 forces a rebuild.
extern int32_t ImageLogPathSet;

// Builds the folders and log paths of a set: 0 when the set's paths are
// already built, else 2.
int GetImageLogPaths(int32_t set);
int GetOppositeLogPaths(int32_t set);
// The log paths of cameras 1, 2, 5, 6 and 7 of a set whose folder lies in
// the one folder given (ending in "/"), for a set shown from another disk;
// the other cameras get none. Always 0.
int SetImageLogPathsIn(int32_t set, const std::string& folder);
// Loads the logs of cameras 1, 2, 5, 6 and 7, and camera 8's when the set
// has one (pathsReady 1: the caller filled ImageLogPaths and
// CameraImageFolder). Always 0.
int LoadImageLogs(int32_t set, int pathsReady);
int LoadOppositeDirectionLog(int32_t set);
// The 360-degree camera's log (camera 8), for the 360-degree view: 0 loaded
// (or already, with the set), 1 none.
int Load360CameraLog(int32_t set);
// The entry of a log that shows image (neighbour -1: the entry below an
// image the log lacks, else the one above), within 300 frames; -1 none.
int FindImageInLog(int log, int32_t image, int neighbour);
int FindImageInRoadwayLog(int32_t image, int neighbour);
int FindImageInRightShoulderLog(int32_t image, int neighbour);
int FindImageInSurfaceLog3(int32_t image, int neighbour);
int FindImageInSurfaceLog4(int32_t image, int neighbour);
int FindImageInLeftShoulderLog(int32_t image, int neighbour);
int FindImageInRearLog(int32_t image, int neighbour);
int FindImageInLinescanLog(int32_t image, int neighbour);
int FindImageIn360Log(int32_t image, int neighbour);
int FindImageInOppositeLog(int32_t image, int neighbour);
int CompareLogImageAscending(const ImageLogEntry& a, const ImageLogEntry& b);
int CompareLogImageDescending(const ImageLogEntry& a, const ImageLogEntry& b);
void SortImageLogTable(int log);
// The sorted cache beside a log ("log_roadb.012"); empty when the path is
// too short or lacks the log's base name.
std::string SortedCachePath(int log, const std::string& logPath);
// The picture file of an image of the log's camera in the set:
// folder, set, "/", image / 1800, "/", set (three digits), HHMMSSFF, camera
// character, ".jpg" (".3dc" for camera C).
std::string ImageFilePath(int log, int32_t set, int32_t image);
// An index made safe for the log: within 0 .. count - 1 (0 for an empty log).
int32_t ClampLogIndex(int log, int32_t index);
// The image number at a (clamped) index; 0 for an empty log.
int32_t LogImageAt(int log, int32_t index);
// Writes to the panel message line unless a display holds its first error.
void ShowLogMessage(const std::string& text);
extern int32_t LogMessagesHeld;
// Hooks kept for hardware this build does not drive; they do nothing.
int SendVideoControlCommand(int command);
int DigitizerHookA();
int DigitizerHookB();

}  // namespace kv

// --- The image display driver.
namespace kv {

extern int32_t DisplayedImage;   // CurrentImage when the last display had painted
extern int32_t Camera4FrameOffset;
// f and g of the stitched line-scan view: the shares of the current and of
// the next line-scan picture; always 0 < f <= 1 and g = 1 - f.
extern std::array<double, 2> LinescanStitchFraction;
// The section message of the position panel (0 none) and the record it
// announced (-2 none).
extern int32_t SectionMessageState;
extern int32_t AnnouncedRecord;

// Shows image of set everywhere at once: 1 when the set is 0 or less or
// cannot be made current, else 0. mode 0 ordinary; not 0 the line scan takes
// the caller's neighbour too; 3 or more paints the image windows only.
int DisplayImagesAtImage(int32_t image, int neighbour, int32_t set, int mode);
int NoOpDisplayImages(int32_t image, int32_t set, int mode);

// What the driver calls in other subsystems, in one table so that a test
// can stand recorders in their place.
struct DisplayDriverCallTable {
  int (*closeLocationWizards)();
  int (*selectSet)(int32_t set, int32_t noRefresh);
  int (*renderCameraImages)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
  int (*renderLinescanImage)(int32_t logIndex, int thumb);
  int (*switchOffCorrectionSaving)();
  int (*showSurfaceImage3D)();
  int (*findClose360Image)(int32_t image, int neighbour);
  int (*findRecordBySetImage)(int32_t image, int32_t set);
  int (*map360PointsOfRecord)();
  int (*showRecordInList)(int32_t record);
  int (*updatePositionStatus)();
  int (*showPositionOnMap)(double longitude, double latitude, int pan);
  int (*writeLrsAnswerFile)();
  int (*notifyLocationCaller)();
  int (*renderLinescanOppositeImage)(int32_t logIndex, double syncFraction, int captionKind);
  int (*markOppositeWindowNA)();
};
extern DisplayDriverCallTable DisplayDriverCalls;
// The calls of the program itself.
DisplayDriverCallTable DefaultDisplayDriverCalls();

}  // namespace kv

// --- The position status panel: what UpdatePositionStatus leaves for the
// rest of the program.
namespace kv {

// Inches from the start image of the record that holds the image on show to
// that image (0 when the distance cannot be found).
extern int32_t RecordDistanceOfImage;
// The milepoint of the image on show, on the pair ReferencePostMode chooses.
extern double CurrentMilepoint;
// Three trip distances in inches: per counter a base, a subtrahend and a
// total; the last record seen (-1 none) and the last distance into a record
// are shared by the three.
struct TripCounterValues {
  std::array<int32_t, 3> base{};
  std::array<int32_t, 3> subtrahend{};
  std::array<int32_t, 3> total{};
  int32_t lastRecord = -1;
  int32_t lastDistance = 0;
};
extern TripCounterValues TripCounters;
// Copies of the panel's position texts for the image exports.
struct StatusTextValues {
  std::string milepoint, station, latitude, longitude, heading, gradeCrossSlope;
  std::string distance;  // as the panel's distance field shows it
};
extern StatusTextValues StatusTexts;
// The text of the pending section message (SectionMessageState 1).
extern std::string SectionMessageText;

// Where the next (forward) or previous (back) step goes: mark 0 steps
// normally, 1 shows image of set (another record's), 2 only redraws.
struct BoundaryMark {
  int32_t mark = 0;
  int32_t image = 0;
  int32_t set = 0;
};
struct RecordBoundaryMarkValues {
  BoundaryMark forward;
  BoundaryMark back;
};
extern RecordBoundaryMarkValues RecordBoundaryMarks;
// The same marks for a step of the line-scan window's own keys, which
// follows the line scan's pictures (RecordBoundaryMarks: the other steps).
extern RecordBoundaryMarkValues LinescanStepMarks;

}  // namespace kv
