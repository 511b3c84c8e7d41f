// The creation of the funkeys files of every set of the database from the
// key flags of its raw sensor files: one event for each stretch over which
// a key was held, with its image range, length and the road location where
// it began. Runs on timer 12; a tick does as many raw files as fit in about
// kFunctionKeyTickBudgetMs, each file read once.
//
// Bit layout (the Dunmark layout): the int32 key word of a record holds bit
// 1 << (k - 1) while key k (2..9) is down. Single-key layout (every other):
// the byte three past the first key offset holds 1, 2, 4 ... 128 for keys 1
// to 8; 0 ends the running event, any other value starts nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// How the job re-arms timer 12 and reads the clock; tests put a fake in.
struct FunctionKeyScheduler {
  bool (*startTimer)() = nullptr;  // false when the platform refused the timer
  void (*stopTimer)() = nullptr;
  int64_t (*nowMs)() = nullptr;
};
FunctionKeyScheduler DefaultFunctionKeyScheduler();
extern FunctionKeyScheduler FunctionKeyCreationScheduler;
inline constexpr int64_t kFunctionKeyTickBudgetMs = 25;

// Where the job stands, kept between ticks.
struct FunctionKeyCreationState {
  int32_t running = 0;
  int32_t setIndex = 0;   // into DatabaseSetTable
  int32_t fileIndex = 0;  // into RawFileNumberList
  // Bit layout: per key 2..9 (index = key) whether it is down, the image and
  // the record count where it went down, and the records read in the set.
  std::array<int32_t, 10> started{};
  std::array<int32_t, 10> startImage{};
  std::array<int64_t, 10> startCount{};
  std::array<int64_t, 10> count{};
  // Single-key layout: the key of the running event (0 none).
  int32_t singleKey = 0;
  int32_t singleStartImage = 0;
  int64_t singleStartCount = 0;
  int64_t singleCount = 0;
  // The lines of the set's funkeys file so far.
  std::string lines;
};
extern FunctionKeyCreationState FunctionKeyCreation;

// The location of an image for an event (RecordLocationAtImage).
struct EventLocation {
  int8_t district = 0;
  int8_t county = 0;
  std::string road;
  char direction = 'I';
  double mile = 0.0;
};
extern EventLocation FunctionKeyEventLocation;

// The command: "Create FKey Files ?", then the job (StartFunctionKeyCreation).
int CreateFunctionKeyFilesCommand();
// Checks the database and starts timer 12: 0 started, 1 refused (its
// message shown) or the timer not started.
int StartFunctionKeyCreation();
// One tick of timer 12: 0 while the job goes on, 1 when it ended.
int FunctionKeyCreationStep();
// One raw file of a set (the file at fileIndex of RawFileNumberList); after
// the set's last one its funkeys file is written.
int CreateFunctionKeyFile(int32_t set, int32_t fileIndex);
// Fills FunctionKeyEventLocation for an image of a set. Returns 0.
int RecordLocationAtImage(int32_t set, int32_t image);

}  // namespace kv
