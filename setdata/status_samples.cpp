// The status sample tables of the position panel and the GPS positions of
// road-section records.
#include "shell/hooks.h"
#include "shell/refusal.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/raw_layout.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "setdata/set_files.h"

#include <algorithm>
#include <unordered_map>

namespace kv {

namespace {

// The columns get their full size here because ReadIndexFile stores by index and never grows them;
// count alone tells how many entries are valid.
StatusSampleTable MakeTable() {
  StatusSampleTable t;
  t.image.assign(StatusSampleCapacity, 0);
  t.value.assign(StatusSampleCapacity, 0.0f);
  return t;
}

StatusTextureTable MakeTextureTable() {
  StatusTextureTable t;
  t.image.assign(StatusSampleCapacity, 0);
  t.left.assign(StatusSampleCapacity, 0.0f);
  t.right.assign(StatusSampleCapacity, 0.0f);
  t.centre.assign(StatusSampleCapacity, 0.0f);
  return t;
}

// Reads the 8-byte records of an index file: images (when images is given)
// and values, skipping records before the set's first image minus 150.
// Returns the number stored, -1 when the file does not open.
int32_t ReadIndexFile(const std::string& path, int32_t firstImage, std::vector<int32_t>* images,
                      std::vector<float>& values, const char* progress) {
  FILE* f = OpenFile(path, "ra");
  if (!f) {
    TellRecordFileRead(path, false, 0, 8, false);
    return -1;
  }
  // A multiple of the 8-byte record, so no record is split between two full reads. A cut record at
  // the file's end is left out by the loop's bound.
  std::vector<uint8_t> chunk(8 * 8192);
  int32_t n = 0;
  int64_t bytes = 0;
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    bytes += int64_t(got);
    for (size_t k = 0; k + 8 <= got && n < StatusSampleCapacity; k += 8) {
      const int32_t image = le::GetI32(chunk.data(), k);
      // With a first image of 1000, records from image 850 on are stored. The 64-bit difference
      // cannot overflow for a very low first image.
      if (int64_t(image) < int64_t(firstImage) - 150) continue;
      if (images) (*images)[size_t(n)] = image;
      values[size_t(n)] = le::GetF32(chunk.data(), k + 4);
      ++n;
      if (n % 1000 == 0) setdata::Progress(Format(progress, n));
    }
    if (got < chunk.size() || n >= StatusSampleCapacity) break;
  }
  // A table that filled up leaves the rest unread, as it always did.
  if (n < StatusSampleCapacity) TellRecordFileRead(path, true, bytes, 8, std::ferror(f) != 0);
  std::fclose(f);
  return n;
}

// Entries past the count are 0. A load clears only the positions that
// earlier loads wrote (their high-water mark), not the whole capacity.
std::unordered_map<const void*, size_t>& HighWater() {
  // Keyed by the address of the column, which stays the same when a table is assigned anew.
  static std::unordered_map<const void*, size_t> marks;
  return marks;
}
template <class T>
void ClearWritten(std::vector<T>& v, int32_t count) {
  size_t& mark = HighWater()[&v];
  // The larger of the mark and the count is cleared, since a failed texture load leaves count at 0
  // with values already written. The bound by the size keeps the fill inside the column.
  mark = std::min(std::max(mark, size_t(std::max(count, 0))), v.size());
  std::fill(v.begin(), v.begin() + std::ptrdiff_t(mark), T{});
  mark = 0;
}
template <class T>
void NoteWritten(std::vector<T>& v, int32_t n) {
  size_t& mark = HighWater()[&v];
  // A file that did not open gives -1, which counts here as nothing written.
  mark = std::max(mark, size_t(std::max(n, 0)));
}

// Empties the table first, so a file that does not open leaves it with a count of 0 and returns 1.
// The count must be reset after the two clears, which use it.
int LoadStatusTable(StatusSampleTable& t, int32_t set, const char* base, const char* progress) {
  if (t.image.size() != size_t(StatusSampleCapacity)) t = MakeTable();
  ClearWritten(t.image, t.count);
  ClearWritten(t.value, t.count);
  t.count = 0;
  FindSetImageRange(set);
  const int32_t n = ReadIndexFile(SetFolder(set) + Format("%s.%03d", base, set), SetFirstImage, &t.image, t.value, progress);
  NoteWritten(t.image, n);
  NoteWritten(t.value, n);
  if (n < 0) return 1;
  t.count = n;
  setdata::EndProgress();
  return 0;
}

// Takes the first sample at or past the image if it lies at most 49 further on: a sample at 1049
// serves image 1000, one at 1050 gives 0. The result 0.0 thus also stands for no sample.
double ValueAtImage(const StatusSampleTable& t, int32_t image) {
  const int32_t n = std::clamp(t.count, 0, StatusSampleCapacity);
  for (int32_t i = 0; i < n; ++i)
    if (t.image[size_t(i)] >= image) return int64_t(t.image[size_t(i)]) - image <= 49 ? double(t.value[size_t(i)]) : 0.0;
  return 0.0;
}

}  // namespace

StatusSampleTable StatusIriLwp = MakeTable();
StatusSampleTable StatusIriRwp = MakeTable();
StatusSampleTable StatusFaultLwp = MakeTable();
// Filled by LoadStatusFaultRwp and averaged by MeanStatusFaulting.
StatusSampleTable StatusFaulting = MakeTable();
StatusTextureTable StatusTexture = MakeTextureTable();

