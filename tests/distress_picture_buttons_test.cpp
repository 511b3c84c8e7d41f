// The example pictures behind the picture buttons of the input window, on a
// temporary data folder: which picture a click shows, the picture at
// opening, and the buttons' places.
#include "distress/picture_buttons.h"
#include "imaging/settings.h"
#include "shell/folders.h"
#include "test_util.h"

#include <filesystem>
#include <initializer_list>

using namespace kv;

namespace {

// Points the data folder at a temporary one, so that the picture files a test creates are the only
// ones found. The path is joined without adding a separator, so TempDir must supply one at its
// end.
class PictureButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = DataPath;
    DataPath = dir_.path();
    saved_ = ImagingOptions.buttonPictureNumbers;
    // With the reset flag set and no last button, the first click shows a button's current picture
    // instead of moving on to the next.
    ButtonPictureReset = 1;
    LastPictureButton = -1;
  }
  void TearDown() override {
    DataPath = data_;
    ImagingOptions.buttonPictureNumbers = saved_;
  }
  // Pictures of type number 5 (index 4), in the folder as the writer spells it.
  void Pictures(std::initializer_list<int> numbers) {
    // Folders are numbered from 1 and buttons from 0, so index 4 has its pictures in Button5.
    // Clearing the folder first makes every call replace the earlier pictures.
    const std::string folder = dir_.path() + "Distress_Buttons_Images/Button5/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The content is no real picture; these tests need only the file names.
    for (int k : numbers) kvtest::WriteFile(folder + std::to_string(k) + ".jpg", "jpeg");
  }
  int& Stored() { return ImagingOptions.buttonPictureNumbers[4]; }
  kvtest::TempDir dir_;
  std::string data_;
  std::array<int32_t, 50> saved_{};
};

// The first click shows the stored picture if it still exists, otherwise the next higher one,
// wrapping to the lowest. With 3 and 7 on disk and 7 stored, the clicks give 7, 3, 7.
TEST_F(PictureButtons, ClicksStepThroughThePicturesOfAType) {
  struct Case {
    std::initializer_list<int> pictures;
    int stored;
    std::vector<int> clicks;
  } cases[] = {
      {{3, 7}, 7, {7, 3, 7}},
      {{3, 98}, 3, {3}},
      {{3, 9}, 7, {9}},  // the stored picture was removed
      {{3}, 7, {3, 3}},
      {{}, 7, {0}},      // none left: the button falls back to its number
  };
  for (const Case& c : cases) {
    Pictures(c.pictures);
    Stored() = c.stored;
    // Every case clicks the same button, so without the reset the first click would count as a
    // repeated one and step on.
    ButtonPictureReset = 1;
    std::vector<int> shown;
    for (size_t i = 0; i < c.clicks.size(); ++i) shown.push_back(ClickButtonPicture(4));
    EXPECT_EQ(shown, c.clicks) << c.stored;
  }
  // A click on another button starts again from that button's current picture.
  Pictures({3, 7});
  Stored() = 3;
  ButtonPictureReset = 1;
  EXPECT_EQ(ClickButtonPicture(4), 3);
  // Button 9 has no pictures, so the click gives 0 and forgets the last button. The next click on
  // button 4 therefore shows 3 again, and only the one after it moves on to 7.
  EXPECT_EQ(ClickButtonPicture(9), 0);
  EXPECT_EQ(LastPictureButton, -1);
  EXPECT_EQ(ClickButtonPicture(4), 3);
  EXPECT_EQ(ClickButtonPicture(4), 7);
}

TEST_F(PictureButtons, NextAndPreviousWrapAround) {
  Pictures({3, 7});
  EXPECT_EQ(NextButtonPicture(4, 3), 7);
  EXPECT_EQ(NextButtonPicture(4, 7), 3);
  // Starting from 0 finds the lowest picture, just as going back from 99 finds the highest.
  EXPECT_EQ(NextButtonPicture(4, 0), 3);
  EXPECT_EQ(PreviousButtonPicture(4, 7), 3);
  EXPECT_EQ(PreviousButtonPicture(4, 3), 7);
  EXPECT_EQ(PreviousButtonPicture(4, 99), 7);
  EXPECT_EQ(NextButtonPicture(5, 0), 0);  // a type without pictures
  EXPECT_FALSE(ButtonPictureExists(4, 100));
}

