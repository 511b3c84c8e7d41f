// The options file of the sample survey: the program's initial settings with
// the sample's data folder and database, the usual choices of the raw
// processing, the sensor update and the sensor report ticked, the Ride
// Numbers among the sensor update's choices and the exports' lines ended,
// written by the program's own writer.
// Beside it, in the data folder, the list print configuration "DISTRESS.cf3"
// that marks the distress blocks of three types, the distress list's print
// configuration "SAMPLE.cf6" (the options themselves mark four distress
// columns, as SAMPLE.c11 does), and the processing
// configuration "rawiri.cf1" of a batch request, and the roadway location
// calibration "roadway.txt".
#include "tools/sample.h"

#include "tables/services.h"
#include "tables/settings.h"

#include "graphs/settings.h"

#include "platform/files.h"
#include "shell/folders.h"
#include "app/options.h"
#include "app/position_panel.h"
#include "distress/settings.h"
#include "maps/settings.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/print_config.h"
#include "roaddb/settings.h"
#include "reports/sensor_report_settings.h"
#include "sensors/settings.h"
#include "tables/settings.h"
#include "setdata/services.h"
#include "signs/settings.h"
#include "tables/settings.h"
#include "viewer/settings.h"

namespace sample {

namespace {

// Two lane-width calibrations made in the image window with cameras 1, 2 and
// 5: one beside the left edge, one beside the right; the first is current.
// The options writer saves them into "allcalib.txt" of the data folder.
void SampleImageCalibrations() {
  auto width = [](int x1, int x2, int x3, int x4, const char* name) {
    kv::ImageCalibrationRecord r;
    r.kind = 1;
    r.cameras = {1, 1, 0, 0, 1};
    r.clientWidth = 960;
    r.clientHeight = 281;  // the client area of the sample's image window
    r.firstLength = 12.0;
    r.firstLine = {x1, 120, x2, 120};
    r.secondLength = 12.0;
    r.secondLine = {x3, 230, x4, 230};
    r.name = name;
    return r;
  };
  kv::ImageCalibrations = {};
  kv::ImageCalibrations[1] = width(150, 350, 40, 400, "left lane");
  kv::ImageCalibrations[2] = width(620, 800, 560, 930, "right lane");
  kv::ImageCalibrations[0] = kv::ImageCalibrations[1];
}

}  // namespace

bool WriteOptions(const std::string& programFolder, const std::string& dataFolder) {
  kv::InitFieldCaptions();
  kv::InitOptionSettings();
  kv::ProgramFolder = programFolder;
  kv::DataPath = dataFolder;
  kv::RoadSectionDbName = "SAMPLE.sec";
  kv::CurrentSet = 1;
  // A printed report reads at once: 57-dot characters within margins, the
  // pages numbered from 1 under a title and the column titles. Every print
  // configuration written below carries the same layout.
  kv::PrinterData.fontHeight = -57;
  kv::PrinterData.leftMargin = 200;
  kv::PrinterData.topMargin = kv::PrinterData.rightMargin = kv::PrinterData.bottomMargin = 100;
  kv::PrinterData.pageNumber = 1;
  kv::PrinterData.columntitleFlag = 1;
  kv::PrinterData.title = "Korvane Sample Survey";
  // The profiler certification of CERT.sec's test site: a smooth section
  // from 50 ft and a medium one, over the site's rougher patch, from 750 ft,
  // both 528 ft (a tenth of a mile), the files saved as "CERT..." and the
  // site's reference profile beside the database.
  kv::GraphOptions.profilerCertificationFilesStartDistanceSmoothSection = 50.0;
  kv::GraphOptions.profilerCertificationFilesStartDistanceMediumSection = 750.0;
  kv::GraphOptions.profilerCertificationFilesSectionLength = 528.0;
  kv::GraphOptions.profilerCertificationFilesFilenameStart = "CERT";
  kv::GraphOptions.profilerCertificationFilesSecondText = dataFolder + "CERTREF.PRO";
  kv::GraphOptions.profilerCertificationFilesThirdText = "Sample van";
  // The windows of a review side by side on a 1600 x 1000 screen, each
  // wholly in view (outer rectangles, frames included): the main window at
  // the top left, the line scan right of it, the position panel at the top
  // right and the control panel below that; the sensor graph below the line
  // scan, the image window at the bottom right, the map below the main
  // window. The graph's pager and the map's zoom palette open below their
  // windows. A rating's input then opens over the map, the graph and the
  // bottom of the main window's list, the line scan and the control panel
  // in view beside it.
  kv::MainWindowRect = {632, 450, 0, 0};
  kv::MapOptions.gpsMapWindowRect = {628, 480, 4, 454};
  // Mapped records in blue, or blue and green by turns, over the grey roads;
  // shape files opened by hand each in a colour of their own.
  kv::MapOptions.mapRecordColour1 = {0, 0, 255};
  kv::MapOptions.mapRecordColour2 = {0, 160, 0};
  const std::array<kv::SavedColor, 10> layers{{{0, 128, 128},
                                              {160, 82, 45},
                                              {128, 0, 128},
                                              {0, 100, 0},
                                              {255, 140, 0},
                                              {70, 130, 180},
                                              {139, 69, 19},
                                              {0, 0, 139},
                                              {128, 128, 0},
                                              {199, 21, 133}}};
  for (size_t i = 0; i < layers.size(); ++i) kv::MapOptions.shapeLayerColors[i] = layers[i];
  // The digital image window shows cameras 5, 1 and 2 side by side.
  kv::CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
  // Its outer rectangle, as the options file keeps it: 960 x 300 within the
  // 2-pixel frame of the offscreen platform the tests run on.
  kv::ViewerOptions.digitizedImageWindowRect = {964, 304, 636, 649};
  kv::ViewerOptions.linescanWindowRect = {400, 300, 636, 0};
  // At the right, one above the other so that neither hides the other: the
  // position panel (427 high framed), and the control panel that steps.
  // Their layouts keep their own sizes.
  kv::PositionPanelRect = {1223, 0, 375, 406};
  kv::ViewerOptions.imageControlPanelRect = {435, 192, 1163, 431};
  // The sensor graph below the line scan, the gyro graph at the bottom.
  kv::GraphOptions.sensorDataGraphWindowRect = {523, 280, 636, 304};
  kv::GraphOptions.gyroDataGraphWindowRect = {400, 300, 820, 760};
  // The transverse profile graph over the right of the screen.
  kv::GraphOptions.transverseProfileGraphWindowRect = {720, 400, 1060, 60};
  // The distress database over the top of the main window's list, clear of
  // the line scan, its last rows left for the distress input that opens over
  // the map below.
  kv::DistressOptions.distressDatabaseWindowRect = {632, 300, 1, 43};
  // The samples database window at the bottom left.
  kv::TableOptions.samplesWindowRect = {480, 260, 80, 730};
  // The No IRIs Database window below the main window.
  kv::TableOptions.noIRIDatabaseWindowRect = {640, 260, 120, 680};
  // The Signs/Inventory Database window at the top right, over the line
  // scan's right edge and the position panel below its first lines: clear
  // of the image window whose roadway picture the inventory clicks on, of
  // the control panel that steps, and of the sign input panel that opens
  // at the left.
  kv::SignOptions.signsDatabaseWindowRect = {632, 300, 902, 100};
  kv::RoadDbOptions.lastDistressConfigurationFile = "SAMPLE.c11";
  kv::RoadDbOptions.lastSignItemConfigurationFile = "SAMPLE.c13";
  // The PCI deduct-point tables the deduct window loads: curves of
  // Alligator (0), Long Crack (1) and Pothole (3), each from density 0.
  if (!WriteFile(dataFolder + "SAMPLE.pci",
                 "!0!0.000000!0.000000!0.000000!0.000000!0.000000!\r\n"
                 "!0!10.000000!15.000000!25.000000!40.000000!55.000000!\r\n"
                 "!0!50.000000!45.000000!60.000000!75.000000!90.000000!\r\n"
                 "!1!0.000000!0.000000!0.000000!0.000000!0.000000!\r\n"
                 "!1!20.000000!10.000000!20.000000!35.000000!50.000000!\r\n"
                 "!1!100.000000!30.000000!45.000000!65.000000!80.000000!\r\n"
                 "!3!0.000000!0.000000!0.000000!0.000000!0.000000!\r\n"
                 "!3!1.000000!8.000000!20.000000!35.000000!50.000000!\r\n"
                 "!3!5.000000!30.000000!50.000000!70.000000!90.000000!\r\n"))
    return false;
  kv::TableOptions.lastPCITablesFile = dataFolder + "SAMPLE.pci";
  // The roadway location calibration of camera 1 (cameras 1, 2 and 5 shown,
  // as the image window opens), for the Image menu's open command: with it
  // a click on the roadway picture gives the point's milepoint and
  // position, which the sign input panel takes for an item. The options
  // leave it unloaded, so that a start shows the pictures without its marks.
  if (!WriteFile(dataFolder + "roadway.txt",
                 "KorvaneII_Location_Measurements_Calibrations\r\n1 1 0 0 1 0 0 0 \r\n960 281\r\n"
                 "480 270 10.000000\r\n480 240 15.000000\r\n480 210 22.000000\r\n480 180 35.000000\r\n"
                 "480 150 60.000000\r\n480 125 120.000000\r\n12.000000 450 150 510 150\r\n"
                 "12.000000 350 260 610 260\r\n480\r\n"))
    return false;
  kv::TableOptions.pCIPCRDeductWindowRect = {560, 260, 700, 160};
  kv::DistressCalibrationSize = {12.0, 20.0};  // the down view shows 12 by 20 feet
  SampleImageCalibrations();
  SetSampleFunctionKeyTexts();
  kv::TableOptions.eventkeyDatabaseWindowRect = {900, 320, 80, 440};  // the event keys below the main window
  kv::OperatorNumber = 7;  // the rater the operator question proposes

  // Alligator (area), Long Crack (linear) and Pothole (counted): the leading
  // field of each block and its Low and Medium extents.
  const int32_t marked[] = {8, 130, 131, 143, 144, 169, 173};
  kv::MarkedFieldCount = int32_t(std::size(marked));
  for (size_t i = 0; i < std::size(marked); ++i) kv::MarkedFieldList[i] = marked[i];
  kv::ColumnWidths.fill(8);
  for (int32_t f : marked) kv::ColumnWidths[size_t(f)] = 12;
  kv::WriteRoadPrintConfig(dataFolder + "DISTRESS.cf3");
  kv::MarkedFieldCount = 0;
  kv::MarkedFieldList.fill(0);
  kv::ColumnWidths.fill(0);
  // The sensor update gives the records their Ride Numbers (its dialog shows
  // the three choices ticked).
  kv::SensorOptions.databaseSensorUpdateRideLWP = kv::SensorOptions.databaseSensorUpdateRideRWP =
      kv::SensorOptions.databaseSensorUpdateRideAverage = 1;
  // The distress list's print configuration "SAMPLE.cf6", named in the
  // options: Name, Severity, Width and Set marked, comma-separated rows.
  const int32_t distressMarked[] = {kv::kColName, kv::kColSeverity, kv::kColWidth, kv::kColSet};
  const auto keptDistressOptions = kv::DistressOptions;
  kv::DistressMarkedFields.fill(0);
  for (size_t i = 0; i < std::size(distressMarked); ++i) kv::DistressMarkedFields[i] = distressMarked[i];
  kv::DistressMarkedFieldCount = int32_t(std::size(distressMarked));
  const int32_t keptDelimiter = kv::FieldExportOptions.delimiter, keptNewline = kv::FieldExportOptions.newlineChr;
  kv::FieldExportOptions.delimiter = ',';
  kv::FieldExportOptions.newlineChr = 1;
  kv::SaveDistressPrintConfig(dataFolder + "SAMPLE.cf6");
  kv::FieldExportOptions.delimiter = keptDelimiter;
  kv::FieldExportOptions.newlineChr = keptNewline;
  kv::DistressOptions = keptDistressOptions;
  kv::RoadDbOptions.lastDistressPrintConfigurationFile = "SAMPLE.cf6";
  // The samples list's print configuration "SAMPLE.cf7", named in the
  // options: its image columns wide enough for a whole time code and their
  // names.
  const auto keptSampleWidths = kv::SamplesColumnWidths;
  kv::SamplesColumnWidths.fill(8);
  kv::SamplesColumnWidths[1] = kv::SamplesColumnWidths[2] = 11;
  if (kv::WriteSamplesPrintConfig(dataFolder + "SAMPLE.cf7") != 0) return false;
  kv::SamplesColumnWidths = keptSampleWidths;
  kv::RoadDbOptions.lastSamplesPrintConfigurationFile = "SAMPLE.cf7";
  // Two rows of those four columns for an import into the distress list.
  {
    kv::SafeFileWriter rows(dataFolder + "distress_rows.txt");
    rows.Write("Pothole,High,2.0,1\r\nPothole,Med,1.5,1\r\n");
    if (!rows.Commit()) return false;
  }
  // The options themselves mark four columns (as SAMPLE.c11 does), those of
  // a detailed distress file made before the distress list was opened.
  MarkSampleDistressColumns();
  // The dialogs a newcomer meets start with the usual choices: the raw
  // processing and the sensor update with the IRI and the ruts of both
  // wheel paths and the HRI, the sensor report with the IRI and the ruts of
  // both wheel paths, and the saved reports and exports with each line
  // ended by a carriage return and a line feed.
  const auto keptSensorOptions = kv::SensorOptions;
  const auto keptReportOptions = kv::ReportOptions;
  const int32_t keptReturn = kv::FieldExportOptions.returnChr, keptNewlineChr = kv::FieldExportOptions.newlineChr;
  auto& update = kv::SensorOptions;
  update.databaseSensorUpdateIRILWP = update.databaseSensorUpdateIRIRWP = update.databaseSensorUpdateHRI = 1;
  update.databaseSensorUpdateRuttingLWP = update.databaseSensorUpdateRuttingRWP = 1;
  kv::RawProcessingSelection.iriLWP = kv::RawProcessingSelection.iriRWP = kv::RawProcessingSelection.hri = 1;
  kv::RawProcessingSelection.ruttingLWP = kv::RawProcessingSelection.ruttingRWP = 1;
  const auto& report = kv::SensorReportSelection;
  report.iriLwp = report.iriRwp = report.rutLwp = report.rutRwp = 1;
  kv::FieldExportOptions.returnChr = kv::FieldExportOptions.newlineChr = 1;
  if (kv::SaveOptions("") != 0) return false;
  kv::SensorOptions = keptSensorOptions;
  kv::ReportOptions = keptReportOptions;
  kv::RawProcessingSelection = kv::RawProcessingChoice{};
  kv::FieldExportOptions.returnChr = keptReturn;
  kv::FieldExportOptions.newlineChr = keptNewlineChr;
  kv::DistressOptions = keptDistressOptions;
  kv::SensorOptions.databaseSensorUpdateRideLWP = kv::SensorOptions.databaseSensorUpdateRideRWP =
      kv::SensorOptions.databaseSensorUpdateRideAverage = 0;
  // A processing configuration of a batch request that computes the IRI of
  // both wheel paths and the HRI from the raw files.
  kv::RawProcessingSelection.iriLWP = kv::RawProcessingSelection.iriRWP = kv::RawProcessingSelection.hri = 1;
  const bool saved = kv::SaveOptions(dataFolder + "rawiri.cf1") == 0;
  kv::RawProcessingSelection = kv::RawProcessingChoice{};
  return saved;
}

}  // namespace sample
