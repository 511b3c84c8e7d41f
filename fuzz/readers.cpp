// The readers of outside input, one function per fuzz target.
#include "fuzz/readers.h"

#include "app/batch.h"
#include "app/district_config.h"
#include "app/hooks.h"
#include "app/location.h"
#include "app/location_db.h"
#include "app/location_server.h"
#include "app/options.h"
#include "shell/batch_log.h"
#include "shell/config_file.h"
#include "shell/folders.h"
#include "roaddb/database_sets.h"
#include "shell/db_messages.h"
#include "shell/status_window.h"
#include "tables/function_key_creation.h"
#include "tables/function_key_window.h"
#include "tables/function_keys.h"
#include "tables/noiri_table.h"
#include "tables/samples.h"
#include "tables/samples_window.h"
#include "tables/services.h"
#include "shell/location_records.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/script.h"
#include "tablewindow/field_export.h"
#include "platform/text.h"
#include "roaddb/filters.h"
#include "roaddb/db_analysis.h"
#include "roaddb/field_export.h"
#include "roaddb/merge_fill.h"
#include "roaddb/fields.h"
#include "roaddb/pav_file.h"
#include "roaddb/post_lengths.h"
#include "reports/severity_window.h"
#include "roaddb/print_config.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "distress/config_file.h"
#include "distress/field_export.h"
#include "crack/context.h"
#include "crack/crack_lines.h"
#include "crack/crack_segments.h"
#include "crack/image.h"
#include "crack/pipeline.h"
#include "crack/sealed_cracks.h"
#include "crack/white_lines.h"
#include "crack/classes.h"
#include "crack/overlays.h"
#include "crack/services.h"
#include "graphs/sensor_graph.h"
#include "crack/settings.h"
#include "imagetools/enter_set_dialog.h"
#include "imagetools/log_rebuild.h"
#include "locationlib/locate_answer.h"
#include "signs/point_list.h"
#include "maps/map_print.h"

#include <QImage>
#include "distress/lane_marks.h"
#include "distress/print_config.h"
#include "distress/analysis.h"
#include "tables/pci_table.h"
#include "tables/pci_window.h"
#include "distress/picture_buttons.h"
#include "distress/services.h"
#include "imagetools/containers.h"
#include "imagetools/services.h"
#include "maps/map_layer.h"
#include "maps/gps_points.h"
#include "maps/map_jobs.h"
#include "maps/map_overlays.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/shape_export.h"
#include "rating/models.h"
#include "rating/preview_window.h"
#include "rating/rater.h"
#include "reports/day_report.h"
#include "reports/raw_file_config.h"
#include "reports/services.h"
#include "shell/report_dialogs.h"
#include "reports/top_data.h"
#include "reports/van_program_config.h"
#include "sensors/channels.h"
#include "graphs/camera3d.h"
#include "graphs/view360.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/transverse_profile.h"
#include "graphs/clearance_dropoff.h"
#include "graphs/clearance_report.h"
#include "graphs/macrotexture.h"
#include "graphs/cert_compare.h"
#include "graphs/cert_sections.h"
#include "graphs/texas_profile.h"
#include "sensors/index_files.h"
#include "reports/sensor_report_settings.h"
#include "sensors/erd_export.h"
#include "sensors/erd_reader.h"
#include "sensors/iri_index.h"
#include "sensors/raw_check.h"
#include "sensors/raw_driver.h"
#include "sensors/rqi.h"
#include "sensors/rut.h"
#include "sensors/texture_faulting.h"
#include "imaging/image_lib.h"
#include "locationlib/korvane_location.h"
#include "locationlib/socket_io.h"
#include "reports/curvature.h"
#include "shell/error_log.h"
#include "shell/location_protocol.h"
#include "viewer/image_measure.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "shell/build_switches.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "viewer/calibrations.h"
#include "viewer/cf5_file.h"
#include "viewer/county_table.h"
#include "distress/distress_traces.h"
#include "signs/config.h"
#include "signs/fields.h"
#include "signs/changes.h"
#include "signs/commands.h"
#include "signs/services.h"
#include "signs/field_transfer.h"
#include "signs/record_editor.h"
#include "signs/records.h"
#include "viewer/location_calibration.h"
#include "viewer/location_status.h"
#include "viewer/point_location.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/sign_height.h"

#include <shapefil.h>
#include <QApplication>
#include <QPainter>

#include <sys/socket.h>
#include <sys/stat.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <initializer_list>
#include <thread>

namespace kvfuzz {

using namespace kv;

namespace {

constexpr int32_t kSet = 7;

// The van options of the bundled sample van: the 56-byte Dunmark record
// with the speed byte and the event-key word.
const char* const kSampleVanOptions =
    "OPTIONSSET\r\nKorvane Sample Van KVS1\r\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n0 0 0\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n0 0 0\r\n0.0\r\n0 0 0\r\n0\r\n"
    "0 0\r\n0.0 0.0\r\nLaser1 1 Laser2 1 Laser3 1 Laser4 0\r\n0.0\r\nWingLasers 1\r\n45.0 45.0\r\n0.0 0.0\r\n"
    "Accel 1 Height 1\r\n0\r\nProfileInRecord 1\r\nGps 1 Gyro 1\r\nFilterL 300.0 FilterR 300.0\r\nKeyflags 1\r\n"
    "C1 1.0 C2 1.0 C3 1.0 C4 1.0 C5 1.0 C6 1.0 C7 1.0\r\nDunmark 1\r\n"
    "LaserInchPerBit 0.001 0.001 0.001 0.001 0.001\r\nINOLaser 0\r\nLinescan 1\r\nCenterLaser 1\r\n"
    "360Camera 0\r\nDropoffLaser 0\r\nVerticalLaser 0\r\nMacroTexture 0\r\ni3d_camera 0\r\n";

std::string Folder() { return ScratchFolder() + "7/"; }

void Put(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "cannot write a scratch file");
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
void Put(const std::string& path, std::string_view text) {
  Put(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Empties the set folder and the tables, with one road-section record of
// the set (2 inches per raw record).
void FreshSet() {
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  std::filesystem::create_directories(Folder(), ec);
  DataPath = SetPath = ScratchFolder();
  PathMode = 0;
  QuietSetLoad = 1;
  RebuildDistanceFlag = 0;
  AllSetsFlag = 0;
  BatchState = 0;
  DmiWarningCount = 0;
  RawFileLayout.userLayout = 0;
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = kSet;
  RoadSectionTable[0].StartImage = 10;
  RoadSectionTable[0].EndImage = 5000;
  RoadSectionTable[0].FDiPost = RoadSectionTable[0].FRfPost = 1.0f;
  RoadSectionTable[0].TDiPost = RoadSectionTable[0].TRfPost = 2.0f;
  RoadSectionTable[0].DmiCalibration = 2.0f;
  SetLookupResults = SetLookupResultValues{};
  ImageDistanceCount = VehicleSpeedCount = FunctionKeyCount = 0;
  GpsCount = HeadingCount = GpsDopCount = GyroCount = DetourCount = 0;
  CurrentSet = 0;
  script::Clear();
  script::ClearMessages();
}

// Images to look up: those of the table, their neighbours and the extremes.
template <class Table>
std::vector<int32_t> ProbeImages(const Table& table, int32_t count) {
  std::vector<int32_t> images = {0, 1, -1, 324000, 2147483647, -2147483647 - 1};
  const int32_t n = std::min<int32_t>(count, 64);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t image = table[size_t(i)].image;
    images.push_back(image);
    if (image < 2147483647) images.push_back(image + 1);
    if (image > -2147483647 - 1) images.push_back(image - 1);
  }
  return images;
}

void CheckIndex(int32_t index, int32_t count, const char* what) {
  Check(index >= -1 && index <= std::max(count, 0), what);
}

// The lookups over a freshly loaded table (hints start at 0, as after a
// set selection); every position a lookup reports lies within the table.
void ImageDistanceLookups() {
  const int32_t n = ImageDistanceCount;
  Check(n >= 0 && n <= ImageDistanceCapacity, "image-distance count outside the table");
  SetLookupResults = SetLookupResultValues{};
  const std::vector<int32_t> images = ProbeImages(ImageDistanceTable, n);
  for (size_t k = 0; k < images.size(); ++k) {
    const int32_t a = images[k], b = images[(k + 1) % images.size()];
    if (FindImageDistance(a, SetLookupResults.ImageIndex) == 0)
      CheckIndex(SetLookupResults.ImageIndex, n, "image index outside the table");
    if (DistanceBetweenImages(std::min(a, b), std::max(a, b)) == 2)
      CheckIndex(SetLookupResults.BreakIndex, n, "break index outside the table");
    if (FindImageAtDistance(a, SetLookupResults.DistanceIndex) != 1)
      CheckIndex(SetLookupResults.DistanceIndex, n, "distance index outside the table");
    FindImageAtOffset(a, b);
    FindImageAtOffset(a, 1320);
    FindImageAtOffset(a, -1320);
  }
  FindBreakInRange(0, n);
  ComputeMilepointAtDistance(0.5, 0, 0);
  FindImageAtMilepoint(0, 1.5);
}

void ReadImageDistance(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "imagedis.007", data, size);
  LoadImageDistanceData(kSet);
  ImageDistanceLookups();
}

void SpeedLookups() {
  const int32_t n = VehicleSpeedCount;
  Check(n >= 0 && n <= VehicleSpeedCapacity, "speed count outside the table");
  SetLookupResults.SpeedIndex = 0;
  const std::vector<int32_t> images = ProbeImages(VehicleSpeedTable, n);
  for (size_t k = 0; k < images.size(); ++k) {
    FindSpeedAtImage(images[k], SetLookupResults.SpeedIndex);
    CheckIndex(SetLookupResults.SpeedIndex, n, "speed index outside the table");
    SummariseSpeedInRange(images[k], SetLookupResults.SpeedIndex, images[(k + 1) % images.size()]);
    CheckIndex(SetLookupResults.SpeedIndex, n, "speed index outside the table");
    Check(SetLookupResults.SlowStretchCount >= 0 && SetLookupResults.SlowStretchCount <= 200, "slow stretches");
  }
}

void ReadVehicleSpeed(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "vanspeed.007", data, size);
  LoadVehicleSpeed(kSet);
  SpeedLookups();
}

void ReadFunctionKeys(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "funkeyxp.007", data, size);
  LoadFunctionKeys(kSet);
  Check(FunctionKeyCount >= 0 && FunctionKeyCount <= FunctionKeyCapacity, "event-key count outside the table");
  for (int32_t i = 0; i < FunctionKeyCount; ++i) {
    const FunctionKeyEvent& e = FunctionKeyTable[size_t(i)];
    Check(e.key >= 1 && e.key <= kFunctionKeyLast, "an event key outside F1 to F12");
    const int listed = ListFunctionKeysAtImage(e.start);
    Check(listed >= -1 && listed <= int(ActiveKeyList.size()), "active keys outside their list");
  }
}

void GpsLookups() {
  const int32_t n = GpsCount;
  Check(n >= 0 && n <= GpsCapacity, "GPS count outside the table");
  SetLookupResults = SetLookupResultValues{};
  for (int32_t i = 0; i < n; ++i) Check(GpsTable[size_t(i)].image > 0, "a GPS fix of image 0 or below");
  const std::vector<int32_t> images = ProbeImages(GpsTable, n);
  for (int32_t image : images) {
    InterpolateGpsAtImage(image, SetLookupResults.GpsIndex);
    CheckIndex(SetLookupResults.GpsIndex, n, "GPS index outside the table");
    Check(SetLookupResults.UtcTime.size() <= 11, "UTC time too long");
  }
  const int32_t h = HeadingCount;
  Check(h >= 0 && h <= HeadingCapacity, "heading count outside the table");
  for (int32_t image : ProbeImages(HeadingTable, h)) {
    FindHeadingAtImage(image, SetLookupResults.HeadingIndex);
    CheckIndex(SetLookupResults.HeadingIndex, h, "heading index outside the table");
  }
  if (n > 0) FindNearestGpsPoint(GpsTable[0].latitude, GpsTable[0].longitude, 0, 2147483647);
}

void ReadGps(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "gpsdis.007", data, size);
  LoadGpsData(kSet);
  GpsLookups();
}

void ReadHeading(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "gpsdis.007",
      "GPS_IMAGE_DATA a b c d\r\n100 40.0 -75.0 10.0 120000.00\r\n110 40.0001 -75.0001 10.0 120000.33\r\n"
      "120 40.0002 -75.0002 10.0 120000.66\r\n");
  Put(Folder() + "heading.007", data, size);
  LoadGpsData(kSet);
  GpsLookups();
}

void ReadGpsDop(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "gpsdop.007", data, size);
  LoadGpsDop(kSet);
  Check(GpsDopCount >= 0 && GpsDopCount <= GpsDopCapacity, "GPS quality count outside the table");
  // Image 0 and images past the survey's last are passed over; a negative
  // image is kept, as the quality file gives it.
  for (int32_t i = 0; i < GpsDopCount; ++i) {
    const int32_t image = GpsDopTable[size_t(i)].image;
    Check(image != 0 && image <= 500000, "a GPS quality image of 0 or past 500000");
  }
}

void GyroWork() {
  const int32_t n = GyroCount;
  Check(n >= 0 && n <= GyroCapacity, "gyro count outside the table");
  SetLookupResults.GyroIndex = 0;
  for (int32_t image : ProbeImages(GyroTable, n)) {
    InterpolateGyroAtImage(image, SetLookupResults.GyroIndex);
    CheckIndex(SetLookupResults.GyroIndex, n, "gyro index outside the table");
  }
  WriteGyro500HFile(kSet);
  WriteGyro1500HFile(kSet);
  WriteGyro500VFile(kSet);
}

// The bytes as "gyro2.007", then the same bytes as the older "gyro.007".
void ReadGyro(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "gyro2.007", data, size);
  LoadGyroData(kSet);
  GyroWork();
  FreshSet();
  Put(Folder() + "gyro.007", data, size);
  LoadGyroData(kSet);
  GyroWork();
}

void ReadDetours(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "detours.007", data, size);
  LoadDetours(kSet);
  Check(DetourCount >= 0 && DetourCount <= DetourCapacity, "detour count outside the table");
  for (int32_t i = 0; i < DetourCount; ++i) {
    IsImageInDetour(DetourTable[size_t(i)].start);
    IsImageInDetour(DetourTable[size_t(i)].end);
  }
}

// The bytes as every status index file of the set.
void ReadStatusSamples(const uint8_t* data, size_t size) {
  FreshSet();
  for (const char* base : {"irilwp", "irirwp", "faultinl", "faulting", "texlwp", "texrwp", "texcen"})
    Put(Folder() + Format("%s.007", base), data, size);
  LoadStatusIriLwp(kSet);
  LoadStatusIriRwp(kSet);
  LoadStatusFaultLwp(kSet);
  LoadStatusFaultRwp(kSet);
  LoadStatusTexture(kSet);
  for (const StatusSampleTable* t : {&StatusIriLwp, &StatusIriRwp, &StatusFaultLwp, &StatusFaulting})
    Check(t->count >= 0 && t->count <= StatusSampleCapacity, "status sample count outside the table");
  Check(StatusTexture.count >= 0 && StatusTexture.count <= StatusSampleCapacity, "texture count outside the table");
  for (int32_t image : {0, 1, 100, 2147483647, -2147483647 - 1}) {
    StatusIriLwpAtImage(image);
    StatusIriRwpAtImage(image);
    MeanStatusFaulting(image, 2147483647);
  }
}

// The bytes as the set's camera image logs (and as the rear camera's sorted
// cache), loaded twice so that the second load goes through the caches the
// first one wrote; every image found lies within its log.
void ReadImageLogs(const uint8_t* data, size_t size) {
  FreshSet();
  ImageLogPathSet = -1;
  for (const char* base : {"log_road", "log_2", "log_6", "log_6b", "log_7"})
    Put(Folder() + Format("%s.007", base), data, size);
  constexpr int kLogs[] = {kLogCamera1, kLogCamera2, kLogCamera5, kLogCamera6, kLogCamera7};
  for (int load = 0; load < 2; ++load) {
    LoadImageLogs(kSet, 0);
    for (int log : kLogs) {
      const ImageLogTable& t = ImageLogTables[size_t(log)];
      Check(t.count >= 0 && t.count <= ImageLogCapacity && size_t(t.count) <= t.entries.size(),
            "image log count outside its table");
      LogFindHints[size_t(log)] = 0;
      std::vector<int32_t> images = {0, 1, -1, 300, 2147483647, -2147483647 - 1};
      for (int32_t i = 0; i < std::min<int32_t>(t.count, 32); ++i) {
        const int32_t image = t.entries[size_t(i)].image;
        images.push_back(image);
        if (image < 2147483647 - 300) images.push_back(image + 300);
        if (image > -2147483647 + 300) images.push_back(image - 301);
      }
      for (int32_t image : images) {
        for (int neighbour : {-1, 0, 1}) {
          const int k = FindImageInLog(log, image, neighbour);
          Check(k >= -1 && k < std::max(t.count, 0), "a found picture outside its log");
          if (k >= 0) ImageFilePath(log, kSet, LogImageAt(log, k));
        }
        LogImageAt(log, image);
      }
    }
  }
  for (ImageLogTable& t : ImageLogTables) {
    t.entries.clear();
    t.count = 0;
  }
  ImageLogPaths = {};
  CameraImageFolder = {};
  ImageLogPathSet = -1;
}

