// The samples table and its files; marking a sample, counting the samples
// into the road-section records and finding the sample of a record.
#include "tables/samples.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/view_state.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "tablewindow/load_filters.h"

#include <algorithm>

namespace kv {

// Keeps the distress samples in one global table and moves them between memory, the samples files
// and the road-section records. A load passes each line through a staging record and the load
// filters into the table; a save writes the table back, to one file or to one file per set.
// Marking turns a start and the current image into a measured sample at the table's end. Counting
// and finding compare image ranges of samples and records. Loads and writes report through
// DbErrorLevel and DbErrorText rather than their return value, so callers must look there before
// the next load or write resets them.
std::vector<SampleRecord> SampleTable;
// Above 0, the whole table belongs to that set's file; 0 means it is tied to no single set, and a
// save then sorts the samples by their own set.
int32_t SampleTableSet = 0;
// 1 while the table holds unsaved changes; LoadSetSamples does not clear it, so whoever replaces
// the table must.
int32_t SamplesChanged = 0;
// Index into SampleTable, -1 for none. It can outlast a shorter table, so FindSampleForImages
// checks its range before use.
int32_t CurrentSample = -1;
// May stay null: marking a sample then skips the analysis.
int (*SampleEndAnalysis)() = nullptr;
DistressWindowFollowCalls DistressWindowFollow;
// A reference, not a copy: writing SampleFollow changes the stored option itself.
int32_t& SampleFollow = TableOptions.samplesWindowFollowsShownImage;
SampleRecord SampleStagingRecord;
std::vector<int32_t> SampleLoadAllSets;

namespace {

constexpr int kSnapImages = 30;
constexpr int32_t kMinimumSampleInches = 5;
constexpr double kSamplesMetresPerFoot = 0.304801;

WindowHandle SampleOwner() { return SamplesWindow ? SamplesWindow : MainWindowHandle; }

// Brings a 64-bit sum back into 32 bits by stopping at the limits instead of wrapping round to a
// wrong sign.
int32_t ClampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Length as the list shows it: feet, or metres with the metric option.
double SamplesShownLength(int32_t inches) {
  const double feet = double(inches) / 12.0;
  return MetricUnits ? feet * kSamplesMetresPerFoot : feet;
}

// Both bounds are inclusive, and the images are compared as time codes. Length is compared in the
// unit the list shows: 1200 inches are 100 feet, or 30.4801 with the metric option, so the same
// bounds select other samples once the option changes.
bool Accepts(const SampleRecord& r, int field, const std::string& from, const std::string& to) {
  switch (field) {
    case 0: return ParseInt32(from) <= r.set && r.set <= ParseInt32(to);
    case 1: return ParseTimeCode(from) <= r.startImage && r.startImage <= ParseTimeCode(to);
    case 2: return ParseTimeCode(from) <= r.endImage && r.endImage <= ParseTimeCode(to);
    case 3: {
      const double v = SamplesShownLength(r.length);
      return ParseDouble(from) <= v && v <= ParseDouble(to);
    }
    default: return false;
  }
}

// One pass over the lines of a samples file: each accepted line goes to
// take(record) until it answers false. DbErrorLevel 1 and DbErrorText on a
// line of another field count or a read error; the pass stops there.
template <class Take>
void ReadSampleLines(DelimitedBuffer buffer, const std::string& path, int32_t filters, Take&& take) {
  // The notes of an earlier reading of this path go first, so that those made below describe this
  // pass alone.
  ForgetReadInPart(path);
  // Needs no reset per line, since the first line that makes it false also ends the pass.
  bool numbers = true;  // every field of the line holds a number
  const int code = ReadDelimitedLines(
      buffer, '!',
      [&numbers](int n) {
        // One record is reused for all lines, so take() must copy what it wants to keep before the
        // next line overwrites it.
        SampleRecord& s = SampleStagingRecord;
        if (n >= 0 && n <= 3 && !IsIntegerField(FieldToken)) numbers = false;
        switch (n) {
          case 0: s.set = ParseInt32(FieldToken); break;
          case 1: s.startImage = ParseInt32(FieldToken); break;
          case 2: s.endImage = ParseInt32(FieldToken); break;
          case 3: s.length = ParseInt32(FieldToken); break;
          default: break;
        }
      },
      [&](int count, bool) {
        if (DelimitedLineDamaged || count != 4 || !numbers) {
          DbErrorLevel = 1;
          DbErrorText = RefusedLineText(DelimitedLineDamaged, count == 4,
                                        Format("ERROR. Invalid number of data fields (%d) in this file", count + 1));
          NoteReadInPart(path, LineOfOffset(buffer.data, buffer.pos), kUnreadableLine);
          return false;
        }
        // A filtered line is skipped without an error and the pass goes on; it uses up no room in
        // the table.
        if (SampleFailsFilters(SampleStagingRecord, filters)) return true;
        if (take(SampleStagingRecord)) return true;
        NoteReadInPart(path, 0, kTableFullReason);
        return false;
      });
  // Only when no error is set yet, so the more exact text of a refused line or a full table is not
  // overwritten.
  if (code == kFieldReadError && DbErrorLevel == 0) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR reading data in file %s", path.c_str());
  }
}

}  // namespace

