#include "sensors/iri_index.h"

#include "platform/text.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/noiri_sections.h"
#include "sensors/quarter_car.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/status_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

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

// The mean slope (ft/ft) of what the channel's quarter car takes in over
// the first 11 m of the file's records (all of them in a shorter file),
// through a fresh copy of the profile filter when the channel is filtered.
double StartSlope(const RawSensorRecords& decoded, ProfileSide side, double dx, const ProfileFilterState* filter) {
  const int64_t k = std::min<int64_t>(int64_t(decoded.size()), IriStartSamples(dx));
  if (k <= 0) return 0.0;
  ProfileFilterState copy = filter ? *filter : ProfileFilterState{};
  double sum = 0.0;
  for (int64_t i = 0; i < k; ++i) {
    const double sample = ProfileSample(decoded[size_t(i)], side);
    sum += filter ? ProfileFilterStep(copy, sample) : sample;
  }
  const double slope = sum / 1000.0 / (dx * double(k));
  return std::isfinite(slope) ? slope : 0.0;
}

// A channel set up for the file that starts a set's index files: its
// smoothing ring for dx, at rest on the slope of the set's first 11 m.
void StartChannel(IriChannelState& channel, const RawSensorRecords& decoded, ProfileSide side, double dx,
                  const ProfileFilterState* filter) {
  InitIriFilter(channel, dx);
  ResetIriState(channel);
  StartIriAtRest(channel, StartSlope(decoded, side, dx, filter));
}

// The three channels of one raw file stepped side by side: when IRI LWP runs
// and the right wheel path or the HRI follow it on the same file, it walks
// the records once with the quarter cars of all three channels in the lanes
// of one vector, each lane doing exactly the arithmetic of StepIri. What a
// following channel would compute is kept (its group means and its state
// at the end of the file) together with everything the computation
// depended on; that channel takes it only when all of that is still what it
// finds at its own turn, and computes the file itself otherwise.
typedef double Lanes __attribute__((vector_size(32)));
typedef int64_t LaneBits __attribute__((vector_size(32)));

struct LaneChannels {
  int n = 1;
  int head = 0;
  double ring[18][4] = {};
  double z[4][4] = {};
};

// One record's smoothed slopes m of the three channels through their
// quarter cars (z), the rectified slope into the group's sum, and the
// group's means written out once it holds group records.
struct LaneGroup {
  Lanes sum;
  int inGroup = 0;
  int64_t written = 0;
};
__attribute__((always_inline)) inline void StepQuarterCarsIntoGroup(const Lanes& m, const Lanes (&pr)[4],
                                                                    const Lanes (&m4)[4][4], Lanes (&z)[4],
                                                                    int group, LaneGroup& g, float* means) {
  const Lanes thousand = {1000.0, 1000.0, 1000.0, 1000.0}, perMile = {63.36, 63.36, 63.36, 63.36};
  const LaneBits magnitude = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
  const Lanes n0 = m * pr[0] + m4[0][0] * z[0] + m4[0][1] * z[1] + m4[0][2] * z[2] + m4[0][3] * z[3];
  const Lanes n1 = m * pr[1] + m4[1][0] * z[0] + m4[1][1] * z[1] + m4[1][2] * z[2] + m4[1][3] * z[3];
  const Lanes n2 = m * pr[2] + m4[2][0] * z[0] + m4[2][1] * z[1] + m4[2][2] * z[2] + m4[2][3] * z[3];
  const Lanes n3 = m * pr[3] + m4[3][0] * z[0] + m4[3][1] * z[1] + m4[3][2] * z[2] + m4[3][3] * z[3];
  z[0] = n0;
  z[1] = n1;
  z[2] = n2;
  z[3] = n3;
  const Lanes slope = (Lanes)((LaneBits)(n0 - n2) & magnitude);  // fabs, lane by lane
  g.sum += slope * thousand * perMile;
  if (++g.inGroup < group) return;
  for (int l = 0; l < 3; ++l) means[g.written * 3 + l] = static_cast<float>(g.sum[l] / g.inGroup);
  ++g.written;
  g.sum = Lanes{0.0, 0.0, 0.0, 0.0};
  g.inGroup = 0;
}

