// The sign inventory of the sample survey: an item configuration
// "SAMPLE.c13" of point and long items with their value lists (one long
// item started and not yet ended) and the inventory files of sets 1 and 2,
// set 2's in the shorter lines of older files. Written by the program's
// own writers.
#include "tools/sample.h"

#include "roaddb/record.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "signs/config.h"
#include "signs/records.h"

#include <cmath>
#include <string>
#include <vector>

namespace sample {

namespace {

// Converts the small degree offsets that SetSigns adds to a long item's end position, because the
// section coordinates they are added to are in radians.
constexpr double kSampleSignsRadiansPerDegree = 0.017453292519943295;

// The last six numbers are zero-based positions in the lists SetLists fills, not sizes themselves:
// One Way's width 5 and height 1 pick "48" and "18".
struct SampleItem {
  const char* name;
  const char* code;
  const char* legend;
  char kind;  // 'N' point, 'Y' long
  int32_t cost;
  // Default value indexes: foreground, background, width, height, material, type.
  int fgn, bck, width, height, material, type;
};

// A row's position is the item's identity: it becomes the index in SignItemTable, the Number of
// the sign records and kStartedItem. The picture button folders count the same rows from 1, so
// Stop Ahead at index 8 belongs to Button9. Add new rows at the end; one inserted higher up shifts
// these references.
const SampleItem kItems[] = {
    {"Stop", "R1-1", "STOP", 'N', 180, 1, 0, 4, 4, 0, 0},
    {"Yield", "R1-2", "YIELD", 'N', 150, 0, 1, 5, 5, 0, 0},
    {"Speed Limit 55", "R2-1", "SPEED LIMIT 55", 'N', 140, 3, 1, 3, 4, 0, 0},
    {"Speed Limit 45", "R2-1", "SPEED LIMIT 45", 'N', 140, 3, 1, 3, 4, 0, 0},
    {"No Passing", "R4-1", "DO NOT PASS", 'N', 120, 3, 1, 3, 4, 0, 0},
    {"Keep Right", "R4-7", "KEEP RIGHT", 'N', 130, 3, 1, 3, 4, 0, 0},
    {"One Way", "R6-1", "ONE WAY", 'N', 110, 1, 3, 5, 1, 0, 0},
    {"Do Not Enter", "R5-1", "DO NOT ENTER", 'N', 160, 1, 0, 4, 4, 0, 0},
    {"Stop Ahead", "W3-1", "STOP AHEAD", 'N', 150, 3, 2, 4, 4, 0, 1},
    {"Curve Left", "W1-2L", "", 'N', 130, 3, 2, 4, 4, 0, 1},
    {"Curve Right", "W1-2R", "", 'N', 130, 3, 2, 4, 4, 0, 1},
    {"Deer Crossing", "W11-3", "", 'N', 130, 3, 2, 4, 4, 0, 1},
    {"Signal Ahead", "W3-3", "", 'N', 150, 3, 2, 4, 4, 0, 1},
    {"Narrow Bridge", "W5-2", "NARROW BRIDGE", 'N', 150, 3, 2, 4, 4, 0, 1},
    {"School Zone", "S1-1", "SCHOOL", 'N', 170, 3, 6, 4, 4, 0, 3},
    {"Route Marker", "M1-4", "US 50", 'N', 90, 3, 1, 3, 3, 0, 2},
    {"Mile Marker", "D10-1", "", 'N', 40, 1, 4, 1, 5, 0, 2},
    {"Exit Sign", "E5-1", "EXIT", 'N', 200, 1, 4, 5, 3, 0, 2},
    {"City Limit", "I-5", "CITY LIMIT", 'N', 120, 1, 4, 5, 3, 0, 4},
    {"Rest Area", "D5-1", "REST AREA 1 MILE", 'N', 220, 1, 5, 5, 3, 0, 4},
    {"Delineator", "", "", 'N', 15, 2, 3, 0, 1, 3, 4},
    {"Object Marker", "OM-1", "", 'N', 35, 2, 3, 0, 2, 0, 1},
    {"Mailbox", "", "", 'N', 0, 1, 1, 0, 0, 1, 4},
    {"Light Pole", "", "", 'N', 0, 1, 1, 0, 0, 1, 4},
    {"Guard Rail", "GR", "", 'Y', 25, 1, 1, 0, 0, 1, 4},
    {"Fence", "FN", "", 'Y', 8, 1, 1, 0, 0, 2, 4},
    {"No Passing Zone", "NPZ", "", 'Y', 0, 2, 1, 0, 0, 3, 0},
    {"Sidewalk", "SW", "", 'Y', 30, 1, 1, 0, 0, 3, 4},
    {"Curb", "CB", "", 'Y', 12, 1, 1, 0, 0, 3, 4},
    {"Barrier", "CB-J", "CONCRETE BARRIER", 'Y', 60, 1, 1, 0, 0, 3, 4},
};

// The item started in set 1 and not yet ended: the guard rail.
constexpr int kStartedItem = 24;

void SetLists() {
  using kv::SignAttributeLists;
  // Emptied first, since the loops below write only as many slots as they have names and would
  // leave older values behind them.
  for (auto& list : SignAttributeLists) list = {};
  const std::vector<const char*> colours = {"White", "Red", "Black", "Yellow", "Green", "Blue", "Fl Green", "Brown"};
  for (int a : {kv::kAttrFgnColor, kv::kAttrBckColor, kv::kAttrTxtColor})
    for (size_t i = 0; i < colours.size(); ++i) SignAttributeLists[size_t(a)][i] = colours[i];
  // SetSigns repeats these sizes as numbers in kSizes; both must keep the same order, or the
  // records no longer agree with the items' default indexes.
  const std::vector<const char*> sizes = {"12", "18", "24", "30", "36", "48"};
  for (int a : {kv::kAttrWidth, kv::kAttrHeight})
    for (size_t i = 0; i < sizes.size(); ++i) SignAttributeLists[size_t(a)][i] = sizes[i];
  auto fill = [](int a, std::vector<const char*> names) {
    for (size_t i = 0; i < names.size(); ++i) SignAttributeLists[size_t(a)][i] = names[i];
  };
  fill(kv::kAttrMaterial, {"Aluminum", "Steel", "Wood", "Plastic"});
  fill(kv::kAttrType, {"Regulat", "Warning", "Guide", "School", "Other"});
  fill(kv::kAttrTypePost, {"U-Chan", "Sq Tube", "Wood 4x4", "Breakaw"});
  fill(kv::kAttrNumbPosts, {"1", "2", "3"});
  fill(kv::kAttrCondition, {"Good", "Fair", "Poor", "Missing"});
  fill(kv::kAttrBase, {"Soil", "Concrete", "Asphalt"});
  fill(kv::kAttrReflectivity, {"Type I", "Type III", "Type IX"});
  fill(kv::kAttrOther1, {"Left", "Right", "Overhead"});
  fill(kv::kAttrOther2, {"No", "Yes"});
}

// Rebuilds the whole item table from kItems, then marks one long item as started. The mark has to
// follow the loop and the reset, which would otherwise wipe it.
void SetItems() {
  kv::SignItemTable = {};
  for (size_t i = 0; i < std::size(kItems); ++i) {
    const SampleItem& s = kItems[i];
    kv::SignItem& it = kv::SignItemTable[i];
    it.ItemName = s.name;
    it.ItemCode = s.code;
    it.ItemLegend = s.legend;
    it.ItemComments = s.kind == 'Y' ? "long" : "";
    it.ItemLong = s.kind;
    it.ItemCost = s.cost;
    it.ItemDefaults[kv::kAttrFgnColor] = uint8_t(s.fgn);
    it.ItemDefaults[kv::kAttrBckColor] = uint8_t(s.bck);
    it.ItemDefaults[kv::kAttrTxtColor] = uint8_t(s.fgn);
    it.ItemDefaults[kv::kAttrWidth] = uint8_t(s.width);
    it.ItemDefaults[kv::kAttrHeight] = uint8_t(s.height);
    it.ItemDefaults[kv::kAttrMaterial] = uint8_t(s.material);
    it.ItemDefaults[kv::kAttrType] = uint8_t(s.type);
    // Index 0 of the Condition list is "Good"; index 1 of Other1, set next, is "Right".
    it.ItemDefaults[kv::kAttrCondition] = 0;
    it.ItemDefaults[kv::kAttrOther1] = 1;
  }
  kv::SignItem& started = kv::SignItemTable[kStartedItem];
  started.ItemStarted = 1;
  started.ItemStartSet = 1;
  started.ItemStartImage = 2400;
  // Given in degrees, unlike the positions of the sign records, which are in radians.
  started.ItemStartLatitude = 38.5216;
  started.ItemStartLongitude = -121.4730;
  kv::SignPanelFolderTexts = {};
}

// The signs of a set: a few along each of its first sections, point items
// and ended long items, with the values an operator gives them.
std::vector<kv::SignRecord> SetSigns(int set) {
  std::vector<kv::SignRecord> out;
  // Set 1 takes its signs from sections 0 to 5, set 2 from sections 20 to 25, so the sample needs
  // at least 26 sections.
  const int first = set == 1 ? 0 : 20;
  int sequence = 0;
  for (int k = 0; k < 6; ++k) {
    const kv::RoadSectionRecord section = SampleSection(first + k);
    for (int j = 0; j < 3; ++j) {
      // Gives 18 consecutive items a set: 0 to 17 for set 1 and 7 to 24 for set 2. Set 2's last
      // record is therefore the guard rail, the one long item among them; the remainder keeps the
      // index valid if the loops grow.
      const int item = (k * 3 + j + (set == 1 ? 0 : 7)) % int(std::size(kItems));
      const SampleItem& s = kItems[item];
      kv::SignRecord r;
      r.Number = item;
      kv::SetTextMember(r.Name, s.name);
      kv::SetTextMember(r.Code, s.code);
      kv::SetTextMember(r.Legend, s.legend);
      r.FgnColor = uint8_t(s.fgn);
      r.BckColor = uint8_t(s.bck);
      r.TxtColor = uint8_t(s.fgn);
      constexpr int kSizes[] = {12, 18, 24, 30, 36, 48};  // the Width and Height lists, inches
      // Records hold the size in inches where the item defaults hold an index: Stop's 4 becomes
      // 36. Long items have no size and get 0.
      r.Width = uint8_t(s.kind == 'Y' ? 0 : kSizes[s.width]);
      r.Height = uint8_t(s.kind == 'Y' ? 0 : kSizes[s.height]);
      r.Material = uint8_t(s.material);
      r.Type = uint8_t(s.type);
      r.NumbPosts = uint8_t(j == 2 ? 1 : 0);
      r.Condition = uint8_t((k + j) % 3);
      // The third byte counts years from 1970, so 45 is 2015.
      r.InstDate = {uint8_t(1 + k), uint8_t(10 + j), uint8_t(45 + k % 3)};  // 2015..2017
      r.SurveyDate = set == 1 ? std::array<uint8_t, 3>{6, 14, 54} : std::array<uint8_t, 3>{3, 2, 55};
      r.Other1 = uint8_t(j % 2);
      if (j == 1) kv::SetTextMember(r.Comments, "faded");
      r.PostHeight = s.kind == 'Y' ? 0 : 84 + 6 * j;
      r.EdgeDist = 72 + 12 * k;
      r.SignHeight = s.kind == 'Y' ? 0 : 60 + 6 * j;
      r.Set = set;
      // The signs stand 30, 70 and 110 images into the section. A section must be longer than
      // that, and than 140 images for a long item's end, or the positions run past its end.
      r.StartImage = section.StartImage + 30 + 40 * j;
      r.EndImage = s.kind == 'Y' ? r.StartImage + 30 : r.StartImage;
      r.Image3 = r.StartImage;
      r.Image4 = r.EndImage;
      // 330 feet in inches, the same stretch as the 0.0625 mile added to the post below (330 /
      // 5280).
      r.Length = s.kind == 'Y' ? 330 * 12 : 0;
      // The sign's share of the way through the section, used to interpolate post, offset and
      // coordinates: 70 images into a section of 280 gives 0.25. The section must not start and
      // end on the same image.
      const double fraction = double(r.StartImage - section.StartImage) / double(section.EndImage - section.StartImage);
      r.PostSTart = float(section.FDiPost + (section.TDiPost - section.FDiPost) * fraction);
      // Set 2's posts fall in the direction of travel, hence the minus sign.
      r.PostEnd = s.kind == 'Y' ? float(r.PostSTart + (set == 1 ? 0.0625 : -0.0625)) : r.PostSTart;
      r.RefStart = float(section.StartRef);
      r.RefStartOffset = int32_t(std::lround(fraction * double(section.Len)));
      r.RefEnd = r.RefStart;
      // Adds inches to the start offset, so the section's Len has to be in inches too.
      r.RefEndOffset = r.RefStartOffset + r.Length;
      r.LatitudeStart = section.StartLat + (section.EndLat - section.StartLat) * fraction;
      r.LongitudeStart = section.StartLon + (section.EndLon - section.StartLon) * fraction;
      r.LatitudeEnd = r.LatitudeStart + (s.kind == 'Y' ? 0.0004 * kSampleSignsRadiansPerDegree : 0.0);
      r.LongitudeEnd = r.LongitudeStart + (s.kind == 'Y' ? 0.0005 * kSampleSignsRadiansPerDegree : 0.0);
      r.Altitude = section.Alt + float(j);
      // Runs from 100001 to 100018 in set 1 and from 200001 in set 2. The sign changes file gives
      // its new records set * 100000 + 50, which stays free as long as a set has fewer than 50
      // signs.
      r.ID = set * 100000 + ++sequence;
      out.push_back(r);
    }
  }
  return out;
}

// The lines of a file as an older program wrote them: the first `fields`
// fields of each line.
std::string Shortened(const std::string& line, int fields) {
  // Each pass moves just behind the next '!', so 47 keeps the text up to and including the 48th
  // separator. The line must have that many: a failed find returns npos, which wraps to 0 when 1
  // is added and restarts the search at the front. The line end is cut off with the rest, so a new
  // one is added.
  size_t at = 0;
  for (int i = 0; i <= fields; ++i) at = line.find('!', at) + 1;
  return line.substr(0, at) + "\r\n";
}

}  // namespace

// The lists and items must be set before the configuration is saved from them. Failures are
// gathered in ok without an early return, so the shared sign and section tables are emptied at the
// end in either case.
bool WriteSigns(const std::string& dataFolder) {
  SetLists();
  SetItems();
  bool ok = kv::SaveSignsConfig(dataFolder + "SAMPLE.c13") == 0;

  // The road sections hold the signs' route, district, county and direction.
  for (int i = 0; i < SampleSectionCount(); ++i) kv::RoadSectionTable[size_t(i)] = SampleSection(i);
  // Must stay filled until both inventory files are written, since the sign lines draw on the
  // sections.
  kv::RoadSectionCount = SampleSectionCount();
  for (int set : {1, 2}) {
    const std::vector<kv::SignRecord> signs = SetSigns(set);
    kv::SignCount = int32_t(signs.size());
    for (size_t i = 0; i < signs.size(); ++i) kv::SignTable[i] = signs[i];
    const std::string path = dataFolder + std::to_string(set) + "/signinv.00" + std::to_string(set);
    if (set == 1) {
      kv::SaveSignsFile(path, 0, kv::SignCount, 0);
      // The outcome of the save is read from DbErrorLevel.
      ok = ok && kv::DbErrorLevel == 0;
    } else {
      // Set 2 was inventoried with older programs: lines of 47 and 62 fields.
      std::string text;
      // Lines alternate between the two lengths, starting with 47, so one file exercises both.
      for (size_t i = 0; i < signs.size(); ++i) text += Shortened(kv::SignFileLine(signs[i]), i % 2 == 0 ? 47 : 62);
      ok = ok && WriteFile(path, text);
    }
  }
  // Leaves no sample signs or sections behind for code that uses these tables next; the item table
  // and value lists keep their contents.
  kv::SignCount = 0;
  for (int i = 0; i < SampleSectionCount(); ++i) kv::RoadSectionTable[size_t(i)] = kv::RoadSectionRecord{};
  kv::RoadSectionCount = 0;
  return ok;
}

}  // namespace sample
