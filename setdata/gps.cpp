// The GPS, heading and GPS quality tables of the current set:
// their files, the conversion of the older GPS file, the heading rebuild
// and the lookups.
#include "platform/files.h"
#include "platform/text.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "setdata/set_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

// Each table is sized once to its capacity, and its count says how many leading entries are valid.
// Entries past the count may be left over from an earlier set.
std::vector<GpsEntry> GpsTable(GpsCapacity);
int32_t GpsCount = 0;
std::vector<HeadingEntry> HeadingTable(HeadingCapacity);
int32_t HeadingCount = 0;
std::vector<GpsDopEntry> GpsDopTable(GpsDopCapacity);
int32_t GpsDopCount = 0;

namespace {

using setdata::kLineEnd;
using setdata::TokenReader;

constexpr int32_t kMaxGpsImage = 500000;
constexpr size_t kUtcCapacity = 12;  // at most 11 characters

// The counts are plain globals, so the lookups go through these clamped copies to keep their
// indexes inside the tables.
int32_t Gps() { return std::clamp(GpsCount, 0, GpsCapacity); }
int32_t Headings() { return std::clamp(HeadingCount, 0, HeadingCapacity); }

struct GpsRecord {
  int32_t image = 0;
  double latitude = 0, longitude = 0, altitude = 0;
  // Only a view: the characters belong to someone else, so the time must be copied before it is
  // stored, as UtcText does.
  std::string_view time;
};

// One record of five tokens; false when it cannot be read whole.
bool ReadGpsRecord(TokenReader& in, GpsRecord& r) {
  return in.Int(r.image) && in.Real(r.latitude) && in.Real(r.longitude) && in.Real(r.altitude) && in.Next(r.time);
}

std::string UtcText(std::string_view time) {
  // A time of 12 or more characters is replaced as a whole, not cut short.
  return time.size() < kUtcCapacity ? std::string(time) : std::string("000000.00");
}

// Converts a GPS file of the older format (first token -999, groups of six
// tokens) into the current one. The converted file starts with a header of
// five tokens, so that its first fix is kept when it is read.
void ConvertOldGpsFile(int32_t set, const std::string& gpsPath, const std::string& headingPath) {
  TokenReader in;
  if (!in.Open(gpsPath)) return;
  int32_t first = 0;
  if (!in.Int(first) || first != -999) return;
  // The converted file is staged beside the GPS file under a name of its
  // own (the safe writer), so that two runs converting one set never share
  // it, and put in the old one's place whole, or not at all.
  SafeFileWriter out(FindPathNoCase(gpsPath));
  out.Print("Converted_from_format_-999 0 0 0 0%s", kLineEnd);
  for (;;) {
    int32_t image;
    double lat, lon, alt, time;
    std::string_view unused;
    // The sixth token of each group is read only to step over it. The first group that cannot be
    // read whole ends the conversion, and the groups before it are kept.
    if (!in.Int(image) || !in.Real(lat) || !in.Real(lon) || !in.Real(alt) || !in.Real(time) || !in.Next(unused))
      break;
    out.Print("%d %.8f %.8f %.3f %f%s", image, lat, lon, alt, time, kLineEnd);
  }
  // With the heading file gone, LoadGpsData takes its rebuild branch, so the headings are computed
  // from the converted fixes.
  setdata::RemoveSetFile(headingPath);
  out.Commit();
}

// Rebuilds the heading file and table from the GPS file.
void RebuildHeadings(const std::string& gpsPath, const std::string& headingPath) {
  TokenReader in;
  if (!in.Open(gpsPath)) {
    HeadingCount = 0;
    return;
  }
  // Steps over the five header tokens, the same count that the converter writes and LoadGpsData
  // skips.
  in.Skip(5);
  SafeFileWriter out(headingPath);
  if (!out.ok()) return;  // "WARNING. Can't create new heading file %s": nothing is shown
  int32_t n = 0;
  GpsRecord r, previous;
  bool havePrevious = false;
  while (ReadGpsRecord(in, r)) {
    if (havePrevious && r.image > 0 && r.latitude != previous.latitude && r.longitude != previous.longitude) {
      double feet, bearing;
      GreatCircleDistanceBearing(previous.latitude, previous.longitude, r.latitude, r.longitude, feet, bearing);
      // A bearing is stored under the image of the later fix, and only when the two fixes are less
      // than 1000 feet apart.
      if (feet < 1000.0) {
        out.Print("%d %f%s", r.image, bearing, kLineEnd);
        // The file receives every heading, while the table stops taking them at its capacity.
        if (n < HeadingCapacity) HeadingTable[size_t(n++)] = {r.image, float(bearing)};
      }
    }
    // Moves on even when no heading was written, so a bearing always joins two neighbouring
    // records and never spans a skipped one.
    previous = r;
    havePrevious = true;
  }
  HeadingCount = n;
  out.Commit();
}

void ReadHeadingFile(const std::string& path) {
  TokenReader in;
  int32_t n = 0;
  if (in.Open(path)) {
    int32_t image;
    double heading;
    // The capacity test comes first, so no record is taken from the file without a slot to hold
    // it.
    while (n < HeadingCapacity && in.Int(image) && in.Real(heading)) {
      HeadingTable[size_t(n++)] = {image, float(heading)};
      in.Taken();
    }
    in.NoteUnread(n >= HeadingCapacity);
  }
  HeadingCount = n;
}

// Interpolation of latitude and longitude between entries j and i at image.
void InterpolatePosition(int32_t i, int32_t j, int32_t image, bool forward) {
  const GpsEntry& a = GpsTable[size_t(i)];
  const GpsEntry& b = GpsTable[size_t(j)];
  // Widened to 64 bits so that the difference of two image numbers cannot overflow. If it is not
  // positive, both slopes become 0 and the position of entry i is used as it is.
  const int64_t di = int64_t(a.image) - b.image;
  const double slat = di > 0 ? (a.latitude - b.latitude) / double(di) : 0.0;
  const double slon = di > 0 ? (a.longitude - b.longitude) / double(di) : 0.0;
  // Counts images away from entry i. With entries at 100 and 110 and image 104, the backward case
  // goes 6 steps back from 110; the forward case extends the same slope past entry i.
  const double steps = forward ? double(image) - a.image : double(a.image) - image;
  SetLookupResults.Latitude = forward ? a.latitude + steps * slat : a.latitude - steps * slat;
  SetLookupResults.Longitude = forward ? a.longitude + steps * slon : a.longitude - steps * slon;
}

void GpsNotFound() {
  SetLookupResults.GpsIndex = 0;
  SetLookupResults.Latitude = 0.0;
  SetLookupResults.Longitude = 0.0;
  SetLookupResults.Altitude = 0.0f;
  SetLookupResults.UtcTime = "0.00";
}

// Works backwards from entry i towards entry i - 1, so i must be at least 1.
float HeadingAt(int32_t i, int32_t image) {
  const HeadingEntry& a = HeadingTable[size_t(i)];
  const HeadingEntry& b = HeadingTable[size_t(i - 1)];
  double d = double(a.heading) - double(b.heading);
  // Takes the short way round through north. From 350 at image 100 to 10 at image 110, d is -340
  // and becomes 20, a rate of 2. Image 104 then gives 10 - 6 * 2 = -2, which is wrapped to 358.
  if (d < -180.0) d += 360.0;
  else if (d > 180.0) d -= 360.0;
  const int64_t di = int64_t(a.image) - b.image;
  const double rate = di > 0 ? d / double(di) : 0.0;
  double h = double(a.heading) - double(int64_t(a.image) - image) * rate;
  if (h > 360.0) h -= 360.0;
  else if (h < 0.0) h += 360.0;
  return float(h);
}

}  // namespace