// The walk one record at a time, for processors without AVX2.
__attribute__((target_clones("avx2", "default"))) void StepLaneChannelsOneByOne(const RawSensorRecord* records,
                                                                         int64_t count, bool words, double dx,
                                                                         int group, const IriCoefficientValues& c,
                                                                         LaneChannels& st, float* means) {
  Lanes ring[18], z[4], pr[4], m4[4][4];
  for (int k = 0; k < 18; ++k) ring[k] = Lanes{st.ring[k][0], st.ring[k][1], st.ring[k][2], st.ring[k][3]};
  for (int k = 0; k < 4; ++k) z[k] = Lanes{st.z[k][0], st.z[k][1], st.z[k][2], st.z[k][3]};
  for (int i = 0; i < 4; ++i) {
    pr[i] = Lanes{c.PR[i], c.PR[i], c.PR[i], c.PR[i]};
    for (int j = 0; j < 4; ++j) m4[i][j] = Lanes{c.ST[i][j], c.ST[i][j], c.ST[i][j], c.ST[i][j]};
  }
  const int n = st.n;
  int head = st.head;
  const Lanes thousand = {1000.0, 1000.0, 1000.0, 1000.0};
  const Lanes interval = {dx, dx, dx, dx}, divisor = {double(n), double(n), double(n), double(n)};
  const Lanes zero = {0.0, 0.0, 0.0, 0.0};
  const Lanes million = {1000000.0, 1000000.0, 1000000.0, 1000000.0};
  LaneGroup g{zero};
  for (int64_t i = 0; i < count; ++i) {
    const RawSensorRecord& r = records[i];
    double left, right;
    if (words) {
      // The four words' divisions in the lanes of one vector division.
      const auto& w = r.profileWords;
      const Lanes q = Lanes{double(w[0]), double(w[1]), double(w[2]), double(w[3])} / million;
      left = q[0] - q[1];
      right = q[2] - q[3];
    } else {
      left = r.profileLwp < -99 || r.profileLwp > 99 ? 0.0 : double(r.profileLwp);
      right = r.profileRwp < -99 || r.profileRwp > 99 ? 0.0 : double(r.profileRwp);
    }
    const Lanes h = {left, right, (left + right) / 2.0, 0.0};
    const Lanes s = h / thousand / interval;
    ring[head] = s;
    ring[head + n] = s;
    head = head + 1 == n ? 0 : head + 1;
    Lanes window = zero;
    for (int k = 0; k < n; ++k) window += ring[head + k];
    StepQuarterCarsIntoGroup(window / divisor, pr, m4, z, group, g, means);
  }
  for (int k = 0; k < 18; ++k)
    for (int l = 0; l < 4; ++l) st.ring[k][l] = ring[k][l];
  for (int k = 0; k < 4; ++k)
    for (int l = 0; l < 4; ++l) st.z[k][l] = z[k][l];
  st.head = head;
}

// The same walk with the work that does not depend on the quarter car's
// state taken out of the per-record loop: per block of records, first the
// slopes of all records, then their smoothed slopes, kWide records in the
// lanes of each vector (so that the divisions, the costliest part, fill
// whole vectors and run one after the other, not waiting on each other),
// then the quarter cars over the block. Each value goes through the same
// operations in the same order as in the walk one by one.
constexpr int kSlopeBlock = 1024;
constexpr int kSlopeRow = kSlopeBlock + 16 + 8;  // the ring's slopes before the block, room for a last vector

typedef double Wide8 __attribute__((vector_size(64)));
typedef double Wide4 __attribute__((vector_size(32)));
typedef int32_t WordQuad __attribute__((vector_size(16)));

