// The pictures of the sign input panel's items and the started long items
// written over the roadway pictures.
//
// Picture n (1..99) of item i (0-based) is "Signs_Buttons_Images/Button<i +
// 1>/<n>.jpg" in the data folder, folder and file names found whatever their
// case. The first picture found is drawn on the item's picture button; the
// number last drawn is remembered per item.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr const char* kSignPictureFolder = "Signs_Buttons_Images";

// The picture number last drawn per item (0 or outside 1..99: none).
extern std::array<int32_t, 1000> SignButtonPictureNumbers;
// The choices of ID_SIGN_BUTTON_IMAGE_SAVE, kept between uses: the source
// (0 none, 1..7 a camera's picture on show, 8 the zoom crop, 9 a chosen
// file), the item chosen (0-based), the chosen file, and 1 when the dialog
// (or its Open dialog) was cancelled.
struct SignPictureChoice {
  int32_t source = 0;
  int32_t item = 0;
  std::string file;
  int32_t cancelled = 0;
  int32_t previousSource = 0;  // the box checked at the next opening
};
extern SignPictureChoice ButtonPictureSource;

// The picture of an item's button: the remembered number when that
// picture is there, else the first of 1..99 found (then remembered); 0 for
// an item without name or without pictures.
int SignButtonPictureNumber(int item);
// Draws the pictures of the panel's page on its picture buttons, hiding the
// buttons of items without name or picture; each picture carries its item's
// caption (drawn on it, and as the button's name). 0.
int ShowSignButtonPictures();
// The same for one item, when it is on the panel's page. 0.
int ShowSignButtonPicture(int item);

const DialogTemplate& SignButtonImageSaveTemplate();  // ID_SIGN_BUTTON_IMAGE_SAVE
bool SignButtonImageSaveDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Copies the chosen source as the item's next free picture number and
// redraws the panel; the refusals are said. 0.
int StoreSignButtonPicture(int item);
// Deletes picture 1 of the item and redraws the panel. 0.
int DeleteSignButtonPicture(int item);

// The started long items as the image window shows them: a line
// "STARTED: " and "%d-%s (%s)   " per started item, three to a line, each
// line 25 pixels below the one before (the first at y 1); none unless
// camera 1, 2 or 5 is on show.
struct StartedItemLine {
  int y = 0;
  std::string text;
};
std::vector<StartedItemLine> StartedItemLines();

}  // namespace kv