// A raw profile file in the sample van's layout: the rebuilds of the
// image-distance, speed and event-key tables, the two raw-file checks, the
// raw-file index and the lookups.
void ReadRawProfile(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "options.set", kSampleVanOptions);
  Put(Folder() + "PRFT0000.007", data, size);
  RebuildDistanceFlag = 1;
  AllSetsFlag = 1;  // the event keys are rebuilt too
  LoadImageDistanceData(kSet);
  for (int32_t i = 0; i < ImageDistanceCount; ++i) {
    const ImageDistanceEntry& e = ImageDistanceTable[size_t(i)];
    Check(IsBreakEntry(e) || (e.image >= 0 && e.image <= 324000), "a rebuilt image the file reader refuses");
  }
  ImageDistanceLookups();
  LoadVehicleSpeed(kSet);
  SpeedLookups();
  RebuildDistanceFlag = 0;
  AllSetsFlag = 0;
  FILE* report = std::fopen((ScratchFolder() + "report.txt").c_str(), "wb");
  CheckPrftImageContinuity(report, kSet, ScratchFolder());
  CheckPrftZeroImages(report, kSet, ScratchFolder());
  if (report) std::fclose(report);
  WritePrftIndexFileOfLoadedSet(kSet);
  // What was written is read back by the file readers.
  LoadImageDistanceData(kSet);
  ImageDistanceLookups();
  // Texture, faults and joints of the file, as raw processing does them.
  LoadSetVanOptions(kSet);
  SetRawProcessingFactor();
  ResetTextureFaultingState();
  IndexStartRawFile = 0;
  ProcessTextureFaulting(kSet, 0);
}

// A raw gyro file: into gyro2 with its implausible stretches, and the
// means of the re-survey check.
void ReadRawGyro(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "GYRO0000.007", data, size);
  IndexStartRawFile = 0;
  ProcessGyro(kSet, 0);
  CheckGyroData(kSet, 0);
  Check(std::isfinite(GyroCheckMeans.heading) && std::isfinite(GyroCheckMeans.pitch), "gyro means that are no number");
  LoadGyroData(kSet);  // what was written is read back
}

void ReadVanOptions(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "options.set", data, size);
  LoadSetVanOptions(kSet);
  const int32_t bytes = RawRecordBytes();
  Check(bytes >= 0, "a negative record size");
  if (RawLayoutHolds(RawImageStart(), 4)) Check(int64_t(RawImageStart()) + 4 <= bytes, "image outside the record");
  // A raw file of the layout read through the tables.
  std::string raw(size_t(std::clamp(bytes, 0, 4096)) * 4, '\x01');
  Put(Folder() + "PRFT0000.007", raw);
  RebuildDistanceFlag = 1;
  LoadImageDistanceData(kSet);
  RebuildDistanceFlag = 0;
}

// --- The road-section database.

void ResetRoadSections() {
  FreshSet();
  RoadSectionCount = 0;
  CurrentRecord = 0;
  SelectionEndRecord = 0;
}

void CheckRoadSections() {
  Check(RoadSectionCount >= 0 && RoadSectionCount <= RoadSectionCapacity, "record count outside the table");
}

// A road-section file: the load, "Calculate Length Based on Mile Post Data"
// over every record, and the save.
void ReadRoadSectionFile(const uint8_t* data, size_t size) {
  ResetRoadSections();
  FileDialogPath = ScratchFolder() + "in.sec";
  Put(FileDialogPath, data, size);
  LoadRoadSectionFile(0);
  CheckRoadSections();
  const auto saved = DbAnalysisChoices;
  DbAnalysisChoices.lengthsFromPosts = 1;
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
  std::vector<int32_t> before;
  for (int32_t i = 0; i < RoadSectionCount; ++i) before.push_back(RoadSectionTable[size_t(i)].Len);
  ComputeRecordLengths();
  for (int32_t i = 0; i < RoadSectionCount; ++i)
    Check(RoadSectionTable[size_t(i)].Len >= 0 || RoadSectionTable[size_t(i)].Len == before[size_t(i)],
          "a length from the posts that does not fit");
  DbAnalysisChoices = saved;
  WriteRoadSectionFile(ScratchFolder() + "out.sec", 0, RoadSectionCount, kSecFull);
  WriteRoadSectionFile(ScratchFolder() + "van.sec", 0, RoadSectionCount, kSecPopulatedToVan);
  RoadSectionCount = 0;
}

// The loaded records that a fill and a merge work against: two sections of
// the set over one image per foot, and one without a set.
void FillSourceRecords() {
  ResetRoadSections();
  auto rec = [](int32_t set, int32_t start, int32_t end, float from, float to, const char* road) {
    RoadSectionRecord r;
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.Svy = (end - start) * 12;
    r.FDiPost = from;
    r.TDiPost = to;
    r.DD = 'I';
    r.Co = 3;
    SetTextMember(r.Road, road);
    return r;
  };
  RoadSectionTable[0] = rec(kSet, 0, 5808, 1.0f, 2.0f, "FM 1960 EAST");
  RoadSectionTable[0].Svy = int32_t(5280 * 12 * 1.1);
  RoadSectionTable[1] = rec(kSet, 8000, 9000, 7.0f, 8.0f, "OTHER");
  RoadSectionTable[2] = rec(0, 0, 0, 3.0f, 4.0f, "FM 1960 EAST");
  RoadSectionCount = 3;
  CurrentSet = kSet;
  if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
  for (int32_t k = 0; k <= 10000; ++k) ImageDistanceTable[size_t(k)] = {k, k * 12};
  ImageDistanceCount = 10001;
  FillPreviousSection = FillPreviousSectionValues{};
}

// A road-section file filled from the loaded records (and rewritten), the
// same bytes merged over them, and the bytes as the loaded records of a fill.
void ReadSecFillMerge(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "fill.sec";
  FillSourceRecords();
  Put(path, data, size);
  FileDialogPath = path;
  FillDbFromSecFile();
  CheckRoadSections();
  FillSourceRecords();
  Put(path, data, size);
  FileDialogPath = path;
  script::Push("ANSWER YES");
  MergeSecFile();
  script::Clear();
  CheckRoadSections();
  // The other way round: the bytes as the loaded records, a fixed file of
  // sections (rising and falling posts) filled from them.
  FillSourceRecords();
  const std::string loaded = ScratchFolder() + "loaded.sec";
  Put(loaded, data, size);
  FileDialogPath = loaded;
  LoadRoadSectionFile(0);
  CheckRoadSections();
  if (RoadSectionCount < RoadSectionCapacity) {
    CurrentSet = kSet;
    const char* line = "!0!0!0!!!!12!3!FM 1960!!!0.000000!0.000000!%s!%s!%c!0!0!0!0!0.000000000000!0.000000000000!"
                       "0.000000000000!0.000000000000!0!0!0!0!0!0!0!N!0!0!0!0!A!0.000000!!\n";
    Put(path, Format(line, "1.200000", "1.600000", 'I') + Format(line, "1.600000", "1.900000", 'I') +
                  Format(line, "0.500000", "0.000000", 'D') + Format(line, "10.000000", "1000000.000000", 'I'));
    FileDialogPath = path;
    FillDbFromSecFile();
    CheckRoadSections();
  }
  RoadSectionCount = 0;
  ImageDistanceCount = 0;
  CurrentSet = 0;
  FillPreviousSection = FillPreviousSectionValues{};
}

void ReadPav(const uint8_t* data, size_t size) {
  ResetRoadSections();
  FileDialogPath = ScratchFolder() + "in.pav";
  Put(FileDialogPath, data, size);
  LoadPavFile();
  CheckRoadSections();
  WriteRoadSectionFile(ScratchFolder() + "out.sec", 0, RoadSectionCount, kSecFull);
  RoadSectionCount = 0;
}

// A list print configuration (.cf3): read, its font height within the
// layout's range, written back.
void ReadPrintConfig(const uint8_t* data, size_t size) {
  ResetRoadSections();
  const std::string path = ScratchFolder() + "list.cf3";
  Put(path, data, size);
  ReadRoadPrintConfig(path);
  Check(PrinterData.fontHeight >= -999 && PrinterData.fontHeight <= 999, "font height outside the layout's range");
  WriteRoadPrintConfig(ScratchFolder() + "back.cf3");
}

// A sensor report print configuration (.cf9): read, the marked fields
// within the catalogue and the list, written back.
void ReadSensorPrintConfig(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "report.cf9";
  Put(path, data, size);
  LoadSensorPrintConfig(path);
  Check(MarkedFieldCount >= 0 && MarkedFieldCount <= int32_t(MarkedFieldList.size()), "marked field count outside the list");
  for (int32_t i = 0; i < MarkedFieldCount; ++i)
    Check(MarkedFieldList[size_t(i)] >= 0 && MarkedFieldList[size_t(i)] < kFieldCount, "marked field outside the catalogue");
  Check(PrinterData.title.size() <= kPrinterTextLimit && PrinterData.foot.size() <= kPrinterTextLimit,
        "title or foot longer than the layout holds");
  SaveSensorPrintConfig(ScratchFolder() + "back.cf9");
}

// Records the imports and descriptions go into.
void SomeRecords(int32_t n) {
  ResetRoadSections();
  for (int32_t i = 0; i < n; ++i) {
    RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionTable[size_t(i)].NumID1 = i + 1;
  }
  RoadSectionCount = n;
}

// A field import of the marked fields (the first text, number and real
// fields of the catalogue) into four records.
void ReadFieldImport(const uint8_t* data, size_t size) {
  SomeRecords(4);
  const std::string path = ScratchFolder() + "import.txt";
  Put(path, data, size);
  const auto marked = MarkedFieldList;
  const int32_t markedCount = MarkedFieldCount;
  MarkedFieldList.fill(0);
  for (int k = 0; k < 8; ++k) MarkedFieldList[size_t(k)] = k * 3;
  MarkedFieldCount = 8;
  ExportFromRecord = 0;
  ExportToRecord = 3;
  const int32_t returnChr = FieldExportOptions.returnChr;
  FieldExportOptions.returnChr = 1;
  script::Push("FILE " + path);
  ImportFieldDataTxt();
  script::Clear();
  FieldExportOptions.returnChr = returnChr;
  MarkedFieldList = marked;
  MarkedFieldCount = markedCount;
  CheckRoadSections();
  RoadSectionCount = 0;
}

// A distress print configuration (.cf6): read, the marked columns within
// the 22 columns and the list, written back.
void ReadDistressPrintConfig(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "list.cf6";
  Put(path, data, size);
  LoadDistressPrintConfig(path);
  script::ClearMessages();
  Check(DistressMarkedFieldCount >= 0 && DistressMarkedFieldCount <= kDistressColumns,
        "marked column count outside the list");
  for (int32_t i = 0; i < DistressMarkedFieldCount; ++i)
    Check(DistressMarkedFields[size_t(i)] >= 0 && DistressMarkedFields[size_t(i)] < kDistressColumns,
          "marked column outside the columns");
  Check(PrinterData.fontHeight >= -999 && PrinterData.fontHeight <= 999, "font height outside the layout's range");
  SaveDistressPrintConfig(ScratchFolder() + "back.cf6");
}

// A delimited file imported into three marked distress columns of four
// records, under each line format.
void ReadDistressFieldImport(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto marked = DistressMarkedFields;
  const int32_t markedCount = DistressMarkedFieldCount;
  DistressMarkedFields = {};
  DistressMarkedFields[0] = kColName;
  DistressMarkedFields[1] = kColStartImage;
  DistressMarkedFields[2] = kColWidth;
  DistressMarkedFieldCount = 3;
  for (int k = 0; k < 4; ++k) DistressTable[size_t(k)] = DistressRecord{};
  DistressCount = 4;
  for (int flags = 0; flags < 8; ++flags) {
    DistressLineFormat f;
    f.leading = flags & 1;
    f.trailing = flags & 2;
    f.newlineChr = flags & 4;
    f.returnChr = true;
    ImportDistressText(text, 0, 3, f);
    for (int k = 0; k < 4; ++k) Check(IsDistressType(DistressTable[size_t(k)].Type), "a type outside the table");
  }
  script::ClearMessages();
  DistressCount = 0;
  DistressMarkedFields = marked;
  DistressMarkedFieldCount = markedCount;
}

void ReadFromToText(const uint8_t* data, size_t size) {
  SomeRecords(4);
  FileDialogPath = ScratchFolder() + "fromto.txt";
  Put(FileDialogPath, data, size);
  CurrentRecord = 0;
  SelectionEndRecord = 3;
  ReadRoadDescriptions();
  CheckRoadSections();
  RoadSectionCount = 0;
}

// --- The shell's files and messages.

void ReadOptionsFile(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string path = ScratchFolder() + "option32.dat";
  Put(path, data, size);
  InitOptionSettings();
  LoadOptions(path, 1);
  Check(PrinterData.fontHeight >= -999 && PrinterData.fontHeight <= 999, "font height outside the layout's range");
  SaveOptions(ScratchFolder() + "saved.dat");
  InitOptionSettings();
}

void ReadMainConfig(const uint8_t* data, size_t size) {
  FreshSet();
  Put(ScratchFolder() + "TARVEN32.INI", data, size);
  for (int32_t set : {0, 1, 2, 7, 15, 999, 1000}) {
    std::string out;
    FindSetFolderInMainConfig(set, "[SENSOR_DATA]", out);
    FindImageLogPath(set, "[IMAGELOG_ROADWAY]", out);
  }
  PathMode = 1;
  std::string out;
  FindSetPathInIni(7, "[SENSOR_DATA]", out);
  ReadFirstDataRoadEntry();
  PathMode = 0;
}

void ReadBatch(const uint8_t* data, size_t size) {
  FreshSet();
  SetDriveFolder('C', ScratchFolder());
  Put(ScratchFolder() + "batch.kvr", data, size);
  const std::string dataPath = DataPath;
  ReadBatchRequest();
  BatchState = 0;
  DataPath = dataPath;
}

void ReadLrsFile(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string path = ScratchFolder() + "lrs.txt";
  Put(path, data, size);
  FILE* f = std::fopen(path.c_str(), "rb");
  Check(f != nullptr, "cannot open the request");
  LrsFileRequest request;
  ReadLrsRequestFields(f, request);
  std::fclose(f);
  Check(request.route.size() <= 31, "route longer than its field");
  // The bytes as the two binary records as well.
  std::vector<uint8_t> record(64, 0);
  std::copy_n(data, std::min<size_t>(size, 64), record.begin());
  const LocationRecord location = ReadLocationRecord(record.data());
  Check(location.road.size() <= kLocationRoadBytes, "road name longer than its field");
  const kv::LrsRecord lrs = ReadLrsRecord(record.data());
  TestCall(lrs);
  kv::LrsRecord back;
  TestRead(back);
}

// The severity window configuration (.c12): read, the marked columns
// within the list and naming columns, written back.
void ReadSeverityWindowConfig(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "window.c12";
  Put(path, data, size);
  SeverityMarkedColumnCount = 0;
  ReadSensorWindowConfig(path);
  Check(SeverityMarkedColumnCount >= 0 && SeverityMarkedColumnCount <= kSeverityMarkCapacity,
        "marked column count outside the list");
  for (int32_t i = 0; i < SeverityMarkedColumnCount; ++i)
    Check(SeverityMarkedColumns[size_t(i)] >= 0 && SeverityMarkedColumns[size_t(i)] < kSeverityColumns,
          "a marked column that names no column");
  WriteSensorWindowConfig(ScratchFolder() + "back.c12");
  SeverityMarkedColumnCount = 0;
  SensorWindowConfigLoaded = 0;
}

void ReadLocationMessage(const uint8_t* data, size_t size) {
  FreshSet();
  TakeServerLocationRecord(data, size);
  AnswerLocationRequest(std::vector<uint8_t>(data, data + size));
}

// --- Sensor index files and the van's configuration files.

void CheckChannelSlot(int slot) {
  const int32_t n = ChannelSampleCounts[size_t(slot)];
  Check(n >= 0 && n <= kChannelCapacity, "channel sample count outside the slot");
}

// The bytes as every index file of the set, each loaded into a slot.
void ReadIndexFiles(const uint8_t* data, size_t size) {
  FreshSet();
  for (const char* base : {"irilwp", "irirwp", "hrindx", "rutlwp", "rutrwp", "rutcen", "laserlwp", "texlwp",
                           "texcen", "faulwp", "faulting", "faultinl", "gyro2"})
    Put(Folder() + Format("%s.007", base), data, size);
  RetrieveIriLwpFile(kSet, 0);
  RetrieveIriRwpFile(kSet, 1);
  RetrieveHriFile(kSet, 2);
  for (int kind : {0, 1, 2, 3}) RetrieveRutIndexFile(kSet, 3, kind, "Rutting LWP");
  for (int kind : {0, 2}) RetrieveTextureIndexFile(kSet, 4, kind);
  for (int kind : {0, 3, 4}) RetrieveFaultIndexFile(kSet, 5, kind);
  RetrieveGyroIndexFile(kSet, 6, 1, 1, 1, 1);
  for (int slot = 0; slot < 11; ++slot) CheckChannelSlot(slot);
  // The set's first image from a record starting at the file's first image,
  // whatever number that is.
  if (size >= 4) {
    RoadSectionTable[0].StartImage = le::GetI32(data, 0);
    FindSetImageRange(kSet);
    RetrieveIriLwpFile(kSet, 0);
    CheckChannelSlot(0);
    SetFirstImage = SetLastImage = 0;
  }
  // The older gyro file when there is no gyro2.
  std::error_code ec;
  std::filesystem::remove(Folder() + "gyro2.007", ec);
  Put(Folder() + "gyro.007", data, size);
  RetrieveGyroIndexFile(kSet, 6, 1, 1, 1, 1);
  for (int slot = 6; slot < 11; ++slot) CheckChannelSlot(slot);
}

// The bytes as every index file and the raw file that the custom sensor,
// faulting and raw sensor reports read, the three reports run over them.
void ReadCustomReportFiles(const uint8_t* data, size_t size) {
  FreshSet();
  CurrentSet = kSet;
  for (const char* base : {"irilwp1f", "irirwp1f", "rutcen1f", "faulting", "faulwp", "faurwp", "faucen"})
    Put(Folder() + Format("%s.007", base), data, size);
  Put(Folder() + "options.set", kSampleVanOptions);
  Put(Folder() + "PRFT0000.007", data, size);
  CurrentRecord = SelectionEndRecord = 0;
  CustomSensorReportPath = ScratchFolder() + "custom.txt";
  ReportCustomSensor();
  for (const CustomSensorChannel& c : CustomSensorChannels)
    Check(c.count >= 0 && c.count <= kCustomChannelCapacity, "custom channel count outside the channel");
  ReportCustomFaulting();
  for (int slot = 0; slot < 3; ++slot) CheckChannelSlot(slot);
  ReportCustomRawSensor();
  CurrentSet = 0;
}

