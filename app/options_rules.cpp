// What the options reader does beyond storing a value, and the fixes that
// follow every read of a whole file.
#include "shell/agency.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "app/options.h"
#include "shell/printing.h"
#include "app/position_panel.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "crack/services.h"
#include "crack/settings.h"
#include "distress/settings.h"
#include "graphs/settings.h"
#include "imagetools/settings.h"
#include "imaging/settings.h"
#include "maps/settings.h"
#include "reports/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "sensors/settings.h"
#include "signs/settings.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {
namespace {

// Zero passes, and there is no upper limit.
void NegativeBecomes(int32_t& v, int32_t replacement) {
  if (v < 0) v = replacement;
}

// Each value above `high` or not above `low` becomes `replacement`.
void OutsideBecomes(int32_t& v, int32_t low, int32_t high, int32_t replacement) {
  if (v > high || v <= low) v = replacement;
}

// The rectangle rule of the line-scan and clearance windows: width and
// height above 8000 or below 0 become 100, x and y 10.
void ClampLargeRect(SavedRect& r) {
  auto fix = [](int32_t& v, int32_t replacement) {
    if (v > 8000 || v < 0) v = replacement;
  };
  fix(r.width, 100);
  fix(r.height, 100);
  fix(r.x, 10);
  fix(r.y, 10);
}

// One pair of limits serves sizes and positions alike. With low 10, an x of 10 becomes 100 while
// 11 and 4000 stay, so a window saved close to the left edge moves to 100.
void ClampRect(SavedRect& r, int32_t low) {
  for (int32_t* v : {&r.width, &r.height, &r.x, &r.y}) OutsideBecomes(*v, low, 4000, 100);
}

// The caller picks the replacement: value 4341 falls back to 1, the other users of this rule to 0.
void ZeroOrOne(int32_t& v, int32_t replacement) {
  if (v != 0 && v != 1) v = replacement;
}

// A value that was not read keeps its setting unchecked. The test asks whether the value is inside
// the range, not outside, so a NaN, which fails every comparison, is replaced as well.
void AcceptRange(double& v, bool read, double low, bool lowInclusive, double high, double otherwise) {
  if (!read) return;
  bool ok = (lowInclusive ? v >= low : v > low) && v < high;
  if (!ok) v = otherwise;
}

// Field numbers of the field lists stay within the field catalogue.
void FieldNumber(int32_t& v) {
  if (v < 0 || v >= kFieldCount) v = 0;
}

}  // namespace

// Runs at the first value of the group, so layer colours whose tokens are missing or unreadable
// end as 0 instead of keeping earlier ones. An older file ends at value 4021 and never gets here,
// so its load leaves the colours alone.
void ApplyOptionBeforeRead(int value) {
  // The shape-file layer colours (values 4406-4435) start from 0 before they are read.
  if (value == 4406)
    for (SavedColor& c : MapOptions.shapeLayerColors) c = {};
}

