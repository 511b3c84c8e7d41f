/*
 * Reduces the per-image samples of a set's index files to one figure per road-section record and
 * stores it in RoadSectionTable. The full summaries fill a SummaryLoop with labels, a loader and a
 * per-record function and hand it to RunRecordLoop, which selects the record's set, loads its
 * index file into the channel slots and calls the function for record after record. The quick
 * variants treat a single record without that loop. The families all read their samples from slot
 * 0, so one summary must finish before the next one loads.
 */
#include "sensors/summaries.h"

#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/channels.h"
#include "sensors/index_files.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

// Columns of FunctionKeyExclusions: one per summary family.
enum ExclusionColumn { kColIri = 0, kColRut = 1, kColFaulting = 2, kColTexture = 3 };
// Rows 0 to 11 of FunctionKeyExclusions are 0/1 flags for event keys; row 12 of the same column is
// a minimum speed instead, so the key loops must stop before it.
constexpr int kSpeedRow = 12;

// The exclusion test of one summary family, set up once per summary.
struct Exclusion {
  int column = 0;
  bool keys = false;  // some event key excludes samples of this family
  // Adds up the flags of the column so that a family without key exclusions skips the key lookup
  // for every sample. The result is taken once: a flag set after construction is not noticed when
  // all were 0 before.
  explicit Exclusion(int col) : column(col) {
    int32_t sum = 0;
    for (int row = 0; row < 12; ++row) sum += FunctionKeyExclusions[size_t(row)][size_t(col)];
    keys = sum > 0;
  }
  // True when a flagged event key is active at the image or the van was too slow there. Keys whose
  // row lies outside 0 to 11 are ignored.
  bool Excluded(int32_t image) const {
    if (keys) {
      const int n = ListFunctionKeysAtImage(image);
      for (int k = 0; k < n; ++k) {
        const int32_t row = ActiveKeyList[size_t(k)];
        if (row >= 0 && row < 12 && FunctionKeyExclusions[size_t(row)][size_t(column)] == 1) return true;
      }
    }
    // A minimum of 0 turns the speed test off. With a minimum of 25, a speed of 24.9 is excluded
    // and 25.0 stays. An image whose speed lookup fails stays in as well.
    const int32_t minSpeed = FunctionKeyExclusions[kSpeedRow][size_t(column)];
    if (minSpeed > 0 && SetVanOptions.DunmarkLayout == 1 &&
        FindSpeedAtImage(image, SetLookupResults.SpeedIndex) == 0 && SetLookupResults.Speed < float(minSpeed))
      return true;
    return false;
  }
};

// The samples of slot 0 that may take part: the last loaded one never does.
int32_t UsableSamples(int slot = 0) {
  const int32_t n = ChannelSampleCounts[size_t(slot)];
  // One loaded sample or none gives 0, so callers can loop on the result without a test for empty
  // slots.
  return n > 1 ? n - 1 : 0;
}

// Both ends count, so an image that ends one record and starts the next is summed into both.
bool InRecord(const RoadSectionRecord& r, int32_t image) { return r.StartImage <= image && image <= r.EndImage; }

struct SummaryLoop {
  const char* progress;  // "... Summary. Rec %d "
  const char* indexBase; // named in the error log when the file is missing
  // Returns 0 when the file was read into the slots; any other value makes the loop pass loaded as
  // false.
  std::function<int(int32_t set)> load;
  // Computes and stores the summary of a record; loaded false when the
  // set's index file could not be opened. Returns the value computed.
  std::function<float(RoadSectionRecord& r, bool loaded)> summarize;
};

