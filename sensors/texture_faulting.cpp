#include "sensors/texture_faulting.h"

#include "platform/files.h"
#include "platform/text.h"
#include "platform/workers.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/raw_format.h"
#include "sensors/record_lookup.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>

namespace kv {

TextureFaultingRunState TextureFaultingState;

namespace {

bool DunmarkRecords() { return RawUserLayout() != 1 && SetVanOptions.DunmarkLayout == 1; }

// The outputs in the order they are opened.
enum Output { kTexLwp, kFauLwp, kTexRwp, kFauRwp, kTexCen, kFauCen, kJointRight, kJointLeft, kOutputs };
constexpr const char* kOutputBases[kOutputs] = {"texlwp", "faulwp", "texrwp", "faurwp",
                                                "texcen", "faucen", "faulting", "faultinl"};
constexpr Output kTextureOf[kTextureChannels] = {kTexLwp, kTexRwp, kTexCen};
constexpr Output kFaultOf[kTextureChannels] = {kFauLwp, kFauRwp, kFauCen};

bool Required(int output, bool centre) { return centre || (output != kTexCen && output != kFauCen); }

// The sums of a channel's step buffer, kept as steps enter and leave so a
// record costs the same whatever the window; they are summed afresh at
// every full window, so rounding never builds up.
struct StepSums {
  double sum = 0.0, squares = 0.0;
  void Recount(const float* steps, int32_t n) {
    sum = squares = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      sum += steps[i];
      squares += double(steps[i]) * steps[i];
    }
  }
};

// Moves the buffer one step toward the front, d entering at the back, and
// brings the sums along; returns the sum the mean is taken of (the new step
// left out).
double PushStep(TextureChannelState& c, StepSums& sums, int32_t n, float d) {
  const double leaving = c.steps.View()[0];
  c.steps.Push(d, n);
  sums.sum -= leaving;
  sums.squares -= leaving * leaving;
  const double before = sums.sum;
  sums.sum += d;
  sums.squares += double(d) * d;
  return before;
}

bool SameContext(const RawRecordContextValues& a, const RawRecordContextValues& b) {
  return a.record == b.record && a.pavementType == b.pavementType && a.jointSpacing == b.jointSpacing &&
         a.correctionLwp == b.correctionLwp && a.correctionRwp == b.correctionRwp &&
         a.correctionCen == b.correctionCen;
}

// The record lookups of one raw file's walk. The raw records of an image
// follow one another, and a lookup of the same set and image from the same
// context (the road-section table does not change during the walk) gives
// what the one before gave: the same offset, context and count of full
// scans, which are then taken without searching the table again.
struct RecordLookupMemo {
  bool valid = false;
  int32_t image = 0;
  RawRecordContextValues before{}, after{};
  int offset = 0;
  int64_t fullScans = 0;
  int Find(RawRecordContextValues& context, int64_t& scansSoFar, int32_t set, int32_t at) {
    if (valid && at == image && SameContext(context, before)) {
      context = after;
      scansSoFar += fullScans;
      return offset;
    }
    before = context;
    const int64_t scans = scansSoFar;
    offset = FindRecordForImageIn(context, scansSoFar, set, at);
    fullScans = scansSoFar - scans;
    after = context;
    image = at;
    valid = true;
    return offset;
  }
};

// The walk of one raw file's records: the steps of each channel into their
// windows, the faults and textures they give, and the joint search. The
// channels' running values stay in the walk while it goes and are left in
// the running state at its end. It takes everything it reads of the
// program's settings with it and finds the records from its own context,
// so that it can run beside the program's other computations.
struct TextureWalk {
  int32_t set;
  bool centre;
  int32_t n;
  double factor;
  std::array<double, kTextureChannels> inchPerBit;
  const std::string& progress;
  bool showJoints;  // the joints found go to the progress window
  IndexFileWriter* out;
  std::span<const RawSensorRecord> decoded;  // stays while its buffer lives (see RawFileBuffer)
  RawRecordContextValues& context;  // the road-section record lookups
  int64_t& fullScans;

