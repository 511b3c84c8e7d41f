// The overhead features (bridges, signs, wires ...) in the vertical
// clearance data of a range of road-section records: the clearance report
// written to a file the user names (its options ID_VERTICAL_REP_OPTIONS and
// its range and line layout ID_IMP_EXP_FIELDS_VE), and the features list
// shown in the modeless VERTICAL_FEATURES_LIST, where choosing a feature
// shows its images: written and read back by the list command in a file of
// its own beside "Vertical_Clearances_List.tmp" of the data folder, removed
// once the list is shown.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// A feature is reported only when its minimum clearance (feet) is below
// MaxVerticalDistance (valid above 5 and below 30) and its length is at
// least MinFeatureLength (valid 0 to below 6000); both kept in the options.
extern double& MaxVerticalDistance;
extern double& MinFeatureLength;
// The record range of the report and the list (0-based).
extern int32_t VerticalRangeFrom;
extern int32_t VerticalRangeTo;
extern int32_t VerticalFeaturesListOpen;

struct VerticalFeature {
  int32_t record = 0;
  double minimum = 0.0;  // feet
  double length = 0.0;   // feet
  double offset = 0.0;   // of the minimum from the record's Start-Image, feet
  int32_t startImage = 0;  // the first sample below 30 ft
  int32_t endImage = 0;    // the first clear sample after it
};

// Scans the range's records for features: each found goes to found. false
// when a raw file was missing or could not be sought (the scan ended).
// progress names the status line ("Creating Vertical Data Report Rec=%d").
bool ScanVerticalFeatures(int32_t from, int32_t to, const char* progress,
                          const std::function<void(const VerticalFeature&)>& found);
// The milepoint of a feature: the distance-post pair's when its two posts
// differ by more than 0.001, else the reference-post pair's, else none
// (false).
bool FeatureMilepoint(const VerticalFeature& f, double& milepoint);

// One report line and one list line of a feature.
std::string VerticalReportLine(const VerticalFeature& f, int64_t lineNumber);
std::string VerticalFeaturesListLine(const VerticalFeature& f, int64_t number);
// A list file line as the list dialog shows it, with the set and start
// image it names; false for a line that is no feature line.
bool VerticalFeaturesListRow(const std::string& fileLine, std::string& row, int32_t& set, int32_t& startImage);
std::string VerticalFeaturesListHeading();

const DialogTemplate& VerticalRepOptionsTemplate();  // ID_VERTICAL_REP_OPTIONS
bool VerticalRepOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& ImpExpFieldsVeTemplate();  // ID_IMP_EXP_FIELDS_VE
bool ImpExpFieldsVeDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& VerticalFeaturesListTemplate();  // VERTICAL_FEATURES_LIST
bool VerticalFeaturesListDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Writes the list file for the range at path: 0, or 1 when it cannot be
// created (the message names its folder).
int BuildVerticalFeaturesList(const std::string& path);
// The list dialog while it is open, else null.
Dialog* VerticalFeaturesListDialog();

}  // namespace kv