// The record loop that every summary shares.
float RunRecordLoop(int32_t first, int32_t last, const SummaryLoop& loop) {
  // The loop changes the selected set as it goes; the caller's set is selected again at the end,
  // also after a cancel.
  const int32_t remembered = CurrentSet;
  // Loads made here are always quiet, while the caller's own value decides whether progress is
  // shown. It is put back after each load so the flag never leaks out.
  const int32_t callerQuiet = QuietSetLoad;
  bool selectFailed = false;
  int32_t missingLogged = -1;  // the last set whose missing file was logged
  // A set's index file is read once for all its records, not again for
  // each record: the records of a set are summed from the same values.
  int32_t loadedSet = -1;
  bool loaded = false;
  // Ends up as the value of the last record summarised, not a mean over the range; 0 when no
  // record was reached.
  float result = 0.0f;
  for (int32_t i = first; i <= last && i < RoadSectionCount; ++i) {
    // Together with the upper bound in the loop head this clips a range that reaches outside the
    // table.
    if (i < 0) continue;
    // Tested before each record, so a cancel leaves no record half stored; those already done keep
    // their new values.
    if (CancelRequested == 1) break;
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    // In a batch only records with a set inside the batch range take part; an end set of 0 skips
    // them all.
    if (BatchState == 1 && (r.Set < BatchStartSet || r.Set > BatchEndSet || BatchEndSet == 0)) continue;
    if (r.Set != CurrentSet) {
      QuietSetLoad = 1;
      selectFailed = SelectSet(r.Set, 1) != 0;
      QuietSetLoad = callerQuiet;
    }
    if (selectFailed) continue;
    if (CurrentSet != loadedSet) {
      QuietSetLoad = 1;
      FindSetImageRange(CurrentSet);
      loaded = loop.load(CurrentSet) == 0;
      QuietSetLoad = callerQuiet;
      // Noted even when the load failed, so a missing file is not tried again for each record of
      // the set. Only the latest set is remembered: records in the order of sets 3, 4, 3 load set
      // 3 twice.
      loadedSet = CurrentSet;
    }
    if (callerQuiet != 1) ShowProgress(Format(loop.progress, int(i + 1)));
    if (!loaded && missingLogged != CurrentSet) {
      missingLogged = CurrentSet;
      AppendErrorLog(Format("ERROR. Set %d has no %s index file %s. Its records keep their values.", CurrentSet,
                            loop.indexBase, IndexFilePath(CurrentSet, loop.indexBase).c_str()));
    }
    // Called without a loaded file too, because the gyro summary can still take a heading from the
    // heading table. The other summaries must return early then and leave the record alone.
    result = loop.summarize(r, loaded);
  }
  if (CurrentSet != remembered) {
    QuietSetLoad = 1;
    SelectSet(remembered, 1);
    QuietSetLoad = callerQuiet;
  }
  if (callerQuiet != 1) CloseProgress();
  return result;
}

// --- IRI and HRI.

// The IRI mean of a record from slot 0, single precision as the van's
// software summed it.
float IriMean(const RoadSectionRecord& r, const Exclusion* ex) {
  float sum = 0.0f;
  int32_t n = 0;
  const int32_t count = UsableSamples();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t g = ChannelImageNumbers[0][size_t(i)];
    if (!InRecord(r, g)) continue;
    // The quick summaries pass no exclusion, so their mean takes in every usable sample of the
    // record.
    if (ex && ex->Excluded(g)) continue;
    sum += ChannelValues[0][size_t(i)];
    ++n;
  }
  // With no sample left the mean is 0, which is then stored over the record's old value.
  return n > 0 ? sum / float(n) : 0.0f;
}

void StoreIri(float mean, int32_t& whole, int8_t& tenths) {
  if (mean > 10000.0f) mean = 10000.0f;
  whole = int32_t(mean);
  tenths = int8_t(int32_t((mean - float(whole)) * 10.0f));
}

enum class IriChannel { kLwp, kRwp, kHri };

