// Rated distress features: the table, the name tables, the column
// catalogue and the per-set file "distress.NNN".
#include "distress/services.h"
#include "distress/settings.h"

#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"
#include "shell/hooks.h"
#include "setdata/services.h"
#include "viewer/settings.h"

#include <cmath>
#include <vector>

namespace kv {

// Holds the rated distress features in one fixed table and moves them to and from a text file per
// set, one line per record. Writing turns table records straight into lines. Reading first parses
// the whole file into a list through the shared DistressStagingRecord, then filters that list and
// stores each survivor in the table through the same staging record, completing its down-view
// images on the way. Live records fill slots 0 to DistressCount - 1. Saves and loads return 0
// whatever happens, so callers must look at DbErrorLevel and DbErrorText. The reader depends on
// shared globals and is not reentrant.
std::array<DistressRecord, kDistressTableSlots> DistressTable;
int32_t DistressCount = 0;
DistressRecord DistressStagingRecord;

const std::array<const char*, 4> DistressSeverityNames = {"Low", "Med", "High", "Severe"};
const std::array<const char*, 5> DistressLocationNames = {"LE", "LWP", "CEN", "RWP", "RE"};
const std::array<const char*, 2> DistressSealNames = {"No", "Yes"};
// Indexed by pavement class + 1, so class 0 shows as "A" and a record without a class shows as
// "-".
const std::array<const char*, 6> PavementTypeNames = {"-", "A", "O", "J", "C", "H"};

namespace {
// Record bytes come from files without a range check in StoreDistressField, so the index is tested
// here before the table is read.
template <size_t N>
const char* NameIn(const std::array<const char*, N>& table, int index) {
  return index >= 0 && size_t(index) < N ? table[size_t(index)] : "";
}
}  // namespace

const char* DistressSeverityName(int severity) { return NameIn(DistressSeverityNames, severity); }
const char* DistressLocationName(int location) { return NameIn(DistressLocationNames, location); }
const char* DistressSealName(int seal) { return NameIn(DistressSealNames, seal); }
const char* PavementTypeName(int pavement) { return NameIn(PavementTypeNames, pavement); }

// The order must match the DistressColumn enum. It is not the file order: Pvmt is column 6 here
// but field 13 of a file line.
const std::array<const char*, kDistressColumns> DistressColumnCaptions = {
    "Name",      "Severity",  "Location", "Seal",    "Width",   "Length", "Pvmt",   "Set",
    "Start Image", "End Image", "Diff",   "Start Lat", "Start Lon", "End Lat", "End Lon", "Op",
    "StartX",    "StartY",    "EndX",     "EndY",    "StartImDis", "EndImDis"};

// Starts as a copy of the captions, so renaming a title leaves DistressColumnCaptions as it was.
std::array<std::string, kDistressColumns> DistressFieldNames = [] {
  std::array<std::string, kDistressColumns> names;
  for (size_t i = 0; i < names.size(); ++i) names[i] = DistressColumnCaptions[i];
  return names;
}();

// These three are references into DistressOptions: a change through them changes the options
// themselves.
std::array<int32_t, kDistressColumns>& DistressColumnWidths = DistressOptions.databaseColumnWidths;
std::array<int32_t, kDistressColumns>& DistressMarkedFields = DistressOptions.databaseFields;
int32_t& DistressMarkedFieldCount = DistressOptions.distressDatabaseWindowFieldsListed;

std::string DistressFilePath(int32_t set) {
  // The set's own folder root: with per-set paths its entry of the main
  // configuration, else the data folder (not the root of the set shown).
  std::string root = DataPath;
  std::string found;
  if (PathMode == 1 && FindSetFolderInMainConfig(set, "[SENSOR_DATA]", found) == 0) root = found;
  std::string kept = SetPath;
  SetPath = root;
  std::string path = SetFilePath(set, "distress");
  // SetPath is swapped for this one call only, so it must be put back before anything else reads
  // it.
  SetPath = kept;
  return path;
}
std::string DistressTransferPath() { return DataPath + "distress.tmp"; }

// ---------------------------------------------------------------------------
// Writing

namespace {
// A byte field as the file keeps it: the signed byte plus 48.
int FileByte(int8_t v) { return int(v) + 48; }
}  // namespace

// The order of the 21 fields is the file format and must stay in step with the case numbers in
// StoreDistressField. Byte fields go through FileByte, so type 5 is written as 53 and severity 1
// as 49.
std::string DistressFileLine(const DistressRecord& r) {
  std::string s = "!";
  auto add = [&s](const std::string& v) {
    s += v;
    s += '!';
  };
  add(Format("%d", FileByte(r.Type)));
  add(Format("%d", FileByte(r.Severity)));
  add(Format("%d", FileByte(r.Location)));
  add(Format("%d", FileByte(r.Seal)));
  add(Format("%d", r.Width));
  add(Format("%d", r.Length));
  add(Format("%d", r.Set));
  add(Format("%d", r.StartImage));
  add(Format("%d", r.EndImage));
  add(Format("%f", double(r.StartLat)));
  add(Format("%f", double(r.StartLon)));
  add(Format("%f", double(r.EndLat)));
  add(Format("%f", double(r.EndLon)));
  add(Format("%d", FileByte(r.Pavement)));
  // The operator is unsigned in the record but takes the signed path here: 200 becomes -56 and is
  // written as -8. StoreDistressField casts back to uint8_t.
  add(Format("%d", FileByte(int8_t(r.Operator))));
  add(Format("%f", double(r.StartX)));
  add(Format("%f", double(r.StartY)));
  add(Format("%f", double(r.EndX)));
  add(Format("%f", double(r.EndY)));
  add(Format("%d", r.StartImDis));
  add(Format("%d", r.EndImDis));
  s += "\r\n";
  return s;
}

// The range is clamped first, so a caller may pass a large "to" to save everything. When no record
// is left in the range, the commit still writes an empty file.
int SaveDistressFile(const std::string& path, int32_t from, int32_t to) {
  DbErrorLevel = 0;
  if (to > DistressCount) to = DistressCount;
  if (from < 0) from = 0;
  if (!MayReplaceTableFile(DistressWindow ? DistressWindow : MainWindowHandle, path)) return 0;
  // Must come before the writer replaces the file; when it fails the save stops and the file on
  // disk is left alone.
  if (!KeepUnreadOriginal(path)) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant save distress data file %s.", path.c_str());
    return 0;
  }
  SafeFileWriter out(path);
  if (DistressCount > 0)
    for (int32_t i = from; i < to; ++i) out.Write(DistressFileLine(DistressTable[size_t(i)]));
  if (!out.Commit()) {
    DbErrorLevel = 1;
    DbErrorText = SaveFaultText(out, path,
                                {"ERROR. Cant save distress data file %s. Make sure is not Read Only.",
                                 "ERROR. Cant save distress data file %s.", "ERROR. Cant save distress data file %s."});
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Reading

void StoreDistressField(int j) {
  DistressRecord& r = DistressStagingRecord;
  const std::string& t = FieldToken;
  auto byte = [&t] { return int8_t(SmallFieldByte(ParseInt32(t))); };
  auto real = [&t] { return float(ParseDouble(t)); };
  switch (j) {
    case 0: r.Type = byte(); break;
    case 1: r.Severity = byte(); break;
    case 2: r.Location = byte(); break;
    case 3: r.Seal = byte(); break;
    case 4: r.Width = ParseInt32(t); break;
    case 5: r.Length = ParseInt32(t); break;
    case 6: r.Set = ParseInt32(t); break;
    case 7: r.StartImage = ParseInt32(t); break;
    case 8: r.EndImage = ParseInt32(t); break;
    case 9: r.StartLat = real(); break;
    case 10: r.StartLon = real(); break;
    case 11: r.EndLat = real(); break;
    case 12: r.EndLon = real(); break;
    case 13: r.Pavement = byte(); break;
    case 14: r.Operator = uint8_t(byte()); break;
    case 15: r.StartX = real(); break;
    case 16: r.StartY = real(); break;
    case 17: r.EndX = real(); break;
    case 18: r.EndY = real(); break;
    case 19: r.StartImDis = ParseInt32(t); break;
    case 20: r.EndImDis = ParseInt32(t); break;
    default: break;
  }
}

// Copies slot a over slot b; neither index is checked.
void CopyDistressRecord(int32_t a, int32_t b) { DistressTable[size_t(b)] = DistressTable[size_t(a)]; }

// Copies the staging record into the slot, then derives StartImDis and EndImDis when the line gave
// neither. Only the table copy is completed; the staging record stays as read.
void StoreStagingDistressRecord(int32_t index) {
  DistressRecord& r = DistressTable[size_t(index)];
  r = DistressStagingRecord;
  // One nonzero image is enough to take both as given, so stored values are not computed again.
  if (r.StartImDis != 0 || r.EndImDis != 0) return;
  // Without a box there is no place in the down view to work from, so the feature's own images
  // serve.
  if (r.StartY == 0.0f && r.EndY == 0.0f) {
    r.StartImDis = r.StartImage;
    r.EndImDis = r.EndImage;
    return;
  }
  const double hi = std::max(r.StartY, r.EndY), lo = std::min(r.StartY, r.EndY);
  const double mid = (hi + lo) / 2.0;
  const double height = DistressCalibrationSize.height;
  // A type that requires a length runs from the lower edge of its box (larger y) to the upper one.
  // Other types use the middle for both ends.
  const bool byLength = IsDistressType(r.Type) && IsYes(DistressTypeRules.RequiresLength[size_t(r.Type)]);
  const double startFraction = byLength ? hi : mid;
  const double endFraction = byLength ? lo : mid;
  auto imageAt = [&](double fraction, int32_t& image, float& lat, float& lon, int32_t fallback) {
    // Fractions count from the top, so 1 - fraction is the distance from the bottom edge, and 12
    // turns feet into inches. With a height of 10 and y from 0.75 to 0.25, a type with length gets
    // offsets 30 and 90; another type gets 60 twice.
    const int32_t offset = int32_t(std::trunc(height * (1.0 - fraction) * 12.0));
    if (FindImageAtOffset(r.StartImage, offset) == 0) {
      image = SetLookupResults.OffsetImageResult;
      // The lookups answer through SetLookupResults, so each result is taken before the next call.
      // When no position can be given, the one from the file stays.
      if (InterpolateGpsAtImage(image, 0) != 1) {
        lat = float(SetLookupResults.Latitude);
        lon = float(SetLookupResults.Longitude);
      }
    } else {
      image = fallback;
    }
  };
  imageAt(startFraction, r.StartImDis, r.StartLat, r.StartLon, r.StartImage);
  // The end is also measured from StartImage; EndImage is only the fallback.
  imageAt(endFraction, r.EndImDis, r.EndLat, r.EndLon, r.EndImage);
}

namespace {

// One complete line of a file: its record and whether a line end closed it.
struct FileLine {
  DistressRecord record;
  // Only chooses the wording in FullMessage; an unterminated last line is still taken when its
  // fields are good.
  bool terminated = true;
};

// The lines of a file up to its end or its first bad line. A bad field
// count or a read error leaves DbErrorLevel 1 and its message; a partial
// last line of another field count is dropped without one.
std::vector<FileLine> ReadFileLines(DelimitedBuffer& buffer, const std::string& path) {
  std::vector<FileLine> lines;
  DistressStagingRecord = DistressRecord{};
  ForgetReadInPart(path);
  bool numbers = true;  // every field of the line holds a number
  auto onField = [&numbers](int j) {
    const bool real = (j >= 9 && j <= 12) || (j >= 15 && j <= 18);  // kept as floats
    // One bad number refuses the whole line, not just its field. A negative j is not checked and
    // stores nothing.
    if (j >= 0 && !(real ? IsFloatField(FieldToken) : IsIntegerField(FieldToken))) numbers = false;
    StoreDistressField(j);
  };
  const int end = ReadDelimitedLines(buffer, '!', onField, [&](int count, bool terminated) {
    // 13 fields end at EndLon, 14 add the pavement, 19 add the operator and the box, 21 add the
    // down-view images. Fields a shorter line lacks keep their defaults.
    const bool counted = count == 13 || count == 14 || count == 19 || count == 21;
    if (counted && numbers && !DelimitedLineDamaged) {
      lines.push_back({DistressStagingRecord, terminated});
    } else if (terminated) {
      DbErrorLevel = 1;
      DbErrorText = RefusedLineText(DelimitedLineDamaged, counted,
                                    Format("ERROR. Invalid number of data fields (%d) in this file", count + 1));
      NoteReadInPart(path, LineOfOffset(buffer.data, buffer.pos), kUnreadableLine);
      // Stops the reading here, but the lines gathered before this one are still returned and
      // loaded.
      return false;
    } else {
      NoteReadInPart(path, LineOfOffset(buffer.data, buffer.pos), kPassedOverLine);
    }
    numbers = true;
    // Without this reset a short line would inherit the previous line's last fields.
    DistressStagingRecord = DistressRecord{};
    return true;
  });
  if (end == kFieldReadError) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR reading data in file %s", path.c_str());
  }
  return lines;
}

std::string FullMessage(const FileLine& line) {
  return Format(line.terminated ? "ERROR. Distress features Memory Full. Loaded=%d recs"
                                : "ERROR. Distress Features Memory Full. Loaded=%d recs",
                DistressCount);
}

}  // namespace

// Records read before a bad line are loaded even though DbErrorLevel is already 1, so an error
// does not mean that the table is unchanged.
int LoadDistressFile(int32_t insertRow, const std::string& path, int filters) {
  DbErrorLevel = 0;
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadTableFile(path, storage, buffer)) return 0;
  std::vector<FileLine> lines = ReadFileLines(buffer, path);
  std::vector<FileLine> passing;
  passing.reserve(lines.size());
  // Filtering comes before any capacity check, so dropped records take no room. The filters see
  // the record as read, before its down-view images are completed.
  for (FileLine& line : lines)
    if (filters == kDistressLoadAll || DistressRecordFailsFilters(line.record) == 0) passing.push_back(line);

