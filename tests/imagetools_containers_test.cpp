// The wheel-path image containers split into pictures and log records.
#include "imagetools/containers.h"
#include "imagetools/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

#include <filesystem>
#include <vector>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace {

// Five little-endian image numbers fill bytes 0 to 19 and five lengths bytes 20 to 39; the rest of
// the header stays zero. The values are not checked, so the tests can build malformed headers with
// it too.
std::string Header(const std::array<int32_t, 5>& images, const std::array<int32_t, 5>& lengths) {
  std::string bytes(kContainerHeaderBytes, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (int i = 0; i < 5; ++i) {
    le::PutI32(p, size_t(i) * 4, images[size_t(i)]);
    le::PutI32(p, 20 + size_t(i) * 4, lengths[size_t(i)]);
  }
  return bytes;
}

// A container of five pictures, each its own bytes.
std::string Container(const std::array<int32_t, 5>& images, const std::vector<std::string>& pictures) {
  // The lengths are taken from the pictures themselves, and the bytes follow the header without
  // gaps, so a picture starts where the lengths before it add up to.
  std::array<int32_t, 5> lengths{};
  std::string data;
  for (int i = 0; i < 5; ++i) {
    lengths[size_t(i)] = int32_t(pictures[size_t(i)].size());
    data += pictures[size_t(i)];
  }
  return Header(images, lengths) + data;
}

std::array<int32_t, 5> Images(int32_t first) { return {first, first + 1, first + 2, first + 3, first + 4}; }

// Each test works on a temporary data folder. The old globals are copied by the member
// initialisers, which run before SetUp changes anything, and TearDown puts them back.
class ImageContainers : public kvtest::ScriptedTest {
 protected:
  TempDir dir;
  std::string oldDataPath = DataPath;
  int32_t oldPathMode = PathMode, oldSet = CurrentSet;
  std::array<std::string, kImageLogCount> oldFolders = CameraImageFolder;

  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir.path();
    PathMode = 0;
  }
  void TearDown() override {
    DataPath = oldDataPath;
    PathMode = oldPathMode;
    CurrentSet = oldSet;
    CameraImageFolder = oldFolders;
    ScriptedTest::TearDown();
  }
  // The folder number is the container number divided by 1000, so 2499 goes to folder 2 and 22999
  // to folder 22. Missing parent folders are made first.
  std::string Put(int32_t set, int camera, int32_t number, const std::string& bytes) {
    const std::string path = ContainerPath(DataPath, set, camera, number / 1000, number);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, bytes);
    return path;
  }
  std::string Log(int32_t set, int camera) { return ReadFile(DataPath + Format("%d/log_%d.%03d", set, camera, set)); }
  // Takes one 32-bit word out of each 80-byte record, counting words from 0. An incomplete record
  // at the end is left out, so tests that care about it compare the log's size.
  static std::vector<int32_t> Words(const std::string& log, int word) {
    std::vector<int32_t> values;
    for (size_t at = 0; at + 80 <= log.size(); at += 80)
      values.push_back(le::GetI32(reinterpret_cast<const uint8_t*>(log.data()) + at, size_t(word) * 4));
    return values;
  }
};

}  // namespace

TEST_F(ImageContainers, SplitsPicturesAndRecordsAndDeletesTheContainer) {
  // The third picture is empty: it still gets its file and its record, with length 0.
  const std::vector<std::string> pictures = {"first", "second!", "", "fourth", "fifth.."};
  const std::string container = Put(5, 3, 0, Container(Images(54000), pictures));
  // Both set numbers start at 5 so that their return to 0 can be seen at the end.
  CurrentSet = 5;
  ImageLogPathSet = 5;
  EXPECT_EQ(ExplodeImageContainers(5), 0);

  // A name is the set, the image number as hours, minutes, seconds and frames at 30 a second, and
  // the camera. Image 54001 is 30 minutes and 1 frame: 005, 00300001, 3.
  const char* names[] = {"005003000003.jpg", "005003000013.jpg", "005003000023.jpg", "005003000033.jpg",
                         "005003000043.jpg"};
  for (int i = 0; i < 5; ++i) {
    // The minute folder is the image number divided by 1800: 54000 / 1800 = 30.
    const std::string path = DataPath + "5/30/" + names[i];
    EXPECT_TRUE(FileExists(path)) << path;
    EXPECT_EQ(ReadFile(path), pictures[size_t(i)]) << path;
  }
  const std::string log = Log(5, 3);
  ASSERT_EQ(log.size(), 400u);
  // All twenty words are compared, so a value written to a wrong place fails as well as a missing
  // one.
  for (int word = 0; word < 20; ++word) {
    std::vector<int32_t> expected(5, 0);
    for (int i = 0; i < 5; ++i) {
      if (word == 0) expected[size_t(i)] = 5;
      if (word == 1) expected[size_t(i)] = 54000 + i;
      if (word == 3) expected[size_t(i)] = int32_t(pictures[size_t(i)].size());
      if (word == 12) expected[size_t(i)] = 3;
      if (word == 13) expected[size_t(i)] = 1;
    }
    EXPECT_EQ(Words(log, word), expected) << "word " << word;
  }
  EXPECT_FALSE(FileExists(container));
  EXPECT_EQ(CurrentSet, 0);
  EXPECT_EQ(ImageLogPathSet, 0);
  EXPECT_EQ(CameraImageFolder[kLogCamera3], DataPath);
}

