#include "sensors/rut.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/raw_format.h"
#include "sensors/record_lookup.h"
#include "sensors/steady_files.h"
#include "sensors/transverse_profile.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

using M = RutMethod;

// The van configurations in the order they are tried; -1 matches anything.
// "profile" is the transverse-profile system with a non-empty index.
struct MethodRow {
  int userLayout, dunmark, profile, wing;
  RutMethods methods;
};
constexpr std::array<MethodRow, 6> kMethodRows{{
    {1, -1, -1, -1, {M::kUserLayout, M::kNone, M::kNone}},
    {0, 1, 1, -1, {M::kProfile, M::kProfile, M::kCentreDunmark}},
    {0, 1, 0, 1, {M::kDunmark3, M::kZero, M::kCentreDunmark}},
    {0, 0, -1, 1, {M::kStandard3, M::kZero, M::kCentreStandard}},
    {0, 1, -1, -1, {M::kZero, M::kZero, M::kCentreDunmark}},
    {0, 0, -1, -1, {M::kZero, M::kZero, M::kCentreStandard}},
}};

bool Matches(int want, bool have) { return want < 0 || (want == 1) == have; }

int GraphsIndexCount() { return InoImageIndexCount; }
int32_t GraphsIndexImage(int32_t k) {
  return k >= 0 && size_t(k) < InoImageIndex.size() ? InoImageIndex[size_t(k)] : -1;
}
int GraphsProfile(int32_t set, int32_t image, float& left, float& right, int32_t& profileImage) {
  // Only the wheel-path ruts are read here, none at a centre-lane offset.
  const int r = MeasureInoTransverseProfile(set, image, 0, 0.0);
  left = InoRutDepths[0];
  right = InoRutDepths[1];
  profileImage = InoProfileImage;
  return r;
}

// The last image asked of the transverse-profile system, per output: left
// only, right only, and both together. An image that spans two raw files
// is measured once.
int32_t LastProfileImageLwp = 0, LastProfileImageRwp = 0, LastProfileImageBoth = 0;
int SpinnerPosition = 0;
constexpr char kSpinner[4] = {'-', '\\', '|', '/'};

enum class Op { kLwp, kRwp, kBoth, kCen };

constexpr float kNoProfile = -99.99f;
constexpr int32_t kWindow = 60, kUserWindow = 10;
constexpr double kUserCountInches = 0.548 / 1000 * 12;  // inches per count of the user layout

// A laser count into a window sum: the sums wrap at 32 bits as the window
// sums of a file do (WindowsOf), without a signed overflow.
void AddWrapping(int32_t& sum, int32_t count) { sum = int32_t(uint32_t(sum) + uint32_t(count)); }

// One output side and its window.
struct Side {
  int laser = kLaserLwp, wing = kLaserWingLwp;  // the lasers of the side
  IndexFileWriter out;
  bool wanted = false;
  int32_t sumWheel = 0, sumCentre = 0, sumWing = 0, sumUser = 0;
  float profileSum = 0.0f;
  float profileCount = 0.0f;
  void Restart() {
    sumWheel = sumCentre = sumWing = sumUser = 0;
    profileSum = profileCount = 0.0f;
  }
};