  template <int Channels, bool Dunmark>
  int Run(TextureFaultingRunState& st) const;
};

template <int Channels, bool Dunmark>
int TextureWalk::Run(TextureFaultingRunState& st) const {
  const TextureOutlierTest outlier(n, factor);
  int result = 0;
  auto put = [&](Output o, int32_t image, float value) {
    if (IsImageInDetour(image) == 0 && !out[o].Write(image, value)) result = 4;
  };
  // The channels' running values, kept here during the walk.
  std::array<StepSums, Channels> sums;
  std::array<bool, Channels> hasPrevious{};
  std::array<int32_t, Channels> previous{}, lastFaultImage{};
  std::array<float, Channels> accumulator{}, currentFault{}, spread{};
  for (int c = 0; c < Channels; ++c) {
    const TextureChannelState& ch = st.channel[size_t(c)];
    sums[size_t(c)].Recount(ch.steps.View(), n);
    hasPrevious[size_t(c)] = ch.hasPrevious;
    previous[size_t(c)] = ch.previous;
    lastFaultImage[size_t(c)] = ch.lastFaultImage;
    accumulator[size_t(c)] = ch.accumulator;
    currentFault[size_t(c)] = ch.currentFault;
  }
  int32_t windowCount = 0;
  const int64_t records = int64_t(decoded.size());
  RecordLookupMemo lookups;
  // The Dunmark layout takes every second record, the phase carrying over
  // from file to file.
  int64_t i = Dunmark && st.dunmarkPhase == 1 ? 1 : 0;
  int64_t visited = records;  // the records the walk went past
  for (; i < records; i += Dunmark ? 2 : 1) {
    const RawSensorRecord& rec = decoded[size_t(i)];
    const int32_t image = rec.image;
    // The texture is written at the window's last record, of the spread itself.
    const bool windowEnd = windowCount + 1 >= n;
    for (int c = 0; c < Channels; ++c) {
      const size_t k = size_t(c);
      const int32_t reading = Dunmark ? rec.laser[k] : rec.texture[k];
      float d = 0.0f;
      if (hasPrevious[k]) {
        if (Dunmark) {
          const double f = inchPerBit[k];
          d = float(previous[k] * f - reading * f);
        } else {
          d = float(LaserCountInches(reading) - LaserCountInches(previous[k]));
        }
      }
      hasPrevious[k] = true;
      previous[k] = reading;
      StepSums& sc = sums[k];
      const double before = PushStep(st.channel[k], sc, n, d);
      bool standsOut;
      if (windowEnd) {
        spread[k] = TextureSpreadOfSums(before, sc.sum, sc.squares, n);
        standsOut = std::fabs(d) > factor * spread[k];
      } else {
        standsOut = outlier.StandsOut(d, before, sc.sum, sc.squares);
      }
      if (standsOut) {
        accumulator[k] += d;
        currentFault[k] = 0.0f;
      } else {
        if (image != lastFaultImage[k]) {
          put(kFaultOf[c], image, accumulator[k]);
          lastFaultImage[k] = image;
        }
        currentFault[k] = accumulator[k];
        accumulator[k] = 0.0f;
      }
    }
    // The newest entry of the history, written where it lies.
    JointHistoryEntry& newest = st.history.Advance(kJointHistoryLength);
    for (int c = 0; c < kTextureChannels; ++c) newest.fault[size_t(c)] = c < Channels ? currentFault[size_t(c)] : 0.0f;
    newest.image = image;
    const JointHistoryEntry* history = st.history.View();

    const int32_t k = lookups.Find(context, fullScans, set, image);
    if (context.record != st.recordIndex) {
      st.joints = st.displayedJoints = 0;
      st.faultSum = 0.0;
      st.recordIndex = context.record;
    }
    float right = 0.0f, left = 0.0f;
    const int32_t reference = history[kJointReference].image;
    if (FindJoint(history, k, centre, right, left) && reference != st.lastJointImage) {
      put(kJointRight, reference, right);
      st.faultSum += right;
      st.lastJointImage = reference;
      ++st.joints;
      put(kJointLeft, reference, left);
    }
    if (st.joints > st.displayedJoints) {
      if (showJoints)
        ShowComputationProgress(progress, Format("DBr=%d P=%c JntSlp=%din Faults=%ld Avg=%.2fin", context.record + 1,
                                                 char(context.pavementType), context.jointSpacing, long(st.joints),
                                                 st.faultSum / st.joints));
      st.displayedJoints = st.joints;
    }
    if (++windowCount >= n) {
      for (int c = 0; c < Channels; ++c) {
        put(kTextureOf[c], image, spread[size_t(c)]);
        sums[size_t(c)].Recount(st.channel[size_t(c)].steps.View(), n);
      }
      windowCount = 0;
    }
    if (result != 0) {  // a record not written ends the walk after its record
      visited = i + 1;
      break;
    }
  }
  if (Dunmark) st.dunmarkPhase = int32_t((st.dunmarkPhase + visited) % 2);
  else if (records > 0) st.dunmarkPhase = 0;
  for (int c = 0; c < Channels; ++c) {
    TextureChannelState& ch = st.channel[size_t(c)];
    ch.hasPrevious = hasPrevious[size_t(c)];
    ch.previous = previous[size_t(c)];
    ch.lastFaultImage = lastFaultImage[size_t(c)];
    ch.accumulator = accumulator[size_t(c)];
    ch.currentFault = currentFault[size_t(c)];
  }
  return result;
}

}  // namespace