// The bytes as the set's "Dunmark.cfg" and "Feldspur.cfg" beside the sample
// van's options.
void ReadVanConfigFiles(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "options.set", kSampleVanOptions);
  Put(Folder() + "Dunmark.cfg", data, size);
  Put(Folder() + "Feldspur.cfg", data, size);
  LoadSetVanOptions(kSet);
  LoadDunmarkConfig(kSet);
  LoadFeldspurConfig(kSet);
  Check(RawRecordBytes() >= 0, "a negative record size");
}

// A sensor raw-file configuration (.c10): read, every prefix a plain file
// name, written back.
void ReadRawFileConfig(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string path = ScratchFolder() + "raw.c10";
  Put(path, data, size);
  const RawFileLayoutSet saved = RawFileLayout;
  LoadSensorRawFileConfig(path);
  for (const RawFileRow& row : RawFileLayout.rows) {
    Check(row.prefix.size() <= kRawFilePrefixChars, "a raw-file prefix longer than its field");
    Check(row.prefix.find_first_of("/\\") == std::string::npos, "a raw-file prefix holding a path separator");
  }
  SaveSensorRawFileConfig(ScratchFolder() + "back.c10");
  RawFileLayout = saved;
}

// The van program's configuration file.
void ReadVanProgramConfigFile(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string path = ScratchFolder() + "Dunmark.cfg";
  Put(path, data, size);
  const VanProgramConfigValues saved = VanProgramConfig;
  ReadVanProgramConfig(path);
  VanProgramConfig = saved;
}

// The crew's remembered top data and the oil-change log, then the head of
// the day report from them.
void ReadVanTopFiles(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string top = ScratchFolder() + "van_top.tmp";
  const std::string oil = ScratchFolder() + "van_las.tmp";
  Put(top, data, size);
  Put(oil, data, size);
  VanTopDataValues values;
  OilChangeLogValues log;
  ReadVanTopFile(top, values);
  ReadOilChangeLog(oil, log);
  for (int f = 0; f < kTopDataFields; ++f)
    Check(values[f].size() <= kTopDataCommentChars, "a top data field longer than its control");
  TopDataReportHead(values, log);
  RecordOilChanges(values, log);
  Put(ScratchFolder() + "day.rep", OilChangeLogText(log) + VanTopFileText(values));
}

// The van's day log: its lines through the productivity, set and database
// rules and every section of the day report made from them; no folder or
// name the report would use can reach outside its folder.
void ReadDayLog(const uint8_t* data, size_t size) {
  const std::vector<DayLogLine> lines = ParseDayLog(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const DayLogLine& l : lines)
    Check(l.word.size() <= kLogWordChars && l.folder.size() <= kLogFolderChars &&
              l.database.size() <= kLogDatabaseChars,
          "a log value longer than its width");
  const DayLogSummary day = SummarizeDayLog(lines, 3, 15, 2009);
  Check(day.sets.size() <= kDaySetCapacity && day.databases.size() <= kDayDatabaseCapacity, "a full table grew");
  Check(day.productivity.outOfSequence.size() <= kOutOfSequenceCapacity, "too many messages");
  for (const DayDatabaseEntry& d : day.databases)
    Check(IsSafeLogFolder(d.folder) && IsSafeLogFileName(d.name), "a database outside its folder");
  for (const DaySetEntry& e : day.sets) Check(e.folderRefused || IsSafeLogFolder(e.folder), "a set outside its folder");
  double miles = 0.0;
  std::string text = DayProductivitySection(day.productivity);
  text += DaySetsSection(day.sets, day.productivity.activeMinutes, miles);
  text += DayDeadHeadingLine("12", "x", miles);
  text += DayCommentsAndDatabases("", day);
  text += DayReportTitle(day.month, day.day, day.year);
  Put(ScratchFolder() + "day.rep", text);
}

// --- Distress rating.

// A distress configuration (.c11): read into the program's configuration,
// written back, and the program's own configuration restored.
void ReadDistressConfigFile(const uint8_t* data, size_t size) {
  FreshSet();
  const DistressConfiguration saved = CurrentDistressConfiguration();
  const std::string path = ScratchFolder() + "distress.c11";
  Put(path, data, size);
  LoadDistressConfig(path);
  SaveDistressConfig(ScratchFolder() + "back.c11");
  TakeDistressConfiguration(saved);
}

// A set's distress file: loaded whole, then again after the first record,
// and written back.
void ReadDistressFile(const uint8_t* data, size_t size) {
  FreshSet();
  DistressCount = 0;
  const std::string path = Folder() + "distress.007";
  Put(path, data, size);
  LoadDistressFile(0, path, kDistressLoadAll);
  Check(DistressCount >= 0 && DistressCount <= DistressRecordCapacity, "distress count outside the table");
  LoadDistressFile(0, path, kDistressLoadAll);
  Check(DistressCount >= 0 && DistressCount <= int32_t(DistressTable.size()), "distress count outside the table");
  SaveDistressFile(ScratchFolder() + "back.007", 0, DistressCount);
  DistressCount = 0;
}

// --- Sign inventory.

// A sign item configuration (.c13): read into the program's configuration,
// written back, and the program's own configuration restored.
void ReadSignsConfigFile(const uint8_t* data, size_t size) {
  FreshSet();
  const auto items = SignItemTable;
  const auto lists = SignAttributeLists;
  const auto folders = SignPanelFolderTexts;
  const std::string path = ScratchFolder() + "items.c13";
  Put(path, data, size);
  LoadSignsConfig(path);
  for (const SignItem& it : SignItemTable)
    Check(it.ItemName.size() <= kItemNameChars && it.ItemLegend.size() <= kItemLegendChars &&
              it.ItemComments.size() <= kItemCommentChars,
          "an item text longer than its field");
  SaveSignsConfig(ScratchFolder() + "back.c13");
  SignItemTable = items;
  SignAttributeLists = lists;
  SignPanelFolderTexts = folders;
  SignConfigLoaded = 0;
}

// A set's sign inventory file: loaded whole, loaded again as new records
// behind the first, then through a filter, each field formatted, and
// written back.
void ReadSignsFile(const uint8_t* data, size_t size) {
  FreshSet();
  SignCount = 0;
  SignFilterCount = 0;
  const std::string path = Folder() + "signinv.007";
  Put(path, data, size);
  LoadSignsFile(0, path, 0);
  Check(SignCount >= 0 && SignCount <= kSignLoadLimit, "sign count outside the table");
  LoadSignsFile(0, path, 1);
  Check(SignCount >= 0 && SignCount <= kSignLoadLimit, "sign count outside the table");
  SignFilterCount = 1;
  RecordFilterTable.fields[0] = 16;
  RecordFilterTable.from[0] = "01/01/00";
  RecordFilterTable.to[0] = "12/31/99";
  LoadSignsFile(SignCount - 1, path, 0);
  SignFilterCount = 0;
  Check(SignCount >= 0 && SignCount <= kSignLoadLimit, "sign count outside the table");
  if (SignCount > 0)
    for (int f = 0; f < kSignFields; ++f) {
      FormatSignField(f, SignTable[0]);
      SignListCell(f, SignTable[0], -1);
    }
  SaveSignsFile(ScratchFolder() + "back.007", 0, SignCount, 0);
  SignCount = 0;
}

// Delimited text imported into two and three marked sign fields of a
// small table, in the line formats the options allow.
void ReadSignFieldImport(const uint8_t* data, size_t size) {
  FreshSet();
  SignCount = 5;
  for (int i = 0; i < 5; ++i) SignTable[size_t(i)] = SignRecord{};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<int> fieldsOf[] = {{1, 7}, {3, 38, 16}};
  for (const std::vector<int>& fields : fieldsOf)
    for (int shape = 0; shape < 4; ++shape) {
      SignMarkedFieldCount = int32_t(fields.size());
      for (size_t i = 0; i < fields.size(); ++i) SignMarkedFields[i] = fields[i];
      TableLineFormat f;
      f.delimiter = shape % 2 ? '!' : ',';
      f.leading = f.trailing = shape >= 2;
      f.returnChr = true;
      f.newlineChr = shape == 1;
      ImportSignText(text, 0, 4, f, [](const std::string&) {});
      for (int i = 0; i < 5; ++i)
        Check(std::strlen(SignTable[size_t(i)].Name.data()) <= 20 && std::strlen(SignTable[size_t(i)].Legend.data()) <= 150,
              "an imported text longer than its field");
    }
  SignMarkedFieldCount = 0;
  SignCount = 0;
}

// A changes file merged into the inventory files of the sets it names
// (at most a few, to keep a run short), the set files then read back.
void ReadSignChangesFile(const uint8_t* data, size_t size) {
  FreshSet();
  SignCount = 0;
  SignsDirty = 0;
  const std::string path = ScratchFolder() + "changes.txt";
  Put(path, data, size);
  std::vector<SignRecord> lines;
  ReadSignChangeLines(path, lines);
  LoadSignsFile(0, path, 0);
  std::vector<int32_t> sets = SignUpdateSetList();
  SignCount = 0;
  if (sets.size() <= 3) {
    UpdateSignsFile(path);
    Check(SignCount == 0, "the update left records in the table");
  }
  SignCount = 0;
}

// A sign print configuration (.cf4): read, written back, and the window's
// fields and captions reset.
void ReadSignsPrintConfigFile(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string path = ScratchFolder() + "signs.cf4";
  Put(path, data, size);
  LoadSignsPrintConfig(path);
  Check(SignMarkedFieldCount >= 0 && SignMarkedFieldCount <= 100, "marked field count outside the list");
  for (int i = 0; i < SignMarkedFieldCount; ++i)
    Check(SignMarkedFields[size_t(i)] >= 0 && SignMarkedFields[size_t(i)] < 100, "a marked field outside the list");
  for (const std::string& t : SignFieldCaptions) Check(t.size() <= kSignCaptionChars, "a caption too long");
  SaveSignsPrintConfig(ScratchFolder() + "back.cf4");
  SignMarkedFieldCount = 0;
  SignColumnWidths.fill(8);
  InitSignFieldCaptions();
}

// The inventory code list: matched by a name, a code, a colour and a size.
void ReadInventoryCodeFile(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  InventoryCodeCriteria byName, byCode, byColour, bySize;
  byName.name = "st";
  byCode.code = 1;
  byColour.background = 1;
  bySize.column3 = 3;
  for (const InventoryCodeCriteria& c : {byName, byCode, byColour, bySize}) {
    const std::vector<InventoryCodeRow> rows = ReadInventoryCodes(text, c);
    Check(rows.size() <= kInventoryCodeRows, "more code rows than the list keeps");
    for (const InventoryCodeRow& r : rows) {
      Check(r.name.size() <= 20 && r.mutcd.size() <= 6, "a code text longer than its field");
      InventoryCodeLine(r);
    }
  }
}

// A set's lane marks: read, sorted within the table's capacity, the edges
// of images about them looked up, and written back and read again the same.
void ReadLaneMarks(const uint8_t* data, size_t size) {
  FreshSet();
  Put(LaneMarksFilePath(kSet), data, size);
  LoadLaneMarks(kSet);
  Check(int32_t(LaneMarkTable.size()) <= kLaneMarkCapacity, "more marks than the table holds");
  for (size_t i = 1; i < LaneMarkTable.size(); ++i)
    Check(LaneMarkTable[i - 1].image <= LaneMarkTable[i].image, "marks out of order");
  for (size_t i = 0; i < LaneMarkTable.size() && i < 50; ++i) {
    const int32_t image = LaneMarkTable[i].image;
    for (int32_t probe : {image, image == INT32_MIN ? image : image - 1, image == INT32_MAX ? image : image + 1})
      LaneEdgesForImage(probe);
  }
  const std::vector<LaneMarkRecord> read = LaneMarkTable;
  LaneMarksChanged = 1;
  SaveLaneMarks(kSet);
  script::ClearMessages();
  LoadLaneMarks(kSet);
  Check(LaneMarkTable.size() == read.size(), "marks lost on the way back");
  LaneMarkTable.clear();
  LaneMarksSet = 0;
  LaneMarksChanged = 0;
}

// A picture's "_white_lines.txt" as the lane-edge rule of the crack run
// reads it, for the second of two camera-7 entries whose first has a box on
// either side: each edge comes from a box of its own side of the picture,
// the side the file lacks from the picture before.
void ReadWhiteLinesFile(const uint8_t* data, size_t size) {
  FreshSet();
  CameraImageFolder[kLogCamera7] = ScratchFolder();
  CurrentSet = kSet;
  ImageLogTables[kLogCamera7].entries = {{1800}, {1806}};
  ImageLogTables[kLogCamera7].count = 2;
  constexpr int32_t kWidth = 1365;
  const CrackImagePaths before = CurrentCrackPaths(1800), shown = CurrentCrackPaths(1806);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(shown.whiteLines).parent_path(), ec);
  Put(before.whiteLines, "1\t10\t0\t30\t400\r\n2\t1300\t0\t30\t400\r\n");
  Put(shown.whiteLines, data, size);
  const LaneEdgeWinners w =
      LaneEdgesFromWhiteLines(std::string(reinterpret_cast<const char*>(data), size), kWidth);
  Check(!w.foundLeft || w.left < 0.4 * kWidth, "a left edge right of the left side");
  Check(!w.foundRight || w.right > 0.6 * kWidth, "a right edge left of the right side");
  LoadCrackWhiteLines(1, kWidth);
  Check(CrackLaneLeft == (w.foundLeft ? w.left : 40), "the left edge not from its file or the one before");
  Check(CrackLaneRight == (w.foundRight ? w.right : 1300), "the right edge not from its file or the one before");
  ImageLogTables[kLogCamera7] = {};
  CameraImageFolder[kLogCamera7].clear();
}

// A picture's "_class.txt" as the line-scan window loads it, and its pixel
// files as the crack overlay plots them: at most 100 boxes, and a save of
// what was read gives back the same boxes and the same lines kept aside;
// every plotted point lies in the window.
void ReadCrackClassFile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::array<CrackClassRecord, kCrackClassCapacity> boxes{}, again{};
  int32_t count = 0, count2 = 0;
  std::string kept, kept2;
  ReadCrackClassText(text, {&boxes, &count, &kept});
  Check(count >= 0 && count <= kCrackClassCapacity, "more boxes than the table holds");
  const std::string saved = CrackClassText({&boxes, &count, &kept});
  ReadCrackClassText(saved, {&again, &count2, &kept2});
  Check(count2 == count && kept2 == kept, "a saved class file does not read back the same");
  for (int32_t i = 0; i < count; ++i)
    Check(again[size_t(i)].type == boxes[size_t(i)].type && again[size_t(i)].severity == boxes[size_t(i)].severity,
          "a class or severity changed on its way through a save");
  QImage window(64, 48, QImage::Format_RGB32);
  window.fill(0xFFFFFFFF);
  for (int numbers : {4, 5}) {
    const int64_t n = PlotCrackPixelText(window, text, numbers, {64, 48, 7, 5, 0.5});
    Check(n >= 0, "a negative point count");
  }
}