float SummarizeIri(IriChannel which, int32_t first, int32_t last) {
  const Exclusion ex(kColIri);
  SummaryLoop loop;
  switch (which) {
    case IriChannel::kLwp:
      loop.progress = "IRI LWP Summary. Rec %d ";
      loop.indexBase = "irilwp";
      loop.load = [](int32_t set) { return RetrieveIriLwpFile(set, 0); };
      break;
    case IriChannel::kRwp:
      loop.progress = "IRI RWP Summary. Rec %d ";
      loop.indexBase = "irirwp";
      loop.load = [](int32_t set) { return RetrieveIriRwpFile(set, 0); };
      break;
    case IriChannel::kHri:
      loop.progress = "HRI Summary. Rec %d ";
      loop.indexBase = "hrindx";
      loop.load = [](int32_t set) { return RetrieveHriFile(set, 0); };
      break;
  }
  // Captures by reference are fine here because RunRecordLoop finishes before the locals go out of
  // scope.
  loop.summarize = [&](RoadSectionRecord& r, bool loaded) {
    if (!loaded) return 0.0f;
    const float mean = IriMean(r, &ex);
    switch (which) {
      case IriChannel::kLwp:
        StoreIri(mean, r.IriLeft, r.IriTenths[0]);
        r.PsiLwp = mean > 10000.0f ? 10000.0f : mean;
        break;
      case IriChannel::kRwp:
        StoreIri(mean, r.IriRight, r.IriTenths[1]);
        r.PsiRwp = mean > 10000.0f ? 10000.0f : mean;
        // The average reads the left value already in the record, so LWP has to be summarised
        // before RWP for both to be current. It works on whole numbers: 100 and 121 give 110.5. A
        // side whose whole part is 0 counts as absent and the other side stands alone.
        if (r.IriLeft == 0) r.PsiAvg = mean > 0.0f ? r.PsiRwp : 0.0f;
        else if (r.IriRight == 0) r.PsiAvg = float(r.IriLeft);
        else r.PsiAvg = float(r.IriLeft + r.IriRight) / 2.0f;
        break;
      case IriChannel::kHri: StoreIri(mean, r.Hri, r.IriTenths[2]); break;
    }
    return mean;
  };
  return RunRecordLoop(first, last, loop);
}

// Summarises one record from the named index file and writes only the whole number; the tenths and
// PSI fields keep their old values. The set is taken from the caller and not compared with the
// record's. The result is 0 even when the record is out of range or the file cannot be read.
int SummarizeIriQuick(bool left, int32_t record, int32_t set, std::string_view base) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  ShowProgress(Format(left ? "IRI LWP Summary. Rec %d " : "IRI RWP Summary. Rec %d ", int(record + 1)));
  FindSetImageRange(set);
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  if (RetrieveIndexFile(set, 0, base, left ? "Retrieving IRI LWP. Rec %ld " : "Retrieving IRI RWP. Rec %ld ") == 0) {
    const float mean = IriMean(r, nullptr);
    (left ? r.IriLeft : r.IriRight) = int32_t(mean);
  }
  CloseProgress();
  return 0;
}

// --- Rut depth.

struct MeanSd {
  float mean = 0.0f;
  float sd = 0.0f;
};

// Mean and sample deviation of the included samples; wheelPath leaves out
// the -99.99 of windows without a usable profile and gives -99.99 when no
// sample is left.
MeanSd RutMeanSd(const RoadSectionRecord& r, const Exclusion& ex, bool wheelPath) {
  const int32_t count = UsableSamples();
  auto take = [&](int32_t i) {
    const int32_t g = ChannelImageNumbers[0][size_t(i)];
    if (!InRecord(r, g) || ex.Excluded(g)) return false;
    // Compares with -99 rather than for equality, since -99.99 has no exact float form. The centre
    // path keeps such values.
    return !wheelPath || ChannelValues[0][size_t(i)] > -99.0f;
  };
  // The exclusion lookups are done once; the second pass reads the marks.
  std::vector<int32_t> taken;
  double sum = 0.0;
  for (int32_t i = 0; i < count; ++i)
    if (take(i)) {
      taken.push_back(i);
      sum += ChannelValues[0][size_t(i)];
    }
  MeanSd out;
  if (taken.empty()) {
    // The float nearest -99.99 is about -99.989998, so times 1000 and cut off it is stored as
    // -99989.
    out.mean = wheelPath ? -99.99f : 0.0f;
    return out;
  }
  out.mean = float(sum / double(taken.size()));
  if (wheelPath && !(out.mean > -99.0f)) return out;
  double squares = 0.0;
  for (int32_t i : taken) {
    const double d = double(ChannelValues[0][size_t(i)]) - double(out.mean);
    squares += d * d;
  }
  // Divides by one less than the count, so a single sample keeps a deviation of 0. Samples 0.2 and
  // 0.4 have the mean 0.3 and the deviation 0.1414, stored by SummarizeRut as 300 and 141.
  if (taken.size() > 1) out.sd = float(std::sqrt(squares / double(taken.size() - 1)));
  return out;
}

