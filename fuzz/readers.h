// The readers of outside input as the fuzz targets drive them: each
// function takes the whole content of one file (or message), gives it to
// the program's own reader, runs what is done with what was loaded, and
// stops the process (a crash the fuzzer reports) when a lookup leaves its
// table. The tests run the same functions over the seed corpora.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvfuzz {

using ReaderFunction = void (*)(const uint8_t* data, size_t size);

struct Reader {
  const char* name;  // the target's name: fuzz_<name>, corpus/<name>/
  ReaderFunction run;
};

// Every reader with a target, in a fixed order.
const std::vector<Reader>& Readers();
// The reader of a name; nullptr when there is none.
ReaderFunction FindReader(const std::string& name);

// Makes the process ready for the readers once: a Qt application on the
// offscreen platform, unattended message boxes, the file number locale and
// a scratch folder that the readers' files are written into.
void PrepareProcess();
// The scratch folder (ends in "/").
const std::string& ScratchFolder();

// Stops the process with a message when a check fails.
void Check(bool ok, const char* what);

}  // namespace kvfuzz