// A line-scan picture's pixels as the crack stages see them: the first two
// bytes give its size (up to 96 x 96, as small as 1 x 1), the rest its
// bytes, repeated. The painted lines are looked for and their boxes stay
// inside the picture; the sealed cracks and the crack lines are looked for
// between lane edges the input chooses, their points and pixels stay in the
// lane and their files keep their form; fills, lines and the crack map stay
// inside the picture too.
void ReadCrackPicture(const uint8_t* data, size_t size) {
  if (size < 3) return;
  CrackImageContext& c = CrackContext;
  InitCrackContext(c);
  c.width = 1 + data[0] % 96;
  c.height = 1 + data[1] % 96;
  c.stride = 3 * c.width;
  const size_t n = size_t(c.stride) * size_t(c.height);
  c.pixels.reset(new uint8_t[n]);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t v = data[2 + i % (size - 2)];
    c.pixels[i] = v == 0 ? 1 : (v > 250 ? 250 : v);
  }
  PreprocessCrackImage(c);
  for (size_t i = 0; i < n; ++i) Check(c.pixels[i] >= 5 && c.pixels[i] <= 250, "a preprocessed value outside 5..250");
  DetectWhiteLines(c, 0, 0, c.width, c.height, ScratchFolder() + "c_white_lines.txt");
  Check(c.boxCount >= 0 && c.boxCount <= kCrackBoxLimit, "more boxes than are kept");
  for (int32_t i = 0; i < c.boxCount; ++i) {
    const size_t k = size_t(i);
    Check(0 <= c.boxLeft[k] && c.boxLeft[k] <= c.boxRight[k] && c.boxRight[k] < c.width, "a box outside the picture");
    Check(0 <= c.boxTop[k] && c.boxTop[k] <= c.boxBottom[k] && c.boxBottom[k] < c.height, "a box outside the picture");
  }
  auto at = [&](size_t k) { return int32_t(data[k % size]) - 16; };
  const int32_t laneLeft = data[23 % size] % (c.width + 1);
  const int32_t laneRight = laneLeft + data[24 % size] % (c.width - laneLeft + 1);
  CrackLaneLeft = laneLeft;
  CrackLaneRight = laneRight;
  CrackZoneStart = at(25);
  CrackZoneEnd = at(25) + data[26 % size] % 16;
  MinCrackLengthPixels = data[27 % size] % 12;
  const std::string sealedPixels = ScratchFolder() + "c_sealed_crack_pixels.txt";
  const std::string sealedLength = ScratchFolder() + "c_sealed_crack_length.txt";
  DetectSealedCracks(c, laneLeft, 0, laneRight, c.height, sealedPixels, sealedLength);
  Check(c.sealedCount >= 0 && size_t(c.sealedCount) == c.sealedX.size() && c.sealedX.size() == c.sealedY.size(),
        "sealed points miscounted");
  Check(c.sealedLengthH >= 0 && c.sealedLengthV >= 0 && c.sealedLengthH + c.sealedLengthV < c.sealedCount + 1,
        "sealed lengths beyond their points");
  for (size_t i = 0; i < c.sealedX.size(); ++i) {
    const int32_t x = c.sealedX[i], y = c.sealedY[i];
    Check(laneLeft <= x && x < laneRight && 0 <= y && y < c.height, "a sealed point outside the lane");
    if (laneLeft <= x && x < laneRight && 0 <= y && y < c.height) {
      const uint8_t* p = c.Pixel(x, y);
      Check(p[0] == 0 && p[1] == 0 && p[2] == 0, "a sealed point not black");
    }
  }
  const std::string crackPixels = ScratchFolder() + "c_crack_pixels.txt";
  const std::string crackLength = ScratchFolder() + "c_crack_lenght.txt";
  DetectDarkAndLightCracks(c, 1, laneLeft, 0, laneRight, c.height, crackPixels, crackLength);
  {
    std::ifstream in(crackPixels, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      int number = 0, x = 0, y = 0, flag = 0, width = 0;
      Check(std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d", &number, &x, &y, &flag, &width) == 5,
            "a crack pixel line without its five numbers");
      Check(number >= 1 && number <= c.crackCounter, "a crack segment numbered beyond the count");
      Check(laneLeft <= x && x <= laneRight && x < c.width && 0 <= y && y < c.height, "a crack pixel outside the lane");
      Check((flag == 0 || flag == 1) && width >= 1 && width <= 6, "a crack pixel's flag or width out of range");
    }
    std::ifstream lengths(crackLength, std::ios::binary);
    int lines = 0;
    while (std::getline(lengths, line)) ++lines;
    Check(lines == 41, "a crack length file not of 41 lines");
  }
  int32_t l, t, r, b;
  GrowRegion(c, at(3), at(4), data[5 % size] % 3, data[6 % size], l, t, r, b);
  MeasureRegion(c, at(7), at(8), data[9 % size] % 3, data[10 % size]);
  DrawCrackLine(c, at(11), at(12), at(13), at(14), 255, -1, 300);
  DrawThickRectangle(c, at(15), at(16), at(17), at(18), 255, 0, 255);
  c.sealedX = {at(19), at(20)};
  c.sealedY = {at(21), at(22)};
  c.sealedCount = 2;
  SaveCrackMap(c, ScratchFolder() + "c_crack_map.none");
  FreeCrackContext(c);
}

// A button picture's companion text: its comments stay within their
// length and hold no "*", its colour within 0..255.
void ReadButtonPictureText(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "7.txt";
  Put(path, data, size);
  const ButtonPictureComments c = ReadButtonPictureComments(path);
  Check(c.comment1.size() <= 255 && c.comment2.size() <= 255, "a comment longer than its limit");
  Check(c.comment1.find('*') == std::string::npos && c.comment2.find('*') == std::string::npos,
        "a \"*\" left in a comment");
  for (int v : {c.red, c.green, c.blue}) Check(v >= 0 && v <= 255, "a colour value outside 0..255");
}

// The bytes as an ERD profile file read back for its IRI and Ride Number.
void ReadErdProfile(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string path = Folder() + "temp.erd";
  Put(path, data, size);
  double iri1 = 0, rn1 = 0, iri2 = 0, rn2 = 0;
  const int r = ReadErdFileIriRn(path, 0.0, iri1, rn1, iri2, rn2);
  Check(r >= kErdSingularMatrix, "ERD result outside the reader's codes");
  if (r == 0) Check(rn1 >= 0.0 && rn1 <= 5.0 && !(iri1 < 0.0), "ERD roughness outside its range");
}

// The sections handed to the No-IRI table ("noiri.tmp" in the data folder),
// pasted behind the first of two sections: every section taken is one the
// file spelled out, and the two stay in their places.
void ReadNoIriTransfer(const uint8_t* data, size_t size) {
  const std::string saved = DataPath;
  DataPath = ScratchFolder();
  Put(DataPath + "noiri.tmp", data, size);
  NoIriTable = {{1, 10, 20, 1, 100}, {2, 30, 40, 2, 200}};
  LoadNoIriFile(0, DataPath + "noiri.tmp");
  // At most one section a line (a line ends at CR or LF), beside the two
  // the table held.
  const size_t lineEnds = size_t(std::count(data, data + size, uint8_t('\n')) + std::count(data, data + size, uint8_t('\r')));
  Check(NoIriTable.size() <= lineEnds + 1 + 2, "more sections than lines");
  Check(NoIriTable.size() <= size_t(kNoIriCapacity), "more sections than the table holds");
  Check(NoIriTable.front().set == 1 && NoIriTable.back().set == 2, "a section of the table moved");
  Check(DbErrorLevel >= 0 && DbErrorLevel <= 1, "an opened file reported as not opened");
  NoIriTable.clear();
  DataPath = saved;
}

// A PCI deduct-point table file (.pci): loaded into an empty table and
// behind a row of a full one, never past the capacity, and written back.
void ReadPciTables(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "deduct.pci";
  Put(path, data, size);
  PciDeductTable.clear();
  LoadPciTablesFile(0, path);
  Check(PciDeductTable.size() <= size_t(kPciDeductCapacity), "more rows than the table holds");
  Check(PciDeductTable.size() <= size / 13 + 1, "more rows than lines");
  const size_t first = PciDeductTable.size();
  LoadPciTablesFile(int32_t(first / 2), path);
  Check(PciDeductTable.size() <= size_t(kPciDeductCapacity), "more rows than the table holds");
  Check(first == 0 || PciDeductTable.size() >= first, "rows lost by an insertion");
  for (int s = -1; s < 5; ++s) InterpolateDeductPoints(7.5, PciDeductTable.empty() ? 0 : PciDeductTable[0].feature, s);
  WritePciTablesFile(ScratchFolder() + "back.pci", 0, int32_t(PciDeductTable.size()));
  PciDeductTable.clear();
}

// A PCI print configuration (.cf8): read, the marked columns within the
// 20 columns, written back.
void ReadPciPrintConfigFile(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "list.cf8";
  Put(path, data, size);
  ReadPciPrintConfig(path);
  script::ClearMessages();
  Check(PciMarkedFieldCount >= 0 && PciMarkedFieldCount <= kPciColumns, "marked column count outside the list");
  for (int32_t i = 0; i < PciMarkedFieldCount; ++i)
    Check(PciMarkedFields[size_t(i)] >= 0 && PciMarkedFields[size_t(i)] < kPciColumns,
          "marked column outside the columns");
  for (int32_t w : PciColumnWidths) Check(w >= 0, "negative column width");
  WritePciPrintConfig(ScratchFolder() + "back.cf8");
}

// --- Event keys.

// A funkeys file read into the table twice (the second after its first
// record), saved to its sets' files and read back.
void ReadFunctionKeyFile(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string path = Folder() + "funkeys.007";
  Put(path, data, size);
  FunctionKeyDbTable.clear();
  FunctionKeyFilterCount = 0;
  FunctionKeyWindowSet = 0;
  LoadFunctionKeyFile(0, path);
  const size_t first = FunctionKeyDbTable.size();
  Check(first <= size / 11 + 1, "more events than lines");
  LoadFunctionKeyFile(0, path);
  Check(FunctionKeyDbTable.size() == 2 * first, "a second read of the file took another count");
  for (const FunctionKeyDbRecord& r : FunctionKeyDbTable) {
    Check(r.road.size() <= kFunctionKeyRoadLength, "a road longer than its field");
    for (int c = 0; c < kFunctionKeyColumns; ++c) FunctionKeyCellText(r, c, 8);
  }
  // Only the set of the scratch folder is saved (others have no folder).
  std::vector<FunctionKeyDbRecord> kept;
  for (FunctionKeyDbRecord r : FunctionKeyDbTable)
    if (r.set == kSet) kept.push_back(r);
  FunctionKeyDbTable = kept;
  WriteFunctionKeyRange(ScratchFolder() + "funkeys.tmp", 0, int32_t(kept.size()));
  SaveFunctionKeyFiles(nullptr);
  FunctionKeyDbTable.clear();
  LoadFunctionKeyFile(0, path);
  // With none of the scratch set's events in the table and no set loaded,
  // the save has nothing to write and the file stays as it was.
  Check(FunctionKeyDbTable.size() == (kept.empty() ? first : kept.size()), "the saved file reads back another count");
  FunctionKeyDbTable.clear();
  FunctionKeyDbChanged = 0;
  script::ClearMessages();
}

// An event-key print configuration (.c15) read, checked and written back.
void ReadFunctionKeyPrintConfig(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "keys.c15";
  Put(path, data, size);
  ResetFunctionKeyColumns();
  FunctionKeyMarkedFieldCount = 0;
  LoadFunctionKeyPrintConfig(path);
  script::ClearMessages();
  Check(FunctionKeyMarkedFieldCount >= 0 && FunctionKeyMarkedFieldCount <= kFunctionKeyFieldSlots,
        "marked column count outside the list");
  for (int32_t i = 0; i < FunctionKeyMarkedFieldCount; ++i)
    Check(FunctionKeyMarkedFields[size_t(i)] >= 0 && FunctionKeyMarkedFields[size_t(i)] < kFunctionKeyFieldSlots,
          "marked column outside the columns");
  for (int32_t w : FunctionKeyColumnWidths) Check(w >= 0 && w <= 255, "a width outside a byte");
  SaveFunctionKeyPrintConfig(ScratchFolder() + "back.c15");
  FunctionKeySetupChanged = 0;
}

// The events of a raw file in the sample van's layout (the key word of the
// Dunmark record), as the creation of the funkeys files finds them.
void ReadFunctionKeyRawFile(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "options.set", kSampleVanOptions);
  Put(Folder() + "PRFT0000.007", data, size);
  CollectDatabaseSets();
  ListRawSensorFiles(kSet);
  LoadSetVanOptions(kSet);
  FunctionKeyCreation = FunctionKeyCreationState{};
  CurrentSet = kSet;  // no set selection for the locations
  CreateFunctionKeyFile(kSet, 0);
  CloseProgress();
  FunctionKeyDbTable.clear();
  FunctionKeyFilterCount = 0;
  LoadFunctionKeyFile(0, Folder() + "funkeys.007");
  Check(DbErrorLevel == 0, "the events written do not read back");
  for (const FunctionKeyDbRecord& r : FunctionKeyDbTable)
    Check(r.set == kSet && r.key >= 2 && r.key <= 9 && r.length >= 0, "an event of another set, key or length");
  FunctionKeyDbTable.clear();
  FunctionKeyCreation = FunctionKeyCreationState{};
  CurrentSet = 0;
  RestoreStandardRawFileFormat();
  SetVanOptions = SetVanOptionValues{};
}

// A set's No-IRI file ("noiri.NNN"): loaded at the set's reload, saved back,
// and read again to the same sections.
void ReadNoIriSetFile(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "noiri.007", data, size);
  NoIriChanged = 0;
  ReloadNoIriSet(kSet);
  Check(NoIriTable.size() <= size / 11 + 1, "more sections than lines");
  NoIriTable.erase(std::remove_if(NoIriTable.begin(), NoIriTable.end(), [](const NoIriSection& s) { return s.set != kSet; }),
                   NoIriTable.end());
  const std::vector<NoIriSection> own = NoIriTable;
  WriteNoIriFiles();
  NoIriTable.clear();
  LoadNoIriFile(-1, Folder() + "noiri.007");
  Check(NoIriTable.size() == own.size(), "a saved file read back to another count");
  for (size_t i = 0; i < own.size() && i < NoIriTable.size(); ++i)
    Check(NoIriTable[i].startImage == own[i].startImage && NoIriTable[i].endImage == own[i].endImage &&
              NoIriTable[i].key == own[i].key && NoIriTable[i].length == own[i].length,
          "a saved section read back changed");
  NoIriTable.clear();
  NoIriLoadedSet = 0;
  NoIriChanged = 0;
}

// A No-IRI print configuration (.c16): read, the marked columns within the
// 20 columns, the widths and titles kept within their sizes, written back.
void ReadNoIriPrintConfigFile(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "list.c16";
  Put(path, data, size);
  ReadNoIriPrintConfig(path);
  script::ClearMessages();
  Check(NoIriMarkedFieldCount >= 0 && NoIriMarkedFieldCount <= kNoIriColumns, "marked column count outside the list");
  for (int32_t i = 0; i < NoIriMarkedFieldCount; ++i)
    Check(NoIriMarkedFields[size_t(i)] >= 0 && NoIriMarkedFields[size_t(i)] < kNoIriColumns,
          "marked column outside the columns");
  for (const std::string& t : NoIriColumnNames) Check(t.size() <= 24, "a column title longer than its room");
  WriteNoIriPrintConfig(ScratchFolder() + "back.c16");
}

// --- Image calibrations.

// Every stored slot is within the table and keeps a label that fits it.
void CheckCalibrationSlots() {
  for (const ImageCalibrationRecord& r : ImageCalibrations)
    Check(r.name.size() < kCalibrationLabelCapacity, "a calibration label longer than its field");
  Check(StoredCalibrationCount() <= kCalibrationSlots - 1, "more stored calibrations than slots");
}

// "allcalib.txt": read into the slots, their markers placed, written back.
void ReadAllCalibrations(const uint8_t* data, size_t size) {
  const auto saved = ImageCalibrations;
  ImageCalibrations = {};
  const std::string path = ScratchFolder() + "allcalib.txt";
  Put(path, data, size);
  LoadAllCalibrations(path);
  CheckCalibrationSlots();
  for (const ImageCalibrationRecord& r : ImageCalibrations) CalibrationMarkerRect(r, 640, 480);
  FindStoredCalibration();
  CheckCalibrationSlots();
  SaveAllCalibrations(ScratchFolder() + "back.txt");
  ImageCalibrations = saved;
}

// A .cf5 file: read as the current calibration, checked and stored, written back.
void ReadImageCalibration(const uint8_t* data, size_t size) {
  const auto saved = ImageCalibrations;
  const ViewerSettings savedViewer = ViewerOptions;
  const CalibrationWindowCalls savedCalls = CalibrationCalls;
  CalibrationCalls = {};
  ImageCalibrations = {};
  const std::string path = ScratchFolder() + "image.cf5";
  Put(path, data, size);
  ReadImageCalibrationFile(path);
  CheckCalibrationSlots();
  WriteImageCalibrationFile(ScratchFolder() + "back.cf5");
  CalibrationCalls = savedCalls;
  ViewerOptions = savedViewer;
  ImageCalibrations = saved;
}

// The county names of "counties.txt" in the data folder: every entry is
// within the table's limits and found by its code.
void ReadCounties(const uint8_t* data, size_t size) {
  const std::string saved = DataPath;
  DataPath = ScratchFolder();
  Put(DataPath + "counties.txt", data, size);
  Check(LoadCounties() == 0, "the counties file not read");
  Check(CountyTable.size() <= kCountyCapacity, "more counties than the table holds");
  for (const CountyEntry& e : CountyTable) {
    Check(e.code >= 0 && e.code <= 999, "a county code outside 0 to 999");
    Check(e.name.size() <= kCountyNameLength, "a county name longer than 14");
    const int k = FindCountyIndex(e.code);
    Check(k >= 0 && CountyTable[size_t(k)].code == e.code, "a county not found by its code");
  }
  CountyTable.clear();
  DataPath = saved;
}

// A sign-height calibration file, loaded with cameras 1, 2 and 5 shown: the
// table keeps within its 20 slots, every loaded line is whole, and what is
// loaded is drawn, measured, picked and written back to the same lines.
void ReadSignHeightCalibrationFile(const uint8_t* data, size_t size) {
  const auto savedShown = CameraShown;
  const std::string savedPath = SignHeightCalibrationPath, savedName = SignHeightCalibrationName;
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
  SignHeightCalibrationName = "signs.txt";
  SignHeightCalibrationPath = ScratchFolder() + SignHeightCalibrationName;
  Put(SignHeightCalibrationPath, data, size);
  LoadSignHeightCalibrations(1);
  Check(SignHeightCount >= 0 && SignHeightCount <= kSignHeightCalibrationSlots, "more sign heights than the table");
  for (int i = 0; i < SignHeightCount; ++i) {
    const SignHeightStoredLine v = SignHeightValuesOf(SignHeightCalibrations[size_t(i)]);
    Check(std::none_of(v.begin() + 8, v.begin() + 19, [](int32_t x) { return x == 0; }), "an incomplete line loaded");
    CurrentSignHeightCalibration = i;
    for (int x : {0, 480, 959}) MeasureSignHeight(i, x, 10, x, 200, 960, 281);
    SignHeightOverlay(1, 960, 281);
    int index = 0, part = 0;
    FindSignHeightCalibrationLineAt(SignHeightCalibrations[size_t(i)].farMidX, 960, index, part);
    MoveSignHeightCalibrationLine(i, 1 + i % 2, 480, 960);
  }
  SignHeightOverlay(0, 960, 281);
  const std::string written = FormatSignHeightCalibrationFile();
  const SignHeightFileContents back = ParseSignHeightCalibrationFile(written, CameraShown);
  Check(back.status == 0 || back.status == 4, "the written file not read back");
  CurrentSignHeightCalibration = 0;
  SignHeightCount = 0;
  CameraShown = savedShown;
  SignHeightCalibrationPath = savedPath;
  SignHeightCalibrationName = savedName;
}