TEST_F(PictureButtons, TheOpeningPictureIsTheStoredOneOrTheLowest) {
  Pictures({4, 12});
  Stored() = 12;
  EXPECT_EQ(InitialButtonPicture(4), 12);
  Stored() = 5;
  EXPECT_EQ(InitialButtonPicture(4), 4);
  // The replacement is also stored: 5 is not on disk, so the lowest number, 4, takes its place,
  // and 0 does when no picture is left.
  EXPECT_EQ(Stored(), 4);
  Pictures({});
  EXPECT_EQ(InitialButtonPicture(4), 0);
  EXPECT_EQ(Stored(), 0);
}

// Two comment lines are followed by red, green and blue. Each colour is judged by itself, so in
// "-1 128 -5" the 128 is kept, and colours that are absent stay 0.
TEST(ButtonPictureComments, StarsBecomeBlanksAndOnlyColoursOfZeroOrMoreAreTaken) {
  struct Case {
    const char* text;
    const char* comment1;
    const char* comment2;
    int red, green, blue;
  } cases[] = {
      {"Wide*cracks\nnear*the*joint\n200 10 0\n", "Wide cracks", "near the joint", 200, 10, 0},
      {"A\r\nB\r\n-1 128 -5\r\n", "A", "B", 0, 128, 0},  // below 0: kept black
      {"A\nB\n300 7\n", "A", "B", 255, 7, 0},             // above 255 kept within a byte
      {"A\nB\nx 1 2\n", "A", "B", 0, 0, 0},               // no number: the rest not read
      {"only one", "only one", "", 0, 0, 0},
      {"", "", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ButtonPictureComments r = ParseButtonPictureComments(c.text);
    EXPECT_EQ(r.comment1, c.comment1) << c.text;
    EXPECT_EQ(r.comment2, c.comment2) << c.text;
    EXPECT_EQ(r.red, c.red) << c.text;
    EXPECT_EQ(r.green, c.green) << c.text;
    EXPECT_EQ(r.blue, c.blue) << c.text;
  }
  // A longer comment is cut to 255 characters.
  EXPECT_EQ(ParseButtonPictureComments(std::string(400, 'a') + "\n").comment1.size(), 255u);
  // An empty comment is shown as a star, the same character that stands for a blank in the file.
  EXPECT_EQ(ShownComment(""), "*");
  EXPECT_EQ(ShownComment("x y"), "x y");
}

TEST_F(PictureButtons, TheCompanionIsReadBesideItsPicture) {
  Pictures({3});
  kvtest::WriteFile(dir_.path() + "Distress_Buttons_Images/Button5/3.txt", "Fine*cracks\n*\n0 0 255\n");
  const ButtonPictureComments c = ReadButtonPictureComments(ButtonPictureCommentPath(4, 3));
  EXPECT_EQ(c.comment1, "Fine cracks");
  // A line with just a star reads as one blank, which is not the same as an empty comment.
  EXPECT_EQ(c.comment2, " ");
  EXPECT_EQ(c.blue, 255);
  // Picture 9 has no companion file: the result is empty comments and black, not an error.
  const ButtonPictureComments none = ReadButtonPictureComments(ButtonPictureCommentPath(4, 9));
  EXPECT_EQ(none.comment1, "");
  EXPECT_EQ(none.red + none.green + none.blue, 0);
}

TEST(PictureButtonPlaces, TenColumnsFiveRows) {
  // Button 23 is in row 2, column 3, both counted from 0. Positions are fractions of the window,
  // cut down to whole pixels.
  const PictureButtonPlace b = PictureButtonRect(23, 1000, 800);
  EXPECT_EQ(b.x, 296);
  EXPECT_EQ(b.y, 249);  // 0.312 x 800 = 249.6
  EXPECT_EQ(b.width, 96);
  EXPECT_EQ(b.height, 72);
  // Row 4, column 9, the last place. It lies 216 pixels below button 23, 108 for each row, so
  // buttons 72 high leave 36 between rows.
  const PictureButtonPlace last = PictureButtonRect(49, 1000, 800);
  EXPECT_EQ(last.x, 887);
  EXPECT_EQ(last.y, 465);
}

}  // namespace