std::string SamplesFilePath(int32_t set) { return SetFilePath(set, "samples"); }
std::string SamplesTransferPath() { return ProgramFolder + "samples.tmp"; }

int SampleFailsFilters(const SampleRecord& r, int32_t filters) {
  return FailsLoadFilters(filters, [&r](int field, const std::string& from, const std::string& to) {
    return Accepts(r, field, from, to);
  });
}

int LoadSamplesFile(int32_t insertAfter, const std::string& path, int32_t filters) {
  DbErrorLevel = 0;
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadTableFile(path, storage, buffer)) return 0;
  std::vector<SampleRecord>& t = SampleTable;
  // An empty table is filled directly and insertAfter plays no part. The 1998th record is still
  // stored, and then the load ends with the memory full message.
  if (t.empty()) {
    ReadSampleLines(buffer, path, filters, [&](const SampleRecord& r) {
      t.push_back(r);
      if (int32_t(t.size()) > kSamplesLoadLimit - 1) {
        DbErrorLevel = 1;
        DbErrorText = Format("ERROR. Samples Memory Full. Loaded=%d recs", int32_t(t.size()));
        return false;
      }
      return true;
    });
    return 0;
  }
  // Into a table that holds records: the accepted lines are counted first,
  // then as many as fit are inserted behind insertAfter.
  std::vector<SampleRecord> read;
  ReadSampleLines(buffer, path, filters, [&](const SampleRecord& r) {
    read.push_back(r);
    return int32_t(read.size()) < kSampleSlots;  // more would not fit anyway
  });
  if (read.empty()) return 0;
  const int32_t count = int32_t(t.size());
  if (count >= kSamplesLoadLimit) {
    DbErrorLevel = 1;
    DbErrorText = "ERROR. Samples memory full.";
    NoteReadInPart(path, 0, kTableFullReason);
    return 0;
  }
  int32_t take = int32_t(read.size());
  // Inserting stops one record lower than filling an empty table. With 1990 records held and 20
  // read, 1997 - 1990 = 7 are taken, the first 7 in file order, and the table ends at 1997.
  if (take > kSamplesLoadLimit - 1 - count) {
    take = kSamplesLoadLimit - 1 - count;
    DbErrorLevel = 1;
    DbErrorText = "ERROR. Samples memory full.";
    NoteReadInPart(path, 0, kTableFullReason);
  }
  // An insertAfter of -1 puts the records at the top, and one past the end appends them.
  const int32_t at = std::clamp(insertAfter + 1, int32_t(0), count);
  t.insert(t.begin() + at, read.begin(), read.begin() + take);
  return 0;
}

int WriteSamplesFile(const std::string& path, int32_t from, int32_t to) {
  DbErrorLevel = 0;
  from = std::max(from, int32_t(0));
  to = std::min(to, int32_t(SampleTable.size()));
  std::string text;
  for (int32_t i = from; i < to; ++i) {
    const SampleRecord& s = SampleTable[size_t(i)];
    text += Format("!%d!%d!%d!%d!\r\n", s.set, s.startImage, s.endImage, s.length);
  }
  if (!MayReplaceTableFile(SamplesWindow ? SamplesWindow : MainWindowHandle, path)) return 0;
  // Comes before the writer is made: when it fails, the function leaves without having opened the
  // file for writing.
  if (!KeepUnreadOriginal(path)) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant write samples data file %s.", path.c_str());
    return 0;
  }
  SafeFileWriter out(path);
  const bool opened = out.ok();
  if (opened) out.Write(text);
  if (!out.ok() || !out.Commit()) {
    DbErrorLevel = 1;
    DbErrorText = SaveFaultText(out, path,
                                {"ERROR. Cant open samples data file %s. It is read-only.",
                                 "ERROR. Cant open samples data file %s.", "ERROR. Cant write samples data file %s."});
  }
  return 0;
}