float WheelPathDepth(RutMethod method, const Side& s, int32_t n, int32_t set, int32_t image, bool left) {
  const SetVanOptionValues& v = SetVanOptions;
  auto correction = [&]() {
    FindRecordForImage(set, image);
    return left ? RawRecordContext.correctionLwp : RawRecordContext.correctionRwp;
  };
  switch (method) {
    case M::kUserLayout:
      return float(double(s.sumUser / n) * kUserCountInches);
    case M::kProfile: {
      if (s.profileCount == 0.0f) return kNoProfile;
      const float depth = s.profileSum / s.profileCount;
      return CorrectRutDepth(depth, correction(), true);
    }
    case M::kDunmark3: {
      const int32_t w = s.sumWheel / n, c = s.sumCentre / n, g = s.sumWing / n;
      const auto& k = v.LaserInchPerBit;
      const double cosWing = left ? v.DunmarkWingCosLwp : v.DunmarkWingCosRwp;
      const double offset = left ? v.DunmarkWingOffsetLwp : v.DunmarkWingOffsetRwp;
      const double d = std::fabs((g * k[size_t(s.wing)] * cosWing + offset +
                                  (double(c) + v.CentreCountOffset) * k[kLaserCen] - 2.0 * w * k[size_t(s.laser)]) /
                                 2.0);
      return CorrectRutDepth(float(d), correction(), false);
    }
    case M::kStandard3: {
      const int32_t w = s.sumWheel / n, c = s.sumCentre / n, g = s.sumWing / n;
      const float hw = left ? StandardWingHeight(g, v.WingAngleLwp, v.WingOffsetLwp)
                            : StandardWingHeight(g, v.WingAngleRwp, v.WingOffsetRwp);
      const float depth = std::fabs((StandardLaserHeight(c) + hw - 2.0f * StandardLaserHeight(w)) / 2.0f);
      return CorrectRutDepth(depth, correction(), true);
    }
    default:
      return 0.0f;
  }
}

float CentreDepth(RutMethod method, int32_t sumL, int32_t sumR, int32_t sumC, int32_t n, int32_t set, int32_t image) {
  const SetVanOptionValues& v = SetVanOptions;
  const int32_t l = sumL / n, r = sumR / n, c = sumC / n;
  float depth;
  if (method == M::kCentreDunmark) {
    const auto& k = v.LaserInchPerBit;
    depth = float(std::fabs((r * k[kLaserRwp] + l * k[kLaserLwp] - 2.0 * (double(c) + v.CentreCountOffset) * k[kLaserCen]) /
                            2.0));
  } else {
    depth = std::fabs((StandardLaserHeight(l) + StandardLaserHeight(r) - 2.0f * StandardLaserHeight(c)) / 2.0f);
  }
  FindRecordForImage(set, image);
  return CorrectRutDepth(depth, RawRecordContext.correctionCen, true);
}

// The window sums of the lasers of one raw file, made once for the rut
// computations that walk the same file (the wheel paths and the centre
// each took them record by record before): per complete window the image
// of its last record, the sum of each laser's counts and, for the user
// layout, the sums of the two wheel-path lasers without the readings beyond
// 2.5 in. The sums wrap as the 32-bit sums of the walk do. They stand for
// the file's bytes as decoded (the buffer and the layout it was decoded
// by) in windows of the size they were made with.
struct WindowSums {
  int32_t image = 0;
  std::array<int32_t, 5> laser{};
  std::array<int32_t, 2> user{};
};

struct FileWindows {
  std::weak_ptr<const RawFileBuffer> buffer;
  std::vector<int32_t> decodedBy;
  int32_t window = 0;
  bool withUser = false;
  std::vector<WindowSums> sums;
};