enum class RutChannel { kLwp, kRwp, kCen };

float SummarizeRut(RutChannel which, int32_t first, int32_t last, std::string_view base = {}) {
  const Exclusion ex(kColRut);
  SummaryLoop loop;
  static const char* const kLabels[] = {"Rutting LWP", "Rutting RWP", "Rutting Center"};
  static const char* const kBases[] = {"rutlwp", "rutrwp", "rutcen"};
  static const char* const kProgress[] = {"Rutting LWP Summary. Rec %d ", "Rutting RWP Summary. Rec %d ",
                                          "Rutting Center Summary. Rec %d "};
  // The enum order indexes the three tables above and is also the channel number given to the rut
  // loader, so all of them must keep the same order.
  const int kind = int(which);
  loop.progress = kProgress[kind];
  // The copy gives indexBase a terminated string that lives until the loop has ended; a
  // string_view promises neither.
  const std::string ownBase(base);
  loop.indexBase = ownBase.empty() ? kBases[kind] : ownBase.c_str();
  loop.load = [kind, ownBase](int32_t set) {
    if (ownBase.empty()) return RetrieveRutIndexFile(set, 0, kind, kLabels[kind]);
    // Format turns the doubled percent sign into a single one, leaving %ld in the text for the
    // loader to fill in.
    return RetrieveIndexFile(set, 0, ownBase, Format("Retrieving %s. Rec %%ld ", kLabels[kind]));
  };
  loop.summarize = [&](RoadSectionRecord& r, bool loaded) {
    if (!loaded) return 0.0f;
    const MeanSd m = RutMeanSd(r, ex, which != RutChannel::kCen);
    // In double, as the stored -99989 of a mean of -99.99 needs.
    const int32_t mean = int32_t(double(m.mean) * 1000.0), sd = int32_t(double(m.sd) * 1000.0);
    switch (which) {
      case RutChannel::kLwp: r.RutLeft = mean, r.RutStdLeft = sd; break;
      case RutChannel::kRwp: r.RutRight = mean, r.RutStdRight = sd; break;
      case RutChannel::kCen: r.RutCenter = mean, r.RutStdCenter = sd; break;
    }
    return m.mean;
  };
  return RunRecordLoop(first, last, loop);
}

// --- Texture and faulting.

float TextureMean(const RoadSectionRecord& r, const Exclusion& ex) {
  double sum = 0.0;
  int32_t n = 0;
  const int32_t count = UsableSamples();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t g = ChannelImageNumbers[0][size_t(i)];
    if (!InRecord(r, g) || ex.Excluded(g)) continue;
    sum += ChannelValues[0][size_t(i)];
    ++n;
  }
  return n > 0 ? float(sum / n) : 0.0f;
}