// The profile samples of records [0, len) of a block turned into slopes,
// kWide records in the lanes of each vector: for each channel the slope of
// record j goes to slopes[channel][offset + j]. The same operations on each
// value as the one-by-one step: the words over a million and their
// differences, the mean of both sides, the slope over 1000 and dx.
template <class Wide, int kWide>
__attribute__((always_inline)) inline void BlockSlopes(const RawSensorRecord* block, int len, bool words,
                                                       double dx, double (*slopes)[kSlopeRow], int offset) {
  const Wide million = Wide{} + 1000000.0, thousand = Wide{} + 1000.0, interval = Wide{} + dx;
  for (int j = 0; j < len; j += kWide) {
    Wide left, right;
    bool sides = false;
    if constexpr (kWide == 8) {
      if (words && j + kWide <= len) {
        // Two records' four words in the lanes of one division, then the
        // difference of each pair and the left and right sides apart.
        Wide d[4];
        for (int p = 0; p < 4; ++p) {
          WordQuad a, e;
          std::memcpy(&a, block[j + 2 * p].profileWords.data(), sizeof a);
          std::memcpy(&e, block[j + 2 * p + 1].profileWords.data(), sizeof e);
          const Wide q = __builtin_shufflevector(__builtin_convertvector(a, Wide4), __builtin_convertvector(e, Wide4),
                                                 0, 1, 2, 3, 4, 5, 6, 7) /
                         million;
          d[p] = q - __builtin_shufflevector(q, q, 1, 0, 3, 2, 5, 4, 7, 6);
        }
        const Wide lo = __builtin_shufflevector(d[0], d[1], 0, 4, 8, 12, 2, 6, 10, 14);
        const Wide hi = __builtin_shufflevector(d[2], d[3], 0, 4, 8, 12, 2, 6, 10, 14);
        left = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 8, 9, 10, 11);
        right = __builtin_shufflevector(lo, hi, 4, 5, 6, 7, 12, 13, 14, 15);
        sides = true;
      }
    } else if constexpr (kWide == 4) {
      if (words && j + kWide <= len) {
        // A record's four words in the lanes of one division.
        Wide d[4];
        for (int p = 0; p < 4; ++p) {
          WordQuad a;
          std::memcpy(&a, block[j + p].profileWords.data(), sizeof a);
          const Wide q = __builtin_convertvector(a, Wide) / million;
          d[p] = q - __builtin_shufflevector(q, q, 1, 0, 3, 2);
        }
        const Wide lo = __builtin_shufflevector(d[0], d[1], 0, 2, 4, 6);
        const Wide hi = __builtin_shufflevector(d[2], d[3], 0, 2, 4, 6);
        left = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
        right = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
        sides = true;
      }
    }
    if (sides) {
    } else if (words) {
      Wide w[4];
      for (int l = 0; l < kWide; ++l)
        for (int k = 0; k < 4; ++k) w[k][l] = j + l < len ? double(block[j + l].profileWords[size_t(k)]) : 0.0;
      for (int k = 0; k < 4; ++k) w[k] = w[k] / million;
      left = w[0] - w[1];
      right = w[2] - w[3];
    } else {
      for (int l = 0; l < kWide; ++l) {
        const int8_t a = j + l < len ? block[j + l].profileLwp : 0, e = j + l < len ? block[j + l].profileRwp : 0;
        left[l] = a < -99 || a > 99 ? 0.0 : double(a);
        right[l] = e < -99 || e > 99 ? 0.0 : double(e);
      }
    }
    const Wide mid = (left + right) / 2.0;
    const Wide s[3] = {left / thousand / interval, right / thousand / interval, mid / thousand / interval};
    for (int c = 0; c < 3; ++c) std::memcpy(&slopes[c][offset + j], &s[c], sizeof(Wide));
  }
}

// The smoothed slope of records [0, len): the mean of each record's slope
// and the n - 1 before it, added up from the oldest.
template <class Wide, int kWide>
__attribute__((always_inline)) inline void BlockMeans(const double (*slopes)[kSlopeRow], int len, int n,
                                                      double (*means)[kSlopeRow]) {
  const Wide divisor = Wide{} + double(n);
  for (int j = 0; j < len; j += kWide)
    for (int c = 0; c < 3; ++c) {
      Wide window = Wide{};
      for (int k = 0; k < n; ++k) {
        Wide v;
        std::memcpy(&v, &slopes[c][j + k], sizeof v);
        window += v;
      }
      window = window / divisor;
      std::memcpy(&means[c][j], &window, sizeof window);
    }
}