// withUser: the user layout's sums too (only its computation reads them).
const std::vector<WindowSums>& WindowsOf(const RawFileData& raw, const RawSensorRecords& decoded,
                                         int32_t window, bool withUser) {
  static FileWindows windows;
  const std::shared_ptr<const RawFileBuffer> held = windows.buffer.lock();
  if (raw.buffer && held == raw.buffer && windows.decodedBy == raw.buffer->decodedBy && windows.window == window &&
      (windows.withUser || !withUser))
    return windows.sums;
  windows.buffer = raw.buffer;
  windows.decodedBy = raw.buffer ? raw.buffer->decodedBy : std::vector<int32_t>{};
  windows.window = window;
  windows.withUser = withUser;
  windows.sums.clear();
  const size_t complete = decoded.size() / size_t(window);
  windows.sums.resize(complete);
  for (size_t w = 0; w < complete; ++w) {
    std::array<uint32_t, 5> laser{};
    std::array<uint32_t, 2> user{};
    const RawSensorRecord* rec = decoded.data() + w * size_t(window);
    for (int32_t i = 0; i < window; ++i)
      for (size_t k = 0; k < 5; ++k) laser[k] += uint32_t(rec[i].laser[k]);
    if (withUser)
      for (int32_t i = 0; i < window; ++i)
        for (size_t k = 0; k < 2; ++k) {
          const int32_t c = rec[i].laser[k];
          if (double(c) * kUserCountInches <= 2.5) user[k] += uint32_t(c);  // a reading beyond 2.5 in counts as 0
        }
    WindowSums& out = windows.sums[w];
    out.image = rec[window - 1].image;
    for (size_t k = 0; k < 5; ++k) out.laser[k] = int32_t(laser[k]);
    for (size_t k = 0; k < 2; ++k) out.user[k] = int32_t(user[k]);
  }
  return windows.sums;
}

const char* OpName(Op op) {
  switch (op) {
    case Op::kLwp: return "LWP";
    case Op::kRwp: return "RWP";
    case Op::kBoth: return "LWP-RWP";
    default: return "CEN";
  }
}

// Whether the loaded transverse-profile index holds an image of the set:
// one within the image range of a road-section record of the set. A set
// that no record names is taken as its index holds it when the index is
// not empty.
bool ProfileIndexHoldsSetImages(int32_t set) {
  const int32_t count = RutProfiles.indexCount();
  if (count <= 0) return false;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  const int32_t records = std::clamp(RoadSectionCount, int32_t(0), RoadSectionCapacity);
  for (int32_t r = 0; r < records; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set == set) ranges.emplace_back(std::min(rec.StartImage, rec.EndImage), std::max(rec.StartImage, rec.EndImage));
  }
  if (ranges.empty()) return true;
  std::sort(ranges.begin(), ranges.end());
  // Overlapping ranges joined, so that one search answers each image.
  std::vector<std::pair<int32_t, int32_t>> joined;
  for (const auto& r : ranges) {
    if (!joined.empty() && r.first <= joined.back().second) joined.back().second = std::max(joined.back().second, r.second);
    else joined.push_back(r);
  }
  for (int32_t k = 0; k < count; ++k) {
    const int32_t image = RutProfiles.indexImage(k);
    auto it = std::upper_bound(joined.begin(), joined.end(), image,
                               [](int32_t v, const std::pair<int32_t, int32_t>& r) { return v < r.first; });
    if (it != joined.begin() && image <= std::prev(it)->second) return true;
  }
  return false;
}

// A set whose own options say it has the transverse-profile laser lacks
// the profile file, or its file gives no profile of the set's images: said
// once per set in "Files.err" and the error log.
void ReportMissingProfileFile(int32_t set, bool fileThere) {
  const std::string path = RutInoPath(set);
  const std::string problem =
      fileThere ? Format("ERROR. Set %d. INOLaser 1 in options.set but transverse profile file %s holds no image of "
                         "the set. Rut LWP-RWP files not changed",
                         set, path.c_str())
                : Format("ERROR. Set %d. INOLaser 1 in options.set but no transverse profile file %s. Rut LWP-RWP "
                         "files not changed",
                         set, path.c_str());
  if (FILE* f = OpenFile(DataPath + "Files.err", "ab")) {
    const std::string line = problem + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
    NoteBatchErrorLine();
  }
  AppendErrorLog(problem);
}