int LoadStatusIriLwp(int32_t set) { return LoadStatusTable(StatusIriLwp, set, "irilwp", "Retrieving IRI LWP. Rec %d "); }
int LoadStatusIriRwp(int32_t set) { return LoadStatusTable(StatusIriRwp, set, "irirwp", "Retrieving IRI RWP. Rec %d "); }
int LoadStatusFaultLwp(int32_t set) {
  return LoadStatusTable(StatusFaultLwp, set, "faultinl", "Retrieving FAU LWP. Rec %d ");
}
int LoadStatusFaultRwp(int32_t set) {
  return LoadStatusTable(StatusFaulting, set, "faulting", "Retrieving FAU RWP. Rec %d ");
}

// The left file supplies the image numbers and the count. The right and centre values are matched
// to them by position alone, so the three files must hold the same images in the same order.
int LoadStatusTexture(int32_t set) {
  StatusTextureTable& t = StatusTexture;
  if (t.image.size() != size_t(StatusSampleCapacity)) t = MakeTextureTable();
  ClearWritten(t.image, t.count);
  ClearWritten(t.left, t.count);
  ClearWritten(t.right, t.count);
  ClearWritten(t.centre, t.count);
  t.count = 0;
  FindSetImageRange(set);
  const int32_t n = ReadIndexFile(SetFolder(set) + Format("texlwp.%03d", set), SetFirstImage, &t.image, t.left,
                                  "Retrieving Texture LWP. Rec %d ");
  NoteWritten(t.image, n);
  NoteWritten(t.left, n);
  if (n < 0) return 1;
  const int32_t r = ReadIndexFile(SetFolder(set) + Format("texrwp.%03d", set), SetFirstImage, nullptr, t.right,
                                  "Retrieving Texture RWP. Rec %d ");
  NoteWritten(t.right, r);
  // Without the right file the centre file is not tried, as the load fails in either case.
  const int32_t c = r < 0 ? -1
                          : ReadIndexFile(SetFolder(set) + Format("texcen.%03d", set), SetFirstImage, nullptr,
                                          t.centre, "Retrieving Texture CEN. Rec %d ");
  // Noted before the failure test, so that the next load clears what a partly successful one
  // wrote.
  NoteWritten(t.centre, c);
  setdata::EndProgress();
  if (r < 0 || c < 0) {
    t.count = 0;
    return 1;
  }
  t.count = n;
  return 0;
}

double StatusIriLwpAtImage(int32_t image) { return ValueAtImage(StatusIriLwp, image); }
double StatusIriRwpAtImage(int32_t image) { return ValueAtImage(StatusIriRwp, image); }

// A plain mean of the samples from firstImage to lastImage, both included; 0.0 when there are
// none.
double MeanStatusFaulting(int32_t firstImage, int32_t lastImage) {
  const StatusSampleTable& t = StatusFaulting;
  const int32_t n = std::clamp(t.count, 0, StatusSampleCapacity);
  float sum = 0.0f, counter = 0.0f;
  for (int32_t i = 0; i < n; ++i)
    if (t.image[size_t(i)] >= firstImage && t.image[size_t(i)] <= lastImage) {
      sum += t.value[size_t(i)];
      counter += 1.0f;
    }
  return counter > 0.0f ? double(sum / counter) : 0.0;
}

// Both record numbers are inclusive and are cut to the table. A record's set must be selected
// before its position is looked up, so records whose set cannot be selected are skipped.
int FillRecordGpsPositions(int32_t first, int32_t last) {
  const int32_t count = std::clamp(RoadSectionCount, 0, RoadSectionCapacity);
  for (int32_t rec = std::max(first, 0); rec <= last && rec < count; ++rec) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
    if (r.Set == 0) continue;
    if (r.Set != CurrentSet && SelectSet(r.Set, 1) != 0) continue;
    StoreRecordGpsPosition(rec, r.StartImage, r.EndImage);
    RoadSectionsChanged = 1;
  }
  return 0;
}

// Both positions are looked up before the record is touched, so a failed lookup returns 1 and
// leaves the record's old values whole.
int StoreRecordGpsPosition(int32_t record, int32_t startImage, int32_t endImage) {
  if (record < 0 || record >= RoadSectionCapacity) return 1;
  if (InterpolateGpsAtImage(startImage, 0) != 0) return 1;
  // Copied because the lookup for the end image overwrites these fields.
  const double lat = SetLookupResults.Latitude, lon = SetLookupResults.Longitude;
  const float alt = SetLookupResults.Altitude;
  if (InterpolateGpsAtImage(endImage, SetLookupResults.GpsIndex) != 0) return 1;
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  // The lookup gives degrees and the record holds radians: 45 is stored as about 0.7854.
  r.StartLat = lat * kRadiansPerDegree;
  r.StartLon = lon * kRadiansPerDegree;
  r.EndLat = SetLookupResults.Latitude * kRadiansPerDegree;
  r.EndLon = SetLookupResults.Longitude * kRadiansPerDegree;
  // One altitude serves the whole record: 100 at the start and 110 at the end give 105.
  r.Alt = (alt + SetLookupResults.Altitude) / 2;
  return 0;
}

}  // namespace kv
