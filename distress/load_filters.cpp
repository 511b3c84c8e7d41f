// The filters of a distress load: the questions that set them up and the
// test of a record against them.
#include "distress/services.h"

#include "shell/hooks.h"
#include "shell/nocase.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"

namespace kv {

int32_t DistressFilterCount = 0;

namespace {

constexpr int kFieldList = 1263;
constexpr double kMetresPerFoot = 0.304801;

WindowHandle Owner() { return DistressWindow ? DistressWindow : MainWindowHandle; }

bool IsTimeCodeColumn(int column) { return column == kColStartImage || column == kColEndImage; }

}  // namespace

bool ListFieldsRsDistrDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.ListClear(kFieldList);
      for (const std::string& title : DistressFieldNames) dlg.ListAdd(kFieldList, title);
      dlg.ListSelect(kFieldList, 0);
      ChosenField = -1;
      return true;
    case DlgMsg::Command:
      return FieldListCommand(dlg, id, code);
    default:
      return false;
  }
}

int AskDistressFilters() {
  DistressFilterCount = 0;
  int32_t answer = AskYesNo(Owner(), "Use Filters ?", "");
  if (answer == 1) return 0;
  if (answer == -1) return -1;
  while (DistressFilterCount < kMaxRecordFilters) {
    ChosenField = -1;
    RunModalDialog(Owner(), ListFieldsRsTemplate(), ListFieldsRsDistrDlgProc);
    const int32_t column = ChosenField;
    if (column < 0 || column >= kDistressColumns) return 0;
    FromText.clear();
    ToText.clear();
    if (IsTimeCodeColumn(column)) FromText = ToText = "hr:mn:sc:fr";
    FromToTitle = Format("Field: %s", DistressFieldNames[size_t(column)].c_str());
    RunModalDialog(Owner(), EnterFromToTemplate(), EnterFromToDlgProc);
    if (FromToAnswer == -1) return 0;
    bool invalid = FromText.empty();
    if (IsTimeCodeColumn(column))
      invalid = invalid || ValidateFilterTimeCode(FromText) != 0 || ValidateFilterTimeCode(ToText) != 0;
    if (invalid) {
      ShowMessage(Owner(), Format("ERROR. Invalid data %s, %s", FromText.c_str(), ToText.c_str()));
    } else {
      const size_t entry = size_t(DistressFilterCount);
      RecordFilterTable.fields[entry] = column;
      RecordFilterTable.from[entry] = FitText(FromText, kFilterTextCapacity);
      RecordFilterTable.to[entry] = FitText(ToText, kFilterTextCapacity);
      ++DistressFilterCount;
    }
    if (DistressFilterCount >= kMaxRecordFilters) return 0;
    answer = AskYesNo(Owner(), "Use more Filters ?", "");
    if (answer == 1) return 0;
    if (answer == -1) return -1;
  }
  return 0;
}

namespace {

bool Contains(const std::string& from, std::string_view name) {
  return ContainsNoCase(from, name, int(from.size())) == 0;
}

bool Between(double v, const std::string& from, const std::string& to) {
  return ParseDouble(from) <= v && v <= ParseDouble(to);
}

bool BetweenWhole(int64_t v, const std::string& from, const std::string& to) {
  return ParseInt32(from) <= v && v <= ParseInt32(to);
}

bool BetweenTimeCodes(int32_t v, const std::string& from, const std::string& to) {
  return ParseTimeCode(from) <= v && v <= ParseTimeCode(to);
}

// Inches as the list shows them: feet, or metres with the metric option.
double ShownLength(int32_t inches) {
  double feet = double(inches) / 12.0;
  return MetricUnits ? feet * kMetresPerFoot : feet;
}

bool Accepts(const DistressRecord& r, int column, const std::string& from, const std::string& to) {
  switch (column) {
    case kColName: return Contains(from, DistressTypeName(r.Type));
    case kColSeverity: return Contains(from, DistressSeverityName(r.Severity));
    case kColLocation: return Contains(from, DistressLocationName(r.Location));
    case kColSeal: return Contains(from, DistressSealName(r.Seal));
    case kColPavement: return Contains(from, PavementTypeName(r.Pavement));
    case kColWidth: return Between(ShownLength(r.Width), from, to);
    case kColLength: return Between(ShownLength(r.Length), from, to);
    case kColSet: return BetweenWhole(r.Set, from, to);
    case kColOperator: return BetweenWhole(r.Operator, from, to);
    case kColStartImage: return BetweenTimeCodes(r.StartImage, from, to);
    case kColEndImage: return BetweenTimeCodes(r.EndImage, from, to);
    case kColStartImDis: return BetweenTimeCodes(r.StartImDis, from, to);
    case kColEndImDis: return BetweenTimeCodes(r.EndImDis, from, to);
    case kColDiff: return BetweenWhole(int64_t(r.EndImage) - int64_t(r.StartImage), from, to);
    case kColStartLat: return Between(r.StartLat, from, to);
    case kColStartLon: return Between(r.StartLon, from, to);
    case kColEndLat: return Between(r.EndLat, from, to);
    case kColEndLon: return Between(r.EndLon, from, to);
    case kColStartX: return Between(r.StartX, from, to);
    case kColStartY: return Between(r.StartY, from, to);
    case kColEndX: return Between(r.EndX, from, to);
    case kColEndY: return Between(r.EndY, from, to);
    default: return true;
  }
}

}  // namespace

int DistressRecordFailsFilters(const DistressRecord& r) {
  for (int32_t i = 0; i < DistressFilterCount && i < kMaxRecordFilters; ++i)
    if (!Accepts(r, RecordFilterTable.fields[size_t(i)], RecordFilterTable.from[size_t(i)],
                 RecordFilterTable.to[size_t(i)]))
      return 1;
  return 0;
}

int DistressRecordPassesFilters() { return DistressRecordFailsFilters(DistressStagingRecord); }

}  // namespace kv