template <class Wide, int kWide>
__attribute__((always_inline)) inline void StepLaneChannelsWith(const RawSensorRecord* records, int64_t count,
                                                                bool words, double dx, int group,
                                                                const IriCoefficientValues& c, LaneChannels& st,
                                                                float* means) {
  Lanes z[4], pr[4], m4[4][4];
  for (int k = 0; k < 4; ++k) z[k] = Lanes{st.z[k][0], st.z[k][1], st.z[k][2], st.z[k][3]};
  for (int i = 0; i < 4; ++i) {
    pr[i] = Lanes{c.PR[i], c.PR[i], c.PR[i], c.PR[i]};
    for (int j = 0; j < 4; ++j) m4[i][j] = Lanes{c.ST[i][j], c.ST[i][j], c.ST[i][j], c.ST[i][j]};
  }
  const int n = st.n;
  const int head0 = st.head;
  // Per channel the n - 1 slopes before the block, then the block's; and
  // the block's smoothed slopes. Before the first block they are the ring's
  // last n - 1 from head + 1 on (each slope stands in the ring twice over,
  // so these are the ones the one-by-one walk reads, whichever copy).
  alignas(64) double slopes[3][kSlopeRow] = {};
  alignas(64) double smoothed[3][kSlopeRow];
  for (int k = 1; k < n; ++k)
    for (int l = 0; l < 3; ++l) slopes[l][k - 1] = st.ring[head0 + k][l];
  LaneGroup g{Lanes{0.0, 0.0, 0.0, 0.0}};
  int64_t b = 0;
  for (; b < count; b += kSlopeBlock) {
    const int len = int(std::min<int64_t>(kSlopeBlock, count - b));
    BlockSlopes<Wide, kWide>(records + b, len, words, dx, slopes, n - 1);
    BlockMeans<Wide, kWide>(slopes, len, n, smoothed);
    for (int j = 0; j < len; ++j) {
      StepQuarterCarsIntoGroup(Lanes{smoothed[0][j], smoothed[1][j], smoothed[2][j], 0.0}, pr, m4, z, group, g,
                               means);
    }
    if (b + len >= count) break;
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < n - 1; ++k) slopes[l][k] = slopes[l][len + k];
  }
  // The ring as stepping one by one leaves it: each of the last n slopes in
  // the two slots it was written to (the unused lane's slope is zero).
  for (int64_t t = count > n ? count - n : 0; t < count; ++t) {
    const int at = int(n - 1 + (t - b));
    const int slot = int((head0 + t) % n);
    for (int l = 0; l < 3; ++l) st.ring[slot][l] = st.ring[slot + n][l] = slopes[l][at];
    st.ring[slot][3] = st.ring[slot + n][3] = 0.0;
  }
  st.head = int((head0 + count) % n);
  for (int k = 0; k < 4; ++k)
    for (int l = 0; l < 4; ++l) st.z[k][l] = z[k][l];
}

__attribute__((target("avx512f"))) void StepLaneChannelsInBlocks512(const RawSensorRecord* records, int64_t count,
                                                             bool words, double dx, int group,
                                                             const IriCoefficientValues& c, LaneChannels& st,
                                                             float* means) {
  StepLaneChannelsWith<Wide8, 8>(records, count, words, dx, group, c, st, means);
}
__attribute__((target("avx2"))) void StepLaneChannelsInBlocks256(const RawSensorRecord* records, int64_t count,
                                                                bool words, double dx, int group,
                                                                const IriCoefficientValues& c, LaneChannels& st,
                                                                float* means) {
  StepLaneChannelsWith<Wide4, 4>(records, count, words, dx, group, c, st, means);
}
// Steps the records through the lanes (left, right, mean, unused) and
// writes each complete group's mean, three per group.
void StepLaneChannels(const RawSensorRecord* records, int64_t count, bool words, double dx, int group,
                      const IriCoefficientValues& c, LaneChannels& st, float* means) {
  static const int vectors = __builtin_cpu_supports("avx512f") ? 512 : __builtin_cpu_supports("avx2") ? 256 : 0;
  if (vectors == 512) StepLaneChannelsInBlocks512(records, count, words, dx, group, c, st, means);
  else if (vectors == 256) StepLaneChannelsInBlocks256(records, count, words, dx, group, c, st, means);
  else StepLaneChannelsOneByOne(records, count, words, dx, group, c, st, means);
}

