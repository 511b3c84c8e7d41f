// The parts of the sample survey, each written by its own function.
#pragma once

#include "roaddb/record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// Writes a file through a temporary beside it; false on any failure.
bool WriteFile(const std::string& path, const std::string& bytes);

// The road-section database of the sample, in the data folder; each
// section's "FiNu" from fileNumbers when given.
bool WriteRoadSections(const std::string& dataFolder, const std::vector<int32_t>& fileNumbers = {});
// The sections of the database, record i of SampleSectionCount.
kv::RoadSectionRecord SampleSection(int i);
int SampleSectionCount();
// The survey sets of the data folder: their cross-reference files and raw files.
bool WriteSetData(const std::string& dataFolder);
// The van options "options.set" and the van program's "Dunmark.cfg" of the
// sample's sets 1 and 2.
std::string SampleVanOptionsSet();
std::string SampleDunmarkConfig();
// The first stretch of frames, over the first records, gets pictures at the
// cameras' full size; the frames after it get small pictures, so that the
// sample stays small while every record has its pictures.
inline constexpr size_t kFullSizeFrames = 240;
// The camera logs and pictures of cameras 1, 2 and 5 of a set whose
// image-distance table is loaded, over every frame of its records; the
// first fullSizeFrames pictures of each camera at full size.
bool WriteCameraPictures(const std::string& dataFolder, int set, int32_t firstRecordImage, int32_t lastRecordImage,
                         size_t fullSizeFrames = kFullSizeFrames);
// The rear-view and line-scan pictures and logs of cameras 6 and 7 over the
// same stretch (the line scan of set 2 flipped).
bool WriteRearAndLinescanPictures(const std::string& dataFolder, int set, int32_t firstRecordImage,
                                  int32_t lastRecordImage, size_t fullSizeFrames = kFullSizeFrames);
// Set 1's camera-3 and camera-4 pictures over camera 1's frames, in the
// van's ".ima" containers (after the set data).
bool WriteWheelPathContainers(const std::string& dataFolder);
// The frames that the cameras show: every image of the loaded image-distance
// table from ten frames before the set's first record to ten after its last.
std::vector<int32_t> PicturedFrames(int32_t firstRecordImage, int32_t lastRecordImage);
// Generated pavement with painted lines, cracks, a sealed band and a clean
// strip on the first line-scan strips of set 1's first record (after the
// set data), for the crack detection run.
bool WriteCrackStrips(const std::string& dataFolder);
// The picture stems (no ".jpg") of the four crack strips, in log order.
std::vector<std::string> CrackStripStems(const std::string& dataFolder);
// The crack class files "_class.txt" of three of the crack strips.
bool WriteCrackClasses(const std::string& dataFolder);
// The distress configuration "SAMPLE.c11" of the data folder and the
// distress files of the sets.
bool WriteDistress(const std::string& dataFolder);
// The samples file of set 1 (after the set data): a sample straddling a
// record's start and one ending at a record's end.
bool WriteSamples(const std::string& dataFolder);
// The lane marks of set 1's line-scan pictures and the trace files of its
// traced features (after the set data and the distress files).
bool WriteLaneMarksAndTraces(const std::string& dataFolder);
// Marks the distress list's columns that the sample's options and its
// distress configuration both hold: Name, Severity, Location, Start Image.
void MarkSampleDistressColumns();
// The No-IRI files of both sets (after the set data).
bool WriteNoIriSections(const std::string& dataFolder);
// The sign item configuration "SAMPLE.c13" of the data folder and the
// sign inventory files of the sets.
bool WriteSigns(const std::string& dataFolder);
// The shape files of the sample's area in the data folder: road arcs
// "roads.shp" and the boundary polygon "boundary.shp", and the map document
// "MAP1.BMM" that carries the roads as its layer.
bool WriteShapeFiles(const std::string& dataFolder);
// Pictures of a few sign items cut from set 1's roadway frames (after the set
// data), under "Signs_Buttons_Images".
bool WriteSignButtonPictures(const std::string& dataFolder);
// "inv_code.csv" and another operator's changes file "sign_changes.txt".
bool WriteSignChangesAndCodes(const std::string& dataFolder);
// The map print configuration "SAMPLE.c14" of the data folder, named in
// the options file (last of all: it reads the options file back and saves it).
bool WriteMapPrintConfig(const std::string& dataFolder);
// The main configuration file of the program folder.
bool WriteMainConfig(const std::string& programFolder, const std::string& dataFolder);
// The options file of the program folder.
bool WriteOptions(const std::string& programFolder, const std::string& dataFolder);

