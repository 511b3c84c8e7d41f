// The event keys of the sample: the funkeys files of both sets, made from
// their raw files by the program's own creation job, and the texts of the
// keys the crew used.
#include "tools/sample.h"

#include "roaddb/database_sets.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "tables/function_key_creation.h"
#include "tables/settings.h"

namespace sample {

namespace {

int64_t Clock = 0;
bool NoTimer() { return true; }
void NoStop() {}
int64_t Now() { return Clock; }  // the whole job in one tick

}  // namespace

void SetSampleFunctionKeyTexts() {
  kv::FunctionKeyTexts = {"", "Bridge", "Construction Zone", "", "Railroad Crossing", "Detour", "Lead-in", "", "Survey Check"};
}

bool WriteFunctionKeys(const std::string& dataFolder) {
  if (!StartSampleProcessing(dataFolder)) return false;
  kv::CollectDatabaseSets();
  kv::FunctionKeyCreationScheduler = {NoTimer, NoStop, Now};
  bool ok = kv::StartFunctionKeyCreation() == 0;
  for (int tick = 0; ok && tick < 1000 && kv::FunctionKeyCreation.running == 1; ++tick) kv::FunctionKeyCreationStep();
  ok = ok && kv::FunctionKeyCreation.running == 0;
  kv::FunctionKeyCreationScheduler = kv::DefaultFunctionKeyScheduler();
  kv::FunctionKeyCreation = kv::FunctionKeyCreationState{};
  kv::CurrentSet = 0;
  kv::ImageDistanceCount = 0;
  EndSampleProcessing();
  return ok;
}

}  // namespace sample
