// Texture depth, slab-step faults and joint faults from the height steps of
// the three lasers (left wheel path, right wheel path, centre) between
// consecutive raw records.
//
// Texture is twice the sample deviation of a channel's steps over a window
// of N processed records; a step that stands out of that spread by more
// than TextureProcessingFactor (1.3 during raw processing) is an outlier,
// and a run of outliers is one fault, written as its signed sum at the
// first ordinary step after it. A joint is a positive fault on one wheel
// path at the reference position of a short history, matched by a
// positive fault on the other wheel path within the record's joint offset.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kv {

inline constexpr int kTextureChannels = 3;           // LWP, RWP, CEN
inline constexpr int kTextureStepCapacity = 120;     // the longest window
inline constexpr int kJointHistoryLength = 100;      // processed records kept for the joint search
inline constexpr int kJointReference = 2;            // the history position a joint is found at

// A window of the last `size` entries, oldest first, over twice its room:
// an entry enters without moving the others, and only when the window
// reaches the end of the room does it move back to the front.
template <typename T, int Room>
struct SlidingWindow {
  std::array<T, 2 * Room> room{};
  int32_t start = 0;
  const T* View() const { return room.data() + start; }
  T* View() { return room.data() + start; }
  // The oldest of `size` entries leaves, v enters at the back.
  void Push(const T& v, int32_t size) { Advance(size) = v; }
  // The oldest of `size` entries leaves; returns the entry at the back, to
  // be filled in place.
  T& Advance(int32_t size) {
    if (start + size + 1 > int32_t(room.size())) {
      std::copy(room.begin() + start + 1, room.begin() + start + size, room.begin());
      start = 0;
    } else {
      ++start;
    }
    return room[size_t(start + size - 1)];
  }
};

struct TextureChannelState {
  bool hasPrevious = false;
  int32_t previous = 0;
  SlidingWindow<float, kTextureStepCapacity> steps;  // the window's steps, oldest first
  float accumulator = 0.0f;                           // the signed sum of the open outlier run
  int32_t lastFaultImage = 0;                         // image of the last record of the fault file
  float currentFault = 0.0f;                          // the fault this record closed (0 when none)
};

struct JointHistoryEntry {
  std::array<float, kTextureChannels> fault{};
  int32_t image = 0;
};

// The running state of the computation. Within a set it carries from raw
// file to raw file; a set's first raw file and the start of a run give it
// afresh, so the first step of a set is 0 and processing a set again gives
// the same files.
struct TextureFaultingRunState {
  std::array<TextureChannelState, kTextureChannels> channel{};
  SlidingWindow<JointHistoryEntry, kJointHistoryLength> history;  // oldest at 0 of its view
  int32_t lastJointImage = 0;
  int32_t recordIndex = -1;  // road-section record of the last processed raw record
  int32_t joints = 0, displayedJoints = 0;
  double faultSum = 0.0;     // of the record's joints' right faults
  int32_t dunmarkPhase = 0;  // the Dunmark layout processes every second raw record
};
extern TextureFaultingRunState TextureFaultingState;

// The window of processed records for the current layout: 10 in a user
// layout, 120 in the Dunmark layout, 60 otherwise.
int32_t TextureWindowRecords();

// The texture of a step buffer: mean = sum of all but the newest step / n,
// 2 * sqrt(sum over all n steps of (step - mean)^2 / (n - 1)).
float TextureSpread(const float* steps, int32_t n);

// The spread of a step buffer from its running sums: sumBefore the sum of
// all but the newest step, sum and squares those of all n steps; the same
// float as TextureSpread of the buffer the sums stand for (the sums are
// those the computation keeps, whose rounding it shares).
float TextureSpreadOfSums(double sumBefore, double sum, double squares, int32_t n);

// Whether a step stands out of its window: |d| > factor * the spread of the
// sums (TextureSpreadOfSums). Most steps lie far from the bound and are told
// without the spread's square root and quotients; the others, and every
// case at the ends of the number range, are told by the spread itself, so
// the answer is always that of the comparison with the spread.
class TextureOutlierTest {
 public:
  TextureOutlierTest(int32_t n, double factor);
  bool StandsOut(float d, double sumBefore, double sum, double squares) const;

 private:
  int32_t n_;
  double factor_;
  bool quick_ = false;
  double perRecord_ = 0.0, squaredFactor_ = 0.0, smallestSpread_ = 0.0, largestSpread_ = 0.0;
};

inline bool TextureOutlierTest::StandsOut(float d, double sumBefore, double sum, double squares) const {
  const double a = std::fabs(d);
  if (quick_) {
    // |d| against factor * spread squared, from the same sums with the mean
    // by a product instead of a quotient. Both ways of working out the
    // spread's sum of squares lie within far less than `slack` of the exact
    // one, and the squared float spread within 1.2e-7 of its own square;
    // so outside the band below the answer is that of the spread itself.
    const double mean = sumBefore * perRecord_;
    const double twice = 2.0 * mean * sum;
    const double nMean = n_ * mean * mean;
    const double spread = squares - twice + nMean;
    const double slack = (std::fabs(squares) + std::fabs(twice) + nMean) * 1e-13;
    const double low = spread - slack, high = spread + slack;
    if (low > smallestSpread_ && high < largestSpread_) {
      const double a2 = a * a;
      const bool above = a2 > squaredFactor_ * high * (1.0 + 1e-6);
      const bool below = a2 < squaredFactor_ * low * (1.0 - 1e-6);
      if (above | below) return above;
    } else if (a == 0.0) {
      return false;  // the spread is never below 0 (nor a NaN above it)
    }
  }
  return a > factor_ * TextureSpreadOfSums(sumBefore, sum, squares, n_);
}

// The joint offset bounded to the history: |k| at most the history length.
int32_t BoundedJointOffset(int32_t k);

// The joint search on a history of kJointHistoryLength entries; true when a
// joint was found at the reference position, with its right and left wheel
// path faults.
bool FindJoint(const JointHistoryEntry* history, int32_t k, bool centreLaser, float& rightFault, float& leftFault);

// The eight index files of one raw file of the set (texcen and faucen only
// with a centre laser). 0 done or nothing to do; 1 a read-only output at
// the set's start or no raw file; 2 a read error; 3 an output not opened or
// a short header; 4 a record not written whole.
int ProcessTextureFaulting(int32_t set, int32_t rawFile);
// A fresh running state, before the first raw file of a run.
int ResetTextureFaultingState();

// While true (the raw processing driver sets it for its steps),
// ProcessTextureFaulting opens the outputs, reads the raw file and starts
// the walk over its records on a kept thread, then returns 0, so that the
// computations after it run meanwhile. The walk keeps the running state
// (TextureFaultingState) and the outputs until FinishTextureFaulting, which
// must come before anything that reads them, the record lookups
// (RawRecordContext) or the detours, or changes the road-section table.
extern bool TextureWalksInBackground;
// Waits for the walk left to a kept thread, if any, closes its outputs and
// leaves the record lookup where the walk left it: what the walk returned
// (as ProcessTextureFaulting, 0 when there was none).
int FinishTextureFaulting();

}  // namespace kv
