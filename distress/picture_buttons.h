// The example pictures of the distress types behind the input window's
// picture buttons: picture k (1..99) of type number t (index + 1) is
// "distress_buttons_images/Button<t>/<k>.jpg" in the data folder, whatever
// the case of its folder names. The input window creates the buttons (ids
// kPictureButton + type index) and follows these rules.
#pragma once

#include "distress/services.h"
#include "imaging/services.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kButtonPictures = 99;
inline constexpr int kPictureButton = 10000;  // + type index 0..49

// The picture file of a type index and picture number, and whether it
// opens for reading.
std::string ButtonPicturePath(int type, int picture);
bool ButtonPictureExists(int type, int picture);
// The first existing picture after n (n + 1 .. 99, then 1 .. n), and the
// first before it (n - 1 down to 1, then 99 down to n); 0 when none exists.
int NextButtonPicture(int type, int n);
int PreviousButtonPicture(int type, int n);

// The picture a button shows when the window opens: the stored number when
// it lies in 1..99 and exists, else the lowest existing one (stored); 0
// (stored) when none exists.
int InitialButtonPicture(int type);

// A click on a type's picture button: the picture it shows now (0 none).
// The first click on a button (or after the reset) shows its current
// picture, every further click on it the next one, wrapping around.
int ClickButtonPicture(int type);
// Set at the window's opening and by every type button: the re-show flag
// of the services; the button last clicked is the button whose picture is
// on show (type index, -1 none).
inline int32_t& ButtonPictureReset = ButtonImageReshow;
inline int32_t& LastPictureButton = CurrentDistressButton;

// The companion text of a picture ("<k>.txt" beside "<k>.jpg"): comment 1,
// comment 2 (blanks written as "*"), then "red green blue" of the
// comments' text colour.
struct ButtonPictureComments {
  std::string comment1, comment2;  // "*" turned back into blanks
  int red = 0, green = 0, blue = 0;  // black unless the file gives 0 or more
};
std::string ButtonPictureCommentPath(int type, int picture);
// Reads the companion text; without a file (or with a short one) the
// comments are empty and the colour black. A colour value below 0 is not
// taken; one above 255 is taken as 255. Comments are cut at 255 characters.
ButtonPictureComments ParseButtonPictureComments(const std::string& text);
ButtonPictureComments ReadButtonPictureComments(const std::string& path);
// A comment as the popup shows it: an empty one as "*".
std::string ShownComment(const std::string& comment);

// What the picture popup shows: the picture last shown by a click, its
// type's name, its comments and their colour. Empty path: none.
struct ButtonPicturePopupState {
  std::string path, typeName;
  ButtonPictureComments comments;
};
extern ButtonPicturePopupState ButtonPicturePopup;

// The place of a type's picture button in a window of outer size W by H:
// ten columns, five rows.
struct PictureButtonPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
PictureButtonPlace PictureButtonRect(int type, int W, int H);

}  // namespace kv