// An empty path counts as success but writes nothing and leaves SamplesChanged as it was.
int SaveSamplesFile(WindowHandle owner, const std::string& path) {
  if (path.empty()) return 0;
  WriteSamplesFile(path, 0, int32_t(SampleTable.size()));
  if (DbErrorLevel == 1) {
    ShowMessage(owner, DbErrorText);
    return 1;  // the changes stay unsaved
  }
  SamplesChanged = 0;
  return 0;
}

// Returns 0 when everything was written, 1 when something stays unsaved. If Load All read sets 1
// and 3 and the table now holds samples of 3 and 5, files are written for 1 (empty), 3 and 5.
int SaveSampleTable(WindowHandle owner) {
  if (SampleTableSet > 0) return SaveSamplesFile(owner, SamplesFilePath(SampleTableSet));
  // A table of all sets: each set's samples go into its own file, a set
  // whose samples were all cut gets an empty one.
  std::vector<int32_t> sets = SampleLoadAllSets;
  for (const SampleRecord& s : SampleTable)
    if (std::find(sets.begin(), sets.end(), s.set) == sets.end()) sets.push_back(s.set);
  const std::vector<SampleRecord> all = SampleTable;
  bool failed = false;
  for (int32_t set : sets) {
    if (set < 1) continue;
    std::vector<SampleRecord> own;
    for (const SampleRecord& s : all)
      if (s.set == set) own.push_back(s);
    // WriteSamplesFile reads only the global table, so each set's samples take its place for the
    // write. The full table must be put back after the loop, or the other sets' samples would be
    // lost from memory. A set that fails does not keep the rest from being written.
    SampleTable = own;
    WriteSamplesFile(SamplesFilePath(set), 0, int32_t(own.size()));
    if (DbErrorLevel == 1) {
      ShowMessage(owner, DbErrorText);
      failed = true;
    }
  }
  SampleTable = all;
  // Samples of no set have no file to go to: they stay unsaved.
  const bool setless = std::any_of(all.begin(), all.end(), [](const SampleRecord& s) { return s.set < 1; });
  if (failed || setless) return 1;
  SamplesChanged = 0;
  return 0;
}

// 0 lets the caller go on, -1 makes it stop: the question was cancelled or the save failed.
// Declining also gives 0 and leaves SamplesChanged at 1, so the caller clears it when it discards
// the table.
int OfferSampleSave(WindowHandle owner, const std::string& text) {
  if (SamplesChanged != 1) return 0;
  const int32_t answer = AskYesNo(owner, text, "SAVE CHANGES?");
  if (answer == -1) return -1;
  if (answer == 0 && SaveSampleTable(owner) != 0) return -1;
  return 0;
}

// Unsaved samples are dropped without a question, so offer the save first. The set number is taken
// even if the file could not be read; SamplesLoadSetShown comes last because the scroll range
// follows the loaded table.
int LoadSetSamples(int32_t set) {
  SampleTable.clear();
  SampleLoadAllSets.clear();
  ResetSamplesListPosition();
  LoadSamplesFileAt(SamplesFilePath(set), 0);
  SampleTableSet = set;
  SamplesLoadSetShown(set);
  return 0;
}

// Replaces a table of no single set by the current set's. If no set is current or the user
// cancels, the table stays and 0 is returned, which callers must treat as no set.
int32_t SampleTableOfCurrentSet() {
  if (SampleTableSet == 0 && CurrentSet > 0 && OfferSampleSave(SampleOwner(), "Sample Data Not Saved.") == 0) {
    SamplesChanged = 0;
    LoadSetSamples(CurrentSet);
    PaintSamplesList();
    InvalidateSamplesWindow();
  }
  return SampleTableSet;
}

// --- Snapping the ends of a sample to the road-section records.

int32_t SnapToRecordStartImage(int32_t image) {
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set != CurrentSet) continue;
    // Only images at or before the start snap: for a start of 1000, 970 to 1000 give 1000 and 1001
    // stays. The 64-bit subtraction cannot overflow.
    if (int64_t(r.StartImage) - kSnapImages <= image && image <= r.StartImage) return r.StartImage;
  }
  return image;
}

// Pulls back an image that ran past a record's end: for an end of 5000, 5000 to 5030 give 5000,
// while 4999 stays. The first fitting record of the current set in table order decides.
int32_t SnapToRecordEndImage(int32_t image) {
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set != CurrentSet) continue;
    if (r.EndImage <= image && image <= int64_t(r.EndImage) + kSnapImages) return r.EndImage;
  }
  return image;
}

