#include "sensors/ride_numbers.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/erd_export.h"
#include "sensors/erd_reader.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace kv {

namespace {

int SetDataImageAtOffset(int32_t image, int32_t offset, int32_t& found) {
  const int r = FindImageAtOffset(image, offset);
  found = SetLookupResults.OffsetImageResult;
  // Beyond the last entry or across a break the lookup still names an image.
  return r == 1 ? 1 : 0;
}

void SetErdChannels(int32_t lwp, int32_t rwp, int32_t average) {
  SensorOptions.erdProfileExportProfileLWP = lwp;
  SensorOptions.erdProfileExportProfileRWP = rwp;
  SensorOptions.erdProfileExportModeFlag1WhileRide = average;
}

}  // namespace

RideNumberCallSet DefaultRideNumberCalls() {
  RideNumberCallSet c;
  c.exportProfile = ExportErdProfile;
  c.readProfile = ReadErdFileIriRn;
  c.imageAtOffset = SetDataImageAtOffset;
  return c;
}
RideNumberCallSet RideNumberCalls = DefaultRideNumberCalls();

RidePieces RideNumberPieces(int32_t svy) {
  const int32_t count = svy <= 380160 ? 1 : svy / 31200;
  return {count, count > 0 ? svy / count : svy};
}

std::string RideNumberMessage(int result, bool average, int32_t record, int32_t svy) {
  const int n = record + 1;
  if (result > 0) return Format("System Error when calculating IRI/RN for rec %d", n);
  switch (result) {
    case -8:
      return average ? Format("Invalid elevation units in ERD file (HRI) Before calculating IRI/RN for rec %d", n)
                     : Format("Invalid elevation units in ERD file (LWP/RWP) Before calculating IRI/RN for rec %d", n);
    case -7: return Format("Invalid step size (>1m) in ERD file Before calculating IRI/RN for rec %d", n);
    case -6: return Format("Invalid distance units in ERD file Before calculating IRI/RN for rec %d", n);
    case -5: return Format("Invalid step size in ERD file Before calculating IRI/RN for rec %d", n);
    case -4:
      return Format("DB Record %d too long (%.2lf mi) for calculating IRI/RN. Max is approx. 14 miles", n,
                    double(svy) / 63360.0);
    case -3: return Format("Invalid Num channels in ERD file Before calculating IRI/RN for rec %d", n);
    case -2:
      return average ? Format("Invalid ERD file format Before calculating IRI/RN for rec %d", n)
                     : Format("Invalid ERD file format Before calculating RN for rec %d", n);
    case -1: return Format("Unexpected EOF on ERD Input File Before calculating IRI/RN for rec %d", n);
    default: return Format("Invalid Result calculating IRI/RN for rec %d", n);
  }
}

int ComputeRecordRideNumbers(int32_t firstRecord, int32_t lastRecord) {
  const RideNumberCallSet& calls = RideNumberCalls;
  const bool lwp = SensorOptions.databaseSensorUpdateRideLWP == 1;
  const bool rwp = SensorOptions.databaseSensorUpdateRideRWP == 1;
  const bool average = SensorOptions.databaseSensorUpdateRideAverage == 1;
  // The pieces go through a file of this run's own in the data folder
  // ("temp.erd.XXXXXX.kvtmp", made unique beside "temp.erd"), so that two
  // runs on one folder never read each other's profiles; it goes at the end.
  // Where none can be made nothing is computed: a "temp.erd" of another run
  // is never read in its place.
  std::string temp;
  const int fd = CreateTempBeside(DataPath + "temp.erd", temp);
  if (fd < 0) {
    AppendErrorLog(ScratchFailureText(DataPath + "temp.erd"));
    return 0;
  }
  ::close(fd);
  SetErdChannels(0, 0, 0);
  ResetErdCompanionReports();
  for (int32_t r = std::max(firstRecord, 0); r <= lastRecord && r < RoadSectionCount; ++r) {
    RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set == 0) continue;
    if (rec.Set != CurrentSet && SelectSet(rec.Set, 0) != 0)
      AppendErrorLog(Format("Error loading distance data for set %d rec %d", rec.Set, r + 1));
    ShowProgress(Format("Calculating RN for record %d   ", r + 1));
    // The exports of the record's pieces and channels walk the same raw
    // files: each is read from disk once.
    RawFileReadScope rawFiles;

    const RidePieces pieces = RideNumberPieces(rec.Svy);
    auto pieceEnd = [&](int32_t start, bool last) {
      if (last) return rec.EndImage;
      int32_t end = start;
      if (calls.imageAtOffset(start, pieces.length, end) != 0) {
        AppendErrorLog(Format("Error Calculating Ending Image from %s plus %.0lf ft.", TimeCodeOf(start).c_str(),
                              double(pieces.length) / 12.0));
        end = start;
      }
      return end;
    };
    // One export and read of a piece: 0 with the file's Ride Numbers, else
    // the reader's result. The old file goes first, so that a piece whose
    // export wrote nothing is not read from another piece's profile.
    auto readPiece = [&](int32_t start, int32_t end, double& rn1, double& rn2) {
      std::remove(temp.c_str());
      ErdRideNumberMode = 1;
      calls.exportProfile(rec.Set, start, end, temp, r);
      double iri1 = 0, iri2 = 0;
      return calls.readProfile(temp, 0.0, iri1, rn1, iri2, rn2);
    };

    double sumL = 0, sumR = 0, sumA = 0;
    int32_t readLR = 0, readA = 0;
    int32_t start = rec.StartImage;
    int32_t end = pieceEnd(start, pieces.count <= 1);
    for (int32_t p = 0; p < pieces.count; ++p) {
      if (lwp || rwp) {
        SetErdChannels(1, 1, 0);
        double rn1 = 0, rn2 = 0;
        const int result = readPiece(start, end, rn1, rn2);
        if (result == 0) {
          sumL += rn1;
          sumR += rn2;
          ++readLR;
        } else {
          AppendErrorLog(RideNumberMessage(result, false, r, rec.Svy));
        }
      }
      if (average) {
        SetErdChannels(0, 0, 1);
        double rn1 = 0, rn2 = 0;
        const int result = readPiece(start, end, rn1, rn2);
        if (result == 0) {
          sumA += rn2;  // the average profile is the second channel
          ++readA;
        } else {
          AppendErrorLog(RideNumberMessage(result, true, r, rec.Svy));
        }
      }
      if (p + 1 < pieces.count) {
        start = end;
        end = pieceEnd(start, p + 2 == pieces.count);
      }
    }
    // The mean of the pieces that were read; a record with none keeps its values.
    if (lwp && readLR > 0) rec.RideValues[0] = float(sumL / readLR);
    if (rwp && readLR > 0) rec.RideValues[1] = float(sumR / readLR);
    if (average && readA > 0) rec.RideValues[2] = float(sumA / readA);
  }
  SetErdChannels(0, 0, 0);
  std::remove(temp.c_str());
  CloseProgress();
  return 0;
}

}  // namespace kv