// The van's own files: a raw-file layout (.c10) in the data folder, the van
// program's configuration and the remembered top data on drive C (the
// folder "drive_c/" of the program folder).
bool WriteVanFiles(const std::string& programFolder, const std::string& dataFolder);

// The van's day log of the first survey day on drive C, and a third set's
// raw profile file with an image jump and a run without images.
bool WriteDayLog(const std::string& programFolder, const std::string& dataFolder);

// What the severity analysis reads: the sets' roughness, rut, texture and
// faulting index files, its settings, "SAMPLE.c12" and "IRISEV.cf1".
bool WriteSeverityData(const std::string& programFolder, const std::string& dataFolder);
// The funkeys files of both sets, from their raw files by the program's
// creation of them (after the set data), and the texts of the keys.
bool WriteFunctionKeys(const std::string& dataFolder);
void SetSampleFunctionKeyTexts();
// The sample's database loaded for the program's processing of its sets
// (quietly, in the standard raw layout), and the state put back after it.
bool StartSampleProcessing(const std::string& dataFolder);
void EndSampleProcessing();
// The RQI index files of the sets, from their raw files (after the severity data).
bool WriteRqiData(const std::string& dataFolder);
// The sensor report print configuration "SAMPLE.cf9" of the data folder.
bool WriteSensorReportConfig(const std::string& dataFolder);

// What section i carries for the condition rating: its inventory surface
// and last CRS, and the level flags of the sections to be rated.
void SetSampleRatingInputs(kv::RoadSectionRecord& r, int i);
// The rating models "models.crs" and their coefficients "crsrater.ini" of
// the data folder.
bool WriteRatingModels(const std::string& dataFolder);

// The transverse profiles of set 1 ("rut_ino.001"): from image
// SampleProfileFirstImage (a profile without points) to 30 images before
// the set's last image, none where SampleHasProfile is false; the left and right ruts of
// an image are SampleLeftRutMm and SampleRightRutMm deep.
bool WriteTransverseProfiles(const std::string& dataFolder);
int32_t SampleProfileFirstImage();
double SampleLeftRutMm(int32_t image);
double SampleRightRutMm(int32_t image);
bool SampleHasProfile(int32_t image);
// The van took two profiles a frame over the record of images 3150 to
// 3300, which is followed by the record from 3300: a record of 300 profiles.
bool SampleHasTwoProfiles(int32_t image);

// The panoramas of camera 8 with their log, the height files of camera C,
// 3D_Camera.opt and the 3D camera in the options of set 1 (after the set
// data).
bool WriteViews3D(const std::string& dataFolder);

// The IRI and transverse profile graph texts beside a few camera-1 pictures
// of set 1 (after the set data).
bool WriteGraphTexts(const std::string& dataFolder);
// The profile lasers of set 1 (after the set data): options.set turns them
// on, Feldspur.cfg, and the raw clearance, drop-off and macrotexture files.
bool WriteLaserData(const std::string& dataFolder);
// What they hold: the first frame of the bridge, the edge drop at a frame
// (inches), the texture wave's amplitude at a frame (mm).
int32_t SampleBridgeImage();
double SampleEdgeDropInches(int32_t frame);
double SampleTextureWaveMm(int32_t frame);
// The profiler certification database "CERT.sec" of ten runs over one test
// site in set 4 and the site's reference profile "CERTREF.PRO" (after the
// set data, whose van it shares).
bool WriteCertificationSurvey(const std::string& dataFolder);
// The van's GPS points file "VAN_POINTS.pnt" along the sample's roads and
// the curvature reports "HCURVES.TXT" and "VCURVES.TXT" of all records
// (after the set data and the sensor processing).
bool WriteGpsPointsAndCurvatureReports(const std::string& dataFolder);
// Set 5 with a gap of 300 images in its GPS file across a turn, its gyro
// recording on through it, and its two records after the database's others.
bool WriteGpsGapSet(const std::string& dataFolder);

}  // namespace sample