// A distress trace file: loaded for a traced record in both name forms,
// its length measured, written back and loaded again unchanged.
void ReadDistressTrace(const uint8_t* data, size_t size) {
  FreshSet();
  CurrentSet = kSet;
  const int32_t savedCount = DistressCount;
  const DistressRuleTable savedRules = DistressTypeRules;
  DistressTypeRules.TraceFeature[3] = 1;
  DistressCount = 2;
  for (int i = 0; i < 2; ++i) {
    DistressRecord& r = DistressTable[size_t(i)];
    r = DistressRecord{};
    r.Type = 3;
    r.StartImage = 54000;
    r.EndImage = 54010;
    r.StartX = 0.125f, r.StartY = i == 0 ? 0.25f : 1.5f, r.EndX = 0.875f, r.EndY = 0.75f;
  }
  const std::string folder = SetFolder(kSet);
  std::filesystem::create_directories(DistressTraceMinuteFolder(folder, kSet, 54000));
  Put(DistressTraceFilePath(folder, kSet, DistressTable[0], false), data, size);
  Put(DistressTraceFilePath(folder, kSet, DistressTable[1], true), data, size);
  for (int32_t record : {0, 1}) {
    DistressTracePoints.count = 0;
    LoadDistressTrace(record);
    const int32_t n = DistressTracePoints.count;
    Check(n >= 0 && n <= kMaxTracePoints, "trace count outside the buffer");
    Check(size_t(n) * 8 + 32 <= std::max<size_t>(size, 32), "more points than the file holds");
    const double feet = TraceLengthFeet();
    Check(!(feet < 0.0), "a negative trace length");
    const DistressTraceBuffer first = DistressTracePoints;
    if (n > 0 && SaveDistressTrace(record) == 0) {
      LoadDistressTrace(record);
      Check(DistressTracePoints.count == n, "a saved trace loads with another count");
      for (int32_t k = 0; k < n; ++k)
        Check(std::fabs(DistressTracePoints.x[size_t(k)] - first.x[size_t(k)]) <= 2e-5 &&
                  std::fabs(DistressTracePoints.y[size_t(k)] - first.y[size_t(k)]) <= 2e-5,
              "a saved point moved");
    }
    DeleteDistressTrace(record);
  }
  DistressTracePoints.count = 0;
  DistressTypeRules = savedRules;
  DistressCount = savedCount;
  CurrentSet = 0;
}

// The roadway location calibration file: what loads is a whole calibration
// (read with the cameras it names shown, so that the camera check passes),
// and every pixel it covers locates to finite values ahead of the camera.
void ReadLocationCalibration(const uint8_t* data, size_t size) {
  const std::string savedPath = LocationCalibrationPath, savedName = LocationCalibrationName;
  const std::array<int32_t, 8> savedCameras = CameraShown;
  LocationCalibrationPath = ScratchFolder() + "roadway.txt";
  LocationCalibrationName = "roadway.txt";
  Put(LocationCalibrationPath, data, size);
  ClearLocationCalibration();
  LocationCalibrationValues named = LocationCalibration;
  ParseLocationCalibrationFile(std::string_view(reinterpret_cast<const char*>(data), size), named);
  for (size_t k = 0; k < 8; ++k) CameraShown[k] = named.cameras[k] == 1 ? 1 : 0;
  LoadLocationCalibration(1);
  const LocationCalibrationValues& c = LocationCalibration;
  Check(LocationMarkCount >= 0 && LocationMarkCount <= 6, "a mark count outside 0 to 6");
  if (LocationMarkCount > 0) {
    Check(c.width > 0 && c.height > 0, "a calibration without its size");
    Check(c.lane1.y1 <= c.lane2.y1 && c.lane1.x1 <= c.lane1.x2 && c.lane2.x1 <= c.lane2.x2,
          "lane lines not in order");
    const int sizes[][2] = {{std::min(c.width, 4000), std::min(c.height, 4000)}, {641, 199}};
    for (const auto& wh : sizes) {
      PointLocationInputs in;
      in.W = wh[0];
      in.H = wh[1];
      in.latitude = 30.5;
      in.longitude = -90.25;
      in.heading = 359.5f;
      ComputeLocationOverlay(c, LocationMarkCount, in.W, in.H);
      for (int gx = 0; gx <= 16; ++gx)
        for (int gy = 0; gy <= 16; ++gy) {
          PointLocationResult r;
          if (!LocateRoadwayPoint(c, LocationMarkCount, in.W * gx / 16, in.H * gy / 16, in, r)) continue;
          Check(r.ahead > 0 && std::isfinite(r.ahead) && std::isfinite(r.slant) && std::isfinite(r.offset),
                "a located point without a finite distance ahead");
          Check(std::isfinite(r.latitude) && std::isfinite(r.longitude) && std::isfinite(r.milepointMiles),
                "a located point without a finite position");
          Check(r.bearing >= 0 && r.bearing < 360, "a bearing outside 0 to 360");
        }
    }
  }
  ClearLocationCalibration();
  CameraShown = savedCameras;
  LocationCalibrationPath = savedPath;
  LocationCalibrationName = savedName;
}

// The map document file: a document opens on any content (what is not
// understood is passed over), its properties are written and read back
// alike, and the map draws.
void ReadMapDocument(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "MAP1.BMM";
  Put(path, data, size);
  MapLibStart("");
  const MapDoc doc = MapDocOpen(path, nullptr, {0, 0, 64, 48});
  Check(doc > 0, "a map document file that does not open");
  MapProperties p;
  MapDocReadProperties(doc, p);
  Check(p.background <= 0xFFFFFF, "a background colour beyond 0xFFFFFF");
  Check(MapDocWriteProperties(doc, p) == 0, "the properties not written");
  const MapDoc again = MapDocOpen(path, nullptr, {0, 0, 64, 48});
  MapProperties q;
  MapDocReadProperties(again, q);
  Check(q.background == p.background && q.settings == p.settings, "the properties not read back as written");
  Check(MapRedraw(doc) == 0, "the map not drawn");
  MapLibStop();
}

// A map print configuration (.c14): read into the print settings, which
// are written again and read back the same; a file that is not one changes
// nothing.
void ReadMapPrintConfig(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MapPrintSettings s;
  s.titles = {"keep", "keep", "keep"};
  if (ParsePrintConfigMap(text, s) != 0) {
    Check(s.titles[0] == "keep" && s.fontHeight == 0, "a file that is not one read");
    return;
  }
  Check(s.fontHeight >= -kLayoutFontHeightLimit && s.fontHeight <= kLayoutFontHeightLimit,
        "a font height the dialog cannot show");
  for (const std::string& t : s.titles) Check(t.size() <= kMapPrintTitleLimit, "a title beyond its limit");
  MapPrintSettings back;
  Check(ParsePrintConfigMap(FormatPrintConfigMap(s), back) == 0, "the file written is not one");
  Check(back.fontHeight == s.fontHeight && back.topMargin == s.topMargin && back.leftMargin == s.leftMargin &&
            back.roadNames == s.roadNames,
        "the numbers not read back as written");
  // A title read from a file has no leading blank: it comes back whole.
  Check(back.titles == s.titles, "a title not read back as written");
  MapPrintConfig = {};
  const std::string path = ScratchFolder() + "map.c14";
  Put(path, data, size);
  ReadPrintConfigMap(path);
  Check(MapPrintConfig.loaded == 1, "a file that opened is not loaded");
  Check(WritePrintConfigMap(ScratchFolder() + "back.c14") == 0, "the configuration not written");
  MapPrintConfig = {};
}

// A set's map object file: read into the object table, which comes sorted
// and within its capacity; then the lines of a record over every image are
// highlighted and deleted on a document that holds a marker and one line
// of the record: whatever handles the file names, only that line goes.
void ReadMapObjects(const uint8_t* data, size_t size) {
  FreshSet();
  Put(SetFilePath(kSet, "maphobj"), data, size);
  ReadMapObjectsFile(kSet);
  Check(MapObjectTableCount >= 0 && MapObjectTableCount <= kMapObjectCapacity, "object count outside the table");
  for (int32_t i = 1; i < MapObjectTableCount; ++i)
    Check(MapObjectTable[size_t(i - 1)].startImage <= MapObjectTable[size_t(i)].startImage, "objects not sorted");
  MapLibStart("");
  MapHandle = MapDocOpen(ScratchFolder() + "MAP1.BMM", nullptr, {0, 0, 64, 48});
  Check(MapHandle > 0, "no map document");
  const int32_t marker = MapCreateObject(MapHandle, kMapPoint);
  const int32_t line = MapCreateObject(MapHandle, kMapLine);
  const std::string name = MapRecordLineName(kSet, 10, 20);
  MapSetObjectName(MapHandle, line, name, int(name.size()));
  CurrentSet = kSet;
  RoadSectionTable[0].StartImage = std::numeric_limits<int32_t>::min();
  RoadSectionTable[0].EndImage = std::numeric_limits<int32_t>::max();
  HighlightRecordObjects(0);
  UnhighlightRecordObjects(0);
  const bool deleted = DeleteRecordObjects(0) > 0;
  std::string left;
  Check(MapGetObjectName(MapHandle, marker, left, 64) == 0, "the marker deleted");
  WritePendingMapObjects();
  const int32_t before = MapObjectTableCount;
  ReadMapObjectsFile(kSet);
  Check(MapObjectTableCount == before, "the table written is not the one read back");
  for (int32_t i = 0; deleted && i < MapObjectTableCount; ++i)
    Check(MapObjectTable[size_t(i)].handle >= 0, "a deleted line written back");
  MapDocClose(MapHandle);
  MapHandle = 0;
  MapLibStop();
  ForgetMapRecordObjects();
  CurrentSet = 0;
}

// A GPS points file: what it keeps stays within the table and its limits,
// and what is written of it reads back alike. The same bytes as a
// curvature report map at most the overlay's capacity of segments.
void ReadGpsPointsAndCurvature(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "points.pnt";
  Put(path, data, size);
  const GpsPointsReadResult r =
      ParseGpsPointsText(std::string_view(reinterpret_cast<const char*>(data), size), path);
  Check(int32_t(r.points.size()) <= kGpsPointCapacity, "more points than the table holds");
  for (const GpsPointRecord& p : r.points) {
    Check(p.latitude >= -200.0 && p.latitude <= 200.0 && p.longitude >= -200.0 && p.longitude <= 200.0,
          "a point outside the range kept");
    Check(p.capture == 'Y' || p.capture == 'N', "a flag other than Y or N kept");
    Check(p.description.size() <= kGpsPointDescriptionLength && !p.description.empty(), "a description too long");
  }
  const std::string written = GpsPointsFileText(r.points, int32_t(r.points.size()));
  const GpsPointsReadResult back = ParseGpsPointsText(written, path);
  Check(back.points.size() == r.points.size(), "the points written do not read back");
  MapLibStart("");
  MapHandle = MapDocOpen(ScratchFolder() + "MAP1.BMM", nullptr, {0, 0, 64, 48});
  Check(MapHandle > 0, "no map document");
  HorizontalCurvatureOverlay.count = 0;
  MapCurvatureReport(path, false);
  Check(HorizontalCurvatureOverlay.count >= 0 && HorizontalCurvatureOverlay.count <= kCurvatureOverlayCapacity,
        "overlay count outside the table");
  RemoveHorizontalCurvatureOverlay();
  MapDocClose(MapHandle);
  MapHandle = 0;
  MapLibStop();
}

// A shape layer: the input is the length of the .shp part (4 bytes,
// little-endian), the .shp bytes, then the .shx bytes. Whatever opens
// draws in a wide, a narrow and a deep view.
void ReadShapeLayer(const uint8_t* data, size_t size) {
  const std::string shp = ScratchFolder() + "layer.shp", shx = ScratchFolder() + "layer.shx";
  const size_t body = size >= 4 ? size - 4 : 0;
  const size_t n = size >= 4 ? std::min(size_t(le::GetU32(data, 0)), body) : 0;
  const uint8_t* rest = size >= 4 ? data + 4 : data;
  Put(shp, rest, n);
  Put(shx, rest + n, body - n);
  // A table of as many records as the index holds, so that the layer opens
  // whenever its .shp and .shx agree.
  const size_t records = body - n > 100 ? (body - n - 100) / 8 : 0;
  if (DBFHandle dbf = DBFCreate((ScratchFolder() + "layer.dbf").c_str())) {
    DBFAddField(dbf, "NAME", FTString, 4, 0);
    for (size_t i = 0; i < std::min<size_t>(records, 4096); ++i) DBFWriteStringAttribute(dbf, int(i), 0, "r");
    DBFClose(dbf);
  }
  MapLibStart("");
  const MapDoc doc = MapDocOpen(ScratchFolder() + "MAP1.BMM", nullptr, {0, 0, 64, 48});
  Check(doc > 0, "no map document");
  const int32_t layer = MapOpenShapeLayer(doc, shp, shx, ScratchFolder() + "layer.dbf", "Layer 1");
  if (layer >= 0) {
    MapLayerProperties p;
    p.colour = 0x0000FF;
    MapSetLayerProperties(doc, layer, p);
    for (double scale : {100.0, 0.5, 0.001}) {
      MapSetScale(doc, scale);
      Check(MapRedraw(doc) == 0, "the layer not drawn");
    }
    Check(MapCloseLayer(doc, layer) == 0, "the layer not closed");
  }
  MapLibStop();
}