int RunRut(Op op, int32_t set, int32_t rawFile, bool wantLeft, bool wantRight, std::string_view output = {}) {
  const bool user = RawUserLayout() == 1;
  const RawLayoutRow channel = op == Op::kRwp ? kRawRowRutRwp : op == Op::kCen ? kRawRowRutCen : kRawRowRutLwp;
  if (op == Op::kCen && SetVanOptions.CenterLaser == 0) return 0;
  if (user && RawLayoutRowOf(channel).size < 1) return 0;

  std::array<Side, 2> sides;  // left, right (the centre uses the left's output)
  sides[1].laser = kLaserRwp;
  sides[1].wing = kLaserWingRwp;
  sides[0].wanted = op == Op::kLwp || op == Op::kCen || (op == Op::kBoth && wantLeft);
  sides[1].wanted = op == Op::kRwp || (op == Op::kBoth && wantRight);
  std::string_view bases[2] = {op == Op::kCen ? "rutcen" : "rutlwp", "rutrwp"};
  // A check variant writes its one side into the file the caller names.
  if (!output.empty()) bases[op == Op::kRwp ? 1 : 0] = output;
  const bool starts = RawFileStartsIndexFiles(rawFile);
  // Without the profile file, or with one whose index holds none of the
  // set's images (an empty file among them), the transverse-profile rut has
  // nothing to measure: the set's rut files are left as they were.
  if (op == Op::kBoth && !user && SetVanOptions.INOLaser == 1) {
    const bool fileThere = FileExists(FindPathNoCase(RutInoPath(set)));
    if (fileThere) RutProfiles.loadIndex(set, 0);
    if (!fileThere || !ProfileIndexHoldsSetImages(set)) {
      if (starts) ReportMissingProfileFile(set, fileThere);
      return 0;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (!sides[size_t(i)].wanted) continue;
    if (sides[size_t(i)].out.Open(set, bases[i], rawFile) != 0) return 3;  // an open left side closes with it
  }
  if (starts) {
    if (op == Op::kLwp) LastProfileImageLwp = 0;
    if (op == Op::kRwp) LastProfileImageRwp = 0;
    if (op == Op::kBoth) LastProfileImageBoth = 0;
  }
  int32_t& lastProfileImage =
      op == Op::kLwp ? LastProfileImageLwp : op == Op::kRwp ? LastProfileImageRwp : LastProfileImageBoth;

  ShowComputationProgress(Format("Processing Rut %s. Set %d. File %d.", OpName(op), set, rawFile));
  RawFileData raw;
  const int read = ReadRawSensorFile(set, RawLayoutRowOf(channel).prefix, rawFile, raw);
  auto finish = [&](int result) {
    for (Side& s : sides)
      if (s.out.IsOpen()) {
        const int closed = s.out.Close();
        if (result == 0 && closed != 0) result = closed;
      }
    EndComputationProgress();
    return result;
  };
  if (read != 0) return finish(read);
  if (raw.headerBytes > raw.Bytes().size()) return finish(3);

  const int32_t window = user ? kUserWindow : kWindow;
  // The computation writes no rut_ino file: its profiles' reads look at the
  // file on disk once.
  const SteadySensorFiles steady;
  if (op != Op::kCen) RutProfiles.loadIndex(set, 0);
  const RutMethods methods =
      ChooseRutMethods(SetVanOptions, RawUserLayout(), op == Op::kCen ? 0 : RutProfiles.indexCount());
  const RutMethod method = op == Op::kCen ? methods.centre : op == Op::kBoth ? methods.both : methods.wheelPath;

  int32_t n = 0;
  int32_t centreL = 0, centreR = 0, centreC = 0;
  int32_t centreWindows = 0, centreInvalid = 0;
  int64_t progressMark = 0;
  int result = 0;
  const int64_t records = raw.Records();
  const RawSensorRecords& decoded = raw.Decoded();  // shared by the computations of the file
  auto showProgress = [&]() {
    const char spin = kSpinner[SpinnerPosition];
    SpinnerPosition = (SpinnerPosition + 1) % 4;
    ShowComputationProgress(op == Op::kBoth ? Format("Processing Rut %s. Set %d. File %d  Err=%d  %c", OpName(op), set,
                                                     rawFile, ErrorLogCount, spin)
                                            : Format("Processing Rut %s. Set %d. File %d  %c", OpName(op), set, rawFile, spin));
  };
  if (op != Op::kBoth && method != M::kProfile) {
    // The windows from the sums of the file, with the progress lines of
    // the records as a walk record by record shows them.
    const std::vector<WindowSums>& windows = WindowsOf(raw, decoded, window, method == M::kUserLayout);
    for (size_t w = 0; w <= windows.size() && result == 0; ++w) {
      const int64_t last = w < windows.size() ? int64_t(w + 1) * window - 1 : records - 1;
      if (op != Op::kCen)
        while (progressMark <= last) {
          showProgress();
          progressMark = progressMark + 1 + 2000;
        }
      if (w == windows.size()) break;  // the records of an incomplete window
      const WindowSums& sums = windows[w];
      const int32_t image = sums.image;
      if (op == Op::kCen) {
        if (method != M::kNone) {
          const float depth = CentreDepth(method, sums.laser[kLaserLwp], sums.laser[kLaserRwp], sums.laser[kLaserCen],
                                          window, set, image);
          ++centreWindows;
          if (depth > kCentreRutInvalidAbove) ++centreInvalid;
          if (IsImageInDetour(image) == 0 && !sides[0].out.Write(image, depth)) result = 4;
        }
      } else {
        for (int k = 0; k < 2; ++k) {
          Side& side = sides[size_t(k)];
          if (side.wanted && method != M::kNone) {
            side.sumWheel = sums.laser[size_t(side.laser)];
            side.sumCentre = sums.laser[kLaserCen];
            side.sumWing = sums.laser[size_t(side.wing)];
            side.sumUser = sums.user[size_t(side.laser)];
            const float depth = WheelPathDepth(method, side, window, set, image, k == 0);
            const bool write = method == M::kUserLayout || IsImageInDetour(image) == 0;
            if (write && !side.out.Write(image, depth)) result = 4;
          }
          side.Restart();
        }
      }
    }
  }
  for (int64_t i = 0; i < records && result == 0 && (op == Op::kBoth || method == M::kProfile); ++i) {
    const RawSensorRecord& rec = decoded[size_t(i)];
    if (op != Op::kCen && i + 1 > progressMark) {
      showProgress();
      progressMark = i + 1 + 2000;
    }
    // The record into the window.
    if (op == Op::kCen) {
      AddWrapping(centreL, rec.laser[kLaserLwp]);
      AddWrapping(centreR, rec.laser[kLaserRwp]);
      AddWrapping(centreC, rec.laser[kLaserCen]);
    } else if (method == M::kProfile) {
      if (rec.image != lastProfileImage) {
        float left = -9.0f, right = -9.0f;
        int32_t profileImage = 0;
        const int got = RutProfiles.loadProfile(set, rec.image, left, right, profileImage);
        const bool usable = got == 0 && (op != Op::kBoth || profileImage <= rec.image + 6);
        if (usable) {
          const float depth[2] = {left, right};
          for (int s = 0; s < 2; ++s)
            if (sides[size_t(s)].wanted && depth[s] >= 0.0f) {
              sides[size_t(s)].profileSum += depth[s];
              sides[size_t(s)].profileCount += 1.0f;
            }
        }
        lastProfileImage = rec.image;
      }
    } else {
      for (Side& s : sides) {
        if (!s.wanted) continue;
        const int32_t c = rec.laser[size_t(s.laser)];
        AddWrapping(s.sumWheel, c);
        AddWrapping(s.sumCentre, rec.laser[kLaserCen]);
        AddWrapping(s.sumWing, rec.laser[size_t(s.wing)]);
        if (double(c) * kUserCountInches <= 2.5) AddWrapping(s.sumUser, c);  // a reading beyond 2.5 in counts as 0
      }
    }
    if (++n < window) continue;

    // A full window.
    const int32_t image = rec.image;
    if (op == Op::kCen) {
      if (method != M::kNone) {
        const float depth = CentreDepth(method, centreL, centreR, centreC, n, set, image);
        ++centreWindows;
        if (depth > kCentreRutInvalidAbove) ++centreInvalid;
        if (IsImageInDetour(image) == 0 && !sides[0].out.Write(image, depth)) result = 4;
      }
      centreL = centreR = centreC = 0;
    } else {
      for (int s = 0; s < 2; ++s) {
        Side& side = sides[size_t(s)];
        if (side.wanted && method != M::kNone) {
          const float depth = WheelPathDepth(method, side, n, set, image, s == 0);
          const bool write = method == M::kUserLayout || IsImageInDetour(image) == 0;
          if (write && !side.out.Write(image, depth)) result = 4;
        }
        side.Restart();
      }
    }
    n = 0;
  }
  if (op == Op::kCen && centreWindows > 0) {
    const double percent = double(centreInvalid) / double(centreWindows) * 100.0;
    if (percent > 50.0) {
      ReportSensorProblem(Format("ERROR. RUT CEN Set %d. File %d. %.0lf%% Invalid Data", set, rawFile, percent));
      CancelRequested = 1;  // the run ends after this step
    }
  }
  return finish(result);
}

}  // namespace