// The steps depend on their order: conversion may remove the heading file, so it runs before that
// file is tested. Set 0 empties both tables and counts as success; otherwise 0 means that at least
// one fix was accepted.
int LoadGpsData(int32_t set) {
  // 1.
  if (set == 0) {
    GpsCount = 0;
    HeadingCount = 0;
    return 0;
  }
  const std::string gpsPath = SetFilePath(set, "gpsdis");
  const std::string headingPath = SetFilePath(set, "heading");
  // 2.
  ConvertOldGpsFile(set, gpsPath, headingPath);
  // 3.
  if (setdata::FileSizeOf(headingPath) == 0) setdata::RemoveSetFile(headingPath);
  // 4.
  if (setdata::FileSizeOf(headingPath) >= 0) {
    ReadHeadingFile(headingPath);
  } else {
    // Reached when the heading file was missing, or was empty and has just been removed.
    RebuildHeadings(gpsPath, headingPath);
    if (setdata::FileSizeOf(gpsPath) < 0) {
      GpsCount = 0;
      HeadingCount = 0;
    }
  }
  // 5.
  TokenReader in;
  if (!in.Open(gpsPath)) {
    GpsCount = 0;
    setdata::EndProgress();
    return 1;
  }
  in.Skip(5);
  in.Taken();
  int32_t n = 0;
  // The image jump test is not applied to two records in a row. After image 100, a record 900 is
  // refused, but 901 right behind it is accepted untested, so a lasting jump in the numbering
  // costs one fix and not the rest of the file.
  bool jumpTestedLast = false;
  GpsRecord r;
  while (n < GpsCapacity && ReadGpsRecord(in, r)) {
    in.Taken();
    bool tested = false;
    bool accept = true;
    // The first rule that matches decides. The comparisons are with the last accepted fix in the
    // table, not with the last record read.
    if (r.image > kMaxGpsImage || r.image <= 0) accept = false;  // no fix has a negative image
    else if (n > 0 && r.image == GpsTable[size_t(n - 1)].image) accept = false;
    else if ((r.latitude > -0.1 && r.latitude < 0.1) || (r.longitude > -0.1 && r.longitude < 0.1)) accept = false;
    else if (n > 0 && (std::fabs(r.latitude - GpsTable[size_t(n - 1)].latitude) > 10.0 ||
                       std::fabs(r.longitude - GpsTable[size_t(n - 1)].longitude) > 10.0))
      accept = false;
    else if (n > 0 && !jumpTestedLast) {
      tested = true;
      if (std::abs(int64_t(r.image) - GpsTable[size_t(n - 1)].image) > 500) accept = false;
    }
    // Must be set before the continue below, because a refused record also counts as tested.
    jumpTestedLast = tested;
    if (!accept) continue;
    GpsEntry& e = GpsTable[size_t(n++)];
    e.image = r.image;
    e.latitude = r.latitude;
    e.longitude = r.longitude;
    e.altitude = float(r.altitude);
    e.utcTime = UtcText(r.time);
    if (n % 100 == 0) setdata::Progress(Format("Loading GPS-Image Set %d. Rec %d", set, n));
  }
  GpsCount = n;
  in.NoteUnread(n >= GpsCapacity, true);
  // The result depends on the fixes alone. The check that follows rebuilds the headings when the
  // last fix and the last heading lie more than 1000 images apart.
  const int result = n > 0 ? 0 : 1;
  // 6.
  if (GpsCount > 1 && HeadingCount > 1 &&
      std::abs(int64_t(GpsTable[size_t(Gps() - 1)].image) - HeadingTable[size_t(Headings() - 1)].image) > 1000)
    RebuildHeadings(gpsPath, headingPath);
  // 7.
  setdata::EndProgress();
  return result;
}

