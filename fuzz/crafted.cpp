// Readers with a planted fault, to show that the fuzz runs of the test
// command fail on a crash and on a hang: "crafted_crash" overruns a heap
// buffer and "crafted_hang" never returns when the input starts with the
// word of each. The fuzzing program runs them only when started by their
// names (fuzz_crafted_crash, fuzz_crafted_hang), for the harness tests.
#include "fuzz/readers.h"

#include <cstring>
#include <memory>

namespace kvfuzz {
namespace {

void CraftedCrash(const uint8_t* data, size_t size) {
  if (size >= 7 && std::memcmp(data, "KVCRASH", 7) == 0) {
    auto bytes = std::make_unique<uint8_t[]>(4);
    volatile uint8_t* p = bytes.get();
    for (size_t i = 0; i < size; ++i) p[i] = data[i];  // writes past the 4 bytes
  }
}

void CraftedHang(const uint8_t* data, size_t size) {
  if (size >= 6 && std::memcmp(data, "KVHANG", 6) == 0) {
    volatile bool forever = true;
    while (forever) {
    }
  }
}

}  // namespace

ReaderFunction FindCraftedReader(const std::string& name) {
  if (name == "crafted_crash") return CraftedCrash;
  if (name == "crafted_hang") return CraftedHang;
  return nullptr;
}

}  // namespace kvfuzz