  // With an empty table insertRow has no meaning and the records are appended from slot 0.
  if (DistressCount == 0) {
    for (const FileLine& line : passing) {
      if (DistressCount >= DistressRecordCapacity) {
        DbErrorLevel = 1;
        DbErrorText = FullMessage(line);
        NoteReadInPart(path, 0, kTableFullReason);
        return 0;
      }
      DistressStagingRecord = line.record;
      StoreStagingDistressRecord(DistressCount);
      ++DistressCount;
    }
    return 0;
  }

  if (passing.empty()) return 0;
  int32_t insert = int32_t(passing.size());
  // The gap is cut to the room left: with 51990 records and 20 passing, insert becomes 7 and the
  // other 13 are left out.
  if (DistressCount + insert > DistressRecordCapacity) {
    insert = DistressRecordCapacity - DistressCount;
    DbErrorLevel = 1;
    DbErrorText = "ERROR. Distress features memory full.";
    NoteReadInPart(path, 0, kTableFullReason);
    if (insert <= 0) return 0;
  }
  if (insertRow > DistressCount - 1) insertRow = DistressCount - 1;
  if (insertRow < 0) insertRow = 0;
  // Open a gap of `insert` records after insertRow, the last record first.
  for (int32_t i = DistressCount - 1; i > insertRow; --i) CopyDistressRecord(i, i + insert);
  // With 5 records, insertRow 1 and 2 new ones, the shift moved 4 to 6, 3 to 5 and 2 to 4, leaving
  // slots 2 and 3 to fill. Going upward, 2 to 4 would have overwritten record 4 before it moved.
  int32_t slot = insertRow + 1;
  for (const FileLine& line : passing) {
    // After a cut gap is filled, the next line lands here and replaces the earlier message with
    // one that gives the loaded count.
    if (DistressCount >= DistressRecordCapacity) {
      DbErrorLevel = 1;
      DbErrorText = FullMessage(line);
      NoteReadInPart(path, 0, kTableFullReason);
      return 0;
    }
    // The gap ends at insertRow + insert; the slot after it holds a record that was moved.
    if (slot > insertRow + insert) break;
    DistressStagingRecord = line.record;
    StoreStagingDistressRecord(slot++);
    ++DistressCount;
  }
  return 0;
}

int LoadDistressFileAt(const std::string& path, int32_t) {
  // An empty path leaves DbErrorLevel as an earlier call set it, since only LoadDistressFile
  // clears it.
  if (!path.empty()) LoadDistressFile(DistressWindowPosition.markTo, path, kDistressLoadFiltered);
  return 0;
}

}  // namespace kv