bool SameBits(const IriChannelState& a, const IriChannelState& b) {
  return a.N == b.N && a.head == b.head && std::memcmp(a.ring.data(), b.ring.data(), sizeof a.ring) == 0 &&
         std::memcmp(a.Z.data(), b.Z.data(), sizeof a.Z) == 0;
}
bool SameBits(const IriCoefficientValues& a, const IriCoefficientValues& b) {
  return std::memcmp(a.ST.data(), b.ST.data(), sizeof a.ST) == 0 &&
         std::memcmp(a.PR.data(), b.PR.data(), sizeof a.PR) == 0;
}

// What a channel computed ahead would find and what it would leave.
struct AheadChannel {
  bool valid = false;
  std::weak_ptr<const RawFileBuffer> buffer;
  std::vector<int32_t> decodedBy;
  int32_t mode = 0;  // ProfileInRecord
  int32_t set = 0, rawFile = 0;
  double dx = 0.0;
  int group = 0;
  IriCoefficientValues coefficients;
  IriChannelState start, end;
  std::vector<float> means;
};
AheadChannel AheadRwp, AheadHri;

// The state the channel of a later operation will start this file from.
IriChannelState StateAtItsTurn(const IriChannelState& now, const RawSensorRecords& decoded, ProfileSide side,
                               int32_t rawFile, double dx) {
  IriChannelState s = now;
  if (RawFileStartsIndexFiles(rawFile)) StartChannel(s, decoded, side, dx, nullptr);
  return s;
}

// IRI LWP's walk when the others follow: false when the lanes do not fit
// (the channels' smoothing rings are not in step), and the LWP walks alone.
bool StepWithFollowers(const RawFileData& raw, const RawSensorRecords& decoded, int32_t set,
                       int32_t rawFile, double dx, int group, std::vector<float>& lwpMeans) {
  const RawProcessingChoice& sel = RawProcessingSelection;
  const bool rwp = sel.iriRWP == 1 && ChannelPresent(ProfileSide::kRight);
  const bool hri = sel.hri == 1 && ChannelPresent(ProfileSide::kMean);
  if ((!rwp && !hri) || !raw.buffer) return false;
  const IriChannelState* lanes[3] = {&IriLwpState, nullptr, nullptr};
  const IriChannelState rwpStart = StateAtItsTurn(IriRwpState, decoded, ProfileSide::kRight, rawFile, dx);
  const IriChannelState hriStart = StateAtItsTurn(IriHriState, decoded, ProfileSide::kMean, rawFile, dx);
  lanes[1] = &rwpStart;
  lanes[2] = &hriStart;
  LaneChannels st;
  st.n = IriLwpState.N;
  st.head = IriLwpState.head;
  for (const IriChannelState* c : lanes)
    if (c->N != st.n || c->head != st.head) return false;
  for (int l = 0; l < 3; ++l) {
    for (int k = 0; k < 18; ++k) st.ring[k][l] = lanes[l]->ring[size_t(k)];
    for (int k = 0; k < 4; ++k) st.z[k][l] = lanes[l]->Z[size_t(k)];
  }
  const int64_t groups = int64_t(decoded.size()) / group;
  std::vector<float> means(size_t(groups) * 3);
  StepLaneChannels(decoded.data(), int64_t(decoded.size()), SetVanOptions.ProfileInRecord == 1, dx, group,
                   IriCoefficients, st, means.data());
  auto laneState = [&](int l) {
    IriChannelState s = *lanes[l];
    s.head = st.head;
    for (int k = 0; k < 18; ++k) s.ring[size_t(k)] = st.ring[k][l];
    for (int k = 0; k < 4; ++k) s.Z[size_t(k)] = st.z[k][l];
    return s;
  };
  auto keep = [&](AheadChannel& a, int l) {
    a.valid = true;
    a.buffer = raw.buffer;
    a.decodedBy = raw.buffer->decodedBy;
    a.mode = SetVanOptions.ProfileInRecord;
    a.set = set;
    a.rawFile = rawFile;
    a.dx = dx;
    a.group = group;
    a.coefficients = IriCoefficients;
    a.start = *lanes[l];
    a.end = laneState(l);
    a.means.resize(size_t(groups));
    for (int64_t g = 0; g < groups; ++g) a.means[size_t(g)] = means[size_t(g * 3 + l)];
  };
  AheadRwp.valid = AheadHri.valid = false;
  if (rwp) keep(AheadRwp, 1);
  if (hri) keep(AheadHri, 2);
  IriLwpState = laneState(0);
  lwpMeans.resize(size_t(groups));
  for (int64_t g = 0; g < groups; ++g) lwpMeans[size_t(g)] = means[size_t(g * 3)];
  return true;
}