// The average fault over the joints the record should have: a joint
// without a fault counts as a fault of 0, unless more faults were found
// than joints expected. A slab length not above 1 ft is taken as 20 ft and
// stored so.
void StoreFaulting(RoadSectionRecord& r, const Exclusion& ex) {
  // The two limits apply to each fault, not to the average, and a fault equal to a limit counts.
  const double lo = SensorOptions.databaseSensorUpdateMinimumValueSummaries;
  const double hi = SensorOptions.databaseSensorUpdateMaximumValueSummaries;
  double sum = 0.0;
  int32_t n = 0;
  const int32_t count = UsableSamples();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t g = ChannelImageNumbers[0][size_t(i)];
    const double fault = ChannelValues[0][size_t(i)];
    // The exclusion test stands last because it may look up keys and speed; the cheap tests spare
    // it for samples that are out anyway.
    if (!InRecord(r, g) || fault < lo || fault > hi || ex.Excluded(g)) continue;
    sum += fault;
    ++n;
  }
  double average = 0.0;
  if (n > 0) {
    // Written as a negated comparison so that a NaN length is replaced too. A record without
    // faults never gets here and keeps its slab length.
    if (!(r.Slab > 1.0f)) r.Slab = 20.0f;
    // A Svy of 6000 with 20 ft slabs gives 6000 / 12 / 20 = 25 joints; 5 faults adding up to 1.0
    // then average 0.04, stored as 40.
    double joints = double(r.Svy) / 12.0 / double(r.Slab);
    // Raising the divisor to the fault count also keeps it above zero when Svy is 0.
    if (joints < n) joints = n;
    average = sum / joints;
  }
  r.FaultAvg = int32_t(std::min(average * 1000.0, 10000.0));
  r.FaultCount = uint32_t(std::min(n, int32_t(10000)));
}

}  // namespace

float SummarizeIriLwp(int32_t first, int32_t last) { return SummarizeIri(IriChannel::kLwp, first, last); }
float SummarizeIriRwp(int32_t first, int32_t last) { return SummarizeIri(IriChannel::kRwp, first, last); }
float SummarizeHri(int32_t first, int32_t last) { return SummarizeIri(IriChannel::kHri, first, last); }
int SummarizeIriLwpQuick(int32_t record, int32_t set, std::string_view base) {
  return SummarizeIriQuick(true, record, set, base);
}
int SummarizeIriRwpQuick(int32_t record, int32_t set, std::string_view base) {
  return SummarizeIriQuick(false, record, set, base);
}

float SummarizeRutLwp(int32_t first, int32_t last) { return SummarizeRut(RutChannel::kLwp, first, last); }
float SummarizeRutRwp(int32_t first, int32_t last) { return SummarizeRut(RutChannel::kRwp, first, last); }
float SummarizeRutLwp(int32_t first, int32_t last, std::string_view base) {
  return SummarizeRut(RutChannel::kLwp, first, last, base);
}
float SummarizeRutRwp(int32_t first, int32_t last, std::string_view base) {
  return SummarizeRut(RutChannel::kRwp, first, last, base);
}
float SummarizeRutCenter(int32_t first, int32_t last) { return SummarizeRut(RutChannel::kCen, first, last); }

// Stores only the centre mean, in thousandths; the standard deviation stays as it was. Exclusions
// are not applied, and a file that cannot be read leaves the record unchanged.
int SummarizeRutCenterQuick(int32_t record, int32_t set, std::string_view base) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  ShowProgress(Format("RUT CEN Summary. Rec %d ", int(record + 1)));
  FindSetImageRange(set);
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  if (RetrieveIndexFile(set, 0, base, "Retrieving Rutting Center. Rec %ld ") == 0) {
    double sum = 0.0;
    int32_t n = 0;
    const int32_t count = UsableSamples();
    for (int32_t i = 0; i < count; ++i)
      if (InRecord(r, ChannelImageNumbers[0][size_t(i)])) {
        sum += ChannelValues[0][size_t(i)];
        ++n;
      }
    r.RutCenter = int32_t(double(n > 0 ? float(sum / n) : 0.0f) * 1000.0);
  }
  CloseProgress();
  return 0;
}

