// The one libFuzzer program of every target. It runs the reader named by
// KORVANE_FUZZ_READER when that is set, else the one its own name gives:
// started as fuzz_<name> (a link to it, as the build makes one for every
// corpus folder), it runs reader <name> (see readers.h). The readers with
// a planted fault (crafted.cpp) are chosen only by their own names.
#include "fuzz/readers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvfuzz {
ReaderFunction FindCraftedReader(const std::string& name);
}

namespace {

kvfuzz::ReaderFunction Target = nullptr;

// The reader's name: KORVANE_FUZZ_READER, or the program's name after "fuzz_".
std::string ReaderName(const char* program) {
  if (const char* named = std::getenv("KORVANE_FUZZ_READER"); named && *named) return named;
  std::string name = program ? program : "";
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::string prefix = "fuzz_";
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string name = ReaderName(argc && *argc > 0 ? (*argv)[0] : nullptr);
  Target = kvfuzz::FindReader(name);
  if (!Target) Target = kvfuzz::FindCraftedReader(name);
  if (!Target) {
    std::fprintf(stderr, "no reader named \"%s\": start the program as fuzz_<reader> or set KORVANE_FUZZ_READER\n",
                 name.c_str());
    std::abort();
  }
  kvfuzz::PrepareProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Target(data, size);
  return 0;
}
