// The build switches of this edition.
//
// Each switch is a constant of the edition: a yes/no value (1 yes, 0 no), a
// mode or a number used in a computation; callers ask a switch wherever the
// editions differ. Pass-through hooks return the value they are given, empty
// hooks do nothing and return 0. A few functions of the family do real work.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string>

namespace kv {

// Features whose menu commands are greyed after start-up when 0.
constexpr int32_t IsCreateDbFromTextEnabled() { return 0; }
constexpr int32_t AreEventAndNoIriWindowsEnabled() { return 1; }
constexpr int32_t IsCurvatureReportEnabled() { return 0; }
constexpr int32_t IsAverageSpeedFillEnabled() { return 1; }
constexpr int32_t IsVerticalClearanceEnabled() { return 0; }
constexpr int32_t IsTransverseProfileEnabled() { return 1; }
constexpr int32_t IsCustomImageExportEnabled() { return 1; }
constexpr int32_t IsDayReportEnabled() { return 1; }
constexpr int32_t IsGpsThumbnailExportEnabled() { return 1; }
constexpr int32_t IsRawFilterOutputEnabled() { return 0; }
constexpr int32_t IsCustomSensorReportEnabled() { return 0; }
constexpr int32_t IsCustomImageReportEnabled() { return 0; }
constexpr int32_t IsDropoffProfileEnabled() { return 0; }
constexpr int32_t IsMacrotextureEnabled() { return 0; }
constexpr int32_t IsFaultingRawFileEnabled() { return 0; }
constexpr int32_t IsAutoCrackEnabled() { return 0; }
constexpr int32_t IsImageGpsFilesEnabled() { return 0; }
constexpr int32_t IsIriGraphTextEnabled() { return 0; }
constexpr int32_t IsInoGraphTextEnabled() { return 0; }
constexpr int32_t IsImageHelpMenuEnabled() { return 0; }

// A switch and the main-window commands it greys when it is 0.
struct MenuSwitch {
  int32_t (*value)();
  std::array<int, 7> commands;  // 0 ends the list
};
// Every switch of the table above with its commands, in table order.
const std::array<MenuSwitch, 19>& MainMenuSwitches();

// Other yes/no and mode switches.
constexpr int32_t AskLoadPreviousDb() { return 1; }
constexpr int32_t IsLoadFilterPromptEnabled() { return 1; }
constexpr int32_t IsPanelPlacementFree() { return 1; }
constexpr int32_t IsTexasProfileKeyEnabled() { return 1; }
constexpr int32_t IsProfileLimit450Enabled() { return 1; }
constexpr int32_t SensorReportRowStatus() { return 1; }
constexpr int32_t ImageSteppingMode() { return 3; }
constexpr int32_t DefaultPathMode() { return 0; }
constexpr int32_t TimeCodeDisplayMode() { return 0; }
constexpr int32_t UseTimeCodePanelVariant2() { return 0; }
constexpr int32_t IsViewerOnlyMode() { return 0; }
constexpr int32_t IsStandaloneImageViewer() { return 0; }
constexpr int32_t AlwaysOpenImageWindowAtStart() { return 0; }
constexpr int32_t IsSignsPerSetMode() { return 0; }
// The image control panel's 360-degree view and 3D pavement camera buttons.
constexpr int32_t Is360ViewEnabled() { return 0; }
constexpr int32_t Is3DCameraViewEnabled() { return 0; }
constexpr int32_t IsThreeLaserRutEnabled() { return 0; }
constexpr int32_t UseScaledRutCenterSummary() { return 0; }
constexpr int32_t IsPavFieldScalingEnabled() { return 0; }
constexpr int32_t FillMatchesByKeyField() { return 0; }
constexpr int32_t SkipUnnumberedImageRows() { return 0; }
constexpr int32_t UseAltPositionStatus() { return 0; }
constexpr int32_t ShowRecordRangeStatus() { return 0; }
constexpr int32_t WarnOnDistrictMismatch() { return 0; }
constexpr int32_t UseCameraOverlayFlag() { return 0; }
constexpr int32_t IgnoreCountyInLocation() { return 0; }
constexpr int32_t IgnoreDistrictInLocation() { return 0; }
constexpr int32_t UseRecordNumberInLocation() { return 0; }
constexpr int32_t UseAltDirectionField() { return 0; }
constexpr int32_t UseCombinedRoadId() { return 0; }
constexpr int32_t UseTmMilepointLabel() { return 0; }
constexpr int32_t StartDecreasingAtRecordEnd() { return 0; }
constexpr int32_t UseAltStagingValidation() { return 0; }
constexpr int32_t UseGyroDegreesToRadians() { return 0; }
constexpr int32_t IsReportValueExcluded() { return 0; }
constexpr int32_t SensorReportRowVariant() { return 0; }
constexpr int32_t UseShortReportComment() { return 0; }
constexpr int32_t AskContinueWithReport() { return 0; }
constexpr int32_t IsSensorFunctionKeyDialogEnabled() { return 0; }
constexpr int32_t IsRawIriDialogEnabled() { return 0; }
constexpr int32_t SwapTextureChannels() { return 0; }
constexpr int32_t ForceTextureRecordFlag() { return 0; }
constexpr int32_t UseAltTextureSummary() { return 0; }
constexpr int32_t UseAltGyroSummary() { return 0; }
constexpr int32_t ErdExportVariant() { return 0; }
constexpr int32_t ReadExtraImageLog() { return 0; }
constexpr int32_t SkipFunctionKeyRebuild() { return 0; }
constexpr int32_t UseAltLaneEdgeLines() { return 0; }
constexpr int32_t UseCountyRouteImageExport() { return 0; }
constexpr int32_t UseExtraListColumns() { return 0; }
constexpr int32_t SkipPanelRecordMark() { return 0; }
constexpr int32_t KeepInoGraphSettings() { return 0; }
constexpr int32_t DistressLoadFilterOverride() { return 0; }
template <class... A>
constexpr int32_t IsLinescanPointFlagged(A&&...) { return 0; }
constexpr int32_t ForceRawCheckFlag() { return 0; }
constexpr int32_t CustomSensorReportVariant() { return 0; }
constexpr int32_t AgencyExportVariant() { return 0; }
constexpr int32_t DistressAnalysisPrecheck() { return 0; }
constexpr int32_t DistressAnalysisAbortTest() { return 0; }
constexpr int32_t DistressExtentCandidate() { return 0; }

// Constants.
constexpr double RecordIndexFromDeductions() { return 100.0; }
constexpr double LwpProfileOffset() { return 0.0; }
constexpr double RwpProfileOffset() { return 0.0; }
constexpr double LwpProfileScale() { return 1.0; }
constexpr double RwpProfileScale() { return 1.0; }
constexpr int32_t ProfileSampleShift() { return 0; }
constexpr double IriLwpIndexScale() { return 1.0; }
constexpr double IriRwpIndexScale() { return 1.0; }
constexpr double HriIndexScale() { return 1.0; }
constexpr double AltTextureSummaryValue() { return 0.0; }
constexpr double ErdExportSpanConstant() { return 1200.0; }

// Pass-through hooks.
template <class T> constexpr T AdjustIriSummaryValue(T v) { return v; }
template <class T> constexpr T AdjustRegradedDensity(T v) { return v; }
template <class T> constexpr T AdjustPrintLineNumber(T v) { return v; }
template <class A, class T> constexpr T AdjustDensityDivisor(A, T v) { return v; }
template <class A, class T> constexpr T AdjustTextureSummaryValue(A, T v) { return v; }
template <class T> constexpr T AdjustSensorReportHeader(T v) { return v; }
template <class T> constexpr T AdjustSensorReportRow(T v) { return v; }
template <class T> constexpr T AdjustFaultingValue(T v) { return v; }

// Empty hooks: take their arguments, do nothing, return 0.
#define KV_EMPTY_HOOK(name) \
  template <class... A>     \
  constexpr int32_t name(A&&...) { return 0; }
KV_EMPTY_HOOK(NoOpStartupHook)
KV_EMPTY_HOOK(NoOpStartupHook2)
KV_EMPTY_HOOK(NoOpStartupHook3)
KV_EMPTY_HOOK(NoOpShutdownHook)
KV_EMPTY_HOOK(SendVideoDeviceCommand)
// 1 while a video recorder plays (no device in this build); the play
// buttons clear it.
inline int32_t VideoDevicePlaying = 0;
KV_EMPTY_HOOK(CueVideoFrame)
KV_EMPTY_HOOK(PlaceVideoOverlay)
KV_EMPTY_HOOK(RefreshVideoOverlay)
KV_EMPTY_HOOK(DistressSampleDoneHook)
KV_EMPTY_HOOK(DistressDensitiesDoneHook)
KV_EMPTY_HOOK(DistressRegradeDoneHook)
KV_EMPTY_HOOK(DistressAnalysisRecordHook)
KV_EMPTY_HOOK(WriteDistressSampleExtra)
KV_EMPTY_HOOK(DistressAnalysisNameHook)
KV_EMPTY_HOOK(DistressSampleFileHook)
KV_EMPTY_HOOK(DistressFileInsertHook)
KV_EMPTY_HOOK(DistressFileLoadedHook)
KV_EMPTY_HOOK(DistressFileReadHook)
KV_EMPTY_HOOK(DistressFeatureRecordedHook)
KV_EMPTY_HOOK(WriteAgencyExportA)
KV_EMPTY_HOOK(WriteAgencyExportB)
KV_EMPTY_HOOK(WriteAgencyExportC)
KV_EMPTY_HOOK(WriteAgencyExportD)
KV_EMPTY_HOOK(PrepareTextDbImport)
KV_EMPTY_HOOK(CloseDatabaseHook)
KV_EMPTY_HOOK(DbAnalysisDoneHook)
KV_EMPTY_HOOK(RecordListRefreshHook)
KV_EMPTY_HOOK(TextureSummaryHook)
KV_EMPTY_HOOK(SensorReportSetHookA)
KV_EMPTY_HOOK(SensorReportSetHookB)
KV_EMPTY_HOOK(RawFileProcessedHook)
KV_EMPTY_HOOK(FaultFileLoadedHook)
KV_EMPTY_HOOK(EmptyTimerStepA)
KV_EMPTY_HOOK(EmptyTimerStepB)
KV_EMPTY_HOOK(EmptyTimerStepC)
#undef KV_EMPTY_HOOK

// Commands of features that this edition does not have.
int ShowOptionNotSupported();      // command 40168
int ShowOptionNotSupportedNote();  // command 40169
int ShowNotSupported();            // command 40241

// Globals of the functions with real work.
extern int32_t ExportCancelFlag;
extern double TextureProcessingFactor;
extern std::array<double, 3> LaneEdgeWidths;

void SetRawProcessingFactor();
void InitCalibrationConstants();
int ClearExportCancelFlag();
// Creates every folder along the path: at every separator but the first,
// the folder named by the text before it. Failures are ignored; the part
// after the last separator is not created.
int MakePathFolders(const std::string& path);

}  // namespace kv