int LoadGpsDop(int32_t set) {
  if (set == 0) {
    GpsDopCount = 0;
    return 0;
  }
  TokenReader in;
  int32_t n = 0;
  if (in.Open(SetFilePath(set, "gpsdop"))) {
    int32_t image;
    double a, b, c;
    while (n < GpsDopCapacity && in.Int(image) && in.Real(a) && in.Real(b) && in.Real(c)) {
      in.Taken();
      // A skipped record uses no table slot, and reading goes on with the next one.
      if (image == 0 || image > kMaxGpsImage) continue;  // a negative image is kept
      GpsDopTable[size_t(n++)] = {image, {float(a), float(b), float(c)}};
      if (n % 100 == 0) setdata::Progress(Format("Loading GPS-DOP Set %d. Rec %d", set, n));
    }
    in.NoteUnread(n >= GpsDopCapacity);
  }
  GpsDopCount = n;
  setdata::EndProgress();
  return n > 0 ? 0 : 1;
}

// Tries near the hint first, then from the start of the table. The search expects image numbers to
// rise. Position and altitude are cleared at once, so they read 0 when the table is empty.
int InterpolateGpsAtImage(int32_t image, int32_t hint) {
  // 1.
  SetLookupResults.Latitude = 0.0;
  SetLookupResults.Longitude = 0.0;
  SetLookupResults.Altitude = 0.0f;
  const int32_t n = Gps();
  if (n == 0) return 1;
  // 2.
  for (int pass = 1; pass <= 2; ++pass) {
    bool passed = false;
    // A hint of 40 starts pass 1 at entry 38. Pass 2 ignores the hint, so a wrong hint costs time
    // but does not hide an entry.
    for (int32_t i = pass == 1 ? std::max(hint - 2, 1) : 0; i < n; ++i) {
      const GpsEntry& e = GpsTable[size_t(i)];
      if (e.image == image) {
        SetLookupResults.Latitude = e.latitude;
        SetLookupResults.Longitude = e.longitude;
        SetLookupResults.Altitude = e.altitude;
        SetLookupResults.UtcTime = e.utcTime;  // its own time (gpsIndex stays)
        return 0;
      }
      if (e.image > image) {
        // A smaller image was seen in this pass, so the wanted one lies between entries i - 1 and
        // i, and i - 1 is a valid index.
        if (passed) {
          InterpolatePosition(i, i - 1, image, false);
          SetLookupResults.Altitude = e.altitude;
          SetLookupResults.UtcTime = e.utcTime;
          SetLookupResults.GpsIndex = i - 1;
          return 0;
        }
        // The scan began beyond the wanted image, so pass 2 has to look from entry 0.
        if (pass == 1) break;
        // The image lies before the whole table. Up to 900 images ahead of the first fix the
        // position is extended backwards from the first two entries; farther away it is not found.
        if (int64_t(GpsTable[0].image) - image > 900) {
          GpsNotFound();
          return 1;
        }
        const int32_t at = n >= 2 ? 1 : 0;
        if (at == 1) InterpolatePosition(1, 0, image, false);
        else SetLookupResults.Latitude = e.latitude, SetLookupResults.Longitude = e.longitude;
        SetLookupResults.Altitude = GpsTable[size_t(at)].altitude;
        SetLookupResults.UtcTime = GpsTable[size_t(at)].utcTime;
        SetLookupResults.GpsIndex = 0;
        return 0;
      }
      passed = true;
    }
  }
  // 3. Beyond the last entry.
  const GpsEntry& last = GpsTable[size_t(n - 1)];
  // With a last fix at image 2000, image 2099 is still extrapolated and 2100 is not found.
  if (int64_t(image) - last.image < 100) {
    if (n >= 2) {
      InterpolatePosition(n - 1, n - 2, image, true);
    } else {
      SetLookupResults.Latitude = last.latitude;
      SetLookupResults.Longitude = last.longitude;
    }
    SetLookupResults.Altitude = last.altitude;
    SetLookupResults.UtcTime = last.utcTime;
    SetLookupResults.GpsIndex = 0;
    return 0;
  }
  // 4.
  GpsNotFound();
  return 1;
}

