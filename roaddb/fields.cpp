/*
 * Holds the caption and column width of each field number, along with the unit setting and the
 * changed flag that the rest of the database code shares. Default captions come from three tables
 * matched to the numbering of the road-section fields, and any number outside them is its own
 * caption. InitFieldCaptions copies the defaults into FieldCaptions, which is empty until then.
 */
#include "roaddb/fields.h"

#include <string>

namespace kv {

std::array<std::string, kFieldCount> FieldCaptions;
// All widths start at 0, which hides every field until widths are filled in.
std::array<uint8_t, kFieldCount> ColumnWidths{};
int32_t MetricUnits = 0;
int32_t RoadSectionsChanged = 0;

namespace {

// Captions of fields 0..129, one per field number.
constexpr const char* kLeadingCaptions[130] = {
    "NumID1", "NumID2", "NumID3", "TxtID1", "TxtID2", "TxtID3", "Di", "Co", "Road", "From",
    "To", "FRfPost", "TRfPost", "FDiPost", "TDiPost", "DD", "StartRef", "Offset", "EndRef",
    "Offset", "Comments", "Start-Lat", "STart-Lon", "End-Lat", "End-Lon", "Alt", "FSta", "100",
    "TSta", "100", "Len", "Svy", "Dff", "LN", "D", "LW", "RW", "NL", "ST", "P", "Slab", "Set",
    "Start-Image", "End-Image", "SurveyDateTime", "FiNu", "FileRec", "DMIi/rc", "SkA", "SkD",
    "Ov1", "Ov2", "BPA1", "BPA2", "BPL1", "BPL2", "BPL3", "BPL4", "BPL5", "BPL6", "BPL7", "BPL8",
    "BPL9", "BPL10", "BPL11", "BPL12", "BPL13", "BPL14", "IRI L e", "IRI R e", "IRI A e",
    "HRI e", "IRI L m", "IRI R m", "IRI A m", "HRI m", "IRI LOW", "IRI MED", "IRI HIG",
    "RUT L e", "RUT R e", "RUT C e", "RUT A e", "RUT L e STD", "RUT R e STD", "RUT C e STD",
    "RUT A e STD", "RUT L m", "RUT R m", "RUT C m", "RUT A m", "RUT L m STD", "RUT R m STD",
    "RUT C m STD", "RUT A m STD", "RUT LOW", "RUT MED", "RUT HIG", "FAULTING_JOINT_SLOPE",
    "FAU A e", "FAU A m", "FAU num", "FAU LOW", "FAU MED", "FAU HIG", "FAI A e", "FAI A m",
    "FAI num", "FAI LOW", "FAI MED", "FAI HIG", "TEX L e", "TEX R e", "TEX C e", "TEX A e",
    "TEX L m", "TEX R m", "TEX C m", "TEX A m", "TEX LOW", "TEX MED", "TEX HIG", "Heading",
    "Grade", "Cross-slope", "PSI LWP", "PSI RWP", "PSI AVG", "PCR", "PCI",
};

// Captions of the 13 fields of each distress group; the first is "F1" .. "F50".
constexpr const char* kDistressCaptions[13] = {
    nullptr, "ExtL", "DenL", "PntL", "ExtM", "DenM", "PntM",
    "ExtH",  "DenH", "PntH", "ExtS", "DenS", "PntS",
};

constexpr const char* kTrailingCaptions[] = {
    "Num Sam", "Leng Sam", "Sampling", "RNL", "RNR", "RNA", "PIL", "PIR", "PIA",
};  // fields 780..788

}  // namespace

std::string DefaultFieldCaption(int field) {
  if (field >= 0 && field < 130) return kLeadingCaptions[field];
  if (field >= 130 && field < 780) {
    // Field 143 gives k = 1 and j = 0, so its caption is "F2"; field 144 is that group's "ExtL".
    int k = (field - 130) / 13, j = (field - 130) % 13;
    // The first table entry is a null pointer, from which no std::string may be built, so this
    // column has to return before the table is read.
    if (j == 0) return "F" + std::to_string(k + 1);
    return kDistressCaptions[j];
  }
  if (field >= 780 && field <= 788) return kTrailingCaptions[field - 780];
  // Numbers from 789 up, and negative ones, become their own text.
  return std::to_string(field);
}

void InitFieldCaptions() {
  for (int i = 0; i < kFieldCount; ++i) FieldCaptions[size_t(i)] = DefaultFieldCaption(i);
}

}  // namespace kv