RutProfileProvider DefaultRutProfileProvider() {
  return RutProfileProvider{LoadInoImageIndex, GraphsIndexCount, GraphsProfile, GraphsIndexImage};
}
RutProfileProvider RutProfiles = DefaultRutProfileProvider();

RutMethods ChooseRutMethods(const SetVanOptionValues& van, int32_t userLayout, int32_t profileImages) {
  const bool profile = van.INOLaser == 1 && profileImages > 0;
  for (const MethodRow& row : kMethodRows)
    if (Matches(row.userLayout, userLayout == 1) && Matches(row.dunmark, van.DunmarkLayout == 1) &&
        Matches(row.profile, profile) && Matches(row.wing, van.WingLasers == 1))
      return row.methods;
  return kMethodRows.back().methods;
}

float StandardLaserHeight(int32_t count) { return float((2048 - count) * 0.0019685 + 11.811); }

float StandardWingHeight(int32_t count, double angleDegrees, float offset) {
  return float(((2048 - count) * 0.003690945 + 29.52756) * std::cos(angleDegrees * std::numbers::pi / 180.0) - offset);
}

float CorrectRutDepth(float depth, int32_t k, bool absolute) {
  if (k == 0) return depth;
  depth = depth + float(k) / 100.0f;
  if (absolute) depth = std::fabs(depth);
  return depth < 0.011f ? 0.011f : depth;
}

int ProcessRutLwp(int32_t set, int32_t rawFile) { return RunRut(Op::kLwp, set, rawFile, true, false); }
int ProcessRutRwp(int32_t set, int32_t rawFile) { return RunRut(Op::kRwp, set, rawFile, false, true); }
int ProcessRutBoth(int32_t set, int32_t rawFile, int32_t left, int32_t right) {
  return RunRut(Op::kBoth, set, rawFile, left == 1, right == 1);
}
int ProcessRutCenter(int32_t set, int32_t rawFile) { return RunRut(Op::kCen, set, rawFile, false, false); }

int ProcessRutLwpForCheck(int32_t set, int32_t rawFile, std::string_view output) {
  return RunRut(Op::kLwp, set, rawFile, true, false, output);
}
int ProcessRutRwpForCheck(int32_t set, int32_t rawFile, std::string_view output) {
  return RunRut(Op::kRwp, set, rawFile, false, true, output);
}
int ProcessRutCenterForCheck(int32_t set, int32_t rawFile, std::string_view output) {
  return RunRut(Op::kCen, set, rawFile, false, false, output);
}

}  // namespace kv