int32_t TextureWindowRecords() {
  if (RawUserLayout() == 1) return 10;
  return SetVanOptions.DunmarkLayout == 1 ? 120 : 60;
}

float TextureSpread(const float* steps, int32_t n) {
  if (n < 2) return 0.0f;
  double sum = 0.0;
  for (int32_t i = 0; i + 1 < n; ++i) sum += steps[i];
  const double mean = sum / n;
  double squares = 0.0;
  for (int32_t i = 0; i < n; ++i) squares += (steps[i] - mean) * (steps[i] - mean);
  return float(2.0 * std::sqrt(squares / (n - 1)));
}

float TextureSpreadOfSums(double sumBefore, double sum, double squares, int32_t n) {
  if (n < 2) return 0.0f;
  // The mean leaves the new step out of its sum but divides by n;
  // sum (x - mean)^2 = squares - 2 mean sum + n mean^2.
  const double mean = sumBefore / n;
  const double spread = squares - 2.0 * mean * sum + n * mean * mean;
  return float(2.0 * std::sqrt(std::max(spread, 0.0) / (n - 1)));
}

TextureOutlierTest::TextureOutlierTest(int32_t n, double factor) : n_(n), factor_(factor) {
  // Away from the ends of the float range, where the spread as a float
  // keeps its relative precision, and for a factor of ordinary size.
  quick_ = n >= 2 && factor >= 1e-30 && factor <= 1e30;
  if (!quick_) return;
  perRecord_ = 1.0 / n;
  squaredFactor_ = 4.0 * factor * factor / (n - 1);
  smallestSpread_ = 1e-70 * (n - 1);
  largestSpread_ = 1e70 * (n - 1);
}

int32_t BoundedJointOffset(int32_t k) { return std::clamp(k, -kJointHistoryLength, kJointHistoryLength); }

bool FindJoint(const JointHistoryEntry* history, int32_t k, bool centreLaser, float& rightFault, float& leftFault) {
  k = BoundedJointOffset(k);
  const bool forward = k >= 0;
  const int32_t reach = std::abs(k);
  // The reference wheel path and its partner: LWP then RWP, mirrored for k < 0.
  const int reference = forward ? 0 : 1, partner = forward ? 1 : 0;
  const float atReference = history[kJointReference].fault[size_t(reference)];
  if (!(atReference > 0.0f)) return false;
  bool centre = !centreLaser;
  for (int32_t i = 0; !centre && i < reach / 2; ++i) centre = history[size_t(i)].fault[2] > 0.0f;
  if (!centre) return false;
  for (int32_t i = 0; i < reach; ++i) {
    const float f = history[size_t(i)].fault[size_t(partner)];
    if (f > 0.0f) {
      rightFault = forward ? f : atReference;
      leftFault = forward ? atReference : f;
      return true;
    }
  }
  return false;
}

namespace {

// The walk of one raw file with what it writes into and reads from, run
// here or on a kept thread.
struct TextureWalkJob {
  IndexFileWriter out[kOutputs];
  std::string progress;
  RawFileData raw;
  RawRecordContextValues context{};
  int64_t fullScans = 0;
  int result = 0;
  BackgroundWork work;  // the last member, so that it is waited for before the others go
};

// The walk left to a kept thread by the last ProcessTextureFaulting, until
// FinishTextureFaulting takes it.
std::unique_ptr<TextureWalkJob>& WalkInBackground() {
  static auto* walk = new std::unique_ptr<TextureWalkJob>;
  return *walk;
}

int CloseOutputs(TextureWalkJob& job, int result) {
  for (IndexFileWriter& w : job.out)
    if (w.IsOpen()) {
      const int closed = w.Close();
      if (result == 0 && closed != 0) result = closed;
    }
  return result;
}

int RunWalk(const TextureWalk& walk, bool centre, bool dunmark, TextureFaultingRunState& st) {
  if (centre) return dunmark ? walk.Run<3, true>(st) : walk.Run<3, false>(st);
  return dunmark ? walk.Run<2, true>(st) : walk.Run<2, false>(st);
}

}  // namespace

