// The image viewer's calls of the windows above it: the program fills every
// one of them, and a call left empty answers its neutral value.
#include "app/viewer_windows.h"
#include "test_util.h"
#include "viewer/linescan_marks.h"
#include "viewer/windows.h"

#include <cstring>
#include <vector>

using namespace kv;

namespace {

// The entries of a table of function pointers that are empty, by position.
template <typename Table>
std::vector<size_t> AppViewerWindowsEmptySlots(const Table& table) {
  static_assert(sizeof(Table) % sizeof(void (*)()) == 0);
  std::vector<size_t> empty;
  for (size_t at = 0; at < sizeof(Table) / sizeof(void (*)()); ++at) {
    void (*entry)() = nullptr;
    std::memcpy(&entry, reinterpret_cast<const char*>(&table) + at * sizeof(entry), sizeof(entry));
    if (!entry) empty.push_back(at);
  }
  return empty;
}

class AppViewerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    savedWindows_ = ViewerWindows;
    savedMarks_ = LinescanMarkCalls;
  }
  void TearDown() override {
    ViewerWindows = savedWindows_;
    LinescanMarkCalls = savedMarks_;
  }

 private:
  ViewerWindowCalls savedWindows_;
  LinescanMarkCallTable savedMarks_;
};

}  // namespace

// A call the program forgot would leave a button or an overlay dead
// without a word.
TEST_F(AppViewerWindows, TheProgramFillsEveryCallOfTheViewer) {
  ViewerWindows = {};
  LinescanMarkCalls = DefaultLinescanMarkCalls();
  InstallViewerWindows();
  EXPECT_EQ(AppViewerWindowsEmptySlots(ViewerWindows), std::vector<size_t>{});
  EXPECT_EQ(AppViewerWindowsEmptySlots(LinescanMarkCalls), std::vector<size_t>{});
}

TEST_F(AppViewerWindows, AnEmptyCallAnswersItsNeutralValue) {
  ViewerWindows = {};
  int32_t first = 7, last = 9;
  // No sign table: the range stays as it was.
  EXPECT_EQ(above::LoadedSignsImageRange(first, last), 1);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(last, 9);
  EXPECT_FALSE(above::DistressCoversImage(100, 1));
  EXPECT_EQ(above::View360InfoDialog(), nullptr);
  EXPECT_EQ(above::TransverseProfileWindow(), nullptr);
  EXPECT_EQ(above::Show3DCameraWindow(true), 0);
  EXPECT_EQ(above::DistressHotKey('A', 0), 0);
  above::RaterFollowCurrentRecord();
  above::CutLastDistressRow();
}