TEST_F(ImageContainers, FolderRuleReadsOnTwentyFoldersAfterTheLastContainer) {
  // Containers 0 to 2499 in folders 0 to 2, and one more: the last number of
  // folder 22 is still found, the first of folder 23 is not.
  const std::vector<std::string> empty(5);
  // Five images to a container, numbered from n * 5, give 0 to 12499 without a gap, which the
  // order check below relies on.
  for (int32_t set : {6, 7}) {
    for (int32_t n = 0; n < 2500; ++n) Put(set, 3, n, Container(Images(n * 5), empty));
  }
  // The last container of the run, 2499, lies in folder 2, and 2 + 20 = 22. The first image is
  // 22999 * 5 = 114995.
  const std::string found = Put(6, 3, 22999, Container(Images(114995), empty));
  const std::string beyond = Put(7, 3, 23000, Container(Images(115000), empty));
  ExplodeImageContainers(6);
  ExplodeImageContainers(7);
  EXPECT_FALSE(FileExists(found));
  EXPECT_TRUE(FileExists(beyond));
  // Each container adds five records of 80 bytes, 400 in all; set 6 has the one from folder 22 on
  // top of its 2500.
  EXPECT_EQ(Log(6, 3).size(), 2501u * 400);
  EXPECT_EQ(Log(7, 3).size(), 2500u * 400);
  // Split whole, in container order; images below 1800 in minute folder 0.
  const std::vector<int32_t> images = Words(Log(7, 3), 1);
  for (size_t i = 0; i < images.size(); ++i) ASSERT_EQ(images[i], int32_t(i)) << i;
  EXPECT_TRUE(FileExists(DataPath + "7/0/007000000003.jpg"));
  EXPECT_TRUE(FileExists(DataPath + "7/6/007000656193.jpg"));  // image 12499
  EXPECT_FALSE(FileExists(DataPath + "7/IMAGE3/2/007302499.ima"));
}

TEST_F(ImageContainers, CameraFourAloneAndASetWithoutContainers) {
  // The last image, 1799, is 59 seconds and 29 frames, still minute 0, which gives the name ending
  // in 00005929 and camera 4.
  const std::string container = Put(5, 4, 3, Container(Images(1795), {"a", "b", "c", "d", "e"}));
  ExplodeImageContainers(5);
  EXPECT_FALSE(FileExists(container));
  EXPECT_EQ(Words(Log(5, 4), 1), (std::vector<int32_t>{1795, 1796, 1797, 1798, 1799}));
  EXPECT_EQ(ReadFile(DataPath + "5/0/005000059294.jpg"), "e");
  // A camera without containers gets no log, not even an empty one.
  EXPECT_FALSE(FileExists(DataPath + "5/log_3.005"));

  CurrentSet = 8;
  ImageLogPathSet = 8;
  ExplodeImageContainers(8);
  // No folder is made for a set with nothing to split, yet the two set numbers are still reset.
  EXPECT_FALSE(FolderExists(DataPath + "8"));
  EXPECT_EQ(CurrentSet, 0);
  EXPECT_EQ(ImageLogPathSet, 0);
  // Set 0 does nothing at all.
  CurrentSet = 8;
  ExplodeImageContainers(0);
  EXPECT_EQ(CurrentSet, 8);
}

