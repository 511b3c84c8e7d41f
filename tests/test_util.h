// Helpers shared by the tests.
#pragma once

#include "platform/script.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

// A fresh folder under the system temp folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    path_ = made ? std::string(made) + "/" : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

#ifdef KV_SAMPLE_COPY
// A fresh copy of the sample survey the tests share, at dest (no slash at
// its end): 0 when it was made, as the shell reports it.
inline int CopySample(const std::string& dest) {
  const std::string command = std::string(KV_SAMPLE_COPY) + " " + KV_MAKE_SAMPLE + " " + dest;
  return std::system(command.c_str());
}
#endif

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of a text that ends its lines with CR LF (a last line without
// its end included).
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t e = text.find("\r\n", at);
    out.push_back(text.substr(at, e == std::string::npos ? std::string::npos : e - at));
    if (e == std::string::npos) break;
    at = e + 2;
  }
  return out;
}

// The temporary files a save of target left in its folder, whatever their
// unique part ("<name>.kvtmp", "<name>.XXXXXX.kvtmp").
inline std::vector<std::string> TempFilesBeside(const std::string& target) {
  const std::filesystem::path t(target);
  const std::string name = t.filename().string() + ".";
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(t.parent_path(), ec)) {
    const std::string f = e.path().filename().string();
    if (f.rfind(name, 0) == 0 && f.size() >= 6 && f.compare(f.size() - 6, 6, ".kvtmp") == 0) found.push_back(f);
  }
  return found;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Keeps a global as it stood before the test and puts it back at the end,
// whatever the test made of it: a table the program keeps at its full
// capacity is full again for the tests that run after.
template <typename T>
class Restore {
 public:
  explicit Restore(T& value) : value_(value), saved_(value) {}
  ~Restore() { value_ = std::move(saved_); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& value_;
  T saved_;
};

// Waits, up to five seconds, until done() holds (work of another thread);
// what done() says at the end.
template <typename Done>
bool WaitUntil(Done done) {
  for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

// Starts each test with an empty script queue and message log.
// A program's close ends its run with QApplication::exit, after which every
// event loop started in the same process returns at once; this forgets that
// exit, as the start of a new run does, so that nested loops run again.
inline void ForgetApplicationExit() {
  QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  QCoreApplication::exec();
}

class ScriptedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::script::Clear();
    kv::script::ClearMessages();
  }
  void TearDown() override {
    EXPECT_TRUE(kv::script::Empty()) << "script lines left unused";
    kv::script::Clear();
  }
  // Lets deferred deletions and queued events run.
  static void Pump() {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::processEvents();
  }
};

}  // namespace kvtest