// The text file of the shape-file export, converted: one arc for each line
// with its four numbers, and what was written opens as a layer again.
void ReadShapeText(const uint8_t* data, size_t size) {
  const std::string text = ScratchFolder() + "shape.txt", shape = ScratchFolder() + "SHAPE.SHP";
  Put(text, data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t pos = 0, lines = 0;
  std::string_view line;
  while (ReadTextLine(bytes, pos, line) == 1) ++lines;
  Check(ConvertTextToShapeFile(text, shape) == 0, "the text not converted");
  MapLibStart("");
  const MapDoc doc = MapDocOpen(ScratchFolder() + "MAP1.BMM", nullptr, {0, 0, 64, 48});
  const int32_t layer = MapOpenShapeLayer(doc, ScratchFolder() + "SHAPE.shp", ScratchFolder() + "SHAPE.shx",
                                          ScratchFolder() + "SHAPE.dbf", "Layer 1");
  Check(layer >= 0, "the converted file does not open");
  Check(MapRedraw(doc) == 0, "the converted file not drawn");
  MapLibStop();
  SHPHandle shp = SHPOpen((ScratchFolder() + "SHAPE.shp").c_str(), "rb");
  Check(shp != nullptr, "no shape file written");
  int shapes = 0, type = 0;
  double lo[4], hi[4];
  SHPGetInfo(shp, &shapes, &type, lo, hi);
  SHPClose(shp);
  Check(type == SHPT_ARC && size_t(shapes) <= lines, "more arcs than lines");
}

// The rating models of "models.crs" in the data folder: a model list within
// its limits, each model found for a record of its class and surface.
void ReadRatingModels(const uint8_t* data, size_t size) {
  const std::string saved = DataPath;
  DataPath = ScratchFolder();
  Put(DataPath + "models.crs", data, size);
  const int result = LoadModels();
  const std::vector<RatingModel>& models = ModelList.models;
  Check(models.size() <= size_t(kModelCapacity), "more models than the list holds");
  Check(result == 0 || models.empty(), "models kept from a refused file");
  Check(ModelList.pavements.size() <= models.size(), "more pavements than models");
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  for (const RatingModel& m : models) {
    Check(!m.code.empty() && m.code.size() <= kModelTokenLimit, "a code longer than 15");
    Check(!m.name.empty() && m.name.size() <= kModelTokenLimit, "a model name longer than 15");
    Check(m.pavement >= 100, "a pavement below 100");
    SetTextMember(RoadSectionTable[0].Road, ToUpperAscii(m.code[0]) == 'I' ? "I35" : "US75");
    RoadSectionTable[0].RatingModelPavement = m.pavement;
    const int k = ModelIndexForRecord(0);
    Check(k >= -1 && k < int(models.size()), "a model index outside the list");
  }
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionCount = 0;
  ModelList = {};
  DataPath = saved;
}

// The coefficient sections of "crsrater.ini" for four models: a table
// within its limits whose sections compute a model CRS for a rated record.
void ReadRatingCoefficients(const uint8_t* data, size_t size) {
  const std::string saved = DataPath;
  DataPath = ScratchFolder();
  Put(DataPath + "crsrater.ini", data, size);
  Check(ReadModelsText("I 120 I_ASPH P 120 P_ASPH P 720 P_CONC B other OTHER") == 0, "the models not read");
  Check(LoadRaterModels() == 0, "the coefficients not read");
  Check(ModelTable.size() <= size_t(kModelSectionCapacity), "more sections than the table holds");
  for (const ModelSection& s : ModelTable)
    for (const ModelRule& r : s.rules) Check(r.name.size() <= kRuleNameSignificant, "a rule name longer than 9");
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionRecord& r = RoadSectionTable[0];
  r.IriLeft = 110;
  r.IriRight = 130;
  r.RutCenter = 250;
  r.FaultAvg = 40;
  for (int d = 0; d < kRaterDistressCount; d += 5) LevelFlag(r, d, 1 + d % kRaterLevelCount) = 1;
  for (size_t k = 0; k < ModelList.models.size(); ++k) {
    CurrentModel = int32_t(k);
    ComputeModelCrs(0);
  }
  CurrentModel = -1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionCount = 0;
  ModelTable.clear();
  ModelList = {};
  DataPath = saved;
}

// The county names of "crsrater.ini", shown by the rater: a table within
// its capacity whose names fit their field, and a name for every number.
void ReadRaterCountyNames(const uint8_t* data, size_t size) {
  const std::string saved = DataPath;
  DataPath = ScratchFolder();
  Put(DataPath + "crsrater.ini", data, size);
  Check(LoadRaterCountyNames() == 0, "the county names not read");
  Check(RaterCountyTable.size() <= kRaterCountyCapacity, "more counties than the table holds");
  for (const RaterCounty& c : RaterCountyTable) {
    Check(c.name.size() <= kRaterCountyNameLimit, "a county name longer than its field");
    // A county is shown by the first name the file gives its number, which
    // may be empty ("13="); a number the file does not name shows itself.
    const auto first = std::find_if(RaterCountyTable.begin(), RaterCountyTable.end(),
                                    [&](const RaterCounty& o) { return o.number == c.number; });
    Check(RaterCountyName(c.number) == first->name, "a county shown by another name");
  }
  int32_t unnamed = 0;
  while (std::any_of(RaterCountyTable.begin(), RaterCountyTable.end(),
                     [&](const RaterCounty& o) { return o.number == unnamed; }))
    ++unnamed;
  Check(RaterCountyName(unnamed) == std::to_string(unnamed), "a county the file does not name shown by a name");
  RaterCountyTable.clear();
  DataPath = saved;
}

// What is done with a set's transverse profiles once indexed: every record
// looked up by its image and loaded with its display profile (at most 64),
// and a few records by index, each result checked for range.
void InoProfileWork() {
  const int32_t n = InoImageIndexCount;
  Check(n >= 0 && n <= kInoIndexCapacity && size_t(n) == InoImageIndex.size(), "profile index count outside the table");
  for (int metric : {0, 1}) {
    GraphOptions.transverseProfileGraphOptionsMetric = metric;
    for (int32_t k = 0; k < std::min(n, 64); ++k) {
      const int32_t image = InoImageIndex[size_t(k)];
      const int32_t found = FindInoRecordForImage(image);
      Check(found >= -1 && found < n, "profile lookup outside the index");
      // The images beside it, figured in 64 bits: an image at an end of
      // int32 has a neighbour on one side only.
      for (int64_t probe : {int64_t(image), int64_t(image) - 1, int64_t(image) + 1}) {
        if (probe < INT32_MIN || probe > INT32_MAX) continue;
        const int32_t r = FindInoRecordForImage(int32_t(probe));
        Check(r >= -1 && r < n, "profile lookup outside the index");
      }
      if (LoadInoTransverseProfile(kSet, image, 0, 1) == 0 || LoadInoTransverseProfile(kSet, -1, k, 1) == 0) {
        for (int s = 0; s < 2; ++s) {
          Check(InoRutDepths[size_t(s)] == -9.0f || (InoRutDepths[size_t(s)] >= 0 && std::isfinite(InoRutDepths[size_t(s)])),
                "a rut depth that is no depth");
          Check(InoRutAreas[size_t(s)] >= 0 && std::isfinite(InoRutAreas[size_t(s)]), "a rut area that is no area");
          Check(std::isfinite(InoRutsAtOffset[size_t(s)]), "a rut at the offset that is no number");
        }
        Check(std::isfinite(InoRutSpacing), "a rut spacing that is no number");
        for (double v : TransverseDisplayProfile) Check(std::isfinite(v), "a display point that is no number");
      }
    }
    for (int32_t k : {-1, n, n + 1}) Check(LoadInoTransverseProfile(kSet, -1, k, 1) == 1, "a record outside the index read");
  }
  GraphOptions.transverseProfileGraphOptionsMetric = 0;
}

// The bytes as "rut_ino.007", its index rebuilt from it.
void ReadRutIno(const uint8_t* data, size_t size) {
  FreshSet();
  LoadInoImageIndex(0, 0);
  Put(Folder() + "rut_ino.007", data, size);
  Check(LoadInoImageIndex(kSet, 0) == 0, "the profile file was not indexed");
  Check(size_t(InoImageIndexCount) <= size / kRutInoRecordBytes, "a profile indexed that is not whole");
  InoProfileWork();
  LoadInoImageIndex(0, 0);
}

// The bytes as "imageino.007" beside a profile file of three records.
void ReadImageIno(const uint8_t* data, size_t size) {
  FreshSet();
  LoadInoImageIndex(0, 0);
  std::string profiles;
  for (int32_t k = 0; k < 3; ++k) {
    RutInoRecord r;
    r.image = 100 + 10 * k;
    r.count[0] = r.count[1] = 200;
    for (size_t i = 0; i < 200; ++i) {
      r.x[0][i] = r.x[1][i] = int32_t(-900000 + 9000 * int32_t(i));
      r.z[0][i] = r.z[1][i] = int32_t((i % 50) * 200 * (k + 1));
    }
    profiles += EncodeRutInoRecord(r);
  }
  Put(Folder() + "rut_ino.007", profiles);
  Put(Folder() + "imageino.007", data, size);
  Check(LoadInoImageIndex(kSet, 0) == 0, "the profile index was not read");
  InoProfileWork();
  LoadInoImageIndex(0, 0);
}

// The profile lasers of the set with their indexes: every kind of use
// checked for range. Images 10..5009, 132 inches apart.
void LaserWork() {
  ImageDistanceTable.assign(ImageDistanceCapacity, ImageDistanceEntry{});
  ImageDistanceCount = 5000;
  for (int32_t k = 0; k < ImageDistanceCount; ++k) ImageDistanceTable[size_t(k)] = {10 + k, 132 * k};
  CurrentSet = kSet;
  LaserRunMessagesShown = 0;
  GraphSetMessagesShown = 0;
  const LaserIndexTable* tables[3] = {&VerticalIndexTable, &DropoffIndexTable, &MacrotextureIndexTable};
  std::vector<int32_t> images = {10, 11, 500, 4999, 5009, -1, 2147483647};
  for (const LaserIndexTable* t : tables) {
    Check(t->Count() >= 0 && t->Count() <= kLaserIndexCapacity, "a laser index beyond its capacity");
    for (int32_t i = 0; i < std::min(t->Count(), 16); ++i) images.push_back(t->entries[size_t(i)].image);
  }
  for (int32_t image : images) {
    if (LoadVerticalProfile(0, image) == 0) {
      Check(VerticalProfile.size() <= size_t(kVerticalProfileCapacity), "a clearance profile beyond its capacity");
      for (const ProfilePoint& p : VerticalProfile) Check(p.y <= kClearFeet, "a clearance above 30 ft");
      Check(MinVertDist == 999.0 || MinVertDist < kClearFeet, "a minimum clearance that is clear");
    }
    LoadDropoffProfile(0, image);
    Check(DropoffProfile.points.size() <= size_t(kDropoffSamples), "more cross-section points than samples");
    for (size_t i = 1; i < DropoffProfile.points.size(); ++i)
      Check(DropoffProfile.points[i - 1].x <= DropoffProfile.points[i].x, "a cross-section out of order");
    Check(DropoffProfile.maxPosition >= 0 && DropoffProfile.maxPosition <= 144.0, "a drop-off position off the road");
    if (DropoffProfile.offset >= 0) ReadPreviousDropoffRecord(DropoffProfile.offset, DropoffProfile.file);
    if (LoadMacrotextureForImage(0, image) == 0) {
      Check(MacrotextureProfile.samples.size() == size_t(kMacrotextureSamples), "a texture depth of a short profile");
      Check(std::isfinite(MacrotextureProfile.etd), "a texture depth that is no number");
    }
    Check(MacrotextureProfile.samples.size() <= size_t(kMacrotextureMaxSamples), "a texture profile too long");
    if (MacrotextureProfile.offset >= 0) ReadPreviousMacrotextureProfile(MacrotextureProfile.offset, MacrotextureProfile.file);
  }
  double mean = 0, lo = 0, hi = 0;
  ComputeMacrotextureForRange(kSet, 10, 5000, mean, lo, hi);
  Check(MacrotextureRangeResults.profiles >= 0 && MacrotextureRangeResults.profiles <= 200000, "a range of too many profiles");
  Check(MacrotextureRangeResults.profiles == 0 || (lo <= mean + 1e-9 && mean <= hi + 1e-9), "a range mean outside its extremes");
  MaxVerticalDistance = 29.0;
  MinFeatureLength = 0.0;
  ScanVerticalFeatures(0, 0, "Rec=%d", [](const VerticalFeature& f) {
    Check(f.minimum < 29.0 && f.length >= 0.0, "a feature outside the thresholds");
    VerticalFeaturesListLine(f, 1);
  });
  VerticalIndexTable.entries.clear();
  DropoffIndexTable.entries.clear();
  MacrotextureIndexTable.entries.clear();
  MacrotextureIndexSet = -1;
  SetVanOptions = SetVanOptionValues{};
}

void LasersOn() {
  SetVanOptions = SetVanOptionValues{};
  SetVanOptions.VerticalLaser = SetVanOptions.DropoffLaser = SetVanOptions.MacroTexture = 1;
  SetVanOptions.DunmarkLayout = 1;  // the calibration is not read again
  SetVanOptions.MacrotextureCalibration = 0.0001;
}

// The bytes as each laser's first raw file, the indexes built from them.
void ReadLaserRaw(const uint8_t* data, size_t size) {
  FreshSet();
  LasersOn();
  for (const char* prefix : {"verl", "drop", "text"}) Put(Folder() + prefix + "0000.007", data, size);
  Check(BuildDropoffIndex(kSet) == 0 && BuildVerticalIndex(kSet) == 0 && BuildMacrotextureImageIndex(kSet) == 0,
        "a laser index not written");
  LaserWork();
}

// The bytes as each laser's index file, beside raw files of a few records.
void ReadLaserIndex(const uint8_t* data, size_t size) {
  FreshSet();
  LasersOn();
  std::string vertical, dropoff, texture;
  auto put = [](std::string& out, int32_t v) {
    uint8_t b[4];
    le::PutI32(b, 0, v);
    out.append(reinterpret_cast<const char*>(b), 4);
  };
  for (int32_t i = 0; i < 400; ++i) {
    put(vertical, 10 + i / 4);
    put(vertical, i % 7 == 0 ? 14000 : 45000);
  }
  for (int32_t i = 0; i < 12; ++i) {
    put(dropoff, 10 + i);
    put(dropoff, 2600);
    put(dropoff, 0);
    put(dropoff, 0);
    put(dropoff, 95000);
    for (int k = 0; k < kDropoffSamples; ++k) put(dropoff, 900 + 3 * k);
  }
  for (int32_t p = 0; p < 4; ++p)
    for (int k = 0; k < 100; ++k) {
      put(texture, (k * 37) % 400);
      texture.append(12, '\0');
      put(texture, p);
      put(texture, 10 + p);
      texture.append(32, '\0');
    }
  Put(Folder() + "verl0000.007", vertical);
  Put(Folder() + "drop0000.007", dropoff);
  Put(Folder() + "text0000.007", texture);
  for (const char* name : {"image_vert_l.007", "image_dropoff.007", "image_macrotexture.007"}) Put(Folder() + name, data, size);
  Check(BuildDropoffIndex(kSet) == 0 && BuildVerticalIndex(kSet) == 0 && BuildMacrotextureImageIndex(kSet) == 0,
        "a laser index not read");
  LaserWork();
}

// The bytes as a 3D camera height file: its picture, every level from a
// line's mean, rows the file does not fill black.
void ReadCamera3DFile(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "frame.3dc", data, size);
  std::vector<uint8_t> picture;
  Check(ReadCamera3DPicture(Folder() + "frame.3dc", picture), "the height file was not read");
  Check(picture.size() == size_t(kCamera3DWidth) * kCamera3DRows, "the picture has another size");
  const size_t lines = size / kCamera3DLineBytes;
  for (size_t k = lines; k < size_t(kCamera3DRows); ++k)
    Check(picture[k * kCamera3DWidth] == 0 && picture[k * kCamera3DWidth + kCamera3DWidth - 1] == 0,
          "a row past the file is not black");
}

// The bytes as a set's "3D_Camera.opt": read at set selection, its
// messages once.
void ReadCamera3DOptions(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "3D_Camera.opt", data, size);
  ResetGraphMessageLimits();
  Camera3DLineCount = 0;
  const int r = Read3DCameraOptions(kSet);
  Check(r == 0 || r == 1, "the options read answered neither 0 nor 1");
  Check(Camera3DLineCount >= 0 && Camera3DLineCount <= kCamera3DMaxLines, "a line count out of range was kept");
  const size_t shown = script::Messages().size();
  Read3DCameraOptions(kSet);
  Check(script::Messages().size() == shown, "an options message was shown twice");
}

// The bytes as a 360-degree camera JPEG: the view's texture, white around
// the picture, four bytes a pixel with alpha 255.
void ReadPanorama(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "pano8.jpg", data, size);
  Texture360Data t;
  if (!LoadPanoramaTexture(Folder() + "pano8.jpg", t)) return;
  Check(t.W >= t.w && t.H >= t.h && t.pixels.size() == size_t(t.W) * size_t(t.H) * 4, "a texture of another size");
  for (size_t i = 3; i < t.pixels.size(); i += 4 * 97) Check(t.pixels[i] == 255, "a pixel without alpha 255");
}

// The bytes as a .PRO file: read, cut into a run's and the reference's
// sections (a short profile's extension never reads past it), and the
// sections compared, the reference against a run of another length.
void ReadTexasProfile(const uint8_t* data, size_t size) {
  FreshSet();
  RoadSectionCount = 1;
  Put(Folder() + "in.PRO", data, size);
  const int read = ReadTexasProfileFile(Folder() + "in.PRO");
  Check(TexasProfileData.count >= 0 && TexasProfileData.count <= kTexasProfilePoints, "more points than a profile holds");
  Check(TexasProfileData.left.size() == size_t(TexasProfileData.count) &&
            TexasProfileData.right.size() == size_t(TexasProfileData.count) &&
            TexasProfileData.third.size() == size_t(TexasProfileData.count),
        "the columns of the profile differ in length");
  for (const std::string& f : TexasProfileData.line1) Check(f.size() <= kTexasSlotChars, "a header field overran its slot");
  if (read == 0) {
    LocateCertificationSection(0, 0.0, 100.0, 0);
    LocateCertificationSection(0, 10.0, 150.0, kCertReferenceIndex);
    CertComparison = CertComparisonState{};
    CertComparison.selected[0] = 1;
    CertComparison.reference = 1;
    CertChartData chart;
    if (LoadCertGraphData(chart) == 0)
      Check(chart.values.size() == size_t(chart.points) * size_t(chart.series), "the chart data is not whole");
    ComputeCertStatistics();
    CertComparison = CertComparisonState{};
    DeleteCertTempFiles();
  }
  RoadSectionCount = 0;
  script::ClearMessages();
}

// The bytes as "samples.007": loaded as a set's samples, behind a record
// of a table that holds some, counted into the record, reported on and
// written back.
void ReadSamplesFile(const uint8_t* data, size_t size) {
  FreshSet();
  Put(Folder() + "samples.007", data, size);
  LoadSetSamples(kSet);
  Check(SampleTable.size() <= size_t(kSamplesLoadLimit), "more samples than a load keeps");
  SampleTable.assign(3, SampleRecord{kSet, 20, 30, 120});
  LoadSamplesFile(1, Folder() + "samples.007");
  Check(SampleTable.size() <= size_t(kSamplesLoadLimit), "more samples than an insertion keeps");
  CurrentRecord = SelectionEndRecord = 0;
  CheckSamplesAgainstRecord(0);
  for (size_t i = 0; i < SampleTable.size() && i < 64; ++i) {
    FormatSampleField(int32_t(i), kSampleLength);
    FindSampleForImages(SampleTable[i].startImage, SampleTable[i].endImage, kSet);
  }
  SamplesReportLines();
  WriteSamplesFile(Folder() + "back.007", 0, int32_t(SampleTable.size()));
  SampleTable.clear();
  SampleTableSet = 0;
  SamplesChanged = 0;
  RoadSectionsChanged = 0;  // the report's set loads leave the records as they were
  script::ClearMessages();
}

// A samples print configuration (.cf7): read, the marked columns within
// the list's 20, written back.
void ReadSamplesPrintConfigFile(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "list.cf7";
  Put(path, data, size);
  ReadSamplesPrintConfig(path);
  script::ClearMessages();
  Check(SampleMarkedFieldCount >= 0 && SampleMarkedFieldCount <= kSampleColumns, "marked column count outside the list");
  for (int32_t i = 0; i < SampleMarkedFieldCount; ++i)
    Check(SampleMarkedFields[size_t(i)] >= 0 && SampleMarkedFields[size_t(i)] < kSampleColumns,
          "marked column outside the columns");
  for (int32_t w : SamplesColumnWidths) Check(w >= 0, "a negative column width");
  WriteSamplesPrintConfig(ScratchFolder() + "back.cf7");
}

// --- Raw processing over the bytes of one raw file.

// The van of a raw file, by the input's first byte: the sample's Dunmark
// van (56-byte records, profile words), or the plain 12-byte layout with
// profile bytes, with and without wing lasers and centre laser. The rest
// of the input is raw file 0 of the set, its first half also raw file 1.
void RawFilesOfAVan(const uint8_t* data, size_t size) {
  FreshSet();
  SetDriveFolder('C', ScratchFolder());
  const uint8_t van = size > 0 ? data[0] : 0;
  std::string options = kSampleVanOptions;
  auto replace = [&](const char* from, const char* to) {
    const size_t at = options.find(from);
    if (at != std::string::npos) options.replace(at, std::strlen(from), to);
  };
  if (van % 3 != 0) {
    replace("Dunmark 1", "Dunmark 0");
    replace("ProfileInRecord 1", "ProfileInRecord 0");
    replace("Gps 1 Gyro 1", "Gps 1 Gyro 0");
  }
  if (van % 3 == 2) {
    replace("WingLasers 1", "WingLasers 0");
    replace("CenterLaser 1", "CenterLaser 0");
  }
  Put(Folder() + "options.set", options);
  const uint8_t* raw = size > 0 ? data + 1 : data;
  const size_t rawSize = size > 0 ? size - 1 : 0;
  Put(Folder() + "PRFT0000.007", raw, rawSize);
  Put(Folder() + "PRFT0001.007", raw, rawSize / 2);
  SensorOptions.profileFilter = (van & 4) ? 1 : 0;
  SensorOptions.profileFilterWavelengthFeet = (van & 8) ? 30.0 : 300.0;
  LoadSetVanOptions(kSet);
  SetRawProcessingFactor();
  LoadDetours(kSet);
  // The set's image distances, rebuilt from its raw files.
  RebuildDistanceFlag = 1;
  LoadImageDistanceData(kSet);
  RebuildDistanceFlag = 0;
  CurrentSet = 0;
  IndexStartRawFile = 0;
  RawProcessingSelection = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}