int FindHeadingAtImage(int32_t image, int32_t hint) {
  const int32_t n = Headings();
  if (n == 0) return 1;
  for (int pass = 1; pass <= 2; ++pass) {
    bool passed = false;
    for (int32_t i = pass == 1 ? std::max(hint - 2, 0) : 0; i < n; ++i) {
      // Two entries in a row must lie beyond the image, so a single stray high number does not end
      // the search. With images 100, 900, 110, 120 and image 115 wanted, 900 is passed over and
      // the search stops at 120.
      const bool stop =
          HeadingTable[size_t(i)].image > image && (i == n - 1 || HeadingTable[size_t(i + 1)].image > image);
      if (!stop) {
        passed = true;
        continue;
      }
      if (passed) {
        SetLookupResults.Heading = HeadingAt(i, image);
        SetLookupResults.HeadingIndex = i - 1;
        return 0;
      }
      if (pass == 1) break;
      if (int64_t(HeadingTable[0].image) - image > 900) return 1;
      if (n >= 2) {
        // Extends the line through the first two entries backwards to an image before the table.
        SetLookupResults.Heading = HeadingAt(1, image);
      } else {
        SetLookupResults.Heading = HeadingTable[0].heading;
      }
      SetLookupResults.HeadingIndex = 0;
      return 0;
    }
  }
  // Past the last entry there is no extrapolation, unlike the GPS lookup, and the heading results
  // keep their earlier values.
  return 1;
}

int FindNearestGpsPoint(double latitude, double longitude, int32_t firstImage, int32_t lastImage) {
  const int32_t n = Gps();
  int32_t latMatch = -1, lonMatch = -1;
  double latBest = 999999999999.9, lonBest = 999999999999.9;
  for (int32_t i = 0; i < n; ++i) {
    const GpsEntry& e = GpsTable[size_t(i)];
    // Leaving early relies on image numbers that rise through the table.
    if (e.image > lastImage) break;
    if (e.image < firstImage) continue;
    const double dLat = std::fabs(e.latitude - latitude), dLon = std::fabs(e.longitude - longitude);
    // Latitude and longitude are matched separately, so the two best entries may differ. The
    // strict comparison keeps the earliest of equal ones.
    if (dLat < latBest) latBest = dLat, latMatch = i;
    if (dLon < lonBest) lonBest = dLon, lonMatch = i;
  }
  if (latMatch == 0) latMatch = -1;
  if (lonMatch == 0) lonMatch = -1;
  if (latMatch > 0 && lonMatch > 0)
    return latBest > lonBest ? GpsTable[size_t(latMatch)].image : GpsTable[size_t(lonMatch)].image;
  if (latMatch > 0) return GpsTable[size_t(latMatch)].image;
  if (lonMatch > 0) return GpsTable[size_t(lonMatch)].image;
  // Without a match the image of the first fix is returned, or 0 when the table is empty.
  return n > 0 ? GpsTable[0].image : 0;
}

}  // namespace kv