TEST_F(ImageContainers, ContainerStaysWhenItsRecordsOrPicturesCannotBeWritten) {
  // The log cannot be opened (a folder stands in its place): the pictures
  // are written, the container stays and the log gains nothing.
  const std::vector<std::string> pictures = {"1", "2", "3", "4", "5"};
  const std::string container = Put(5, 3, 0, Container(Images(1800), pictures));
  MakeFolder(DataPath + "5/log_3.005");
  ExplodeImageContainers(5);
  EXPECT_TRUE(FileExists(container));
  EXPECT_EQ(ReadFile(DataPath + "5/1/005000100003.jpg"), "1");
  // Mended, a later run splits it once.
  std::filesystem::remove(DataPath + "5/log_3.005");
  ExplodeImageContainers(5);
  EXPECT_FALSE(FileExists(container));
  // Exactly five records: the failed run left none behind, and the second wrote its pictures over
  // the first ones.
  EXPECT_EQ(Words(Log(5, 3), 1), (std::vector<int32_t>{1800, 1801, 1802, 1803, 1804}));

  // A picture that cannot be written (a folder in its place): no records.
  const std::string second = Put(5, 4, 0, Container(Images(3600), pictures));
  MakeFolder(DataPath + "5/2");
  // This is the name of image 3602, the third picture: 2 minutes and 2 frames, camera 4.
  MakeFolder(DataPath + "5/2/005000200024.jpg");
  ExplodeImageContainers(5);
  EXPECT_TRUE(FileExists(second));
  // One failed picture holds back the records of all five, but the pictures after it are still
  // written, as the fifth shows.
  EXPECT_EQ(Log(5, 4), "");
  EXPECT_EQ(ReadFile(DataPath + "5/2/005000200044.jpg"), "5");
}

TEST_F(ImageContainers, MalformedContainersArePassedOverAndKept) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string pictures(20, 'p');
  // Each case breaks one rule, mostly by the least amount: 47 bytes for 48, 200001 for 200000,
  // lengths adding up to 21 for 20 bytes of pictures.
  const Case cases[] = {
      {"header shorter than 48 bytes", Header(Images(1800), {4, 4, 4, 4, 4}).substr(0, 47)},
      {"a negative length", Header(Images(1800), {4, 4, -1, 4, 4}) + pictures},
      {"a length above 200000", Header(Images(1800), {4, 4, 200001, 4, 4}) + pictures},
      {"shorter than its lengths", Header(Images(1800), {4, 4, 4, 4, 5}) + pictures},
      {"a negative image number", Header({1800, -1, 1802, 1803, 1804}, {4, 4, 4, 4, 4}) + pictures},
  };
  // Every case has its own set, so its log holds only the records of its own good container.
  int32_t set = 10;
  for (const Case& c : cases) {
    const std::string container = Put(set, 3, 0, c.bytes);
    // The container after it is still found and split.
    const std::string next = Put(set, 3, 1, Container(Images(1900), {"a", "b", "c", "d", "e"}));
    ExplodeImageContainers(set);
    EXPECT_TRUE(FileExists(container)) << c.what;
    EXPECT_EQ(ReadFile(container), c.bytes) << c.what;
    EXPECT_FALSE(FileExists(next)) << c.what;
    EXPECT_EQ(Words(Log(set, 3), 1), (std::vector<int32_t>{1900, 1901, 1902, 1903, 1904})) << c.what;
    // Image 1800 heads every malformed container. Its file is missing, so the container is refused
    // before its first picture is written.
    EXPECT_FALSE(FileExists(DataPath + Format("%d/1/%03d000100003.jpg", set, set))) << c.what;
    ++set;
  }
  // The largest picture a container may hold.
  const std::string big(size_t(kContainerPictureCapacity), 'b');
  // The two full pictures stand first and last, so the last one is found only if a full length and
  // three empty ones are added up correctly.
  const std::string container = Put(20, 3, 0, Container(Images(1800), {big, "", "", "", big}));
  ExplodeImageContainers(20);
  EXPECT_FALSE(FileExists(container));
  EXPECT_EQ(ReadFile(DataPath + "20/1/020000100043.jpg"), big);
}

TEST(ImageContainerNames, PathAndHeader) {
  // The file name is the set in three digits, the camera in one and the container number in five;
  // the folder is passed in separately.
  EXPECT_EQ(ContainerPath("/s/", 5, 3, 2, 2499), "/s/5/IMAGE3/2/005302499.ima");
  EXPECT_EQ(ContainerPath("/s/", 123, 4, 0, 7), "/s/123/IMAGE4/0/123400007.ima");
  // 0 and 200000 are the ends of the allowed lengths and both pass. No picture bytes follow, so
  // reading the header does not ask for them.
  const std::string h = Header({1, 2, 3, 4, 5}, {0, 200000, 7, 8, 9});
  ContainerHeader out;
  ASSERT_TRUE(ReadContainerHeader(reinterpret_cast<const uint8_t*>(h.data()), h.size(), out));
  EXPECT_EQ(out.images, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(out.lengths, (std::array<int32_t, 5>{0, 200000, 7, 8, 9}));
}
