// The example pictures of the distress buttons: storing a picture (a shown
// camera's, the zoom crop "temp.jpg" or a chosen file) as a button's next
// picture with its two comment lines and caption colour, cutting the
// picture on show and changing its comments, and the popup that shows it
// enlarged under its button.
//
// Picture k (1..99) of button b (1..50) is
// "Distress_Buttons_Images/Button<b>/<k>.jpg" in the data folder, with its
// text file "<k>.txt" beside it: comment 1, comment 2 (CR LF after each)
// and "red green blue" without a line end. Folder and file names are found
// whatever their case.
#pragma once

#include "platform/common_dialogs.h"

#include "platform/dialog.h"
#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kButtonImageButtons = 50;
inline constexpr int kButtonImagePictures = 99;
inline constexpr int kButtonImageCommentChars = 99;

// The choices of the button dialog: the button (index 0..49), the source
// (0 none, 1..7 the picture on show of that camera, 8 the zoom crop, 9 the
// chosen file) and the chosen file; 1 when the last of the two dialogs
// ended with Cancel.
extern int32_t ButtonImageTarget;
extern int32_t ButtonImageSource;
extern std::string ButtonImageFile;
extern int32_t ButtonImageDialogCancelled;

// ID_DISTRESS_BUTTON_IMAGE_SAVE and ID_ENTER_JPG_COMMENT.
const DialogTemplate& DistressButtonImageSaveTemplate();
bool DistressButtonImageSaveDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& EnterJpgCommentTemplate();
bool EnterJpgCommentDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// --- The files.

// The folder of a button's pictures and the picture and text file of
// button index and picture number, each the existing entry whatever its
// case (the spelling above where none exists).
std::string ButtonImageFolder(int index);
std::string ButtonImagePicturePath(int index, int picture);
std::string ButtonImageTextPath(int index, int picture);
// The lowest picture number whose picture does not open; 0 when all 99 do.
int FreeButtonImageNumber(int index);
// A comment line as the text file holds it: every character of code below
// 33 written as "*" (codes of 128 and above unchanged), an empty line as a
// lone "*".
std::string ButtonImageTextLine(const std::string& comment);
// The whole text file of the comments and colour.
std::string ButtonImageTextContents(const std::array<std::string, 2>& comments, const std::array<int32_t, 3>& colour);
// Writes the text file of button index, picture number from
// ButtonImageComment and ButtonImageTextColor; a file that cannot be
// written is said in a message box naming it, and left as it was. True
// when written.
bool WriteButtonImageText(int index, int picture);

// --- The popup.

// Where the popup goes under the current button: centred on the button,
// kept within the input window's left and right edges. Rectangles on the
// screen: P the popup, B the button, O the input window.
int ButtonImagePopupLeft(const Rect& popup, const Rect& button, const Rect& window);
// The rectangle the popup is made at from the saved one (corrected in
// place: a left or top below 1 or above 900 goes back to 25 or 30 with
// 400 x 300), always 350 x 250.
Rect ButtonImagePopupCreateRect(SavedRect& saved);
// The text colour of the captions: black when red is below 0, else the low
// eight bits of each value, as 0x00BBGGRR.
uint32_t ButtonImageCaptionColour(const std::array<int32_t, 3>& colour);

}  // namespace kv