// Called right after the value was stored, and also when it was not; rules that ignore `read`
// therefore check whatever the setting holds. A rule that covers several settings hangs on one
// number and sees the others as they are by then, so moving it to an earlier number could make it
// judge old contents. Blocks of numbers are handled first and return; the switch takes single
// ones.
void ApplyOptionReadRule(int value, bool read) {

  // Values 37 to 56 are the entries 0 to 19, which matches the limit of 20 that value 36 puts on
  // the count.
  if (value >= 37 && value <= 56) {
    if (read) FieldNumber(StatusPanelFields[size_t(value - 37)]);
    return;
  }
  // Values 2581 to 3580 are the entries 0 to 999 of the marked fields.
  if (value >= 2581 && value <= 3580) {
    int32_t& f = MarkedFieldList[size_t(value - 2581)];
    if (read && f > 3000) f = 0;
    if (read) FieldNumber(f);
    return;
  }
  if (value == 2580) {
    // When every width read is 0, all columns get width 8.
    bool allZero = true;
    // The record list treats a column of width 0 as hidden, so widths that are all 0 would leave
    // nothing to see. The initial widths are 0 too, so a file that ends before them also gets 8.
    for (uint8_t w : ColumnWidths) allZero = allZero && w == 0;
    if (allZero) ColumnWidths.fill(8);
    return;
  }
  if (value >= 4283 && value <= 4302) {
    // Twenty names go to two arrays. Offsets 1 to 8 are the function keys, so 4284 is
    // FunctionKeyNames[0] and 4291 is FunctionKeyNames[7]. Offset 0 and offsets 9 to 19 keep their
    // own index in otherEventKeyNames, so 4292 is entry 9 there.
    std::string& name = value - 4283 >= 1 && value - 4283 <= 8 ? FunctionKeyNames[size_t(value - 4284)]
                                                              : AppOptions.otherEventKeyNames[size_t(value - 4283)];
    if (read && name.size() > 50) name = " ";
    return;
  }

  switch (value) {
    case 4:
      // The selection, its anchor and the current record all fall onto the top record, so the list
      // starts with one selected row.
      CurrentRecord = SelectionEndRecord = SelectionAnchorRecord = TopRecord;
      break;
    case 9:
      // The panel shows this counter plus one, so it starts again at 1; a negative counter is
      // kept.
      if (PositionPanelCounter >= 0) PositionPanelCounter = 0;
      break;
    case 18: NegativeBecomes(ViewerOptions.digitizedImageWindowRect.x, 25); break;
    case 19:
      // A negative y gives up the saved size as well; x has its own rule under value 18.
      if (ViewerOptions.digitizedImageWindowRect.y < 0) {
        ViewerOptions.digitizedImageWindowRect.y = 30;
        ViewerOptions.digitizedImageWindowRect.width = 600;
        ViewerOptions.digitizedImageWindowRect.height = 300;
      }
      break;
    case 22: NegativeBecomes(MainWindowRect.x, 300); break;
    case 23: NegativeBecomes(MainWindowRect.y, 66); break;
    case 32: NegativeBecomes(PositionPanelRect.left, 25); break;
    case 33: NegativeBecomes(PositionPanelRect.top, 300); break;
    case 36:
      if (StatusPanelFieldCount < 0) StatusPanelFieldCount = 0;
      if (StatusPanelFieldCount > 20) StatusPanelFieldCount = 20;
      break;
    case 65: NegativeBecomes(ViewerOptions.imageControlPanelRect.x, 25); break;
    case 66: NegativeBecomes(ViewerOptions.imageControlPanelRect.y, 300); break;
    case 3581:
      // ListLeftDown takes this count as the end of the marked fields, so a negative one would put
      // the end before the beginning.
      if (MarkedFieldCount < 0) MarkedFieldCount = 0;
      if (MarkedFieldCount > kFieldCount) MarkedFieldCount = kFieldCount;
      break;
    case 3797:
      if (DistressOptions.distressDatabaseWindowFieldsListed > 10) DistressOptions.distressDatabaseWindowFieldsListed = 0;
      break;
    case 3989:
      // Whatever the file says, the current calibration is not armed after a load.
      ImageCalibrations[0].armed = 0;
      break;
    case 4013:
      // The file name start is either exactly four characters long or empty.
      if (GraphOptions.profilerCertificationFilesFilenameStart.size() != 4)
        GraphOptions.profilerCertificationFilesFilenameStart.clear();
      break;
    case 4014: NegativeBecomes(GraphOptions.profilerCertificationGraphWindowRect.width, 25); break;
    case 4015: NegativeBecomes(GraphOptions.profilerCertificationGraphWindowRect.height, 300); break;
    case 4028: NegativeBecomes(ImagingOptions.distressButtonImageWindowRect.x, 25); break;
    case 4029:
      if (ImagingOptions.distressButtonImageWindowRect.y < 0) {
        ImagingOptions.distressButtonImageWindowRect.y = 30;
        ImagingOptions.distressButtonImageWindowRect.width = 600;
        ImagingOptions.distressButtonImageWindowRect.height = 300;
      }
      break;
    case 4081:
      // The default serves a value that could not be read. The second test comes later and so
      // overrides both the default and a value from the file.
      if (!read) PathMode = DefaultPathMode();
      if (AgencyProfileHas("Vinnemar") && IsViewerOnlyMode() == 1) PathMode = 1;
      break;
    case 4303:
      if (!read) SensorOptions.sensorRawProcessingOptionIRIRawDialog = 0;
      break;
    case 4304:
      if (DistressOptions.distressOverlayBoxStyleOption0 < 0 || DistressOptions.distressOverlayBoxStyleOption0 > 2)
        DistressOptions.distressOverlayBoxStyleOption0 = 1;
      break;
    case 4308: ClampRect(GraphOptions.n3dTransverseGrayscaleGraphWindowRect, 50); break;
    case 4318:
      // Anything but 0 counts as on here, while value 4332 takes anything but 1 as off: a stored 5
      // becomes 1 here and 0 there.
      if (DistressOptions.distressOverlaySecondBoxOption != 0) DistressOptions.distressOverlaySecondBoxOption = 1;
      break;
    case 4319: ZeroOrOne(ShowSensorPerImage[0], 0); break;
    case 4320: ZeroOrOne(ShowSensorPerImage[1], 0); break;
    case 4321: ZeroOrOne(ShowSensorPerImage[2], 0); break;
    case 4325: {
      // Width, height and the position of the server window, stored apart.
      SavedRect r{AppOptions.serverWindowSize.width, AppOptions.serverWindowSize.height, ServerWindowPosition.x,
                  ServerWindowPosition.y};
      ClampRect(r, 50);
      // r is a copy, so the corrected numbers must be carried back to the two places they came
      // from.
      AppOptions.serverWindowSize.width = r.width;
      AppOptions.serverWindowSize.height = r.height;
      ServerWindowPosition = {r.x, r.y};
      break;
    }
    case 4330: ClampLargeRect(ViewerOptions.linescanWindowRect); break;
    case 4331:
      if (CameraShown[6] != 1) CameraShown[6] = 0;
      break;
    case 4332:
      if (DistressOptions.distressOverlayOption != 1) DistressOptions.distressOverlayOption = 0;
      break;
    case 4333: NegativeBecomes(DistressOptions.distressOverlayValueB, 0); break;
    case 4334: NegativeBecomes(DistressOptions.distressOverlayValueC, 0); break;
    case 4335:
      if (ViewerOptions.linescanZoomoutFactor < 1 || ViewerOptions.linescanZoomoutFactor > 1000)
        ViewerOptions.linescanZoomoutFactor = 1;
      break;
    case 4339: ClampLargeRect(GraphOptions.verticalClearanceWindowRect); break;
    case 4340: ZeroOrOne(DistressOptions.distressOverlayOptionD, 0); break;
    case 4341: ZeroOrOne(DistressOptions.distressOverlayOptionE, 1); break;
    case 4342:
      if (DistressOptions.distressOverlayValueF < 0 || DistressOptions.distressOverlayValueF > 99999)
        DistressOptions.distressOverlayValueF = 0;
      break;
    case 4343: ZeroOrOne(DistressOptions.distressOverlayOptionG, 0); break;
    case 4344: ZeroOrOne(DistressOptions.distressOverlayOptionH, 0); break;
    case 4345: ZeroOrOne(DistressOptions.distressOverlayWheelpathLines, 0); break;
    case 4353: ZeroOrOne(ShowSensorPerImage[3], 0); break;
    case 4443: ClampRect(ViewerOptions.oppositedirectionLinescanWindowRect, 10); break;
    case 4460: ClampRect(GraphOptions.dropoffWindowRect, 10); break;
    // The token is read and then overridden, so this setting is -5.0 after the rule has run, and
    // the next one 5.0.
    case 4461: AppOptions.spareReal4461 = -5.0; break;
    case 4462: AppOptions.spareReal4462 = 5.0; break;
    case 4468: ClampRect(ViewerOptions.backViewWindowRect, 10); break;
    case 4472: ClampRect(ViewerOptions.crackViewWindowRect, 10); break;
    // Both limits are excluded: 5.0 and 6000.0 become 264.0, while 5.1 stays. The report distance
    // of value 4475 accepts its lower limit, 0.0.
    case 4473: AcceptRange(ImageToolOptions.customImageExportDistanceFeet, read, 5.0, false, 6000.0, 264.0); break;
    case 4474: AcceptRange(GraphOptions.verticalClearanceReportFirstDistanceFeet, read, 5.0, false, 30.0, 17.0); break;
    case 4475: AcceptRange(GraphOptions.verticalClearanceReportSecondDistanceFeet, read, 0.0, true, 6000.0, 0.0); break;
    case 4479: ClampRect(GraphOptions.verticalFeaturesListDialogRect, 10); break;
    case 4483: ClampRect(GraphOptions.macrotextureWindowRect, 10); break;
    case 4494:
      if (SignOptions.signInputPanelItemPageShown020 < 0 || SignOptions.signInputPanelItemPageShown020 > 20)
        SignOptions.signInputPanelItemPageShown020 = 0;
      break;
    case 4498: ClampRect(ViewerOptions.imageLocationCalibrationDialogRect, 10); break;
    case 4555: {
      // The zone rule: each fraction within 0.0-1.0, the first not above the second.
      double& first = AutoCrackSettings.firstZone;
      double& second = AutoCrackSettings.secondZone;
      // This is the last value of the file, so both fractions have had their turn. The order is
      // tested after the ranges: a first of 1.2 with a second of 0.4 becomes 0.495, which is above
      // 0.4, so both return to 0.495 and 0.505.
      if (first < 0.0 || first > 1.0) first = 0.495;
      if (second < 0.0 || second > 1.0) second = 0.505;
      if (first > second) {
        first = 0.495;
        second = 0.505;
      }
      break;
    }
    default:
      break;
  }
}

