// Every reader of outside input has a fuzz target and a seed corpus
// (fuzz/corpus/<reader>/); each seed runs through its reader without a
// failed check. The fuzz build runs the same test under the sanitizers.
#include "fuzz/readers.h"
#include "shell/folders.h"
#include "platform/script.h"
#include "test_util.h"

#include <filesystem>
#include <set>

namespace {

std::vector<std::string> SeedsOf(const std::string& reader) {
  std::vector<std::string> seeds;
  const std::filesystem::path folder = std::filesystem::path(KV_FUZZ_CORPUS) / reader;
  if (!std::filesystem::is_directory(folder)) return seeds;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) seeds.push_back(e.path().string());
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

}  // namespace

TEST(FuzzCorpus, EveryReaderHasSeedsAndEveryCorpusAReader) {
  std::set<std::string> names;
  for (const kvfuzz::Reader& r : kvfuzz::Readers()) {
    names.insert(r.name);
    EXPECT_FALSE(SeedsOf(r.name).empty()) << "no seeds for " << r.name;
  }
  for (const auto& e : std::filesystem::directory_iterator(KV_FUZZ_CORPUS))
    if (e.is_directory()) EXPECT_TRUE(names.count(e.path().filename().string())) << e.path() << " has no reader";
}

TEST(FuzzCorpus, EverySeedRunsThroughItsReader) {
  const std::string programFolder = kv::ProgramFolder, tempFolder = kv::TempFolder;
  const std::string dataPath = kv::DataPath, setPath = kv::SetPath;
  kvfuzz::PrepareProcess();
  for (const kvfuzz::Reader& r : kvfuzz::Readers()) {
    for (const std::string& seed : SeedsOf(r.name)) {
      SCOPED_TRACE(seed);
      const std::string bytes = kvtest::ReadFile(seed);
      r.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
  }
  kv::script::Clear();
  kv::script::ClearMessages();
  kv::ProgramFolder = programFolder;
  kv::TempFolder = tempFolder;
  kv::DataPath = dataPath;
  kv::SetPath = setPath;
}