bool TextureWalksInBackground = false;

int FinishTextureFaulting() {
  std::unique_ptr<TextureWalkJob>& running = WalkInBackground();
  if (!running) return 0;
  running->work.Wait();
  // What the walk's lookups leave, as if they had been the program's own.
  RawRecordContext = running->context;
  RecordLookupFullScans += running->fullScans;
  const int result = CloseOutputs(*running, running->result);
  running.reset();
  return result;
}

int ResetTextureFaultingState() {
  FinishTextureFaulting();
  TextureFaultingState = TextureFaultingRunState{};
  return 0;
}

int ProcessTextureFaulting(int32_t set, int32_t rawFile) {
  // The walk of the file before, which this one goes on from.
  FinishTextureFaulting();
  const bool centre = SetVanOptions.CenterLaser > 0;
  const bool starts = RawFileStartsIndexFiles(rawFile);
  // Each set starts afresh, so that its first step is 0 and a set processed
  // again gives the same files.
  if (starts) ResetTextureFaultingState();
  TextureFaultingRunState& st = TextureFaultingState;

  if (starts) {
    bool readOnly = false;
    for (int o = 0; o < kOutputs; ++o) {
      if (!Required(o, centre)) continue;
      const std::string path = FindPathNoCase(IndexFilePath(set, kOutputBases[o]));
      if (IsReadOnlyFile(path)) {
        ReportSensorProblem(Format("ERROR. File %s is READ ONLY. Change Attribute and try again", path.c_str()));
        readOnly = true;
      }
    }
    if (readOnly) return 1;
  }
  if (RawUserLayout() == 1 && RawLayoutRowOf(kRawRowTextureLwp).size < 1) {
    EndComputationProgress();
    return 0;
  }
  auto job = std::make_unique<TextureWalkJob>();
  for (int o = 0; o < kOutputs; ++o) {
    if (Required(o, centre) && job->out[o].Open(set, kOutputBases[o], rawFile, ReadOnlyTest::kNone) != 0) {
      for (IndexFileWriter& w : job->out) w.Close();
      EndComputationProgress();
      return 3;
    }
  }
  job->progress = Format("Processing Tex/Fau. Set %d. File %d.", set, rawFile);
  ShowComputationProgress(job->progress);
  auto finish = [&](int result) {
    result = CloseOutputs(*job, result);
    EndComputationProgress();
    return result;
  };
  const int read = ReadRawSensorFile(set, RawLayoutRowOf(kRawRowTextureLwp).prefix, rawFile, job->raw);
  if (read != 0) return finish(read == 1 ? 1 : 2);
  if (job->raw.headerBytes > job->raw.Bytes().size()) return finish(3);

  const bool dunmark = DunmarkRecords();
  std::array<double, kTextureChannels> inchPerBit{};
  for (size_t c = 0; c < inchPerBit.size(); ++c) inchPerBit[c] = SetVanOptions.LaserInchPerBit[c];
  const bool behind = TextureWalksInBackground;
  job->context = RawRecordContext;
  const TextureWalk walk{set,
                         centre,
                         TextureWindowRecords(),
                         TextureProcessingFactor,
                         inchPerBit,
                         job->progress,
                         !behind,
                         job->out,
                         job->raw.Decoded(),
                         behind ? job->context : RawRecordContext,
                         behind ? job->fullScans : RecordLookupFullScans};
  if (!behind) return finish(RunWalk(walk, centre, dunmark, st));
  // The joints the walk finds are not shown: the window's lines are cleared
  // below, before it is painted again.
  TextureWalkJob* const j = job.get();
  j->work = BackgroundWork([j, walk, centre, dunmark] { j->result = RunWalk(walk, centre, dunmark, TextureFaultingState); });
  WalkInBackground() = std::move(job);
  EndComputationProgress();
  return 0;
}

}  // namespace kv
