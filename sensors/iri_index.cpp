#include "sensors/iri_index.h"

#include "platform/text.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/quarter_car.h"
#include "sensors/raw_format.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/status_window.h"
#include "tables/services.h"

#include <cmath>

namespace kv {

HeldIriValueSet HeldIriValue;

namespace {

enum class ProfileSide { kLeft, kRight, kMean };

// What tells the five operations apart.
struct IriJob {
  ProfileSide side;
  std::string_view indexBase;
  const char* progress;      // "... Set %d. File %d."
  RawLayoutRow prefixRow;    // the row whose prefix names the raw file
  IriChannelState* channel;
  ProfileFilterState* filter;  // nullptr: never filtered
  const char* filterError;
  const char* coefficientError;
  float* held;
};

bool ChannelPresent(ProfileSide side) {
  const bool left = RawFileLayout.rows[kRawRowProfileLwp].size >= 1;
  const bool right = RawFileLayout.rows[kRawRowProfileRwp].size >= 1;
  switch (side) {
    case ProfileSide::kLeft: return left;
    case ProfileSide::kRight: return right;
    case ProfileSide::kMean: return left && right;
  }
  return false;
}

// The profile sample of a record, thousandths of a foot.
double ProfileSample(const RawSensorRecord& r, ProfileSide side) {
  double left, right;
  if (SetVanOptions.ProfileInRecord == 1) {
    const auto& w = r.profileWords;
    left = double(w[0]) / 1000000.0 - double(w[1]) / 1000000.0;
    right = double(w[2]) / 1000000.0 - double(w[3]) / 1000000.0;
  } else {
    auto clip = [](int8_t v) { return v < -99 || v > 99 ? 0.0 : double(v); };
    left = clip(r.profileLwp);
    right = clip(r.profileRwp);
  }
  switch (side) {
    case ProfileSide::kLeft: return left;
    case ProfileSide::kRight: return right;
    case ProfileSide::kMean: return (left + right) / 2.0;
  }
  return 0.0;
}

int ProcessIriChannel(const IriJob& job, int32_t set, int32_t rawFile) {
  if (!ChannelPresent(job.side)) return 0;

  IndexFileWriter index;
  if (index.Open(set, job.indexBase, rawFile) != 0) return 3;
  ShowComputationProgress(Format(job.progress, set, rawFile));

  RawFileData raw;
  const int read = ReadRawSensorFile(set, RawFileLayout.rows[size_t(job.prefixRow)].prefix, rawFile, raw);
  if (read == 1) {
    index.Close();
    EndComputationProgress();
    return 1;
  }
  int result = 0;
  if (read == 0 && raw.headerBytes > 0 && raw.Bytes().size() < raw.headerBytes) result = 3;

  const bool user = RawUserLayout() == 1;
  const double dx = RawFeetPerSample(raw);
  const int group = user ? kIriUserGroupRecords : kIriGroupRecords;
  const bool filtered = job.filter != nullptr && SensorOptions.profileFilter == 1;
  // A sample interval that is no distance would fill the files with values
  // that are not numbers.
  const bool usableDx = std::isfinite(dx) && dx > 0.0;

  if (RawFileStartsIndexFiles(rawFile)) {
    if (filtered) {
      *job.filter = ProfileFilterState{};
      if (ComputeProfileFilterCoefficients(dx, SensorOptions.profileFilterWavelengthFeet) != 0) {
        ReportSensorProblem(job.filterError);
        result = 6;
      }
    }
    if (!usableDx || ComputeIriCoefficients(dx) != 0) {
      ReportSensorProblem(job.coefficientError);
      result = 5;
    }
    if (usableDx) InitIriFilter(*job.channel, dx);
    ResetIriState(*job.channel);
    *job.held = 0.0f;
  } else if (!usableDx && result == 0) {
    result = 5;
  }

  if (result == 0 && read == 2) result = 2;
  if (result == 0) {
    const int64_t records = raw.Records();
    const std::vector<RawSensorRecord>& decoded = raw.Decoded();  // shared by the computations of the file
    double sum = 0.0;
    int count = 0;
    for (int64_t i = 0; i < records; ++i) {
      const RawSensorRecord& r = decoded[size_t(i)];
      const double sample = ProfileSample(r, job.side);
      const double x = filtered ? ProfileFilterStep(*job.filter, sample) : sample;
      sum += StepIri(*job.channel, x, dx);
      ++count;
      if (count < group) continue;
      float value;
      if (IsImageInNoIriSection(set, r.image)) {
        value = *job.held;
      } else {
        value = static_cast<float>(sum / count);
        *job.held = value;
      }
      if (!IsImageInDetour(r.image) && !index.Write(r.image, value)) {
        result = 4;
        break;
      }
      sum = 0.0;
      count = 0;
    }
  }

  const int closed = index.Close();
  if (result == 0 && closed != 0) result = closed;
  EndComputationProgress();
  return result;
}

}  // namespace

int ProcessIriLwp(int32_t set, int32_t rawFile) {
  static const IriJob job{ProfileSide::kLeft,
                          "irilwp",
                          "Processing IRI LWP. Set %d. File %d.",
                          kRawRowProfileLwp,
                          &IriLwpState,
                          &ProfileFilterLwp,
                          "ERROR Calculating Profile Filter Coefficients",
                          "ERROR Calculating IRI LWP Coefficients",
                          &HeldIriValue.lwp};
  return ProcessIriChannel(job, set, rawFile);
}

int ProcessIriRwp(int32_t set, int32_t rawFile) {
  static const IriJob job{ProfileSide::kRight,
                          "irirwp",
                          "Processing IRI RWP. Set %d. File %d.",
                          kRawRowProfileRwp,
                          &IriRwpState,
                          &ProfileFilterRwp,
                          "ERROR Calculating Profile RWP Filter Coefficients",
                          "ERROR Calculating IRI RWP Coefficients",
                          &HeldIriValue.rwp};
  return ProcessIriChannel(job, set, rawFile);
}

int ProcessHri(int32_t set, int32_t rawFile) {
  static const IriJob job{ProfileSide::kMean,
                          "hrindx",
                          "Processing HRI. Set %d. File %d.",
                          kRawRowProfileLwp,
                          &IriHriState,
                          &ProfileFilterHri,
                          "ERROR Calculating Profile HRI Filter Coefficients",
                          "ERROR Calculating HRI Coefficients",
                          &HeldIriValue.hri};
  return ProcessIriChannel(job, set, rawFile);
}

int ProcessIriLwpForCheck(int32_t set, int32_t rawFile, std::string_view output) {
  const IriJob job{ProfileSide::kLeft,
                   output,
                   "Processing IRI LWP. Set %d. File %d.",
                   kRawRowProfileLwp,
                   &IriLwpState,
                   nullptr,
                   "",
                   "ERROR Calculating IRI LWP Coefficients",
                   &HeldIriValue.lwpCheck};
  return ProcessIriChannel(job, set, rawFile);
}

int ProcessIriRwpForCheck(int32_t set, int32_t rawFile, std::string_view output) {
  const IriJob job{ProfileSide::kRight,
                   output,
                   "Processing IRI RWP. Set %d. File %d.",
                   kRawRowProfileRwp,
                   &IriRwpState,
                   nullptr,
                   "",
                   "ERROR Calculating IRI RWP Coefficients",
                   &HeldIriValue.rwpCheck};
  return ProcessIriChannel(job, set, rawFile);
}

}  // namespace kv