// The order of the fixes matters: the cameras are switched off before the calibration is compared
// with them, and the calibration's kind is settled before the stored list is loaded and searched.
// They run after a damaged file as well as a whole one.
void ApplyOptionFixesAfterReading() {
  // 1. Cameras 3 and 4, the opposite-direction and the 3D camera windows are
  //    never shown at start.
  CameraShown[2] = 0;
  CameraShown[3] = 0;
  ImageWindowOpenFlags.oppositeDirection = 0;
  ImageWindowOpenFlags.camera3d = 0;
  // 2. Automatic crack detection is not part of this edition.
  ApplyAutoCrackSwitch(IsAutoCrackEnabled());
  // 3. The current calibration only holds for the cameras it was made with.
  const ImageCalibrationSlot& slot = ImageCalibrations[0];
  // The sixth camera's flag is kept in reserved2[0], apart from the other five.
  const int32_t flags[6] = {slot.cameras[0], slot.cameras[1], slot.cameras[2],
                            slot.cameras[3], slot.cameras[4], slot.reserved2[0]};
  for (int c = 0; c < 6; ++c)
    if (flags[c] != CameraShown[size_t(c)]) {
      // One difference is enough. Since cameras 3 and 4 have just been switched off, a calibration
      // with flag 1 for either of them is dropped here.
      ImageCalibrations[0].kind = 0;
      break;
    }
  // 5. The database analysis choices start cleared.
  RoadDbOptions.databaseAnalysis1RecordsImagesOverlap = 0;
  RoadDbOptions.databaseAnalysisMinimizeLengthDifferenceTwoMarkedRecords = 0;
  RoadDbOptions.databaseAnalysis2RecordsSameSetImage = 0;
  RoadDbOptions.databaseAnalysisMakeSurveyLengthDBLength = 0;
  RoadDbOptions.databaseAnalysisIfDIMakeLowToHigh = 0;
  RoadDbOptions.databaseAnalysisIfDDSwitchFromToDescriptions = 0;
  // 6. A sensor report needs one kind of distance columns.
  if (ReportOptions.sensorReportUnchkUseMileDistanceChkUseMPRef == 0 &&
      ReportOptions.sensorReportStartEndDistanceColumnsCheckBox == 0)
    ReportOptions.sensorReportStartEndDistanceColumnsCheckBox = 1;
  // 8. Raw file prefixes begin with "PRFT".
  for (RawFileRow& row : RawFileLayout.rows)
    if (row.prefix.compare(0, 4, "PRFT") != 0) row.prefix = "PRFT";
  // 9., 10.
  SetPath = DataPath;
  // The page layout's font height within what its dialog holds.
  PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
  // The stored list first, then the current calibration is looked up in it:
  // the file's first record (the current one when it was written) is stored
  // too when no later record equals it.
  LoadAllCalibrations();
  FindStoredCalibration();
}

}  // namespace kv