// Every record of an index file (image, float value) holds a number.
void CheckIndexValues(const char* base) {
  std::string bytes;
  FILE* f = std::fopen((Folder() + Format("%s.007", base)).c_str(), "rb");
  if (!f) return;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8)
    Check(!std::isnan(le::GetF32(p, at + 4)), "an index value that is no number");
}

// The IRI and HRI of both files, then the check variants.
void ReadRawIri(const uint8_t* data, size_t size) {
  RawFilesOfAVan(data, size);
  for (int32_t f : {0, 1}) {
    const RawFileReadScope readOnce;
    ProcessIriLwp(kSet, f);
    ProcessIriRwp(kSet, f);
    ProcessHri(kSet, f);
  }
  for (const char* base : {"irilwp", "irirwp", "hrindx"}) CheckIndexValues(base);
  for (int32_t f : {0, 1}) {
    ProcessIriLwpForCheck(kSet, f);
    ProcessIriRwpForCheck(kSet, f);
  }
  CheckIndexValues(kIriLwpCheckBase);
  CheckIndexValues(kIriRwpCheckBase);
}

// The rut depths of each wheel path and the centre, then the check variants.
void ReadRawRut(const uint8_t* data, size_t size) {
  RawFilesOfAVan(data, size);
  for (int32_t f : {0, 1}) {
    const RawFileReadScope readOnce;
    ProcessRutLwp(kSet, f);
    ProcessRutRwp(kSet, f);
    if (SetVanOptions.CenterLaser > 0) ProcessRutCenter(kSet, f);
    ProcessRutBoth(kSet, f, 1, 1);  // the computation of a van with a transverse-profile system
  }
  for (const char* base : {"rutlwp", "rutrwp", "rutcen"}) CheckIndexValues(base);
  ProcessRutLwpForCheck(kSet, 0, "rutlwpck");
  ProcessRutRwpForCheck(kSet, 0, "rutrwpck");
  ProcessRutCenterForCheck(kSet, 0, "rutcenck");
}

// The RQI of both wheel paths, filtered here and ahead on other cores.
void ReadRawRqi(const uint8_t* data, size_t size) {
  RawFilesOfAVan(data, size);
  BuildRqiBandFilters(kSet);
  for (int32_t f : {0, 1}) {
    const RawFileReadScope readOnce;
    if (f == 1) StartRqiFilteringAhead(kSet, f);
    ProcessRqiLwp(kSet, f);
    ProcessRqiRwp(kSet, f);
    EndRqiFilteringAhead();
  }
  for (const char* base : {"rqilwp", "rqirwp"}) CheckIndexValues(base);
}

// Texture, faults and joints of both files, as raw processing does them.
void ReadRawTexture(const uint8_t* data, size_t size) {
  RawFilesOfAVan(data, size);
  ResetTextureFaultingState();
  for (int32_t f : {0, 1}) {
    const RawFileReadScope readOnce;
    ProcessTextureFaulting(kSet, f);
    FinishTextureFaulting();
  }
  for (const char* base : {"texlwp", "texcen", "faulwp", "faulting"}) CheckIndexValues(base);
}

// The profile export of the road-section record's range (the image-distance
// table rebuilt from the raw files), read back for its IRI and Ride Number.
void ReadRawErd(const uint8_t* data, size_t size) {
  RawFilesOfAVan(data, size);
  int32_t first = 10, last = 5000;
  for (int32_t i = 0; i < ImageDistanceCount; ++i) {
    const ImageDistanceEntry& e = ImageDistanceTable[size_t(i)];
    if (IsBreakEntry(e)) continue;
    if (first == 10) first = e.image;
    last = e.image;
  }
  RoadSectionTable[0].StartImage = first;
  RoadSectionTable[0].EndImage = last;
  CurrentSet = kSet;
  StartErrorLog();
  const uint8_t mode = size > 1 ? data[1] : 0;
  SensorOptions.erdProfileExportProfileLWP = 1;
  SensorOptions.erdProfileExportProfileRWP = mode & 1;
  SensorOptions.erdProfileExportModeFlag1WhileRide = (mode >> 1) & 1;
  SensorOptions.erdProfileExportFeetWavelengthFilter = (mode & 4) ? 50.0 : 300.0;
  ErdRideNumberMode = (mode >> 3) & 1;
  const std::string path = Folder() + "out.erd";
  if (ExportErdProfile(kSet, first, last, path, 0) == 0) {
    double iri1 = 0, rn1 = 0, iri2 = 0, rn2 = 0;
    const int r = ReadErdFileIriRn(path, 0.0, iri1, rn1, iri2, rn2);
    Check(r >= kErdSingularMatrix, "ERD result outside the reader's codes");
  }
  ErdRideNumberMode = 0;
  CurrentSet = 0;
}

// The check before raw processing over the file (and the same bytes as
// its gyro file), unattended.
void ReadRawCheck(const uint8_t* data, size_t size) {
  RawFilesOfAVan(data, size);
  Put(Folder() + "GYRO0000.007", data, size);
  RoadSectionCount = 2;
  RoadSectionTable[1] = RoadSectionTable[0];
  RoadSectionTable[1].FiNu = 1;
  BatchState = 1;
  RawErrorCounts = {};
  PrepareRawDataProcessing();
  BatchState = 0;
  Check(RawErrorCounts.rawFiles == 0 || RawErrorCounts.rawFiles == 1, "a raw-file flag that is neither");
}

// --- Pictures through the imaging layer.

// A picture file loaded at full size and at a reduced scale, then (when it
// is small enough for the every-pixel work to stay quick) its histogram,
// flips, a trim, painting and a save read back.
void ReadPicture(const uint8_t* data, size_t size) {
  ImgClearCache();
  const std::string path = ScratchFolder() + "picture";
  Put(path, data, size);
  Bitmap b;
  const int loaded = ImgLoadFile(path, b);
  Check(loaded == kImgSuccess || loaded < 0, "a load result outside the codes");
  if (loaded != kImgSuccess) {
    Check(b.Empty(), "a failed load left pixels");
    return;
  }
  Check(b.width > 0 && b.height > 0 && !b.Empty(), "a loaded picture without a size");
  Bitmap small;
  if (ImgLoadFile(path, small, std::max(1, b.width / 5), std::max(1, b.height / 5)) == kImgSuccess)
    Check(small.width == b.width && small.height == b.height, "a reduced decode with another size");
  if (int64_t(b.width) * b.height > 250000) return;
  ImgHistogram h{};
  ImgGetHistogram(b, h, 1);
  uint64_t total = 0;
  for (uint32_t v : h) total += v;
  Check(total == uint64_t(b.width) * uint64_t(b.height), "a histogram that does not count every pixel");
  ImgFlipBitmap(b);
  ImgReverseBitmap(b);
  ImgTrimBitmap(b, 1, 1, b.width / 2 + 1, b.height / 2 + 1);
  QImage canvas(64, 48, QImage::Format_RGB32);
  {
    QPainter painter(&canvas);
    ImgPaint(painter, small, nullptr, QRect(0, 0, 64, 48));
    const QRect source(0, 0, std::max(1, small.width / 2), std::max(1, small.height / 2));
    ImgPaint(painter, small, &source, QRect(0, 0, 32, 24));
  }
  const std::string out = ScratchFolder() + "picture_out.jpg";
  if (ImgSaveFile(out, b, 40) == kImgSuccess) {
    Bitmap back;
    Check(ImgLoadFile(out, back) == kImgSuccess, "a saved picture that does not load");
  }
  ImgFreeBitmap(b);
  ImgFreeBitmap(small);
  ImgClearCache();
}

// --- The location interface's sockets.

// The socket folder of the location sockets, made private once, in the
// process's own scratch folder: no reader reaches the user's runtime folder
// or "/tmp/korvane-<uid>", which every other target and program running at
// the same time shares (their server socket, their caller socket, the answer
// sockets a request file names).
void UseLocationSocketFolder() {
  static const bool made = [] {
    const std::string run = ScratchFolder() + "run";
    ::mkdir(run.c_str(), 0700);
    ::chmod(run.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    return true;
  }();
  (void)made;
}

// The bytes sent to the program's server socket by a client, in pieces of
// a length the first byte gives, the client then closing its side; the
// server's answer, if any, is one whole message no longer than an answer.
void ReadLocationFraming(const uint8_t* data, size_t size) {
  FreshSet();
  UseLocationSocketFolder();
  static const int started = StartLocationServer();
  if (started != kLocationServerListening) return;
  const size_t piece = size > 0 ? size_t(data[0] % 16) + 1 : 1;
  location_io::Fd fd(location_io::ConnectTo(location_protocol::SocketPath(location_protocol::kServerSocketName)));
  Check(fd.ok(), "cannot reach the server socket");
  std::string answer;
  bool ended = false;
  auto pump = [&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    pollfd p{fd.get(), POLLIN, 0};
    while (!ended && ::poll(&p, 1, 0) > 0) {
      char buffer[256];
      const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) {
        ended = true;
        break;
      }
      answer.append(buffer, size_t(n));
    }
  };
  for (size_t at = size > 0 ? 1 : 0; at < size && !ended; at += piece) {
    location_io::WriteAll(fd.get(), data + at, std::min(piece, size - at));
    pump();
  }
  ::shutdown(fd.get(), SHUT_WR);
  for (int i = 0; i < 2000 && !ended; ++i) pump();
  if (!answer.empty()) {
    Check(answer.size() >= location_protocol::kSizeBytes, "an answer shorter than its size");
    const uint32_t n = le::GetU32(reinterpret_cast<const uint8_t*>(answer.data()), 0);
    Check(n <= location_protocol::kMaxAnswerPayload && answer.size() == location_protocol::kSizeBytes + n,
          "an answer that is not one whole message");
  }
}

// The bytes as what the program's server socket answers the location
// library (TestCall, TestRead) and the client's message reader.
void ReadLocationClient(const uint8_t* data, size_t size) {
  UseLocationSocketFolder();
  const std::string path = location_protocol::SocketPath("KorvaneII Server");
  StopLocationServer();
  ::unlink(path.c_str());
  sockaddr_un addr;
  Check(location_io::FillAddress(path, addr), "no room for the socket path");
  location_io::Fd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
  Check(::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "cannot bind");
  Check(::listen(listener.get(), 4) == 0, "cannot listen");
  // One connection answered with the bytes for each call.
  std::thread server([&] {
    for (int call = 0; call < 2; ++call) {
      location_io::Fd peer(::accept(listener.get(), nullptr, nullptr));
      if (!peer.ok()) return;
      std::vector<uint8_t> request;
      location_io::ReceiveMessage(peer.get(), request, location_protocol::kMaxRequestPayload, 2000);
      location_io::WriteAll(peer.get(), data, size);
    }
  });
  ::LrsRecord record{};
  record.district = 5;
  record.county = 7;
  std::strcpy(record.route, "US-287");
  record.direction = 'I';
  record.milepoint = 1.5;
  const int32_t found = TestCall(&record);
  Check(found >= -1, "a found section below -1");
  ::LrsRecord back{};
  if (TestRead(&back) == 1) {
    const kv::LrsRecord v = ReadLrsRecord(reinterpret_cast<const uint8_t*>(&back));
    Check(v.route.size() <= kLrsRouteBytes, "a route longer than its field");
  }
  server.join();
  ::unlink(path.c_str());
  // A following program's reader over the same bytes.
  int pair[2];
  Check(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0, "no socket pair");
  location_io::Fd in(pair[0]), out(pair[1]);
  std::thread writer([&] {
    location_io::WriteAll(out.get(), data, size);
    ::shutdown(out.get(), SHUT_WR);
  });
  std::vector<uint8_t> message;
  while (location_io::ReceiveMessage(in.get(), message, kLocationRecordSize, 2000)) {
    Check(message.size() <= kLocationRecordSize, "a message longer than asked for");
    if (message.size() == kLocationRecordSize) {
      const LocationRecord r = ReadLocationRecord(message.data());
      Check(r.road.size() <= kLocationRoadBytes, "a road name longer than its field");
    }
  }
  writer.join();
}

// --- Files of others that the program reads back.

// A script file of answers and commands: every line it loads is taken from
// the queue again with its verb in upper case, and an answer word reads as
// an answer or a number.
void ReadScriptFile(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "answers.kvs";
  Put(path, data, size);
  script::Clear();
  std::string error;
  if (script::LoadFile(path, error)) {
    size_t lines = 0;
    while (std::optional<script::Line> line = script::TakeAny()) {
      Check(++lines <= size + 1, "more script lines than the file has bytes");
      for (char c : line->verb) Check(c < 'a' || c > 'z', "a verb not in upper case");
      if (!line->args.empty()) script::AnswerId(line->args[0]);
    }
  }
  Check(script::Empty(), "lines left in the queue");
  script::Clear();
}

// The table window's import of delimited text, in each of the formats a
// user may choose, into ten records of three columns: what is stored stays
// inside the records and columns asked for.
void ReadTableImport(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char delimiter : {',', '\t', ';', ' '})
    for (int variant = 0; variant < 4; ++variant) {
      TableLineFormat f;
      f.delimiter = delimiter;
      f.leading = variant & 1;
      f.trailing = variant & 2;
      f.lineNumbers = variant == 3;
      const int32_t first = variant, last = 9 - variant, count = 10;
      const int marked = 1 + variant % 3;
      ImportDelimitedText(
          text, first, last, count, marked, f,
          [&](int32_t record, int field, const std::string&) {
            Check(record >= first && record <= last && record < count, "a record outside those asked for");
            Check(field >= 0 && field < marked, "a field outside the columns asked for");
          },
          [](const std::string&) {});
    }
}

// The crack overlay's files: the picture size file read and checked, then
// its numbers as the size that the pixel files' points are plotted by.
void ReadCrackOverlay(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "_image_size.txt";
  Put(path, data, size);
  int32_t width = 0, height = 0;
  std::string message;
  const bool ok = ReadCrackImageSize(path, kSet, 2, width, height, message);
  Check(ok ? width >= 1 && width <= 8999 && height >= 1 && height <= 8999 : !message.empty(),
        "a size outside 1 to 8999 taken, or a refusal without its message");
  QImage window(64, 48, QImage::Format_RGB32);
  window.fill(0xFFFFFFFF);
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int numbers : {4, 5})
    for (double shift : {0.0, -0.5, 1.0}) {
      const CrackPixelMapping m{64, 48, ok ? width : 1, ok ? height : 1, shift};
      Check(PlotCrackPixelText(window, text, numbers, m) >= 0, "a negative point count");
    }
}

// --- Readers reached through their file wrappers.

// The bytes as the sign point list "sign_lat_lon.txt": its text, a point
// added to it, and its text again. The list keeps at most three points.
void ReadSignPointList(const uint8_t* data, size_t size) {
  FreshSet();
  Put(DataPath + "sign_lat_lon.txt", data, size);
  auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  const auto before = lines(SignPointListText());
  Check(before <= 3, "more than three points listed");
  // A list whose first line reads keeps it and shows the new point after
  // it (a list whose first line does not read has the point appended
  // behind that line, where no reading reaches it).
  const std::string after = AddSignPoint(30.25, -97.75);
  Check(lines(after) <= 3 && (before == 0 || lines(after) >= 2), "a point added and not listed, or more than three");
  Check(SignPointListText() == after, "the list reads back otherwise than it was shown");
  DeleteSignPointList();
}

// The set's camera-7 log of two pictures whose crack files lie in the
// scratch folder (as the line-scan window finds them).
void TwoLinescanPictures() {
  FreshSet();
  CameraImageFolder[kLogCamera7] = ScratchFolder();
  CurrentSet = kSet;
  ImageLogTables[kLogCamera7].entries = {{1800}, {1806}};
  ImageLogTables[kLogCamera7].count = 2;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(CurrentCrackPaths(1800).stem).parent_path(), ec);
}

void ForgetLinescanPictures() {
  ImageLogTables[kLogCamera7] = {};
  CameraImageFolder[kLogCamera7].clear();
  CrackClassCount = CrackClassCount2 = 0;
  CurrentSet = 0;
}

// The bytes as the "_class.txt" of both pictures, loaded by the line-scan
// window, a box deleted and both saved: at most 100 boxes, and what was
// not loaded is kept (the lines after the hundredth, or the whole file as
// it was beside it).
void ReadCrackClassFiles(const uint8_t* data, size_t size) {
  TwoLinescanPictures();
  const std::string shown = CrackClassPathOfEntry(0), next = CrackClassPathOfEntry(1);
  Put(shown, data, size);
  Put(next, data, size);
  const std::string original(reinterpret_cast<const char*>(data), size);
  LoadCrackClassFiles(0);
  Check(CrackClassCount >= 0 && CrackClassCount <= kCrackClassCapacity, "more boxes than the table holds");
  Check(CrackClassCount2 == CrackClassCount, "the same file loads otherwise as the next picture's");
  const int32_t loaded = CrackClassCount;
  if (loaded > 0) DeleteCrackClass(0);
  SaveCrackClassFile(0);
  SaveCrackClassFile2(0);
  LoadCrackClassFiles(0);
  Check(CrackClassCount == std::max(loaded - 1, 0), "a saved class file does not load back its boxes");
  Check(CrackClassCount2 == loaded, "the next picture's file changed its boxes on a save");
  std::string copy;
  if (ReadWholeFile(shown + ".unread", copy)) Check(copy == original, "the copy kept is not the file as it was");
  ForgetLinescanPictures();
}

