// The agency's inventory code list "inv_code.csv" of the sample survey, a
// changes file of another operator, "sign_changes.txt" in the data folder
// (edited, new and deleted records of sets 1 and 2, made from the sets'
// inventory files with the program's own reader and writer), and a sign
// print configuration "SAMPLE.cf4" marking name, code, width and the start
// position.
#include "tools/sample.h"

#include "roaddb/record.h"
#include "shell/db_messages.h"
#include "signs/commands.h"
#include "signs/fields.h"
#include "signs/records.h"
#include "signs/services.h"

#include <string>
#include <vector>

namespace sample {

namespace {

struct CodeRow {
  const char* name;
  int code;
  char width, height;  // value indexes of the Width and Height lists
  const char* background;
  const char* legend;
  const char* mutcd;
};

const CodeRow kCodes[] = {
    {"STOP", 101, '4', '4', "Red", "White", "R1-1"},
    {"YIELD", 102, '5', '5', "White", "Red", "R1-2"},
    {"SPEED LIMIT 55", 201, '3', '4', "White", "Black", "R2-1"},
    {"SPEED LIMIT 45", 202, '3', '4', "White", "Black", "R2-1"},
    {"SPEED LIMIT 35", 203, '3', '4', "White", "Black", "R2-1"},
    {"DO NOT PASS", 301, '3', '4', "White", "Black", "R4-1"},
    {"KEEP RIGHT", 302, '3', '4', "White", "Black", "R4-7"},
    {"ONE WAY", 311, '5', '1', "Black", "White", "R6-1"},
    {"DO NOT ENTER", 312, '4', '4', "Red", "White", "R5-1"},
    {"NO LEFT TURN", 313, '4', '4', "White", "Black", "R3-2"},
    {"NO RIGHT TURN", 314, '4', '4', "White", "Black", "R3-1"},
    {"STOP AHEAD", 401, '4', '4', "Yellow", "Black", "W3-1"},
    {"YIELD AHEAD", 402, '4', '4', "Yellow", "Black", "W3-2"},
    {"SIGNAL AHEAD", 403, '4', '4', "Yellow", "Black", "W3-3"},
    {"CURVE LEFT", 411, '4', '4', "Yellow", "Black", "W1-2L"},
    {"CURVE RIGHT", 412, '4', '4', "Yellow", "Black", "W1-2R"},
    {"TURN LEFT", 413, '4', '4', "Yellow", "Black", "W1-1L"},
    {"TURN RIGHT", 414, '4', '4', "Yellow", "Black", "W1-1R"},
    {"DEER CROSSING", 421, '4', '4', "Yellow", "Black", "W11-3"},
    {"NARROW BRIDGE", 431, '4', '4', "Yellow", "Black", "W5-2"},
    {"ROAD NARROWS", 432, '4', '4', "Yellow", "Black", "W5-1"},
    {"MERGE", 441, '4', '4', "Yellow", "Black", "W4-1"},
    {"LANE ENDS", 442, '4', '4', "Yellow", "Black", "W4-2"},
    {"SCHOOL ZONE", 501, '4', '4', "Fl Green", "Black", "S1-1"},
    {"SCHOOL SPEED LIMIT", 502, '3', '5', "White", "Black", "S5-1"},
    {"ROUTE MARKER", 601, '3', '3', "White", "Black", "M1-4"},
    {"MILE MARKER", 611, '1', '5', "Green", "White", "D10-1"},
    {"EXIT", 621, '5', '3', "Green", "White", "E5-1"},
    {"CITY LIMIT", 631, '5', '3', "Green", "White", "I-5"},
    {"REST AREA", 641, '5', '3', "Blue", "White", "D5-1"},
    {"HOSPITAL", 651, '3', '3', "Blue", "White", "D9-2"},
    {"OBJECT MARKER", 701, '0', '2', "Yellow", "Black", "OM-1"},
    {"END ROAD WORK", 711, '5', '3', "Yellow", "Black", "G20-2"},
    {"ROAD WORK AHEAD", 712, '4', '4', "Yellow", "Black", "W20-1"},
    {"DETOUR", 713, '4', '3', "Yellow", "Black", "M4-8"},
    {"NO PARKING", 801, '2', '3', "White", "Red", "R7-1"},
};

// The records of a set's inventory file.
std::vector<kv::SignRecord> Signs(const std::string& path) {
  kv::SignCount = 0;
  kv::LoadSignsFile(0, path, 0);
  std::vector<kv::SignRecord> out(kv::SignTable.begin(), kv::SignTable.begin() + kv::SignCount);
  kv::SignCount = 0;
  return out;
}

}  // namespace

bool WriteSignChangesAndCodes(const std::string& dataFolder) {
  std::string csv;
  int n = 0;
  for (const CodeRow& c : kCodes)
    csv += std::to_string(++n) + "," + c.name + "," + std::to_string(c.code) + "," + c.width + "," + c.height + "," +
           c.background + "," + c.legend + "," + c.mutcd + "\r\n";
  bool ok = WriteFile(dataFolder + "inv_code.csv", csv);

  // Another operator's work on copies of sets 1 and 2: an edited record, a
  // new one behind the third record and a deleted one of each set.
  std::vector<kv::SignRecord> changes;
  for (int set : {1, 2}) {
    const std::vector<kv::SignRecord> signs = Signs(dataFolder + std::to_string(set) + "/signinv.00" + std::to_string(set));
    if (signs.size() < 6) return false;
    kv::SignRecord edited = signs[1];
    edited.Mode = 3;
    edited.Condition = 2;
    kv::SetTextMember(edited.Comments, "bent post");
    kv::SignRecord added = signs[2];
    added.Mode = 1;
    added.PrevID = signs[2].ID;
    added.ID = set * 100000 + 50;
    kv::SetTextMember(added.Name, "Object Marker");
    kv::SetTextMember(added.Code, "OM-1");
    kv::SetTextMember(added.Legend, "");
    kv::SignRecord deleted = signs[5];
    deleted.Mode = 2;
    changes.insert(changes.end(), {edited, added, deleted});
  }
  kv::SignCount = int32_t(changes.size());
  for (size_t i = 0; i < changes.size(); ++i) kv::SignTable[i] = changes[i];
  kv::SaveSignsFile(dataFolder + "sign_changes.txt", 0, kv::SignCount, 1);
  ok = ok && kv::DbErrorLevel == 0;
  kv::SignCount = 0;

  const int32_t marked[] = {1, 2, 7, 38, 39};
  kv::SignMarkedFieldCount = int32_t(std::size(marked));
  for (size_t i = 0; i < std::size(marked); ++i) kv::SignMarkedFields[i] = marked[i];
  kv::SignColumnWidths.fill(8);
  kv::SignColumnWidths[1] = 14;
  kv::SignColumnWidths[38] = kv::SignColumnWidths[39] = 12;
  kv::InitSignFieldCaptions();
  kv::SaveSignsPrintConfig(dataFolder + "SAMPLE.cf4");
  kv::SignMarkedFieldCount = 0;
  kv::SignColumnWidths.fill(8);
  return ok;
}

}  // namespace sample