// The means computed ahead for this channel and file, when they still hold.
AheadChannel* TakeAhead(AheadChannel& a, const RawFileData& raw, int32_t set, int32_t rawFile, double dx, int group,
                        const IriChannelState& channel) {
  if (!a.valid) return nullptr;
  a.valid = false;  // taken once, or never
  const std::shared_ptr<const RawFileBuffer> held = a.buffer.lock();
  if (!held || held != raw.buffer || a.decodedBy != raw.buffer->decodedBy) return nullptr;
  if (a.mode != SetVanOptions.ProfileInRecord || a.set != set || a.rawFile != rawFile) return nullptr;
  if (std::memcmp(&a.dx, &dx, sizeof dx) != 0 || a.group != group) return nullptr;
  if (!SameBits(a.coefficients, IriCoefficients) || !SameBits(a.start, channel)) return nullptr;
  return &a;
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
    if (usableDx && read != 1 && result == 0) {
      StartChannel(*job.channel, raw.Decoded(), job.side, dx, filtered ? job.filter : nullptr);
    } else {
      if (usableDx) InitIriFilter(*job.channel, dx);
      ResetIriState(*job.channel);
    }
    *job.held = 0.0f;
  } else if (!usableDx && result == 0) {
    result = 5;
  }

  if (result == 0 && read == 2) result = 2;
  if (result == 0) {
    const RawSensorRecords& decoded = raw.Decoded();  // shared by the computations of the file
    const int64_t records = raw.Records();
    // The group means of the file: computed ahead by IRI LWP, computed here
    // side by side with the channels that follow, or stepped one by one.
    std::vector<float> ahead;
    bool fromAhead = false;
    const IriChannelState before = *job.channel;
    if (!filtered && job.filter != nullptr) {
      if (job.channel == &IriLwpState) {
        fromAhead = StepWithFollowers(raw, decoded, set, rawFile, dx, group, ahead);
      } else if (AheadChannel* taken = TakeAhead(job.channel == &IriRwpState ? AheadRwp : AheadHri, raw, set,
                                                 rawFile, dx, group, *job.channel)) {
        ahead = std::move(taken->means);
        *job.channel = taken->end;
        fromAhead = true;
      }
    }
    double sum = 0.0;
    int count = 0;
    int64_t groupIndex = 0;
    IriStepper channel(*job.channel);
    for (int64_t i = 0; i < records; ++i) {
      if (fromAhead) {
        i += group - 1;  // the last record of the group
        if (i >= records) break;
      } else {
        const double sample = ProfileSample(decoded[size_t(i)], job.side);
        const double x = filtered ? ProfileFilterStep(*job.filter, sample) : sample;
        sum += channel.Step(x, dx);
        if (++count < group) continue;
      }
      const int32_t image = decoded[size_t(i)].image;
      float value;
      if (IsImageInNoIriSection(set, image)) {
        value = *job.held;
      } else {
        value = fromAhead ? ahead[size_t(groupIndex)] : static_cast<float>(sum / count);
        *job.held = value;
      }
      ++groupIndex;
      if (!IsImageInDetour(image) && !index.Write(image, value)) {
        result = 4;
        if (fromAhead) {
          // The walk stops at this record: the channel is left as stepping
          // one by one up to it leaves it.
          IriStepper redo(before);
          for (int64_t k = 0; k <= i; ++k) redo.Step(ProfileSample(decoded[size_t(k)], job.side), dx);
          redo.Store(*job.channel);
        }
        break;
      }
      sum = 0.0;
      count = 0;
    }
    if (!fromAhead) channel.Store(*job.channel);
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