// The bytes as both pictures' crack pixel files and their sealed-crack
// pixel files, drawn over a window by the overlay at several stitch
// fractions; every drawn point lies in the window.
void ReadCrackOverlayFiles(const uint8_t* data, size_t size) {
  TwoLinescanPictures();
  Put(CurrentCrackPaths(0).imageSize, "1365 2048\r\n");
  for (int32_t image : {1800, 1806}) {
    const CrackImagePaths p = CurrentCrackPaths(image);
    Put(p.crackPixels, data, size);
    Put(p.sealedPixels, data, size);
  }
  const int32_t option = CrackOptions.autocrackDisplayOption;
  CrackOptions.autocrackDisplayOption = 1;
  QImage window(64, 48, QImage::Format_RGB32);
  for (double s : {1.0, 0.5, 0.0}) {
    window.fill(0xFFFFFFFF);
    Check(DrawCrackPixelsOn(window, 0, s) == 0, "the overlay refused a picture of a good size");
    Check(window.width() == 64 && window.height() == 48, "the window changed its size");
  }
  CrackOptions.autocrackDisplayOption = option;
  ForgetLinescanPictures();
}

// The bytes as the names in the first minute's folder of the line-scan
// pictures (a name a line, at most 64): the image-log rebuild's scan
// writes a record for each picture it finds, in image order, each within
// the images it scans.
void ReadImageLogRebuildScan(const uint8_t* data, size_t size) {
  FreshSet();
  CameraImageFolder[kLogCamera7] = DataPath;
  const std::string first = ImageFilePath(kLogCamera7, kSet, 0);
  const std::string folder = first.substr(0, first.rfind('/') + 1);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  for (int n = 0; n < 64 && at < text.size(); ++n) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string name;
    for (char c : text.substr(at, end - at))
      if (c != '/' && c != '\0' && c != '\r') name += c;
    at = end + 1;
    if (name.empty() || name == "." || name == ".." || name.size() > 200) continue;
    // A name that starts with "d" becomes a folder: no picture.
    if (name[0] == 'd') std::filesystem::create_directory(folder + name, ec);
    else Put(folder + name, "");
  }
  RebuildSet = kSet;
  RebuildLinescanImageLog(1);
  RebuildSet = 0;
  CameraImageFolder[kLogCamera7].clear();
  std::string log;
  const std::string logPath = FindPathNoCase(Format("%s%d/log_7.%03d", DataPath.c_str(), kSet, kSet));
  if (!ReadWholeFile(logPath, log)) return;
  Check(log.size() % size_t(kImageLogRecordBytes) == 0, "a log record that is not whole");
  int32_t last = -1;
  for (size_t k = 0; k + size_t(kImageLogRecordBytes) <= log.size(); k += size_t(kImageLogRecordBytes)) {
    const auto* r = reinterpret_cast<const uint8_t*>(log.data() + k);
    Check(le::GetI32(r, 0) == kSet, "a record of another set");
    const int32_t image = le::GetI32(r, 4);
    Check(image > last && image <= kRebuildLastImage, "records out of image order or outside the scan");
    last = image;
  }
}

// The bytes as the answer file "lrs_ret.txt" that the command-line client
// reads back: at most 512 bytes of it, as they are.
void ReadLocateAnswerFile(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "lrs_ret.txt";
  Put(path, data, size);
  const std::string text = kvlocate::ReadLocateAnswer(path);
  Check(text.size() == std::min(size, size_t(512)), "the answer read is not the file's first 512 bytes");
  Check(text.empty() || std::memcmp(text.data(), data, text.size()) == 0, "the answer read changed its bytes");
}

// The bytes as every index file that the sensor graph's rows read, each
// row shown: the rows load into the graph's slots, within their count,
// with a reference slot among them, and the first page fills.
void ReadSensorGraphRows(const uint8_t* data, size_t size) {
  FreshSet();
  for (const char* base : {"irilwp", "irirwp", "hrindx", "rutlwp", "rutrwp", "rutcen", "texlwp", "texrwp", "texcen",
                           "faulwp", "faurwp", "faucen", "faulting", "gyro2"})
    Put(Folder() + Format("%s.007", base), data, size);
  CurrentSet = kSet;
  const GraphSettings saved = GraphOptions;
  // Every row shown, in turns of five (the graph has room for five).
  int32_t GraphSettings::* const shows[] = {
      &GraphSettings::graphOptionsIRILWP,     &GraphSettings::graphOptionsIRIRWP,    &GraphSettings::graphOptionsHRI,
      &GraphSettings::graphOptionsRuttingLWP, &GraphSettings::graphOptionsRuttingRWP,
      &GraphSettings::graphOptionsRuttingCEN, &GraphSettings::graphOptionsTextureLWP,
      &GraphSettings::graphOptionsTextureRWP, &GraphSettings::graphOptionsTextureCEN,
      &GraphSettings::graphOptionsRQILWP,     &GraphSettings::graphOptionsRQIRWP,
      &GraphSettings::graphOptionsFaultsLWP,  &GraphSettings::graphOptionsFaultsRWP,
      &GraphSettings::graphOptionsFaultsCEN,  &GraphSettings::graphOptionsFaulting,
      &GraphSettings::graphOptionsHeading,    &GraphSettings::graphOptionsGrade,
      &GraphSettings::graphOptionsCrossSlope};
  const size_t n = sizeof shows / sizeof shows[0];
  for (size_t from = 0; from < n; from += 3) {
    GraphOptions = saved;
    for (size_t k = 0; k < n; ++k) GraphOptions.*shows[k] = 0;
    for (size_t k = from; k < std::min(n, from + 5); ++k) GraphOptions.*shows[k] = 1;
    GraphOptions.graphOptionsIRILWPMetric = int32_t(from & 1);
    const int r = BuildSensorGraphSeries();
    const SensorGraphSlotValues& g = SensorGraphSlots;
    Check(g.count >= 0 && g.count <= kGraphSlots, "more series than the graph holds");
    Check(g.faultingCount >= 0 && g.faultingCount <= g.count, "more faulting series than series");
    for (int s = 0; s < g.count; ++s) Check(g.label[size_t(s)].size() <= 20, "a series label past its room");
    if (r != 0) continue;
    Check(g.referenceSlot >= 0 && g.referenceSlot < g.count, "a reference slot outside the series");
    for (int s = 0; s < g.count; ++s) CheckChannelSlot(s);
    FillFirstGraphSeries(g.referenceSlot, 0, 1.0, 10, 5000);
    for (int s = 1; s < g.count; ++s) FillMatchedGraphSeries(g.referenceSlot, s, 1.0, 10, 5000, s);
    // (A sample that is no number in its file is drawn as it was read.)
    Check(SensorGraphSlots.points >= 0 && SensorGraphSlots.points <= kGraphMaxPoints, "more points than a page holds");
  }
  GraphOptions = saved;
  SensorGraphSlots = SensorGraphSlotValues{};
}

// The rater's report file (made beside "tmp.tmp") in the preview: its lines
// as the window keeps them, within their count, drawn from every scroll
// position.
void ReadRaterPreview(const uint8_t* data, size_t size) {
  const std::string dataPath = DataPath;
  DataPath = ScratchFolder();
  ScratchFile report(ScratchFolder() + "tmp.tmp");
  Check(report.ok() && report.Replace(std::string_view(reinterpret_cast<const char*>(data), size)),
        "the report file could not be written");
  SetPreviewReportFile(std::move(report));
  LoadPreviewFile();
  Check(PreviewLines.lines.size() <= kPreviewLineCapacity, "more preview lines than the window holds");
  Check(PreviewLinesOf(std::string(reinterpret_cast<const char*>(data), size)) == PreviewLines.lines,
        "the file and its bytes read differently");
  QImage surface(320, 200, QImage::Format_RGB32);
  for (PreviewScroll action : {PreviewScroll::Bottom, PreviewScroll::PageUp, PreviewScroll::LineDown,
                               PreviewScroll::PageDown, PreviewScroll::Top, PreviewScroll::LineUp}) {
    ScrollPreview(action);
    Check(PreviewLines.top >= 0 && (PreviewLines.lines.empty() || size_t(PreviewLines.top) < PreviewLines.lines.size()),
          "a top line outside the report");
    PaintPreviewLines(surface);
  }
  ScrollPreview(PreviewScroll::Thumb, int32_t(size));
  PaintPreviewLines(surface);
  PreviewLines = {};
  SetPreviewReportFile(ScratchFile());
  DataPath = dataPath;
}

// --- A district's database: the main configuration file (up to the
// input's first NUL byte, "SCRATCH" standing for the scratch folder) and
// the district's road-section file (the rest).
void ReadDistrictDatabase(const uint8_t* data, size_t size) {
  FreshSet();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t nul = bytes.find('\0');
  std::string ini(bytes.substr(0, nul));
  for (size_t at; (at = ini.find("SCRATCH")) != std::string::npos;) ini.replace(at, 7, ScratchFolder());
  Put(ProgramFolder + "TARVEN32.INI", ini);
  const std::string_view sec = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  std::error_code ec;
  std::filesystem::create_directories(ScratchFolder() + "district", ec);
  for (int d : {0, 5, 12}) Put(ScratchFolder() + Format("district/DIST%d.SEC", d), sec);
  for (int32_t d : {5, 12, 0, -1}) {
    OpenDistrictDatabase(d);
    CheckRoadSections();
  }
  ResetRoadSections();
  DataPath = SetPath = ScratchFolder();
  std::filesystem::remove(ProgramFolder + "TARVEN32.INI", ec);
}

// --- "sign_lat_lon.txt": the agency's reference point is two numbers.
void ReadSignLatLon(const uint8_t* data, size_t size) {
  FreshSet();
  Put(DataPath + "sign_lat_lon.txt", data, size);
  ReadAgencyReferencePoint();
  Check(std::isfinite(AgencyReferencePoint[0]) && std::isfinite(AgencyReferencePoint[1]),
        "a reference point that is no number");
}

// --- The curvature reports' work files: the bytes as the horizontal
// candidates (with an empty pass-2 file) and as the vertical ones.
void ReadCurvatureWorkFiles(const uint8_t* data, size_t size) {
  FreshSet();
  Put(CurveWorkPath("Curve_H2.txt"), data, size);
  Put(CurveWorkPath("Curve_H3.txt"), "");
  Put(CurveWorkPath("Curve_V2.txt"), data, size);
  FileDialogPath = ScratchFolder() + "curvature.rep";
  ReportHorizontalCurvature();
  ReportVerticalCurvature();
  WorkFileFields fields;
  if (fields.Open(CurveWorkPath("Curve_H2.txt"))) {
    int32_t i;
    double d;
    std::string w;
    for (int k = 0; k < 64; ++k)
      if (!fields.Int(i) && !fields.Real(d) && !fields.Word(w)) break;
  }
}

// The bytes as a camera-3 container of the set, split twice: a container
// that went has its five pictures and five records out; one that stayed
// added no records, so the second run finds the log as the first left it.
void ReadImageContainers(const uint8_t* data, size_t size) {
  FreshSet();
  std::error_code ec;
  std::filesystem::create_directories(Folder() + "IMAGE3/0", ec);
  const std::string container = ContainerPath(ScratchFolder(), kSet, 3, 0, 0);
  Put(container, data, size);
  const std::string log = Folder() + Format("log_3.%03d", kSet);
  for (int run = 0; run < 2; ++run) {
    ExplodeImageContainers(kSet);
    Check(CurrentSet == 0 && ImageLogPathSet == 0, "the split left the set's tables standing");
    std::string bytes;
    const size_t logBytes = ReadWholeFile(log, bytes) ? bytes.size() : 0;
    Check(logBytes == (FileExists(container) ? 0 : 400), "a container's records and its file disagree");
  }
}

const std::vector<Reader> kReaders = {
    {"allcalib", ReadAllCalibrations},
    {"image_calibration", ReadImageCalibration},
    {"imagedis", ReadImageDistance},
    {"vanspeed", ReadVehicleSpeed},
    {"funkeyxp", ReadFunctionKeys},
    {"gpsdis", ReadGps},
    {"heading", ReadHeading},
    {"gpsdop", ReadGpsDop},
    {"gyro", ReadGyro},
    {"image_logs", ReadImageLogs},
    {"image_containers", ReadImageContainers},
    {"detours", ReadDetours},
    {"status_samples", ReadStatusSamples},
    {"prft_raw", ReadRawProfile},
    {"gyro_raw", ReadRawGyro},
    {"van_options", ReadVanOptions},
    {"sec_file", ReadRoadSectionFile},
    {"pav_file", ReadPav},
    {"sec_fill_merge", ReadSecFillMerge},
    {"print_config", ReadPrintConfig},
    {"pci_tables", ReadPciTables},
    {"pci_print_config", ReadPciPrintConfigFile},
    {"sensor_print_config", ReadSensorPrintConfig},
    {"field_import", ReadFieldImport},
    {"from_to_text", ReadFromToText},
    {"options_file", ReadOptionsFile},
    {"main_config", ReadMainConfig},
    {"batch_request", ReadBatch},
    {"lrs_request", ReadLrsFile},
    {"location_message", ReadLocationMessage},
    {"index_files", ReadIndexFiles},
    {"custom_reports", ReadCustomReportFiles},
    {"van_cfg", ReadVanConfigFiles},
    {"raw_file_config", ReadRawFileConfig},
    {"van_program_config", ReadVanProgramConfigFile},
    {"van_top", ReadVanTopFiles},
    {"day_log", ReadDayLog},
    {"distress_config", ReadDistressConfigFile},
    {"distress_file", ReadDistressFile},
    {"button_picture_text", ReadButtonPictureText},
    {"severity_config", ReadSeverityWindowConfig},
    {"erd_profile", ReadErdProfile},
    {"noiri_transfer", ReadNoIriTransfer},
    {"funkeys_file", ReadFunctionKeyFile},
    {"funkeys_print_config", ReadFunctionKeyPrintConfig},
    {"funkeys_raw", ReadFunctionKeyRawFile},
    {"noiri_file", ReadNoIriSetFile},
    {"noiri_print_config", ReadNoIriPrintConfigFile},
    {"distress_print_config", ReadDistressPrintConfig},
    {"distress_field_import", ReadDistressFieldImport},
    {"counties", ReadCounties},
    {"sign_heights", ReadSignHeightCalibrationFile},
    {"distress_trace", ReadDistressTrace},
    {"location_calibration", ReadLocationCalibration},
    {"lane_marks", ReadLaneMarks},
    {"crack_picture", ReadCrackPicture},
    {"white_lines_file", ReadWhiteLinesFile},
    {"crack_class_file", ReadCrackClassFile},
    {"signs_config", ReadSignsConfigFile},
    {"signs_file", ReadSignsFile},
    {"sign_field_import", ReadSignFieldImport},
    {"sign_changes", ReadSignChangesFile},
    {"signs_print_config", ReadSignsPrintConfigFile},
    {"inventory_codes", ReadInventoryCodeFile},
    {"map_document", ReadMapDocument},
    {"map_objects", ReadMapObjects},
    {"gps_points", ReadGpsPointsAndCurvature},
    {"map_print_config", ReadMapPrintConfig},
    {"shape_layer", ReadShapeLayer},
    {"shape_text", ReadShapeText},
    {"rating_models", ReadRatingModels},
    {"rating_coefficients", ReadRatingCoefficients},
    {"rater_counties", ReadRaterCountyNames},
    {"rut_ino", ReadRutIno},
    {"imageino", ReadImageIno},
    {"laser_raw", ReadLaserRaw},
    {"laser_index", ReadLaserIndex},
    {"camera3d_file", ReadCamera3DFile},
    {"camera3d_options", ReadCamera3DOptions},
    {"panorama", ReadPanorama},
    {"samples_file", ReadSamplesFile},
    {"texas_profile", ReadTexasProfile},
    {"samples_print_config", ReadSamplesPrintConfigFile},
    {"raw_iri", ReadRawIri},
    {"raw_rut", ReadRawRut},
    {"raw_rqi", ReadRawRqi},
    {"raw_texture", ReadRawTexture},
    {"raw_erd", ReadRawErd},
    {"raw_check", ReadRawCheck},
    {"camera_picture", ReadPicture},
    {"picture_file", ReadPicture},
    {"location_framing", ReadLocationFraming},
    {"location_client", ReadLocationClient},
    {"district_database", ReadDistrictDatabase},
    {"sign_lat_lon", ReadSignLatLon},
    {"curvature_work_files", ReadCurvatureWorkFiles},
    {"script_file", ReadScriptFile},
    {"table_import", ReadTableImport},
    {"crack_overlay", ReadCrackOverlay},
    {"rater_preview", ReadRaterPreview},
    {"sign_points", ReadSignPointList},
    {"crack_class_files", ReadCrackClassFiles},
    {"crack_overlay_files", ReadCrackOverlayFiles},
    {"image_log_rebuild", ReadImageLogRebuildScan},
    {"locate_answer", ReadLocateAnswerFile},
    {"sensor_graph_rows", ReadSensorGraphRows},
};

}  // namespace

const std::vector<Reader>& Readers() { return kReaders; }

ReaderFunction FindReader(const std::string& name) {
  for (const Reader& r : kReaders)
    if (name == r.name) return r.run;
  return nullptr;
}

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "kvfuzz-XXXXXX").string();
    char* made = ::mkdtemp(templ.data());
    Check(made != nullptr, "cannot make the scratch folder");
    return std::string(made) + "/";
  }();
  return folder;
}

void PrepareProcess() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  IgnoreFileSizeSignal();
  static int argc = 1;
  static char name[] = "korvane_fuzz";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  // The readers call up through the program hooks (the options file is
  // loaded and saved through them), as in the program and the test program.
  InstallProgramHooks();
  UseFileNumberLocale();
  script::SetUnattended(true);
  ProgramFolder = ScratchFolder();
  TempFolder = ScratchFolder();
  // Before any reader: every one that shows a location or answers a request
  // sends to the location sockets.
  UseLocationSocketFolder();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
  });
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", what);
  std::abort();
}

}  // namespace kvfuzz
