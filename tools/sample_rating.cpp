// The condition rating of the sample: the rating models "models.crs" and
// their coefficients "crsrater.ini" in the data folder, and what the
// sections carry for them (inventory surface, last CRS, the level flags of
// the sections to be rated).
#include "tools/sample.h"

#include <cstdint>
#include <string>

namespace sample {

namespace {

// The surface of a section in the road inventory, by its pavement letter;
// every sixth section has none and one section an "Other" surface.
int32_t InventorySurface(int i, int n, char pavement) {
  if (n % 6 == 0) return 999;
  if (i == 29) return 998;
  switch (pavement) {
    case 'O': return 130;
    case 'C':
    case 'J': return 720;
    default: return 120;
  }
}

// The rater's level flags of the sections to be rated: letter, level.
struct RatedDistress {
  int section;
  char letter;
  int level;
};
constexpr RatedDistress kRatedDistresses[] = {
    {3, 'L', 2},  {3, 'V', 1},  {8, 'M', 3},  {17, 'C', 2}, {17, 'K', 1},
    {23, 'Q', 4}, {29, 'T', 1}, {31, 'L', 1}, {31, 'U', 2},
};

// One coefficient section: its four rules, the intercept and the IRI, FLT
// and RUT coefficients; the letters A to X weigh as its family's.
struct ModelCoefficients {
  const char* name;
  const char* rules[4];
  const char* intercept;
  const char* iri;
  const char* flt;
  const char* rut;
};

constexpr const char* kFlexibleLetters[24] = {"0",     "0",     "0",     "0",     "0",     "0",
                                              "0",     "0",     "0",     "0",     "0",     "-0.25",
                                              "-0.2",  "-0.1",  "-0.15", "-0.2",  "-0.12", "-0.1",
                                              "-0.08", "-0.15", "-0.1",  "-0.3",  "-0.1",  "-0.2"};
constexpr const char* kRigidLetters[24] = {"-0.3", "-0.25", "-0.2", "-0.15", "-0.2", "-0.1", "-0.1", "-0.12",
                                           "-0.1", "-0.08", "-0.2", "0",     "0",    "0",    "0",    "0",
                                           "0",    "0",     "0",    "0",     "0",    "0",    "0",    "0"};

const ModelCoefficients kModels[] = {
    {"I_ASPH", {"IRI 150 -0.5", "RUT 0.4 -0.5", "M 2 -0.3", "nothing 0 0"}, "9.6", "-0.014", "0", "-4.0"},
    {"I_CONC", {"FLT 0.06 -0.5", "IRI 170 -0.4", "D 1 -0.3", "nothing 0 0"}, "9.4", "-0.011", "-9.0", "0"},
    {"P_ASPH", {"IRI 170 -0.5", "RUT 0.5 -0.5", "L 2 -0.3", "nothing 0 0"}, "9.5", "-0.015", "0", "-4.0"},
    {"P_SEAL", {"IRI 150 -0.4", "RUT 0.4 -0.3", "V 1 -0.2", "nothing 0 0"}, "9.0", "-0.012", "0", "-3.5"},
    {"P_CONC", {"FLT 0.08 -0.4", "C 2 -0.3", "IRI 180 -0.3", "nothing 0 0"}, "9.2", "-0.01", "-8.0", "0"},
    // Written with a blank after "=", as hand-edited files have it.
    {"P_NONE", {" IRI 160 -0.3", "nothing 0 0", "nothing 0 0", "nothing 0 0"}, "8.0", "-0.01", "0", "-2.0"},
    {"OTHER", {"RUT 0.3 -0.5", "T 1 -0.2", "nothing 0 0", "nothing 0 0"}, "8.5", "-0.012", "0", "-3.0"},
};

bool IsRigidModel(const std::string& name) { return name.find("CONC") != std::string::npos; }

}  // namespace

void SetSampleRatingInputs(kv::RoadSectionRecord& r, int i) {
  const int n = i < 20 ? i : i - 20;
  r.StartRef = InventorySurface(i, n, r.P);
  r.EndRef = 100 + (i * 233) % 801;  // last CRS 1.0 to 9.0
  // Not rated yet: the rater takes the inventory surface.
  r.RatingModelPavement = 0;
  r.ConditionRating = 0;
  if (r.RatingManual == 1) {
    r.RatingModelPavement = r.StartRef;
    r.ConditionRating = i < 20 ? 6.5f : 5.0f;
  }
  for (const RatedDistress& d : kRatedDistresses)
    if (d.section == i) r.DistressGroups[size_t(d.letter - 'A')][size_t(d.level)] = 1;
}

bool WriteRatingModels(const std::string& dataFolder) {
  const std::string models =
      "I 120 I_ASPH\r\n"
      "I 720 I_CONC\r\n"
      "P 120 P_ASPH\r\n"
      "P 130 P_SEAL\r\n"
      "P 720 P_CONC\r\n"
      "P None P_NONE\r\n"
      "B Other OTHER\r\n";
  std::string ini = "; Condition rating coefficients of the sample survey's models\r\n\r\n";
  for (const ModelCoefficients& m : kModels) {
    ini += "[" + std::string(m.name) + "]\r\n";
    for (int k = 0; k < 4; ++k) ini += "Rule" + std::to_string(k + 1) + "=" + m.rules[k] + "\r\n";
    ini += std::string("Intercept=") + m.intercept + "\r\n";
    ini += std::string("IRI=") + m.iri + "\r\n";
    ini += std::string("FLT=") + m.flt + "\r\n";
    ini += std::string("RUT=") + m.rut + "\r\n";
    const char* const* letters = IsRigidModel(m.name) ? kRigidLetters : kFlexibleLetters;
    for (int d = 0; d < 24; ++d) ini += std::string(1, char('A' + d)) + "=" + letters[d] + "\r\n";
    ini += "\r\n";
  }
  ini += "[COUNTY NAME]\r\n12=Alder\r\n13=Birchfield\r\n31=Cedar_Hollow\r\n";
  return WriteFile(dataFolder + "models.crs", models) && WriteFile(dataFolder + "crsrater.ini", ini);
}

}  // namespace sample
