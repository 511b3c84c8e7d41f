// One libFuzzer target: the reader named by KV_FUZZ_READER (see readers.h).
#include "fuzz/readers.h"

#include <cstdio>
#include <cstdlib>

#define KV_STRING2(x) #x
#define KV_STRING(x) KV_STRING2(x)

#ifdef KV_FUZZ_CRAFTED
namespace kvfuzz {
ReaderFunction FindCraftedReader(const std::string& name);
}
#endif

namespace {
kvfuzz::ReaderFunction Target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::PrepareProcess();
#ifdef KV_FUZZ_CRAFTED
  Target = kvfuzz::FindCraftedReader(KV_STRING(KV_FUZZ_READER));
#else
  Target = kvfuzz::FindReader(KV_STRING(KV_FUZZ_READER));
#endif
  if (!Target) {
    std::fprintf(stderr, "no reader named %s\n", KV_STRING(KV_FUZZ_READER));
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Target(data, size);
  return 0;
}