int EndSampleAtCurrentImage() {
  // A sample of the current set is kept with that set's samples.
  if (SampleTableSet == 0 && SampleSet == CurrentSet) SampleTableOfCurrentSet();
  if (SampleTableSet != SampleSet || SampleTableSet < 1) {
    ShowMessage(SampleOwner(),
                Format("ERROR. Set %d at sample start different than current set %d", SampleSet, SampleTableSet));
    return 1;
  }
  if (CurrentImage < SampleStartImage) {
    ShowMessage(SampleOwner(),
                Format("ERROR. Sample must end after starting frame %s", TimeCodeOf(SampleStartImage).c_str()));
    return 1;
  }
  // The end snaps to a record end only after the sample's start: where the
  // records follow one another, a record's start is the end of the one
  // before, and a sample begun there would otherwise lose its length.
  int32_t end = SnapToRecordEndImage(CurrentImage);
  // With a start of 5000 and a record ending there, stopping at 5020 would snap back to 5000; the
  // sample keeps 5020 instead.
  if (end <= SampleStartImage) end = CurrentImage;
  SampleRecord s{SampleTableSet, SampleStartImage, end, 0};
  if (DistanceBetweenImages(s.startImage, s.endImage) != 0) return 1;
  const int32_t d = SetLookupResults.DistanceResult;
  // Unmeasured samples and those under 5 inches are dropped without a message; only the return
  // value 1 tells.
  if (d >= kSampleNoDistance || d < kMinimumSampleInches) return 1;
  s.length = d;
  if (int32_t(SampleTable.size()) >= kSamplesMarkLimit) {
    ShowMessage(SampleOwner(), "Samples Memory Full");
    return 1;
  }
  SampleTable.push_back(s);
  SamplesChanged = 1;
  ShowLastSample();
  if (SummaryOn == 1) {
    // An analysis result of 1 leaves the records' changed flag alone; the list is repainted either
    // way.
    if (SampleEndAnalysis && SampleEndAnalysis() != 1) RoadSectionsChanged = 1;
    RepaintRecordList();
  }
  return 0;
}

// --- Counting the samples into the road-section records.

int CheckSamplesAgainstRecord(int32_t record) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  int32_t count = 0;
  int64_t total = 0;
  for (size_t i = 0; i < SampleTable.size(); ++i) {
    const SampleRecord& s = SampleTable[i];
    const int32_t number = int32_t(i) + 1;
    if (s.set != r.Set)
      AppendErrorLog(Format("Set number %d in sample number %d different than road section record set number %d",
                            s.set, number, r.Set));
    // The images alone decide what counts, and a sample must lie wholly inside: for a record of
    // 1000 to 2000, one of 1900 to 2100 is left out. A differing set only adds a line to the log.
    if (s.startImage >= r.StartImage && s.endImage <= r.EndImage) {
      ++count;
      total += s.length;
      if (s.endImage < s.startImage)
        AppendErrorLog(Format(
            "Sample Error. Sample Number %d Set %d Starting Image Number %s is greater than Ending Image %s ", number,
            r.Set, TimeCodeOf(s.startImage).c_str(), TimeCodeOf(s.endImage).c_str()));
    }
  }
  r.NumSam = count;
  r.LengSam = ClampToInt32(total);
  return 0;
}

int CountSamplesInRecords() {
  const int32_t last = std::min(SelectionEndRecord, RoadSectionCount - 1);
  for (int32_t i = std::max(CurrentRecord, int32_t(0)); i <= last; ++i) {
    const int32_t set = RoadSectionTable[size_t(i)].Set;
    // A record whose set cannot be selected is skipped and keeps its earlier count and length.
    if (set != CurrentSet && SelectSet(set, 1) != 0) continue;
    CheckSamplesAgainstRecord(i);
  }
  // Leaves no set current, so the next count selects its first set anew.
  SampleTableSet = 0;
  CurrentSet = 0;
  return 0;
}

// --- The sample of a record.

int FindSampleForImages(int32_t first, int32_t last, int32_t set) {
  const int32_t count = int32_t(SampleTable.size());
  auto overlaps = [&](int32_t i) {
    const SampleRecord& s = SampleTable[size_t(i)];
    return s.set == set && s.startImage <= last && s.endImage >= first;
  };
  // The search begins at the current sample, so a record overlapped by several keeps the one
  // already chosen. Only when nothing from there on fits does it start again from the top.
  const int32_t start = CurrentSample < 0 || CurrentSample >= count ? 0 : CurrentSample;
  for (int32_t i = start; i < count; ++i)
    if (overlaps(i)) return CurrentSample = i, 0;
  for (int32_t i = 0; i < count; ++i)
    if (overlaps(i)) return CurrentSample = i, 0;
  // Nothing overlaps: the old choice is cleared, and 1 tells the caller so.
  CurrentSample = -1;
  return 1;
}

}  // namespace kv