// Types 0 to 2 are texture left, right and centre, and 3 is faulting; any other type returns 0 and
// touches no record. Unlike the IRI and rut summaries, the value returned is already scaled by
// 1000.
float SummarizeTextureOrFaulting(int type, int32_t first, int32_t last) {
  if (type < 0 || type > 3) return 0.0f;
  const Exclusion ex(type == 3 ? kColFaulting : kColTexture);
  static const char* const kProgress[] = {"Texture LWP Summary. Rec %d ", "Texture RWP Summary. Rec %d ",
                                          "Texture Center Summary. Rec %d ", "Faulting Summary. Rec %d "};
  static const char* const kBases[] = {"texlwp", "texrwp", "texcen", "faulting"};
  SummaryLoop loop;
  loop.progress = kProgress[type];
  loop.indexBase = kBases[type];
  loop.load = [type](int32_t set) {
    return type == 3 ? RetrieveFaultIndexFile(set, 0, 3) : RetrieveTextureIndexFile(set, 0, type);
  };
  loop.summarize = [&](RoadSectionRecord& r, bool loaded) {
    if (!loaded) return 0.0f;
    if (type == 3) {
      StoreFaulting(r, ex);
      return float(r.FaultAvg);
    }
    // Capped before the conversion to a whole number: a mean of 0.85 stores 850, and a mean above
    // 10 stores 10000.
    const double value = std::min(double(TextureMean(r, ex)) * 1000.0, 10000.0);
    (type == 0 ? r.TexLeft : type == 1 ? r.TexRight : r.TexCenter) = int32_t(value);
    return float(value);
  };
  return RunRecordLoop(first, last, loop);
}

// Averages the table headings after start up to and including end, in two groups split at 180
// degrees because a plain mean fails across north. Without entries in the range the gyro heading
// passed in comes back.
float HeadingFromTable(int32_t start, int32_t end, float gyroHeading) {
  double lowSum = 0.0, highSum = 0.0;
  int32_t lowN = 0, highN = 0;
  const int32_t n = std::min<int32_t>(HeadingCount, int32_t(HeadingTable.size()));
  for (int32_t i = 0; i < n; ++i) {
    const HeadingEntry& e = HeadingTable[size_t(i)];
    if (e.image <= start || e.image > end) continue;
    if (e.heading <= 180.0f) lowSum += e.heading, ++lowN;
    else highSum += e.heading, ++highN;
  }
  if (lowN == 0 && highN == 0) return gyroHeading;
  if (lowN == 0) return float(highSum / highN);
  if (highN == 0) return float(lowSum / lowN);
  const double low = lowSum / lowN, high = highSum / highN;
  // Groups more than 180 apart lie on both sides of north: 350, 352 and 10 would average to about
  // 237, so the larger group's mean, 351, is taken. A tie goes to the low group.
  if (high - low > 180.0) return float(highN > lowN ? high : low);
  // Groups closer than that need no such care: 170 and 190 give 180.
  return float((lowSum + highSum) / (lowN + highN));
}

// Works on the current selection of records instead of a range passed in, and applies no
// exclusions.
int SummarizeGyro() {
  SummaryLoop loop;
  loop.progress = "Gyro Data Summary. Rec %d ";
  loop.indexBase = "gyro2";
  loop.load = [](int32_t set) { return RetrieveGyroIndexFile(set, 0, 1, 1, 1, 1); };
  loop.summarize = [](RoadSectionRecord& r, bool loaded) {
    if (loaded) {
      double heading = 0.0, roll = 0.0, grade = 0.0;
      int32_t n = 0;
      const int32_t count = UsableSamples();
      for (int32_t i = 0; i < count; ++i) {
        if (!InRecord(r, ChannelImageNumbers[0][size_t(i)])) continue;
        // The three slots are read with one index and the count of slot 0, so they must hold the
        // same samples in the same order.
        heading += ChannelValues[0][size_t(i)];
        roll += ChannelValues[2][size_t(i)];
        grade += ChannelValues[3][size_t(i)];
        ++n;
      }
      // This heading is a plain mean and serves only as the fallback: table entries inside the
      // record replace it below. When no gyro file was loaded, the heading already in the record
      // is the fallback, and grade and cross slope stay as they were.
      r.Heading = n > 0 ? float(heading / n) : 0.0f;
      r.Grade = n > 0 ? float(grade / n) : 0.0f;
      r.CrossSlope = n > 0 ? float(roll / n) : 0.0f;
    }
    // Without a gyro file the heading table still gives the heading.
    r.Heading = HeadingFromTable(r.StartImage, r.EndImage, r.Heading);
    return 0.0f;
  };
  RunRecordLoop(CurrentRecord, SelectionEndRecord, loop);
  return 0;
}

}  // namespace kv
