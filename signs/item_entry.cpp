// The item entry dialog ID_SIGNS_EDIT: programming an item, copying the
// measures and the clicked location, starting and ending long items, and ADD.
#include "signs/input_panel.h"

#include "signs/button_pictures.h"
#include "signs/config.h"
#include "signs/services.h"
#include "signs/settings.h"
#include "signs/value_lists.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"

#include <algorithm>

namespace kv {

// Lets the operator program one item, take start, end and curve points from the clicked point, and
// turn the fields into an inventory record. Fill loads the item at CurrentSignItem into the
// fields, and SignsEditDlgProc passes button presses to helpers that write to the fields, to the
// item or to both. Starts, curve images and picked defaults go straight into the item, while an
// end point lives in the fields until Add reads them back. One dialog is open at a time, held in
// SignsEditDialog, and a pending timer is stopped before a new one opens.
Dialog* SignsEditDialog = nullptr;

namespace {

constexpr int kCloseTimer = 32;
constexpr int kCaption = 1134, kItemEntryName = 1133, kItemEntryCode = 1138, kItemEntryLegend = 1227, kComments = 1228;
constexpr int kLong = 1139, kCost = 1140;
constexpr int kItemEntryEdge = 1255, kSign = 1257, kItemEntryPost = 1259, kWidthMeasure = 1261, kDistance = 1262, kHeading = 1263;
constexpr int kStartMp = 2674, kStartLat = 2675, kStartLon = 2676, kStartImage = 2680;
constexpr int kEndMp = 2677, kEndLat = 2678, kEndLon = 2679, kEndImage = 2681;
constexpr int kTakeStart = 2683, kTakeEnd = 2684, kCancelStart = 2682;
// The position in this array is also the index into ItemCurveImages. SignsEditDlgProc repeats the
// ids as literals 2685 to 2687, so both places must change together.
constexpr int kCurveButtons[3] = {2685, 2686, 2687};
constexpr int kCurveFields[3] = {2691, 2692, 2693};
constexpr int kSavePicture = 1141, kDeletePicture = 1142, kProgram = 1214;

// The attribute rows: label, its text, the value field, its List button
// and the attribute whose list it offers.
struct AttributeRow {
  int label;
  const char* text;
  int field, button, attribute;
};
// Add reaches two fields as kRows[kAttrWidth] and kRows[kAttrHeight], so those rows must stand at
// the index of their attribute.
constexpr AttributeRow kRows[kSignAttributes] = {
    {1712, "FgnColor", 1164, 1165, kAttrFgnColor},   {1713, "BckColor", 1166, 1167, kAttrBckColor},
    {1714, "TxtColor", 1168, 1169, kAttrTxtColor},   {1715, "Width", 1170, 2615, kAttrWidth},
    {1716, "Height", 1173, 2616, kAttrHeight},       {1717, "Material", 1175, 1176, kAttrMaterial},
    {1718, "Type", 1177, 1178, kAttrType},           {1719, "Condition", 1179, 1180, kAttrCondition},
    {1720, "Base", 1181, 1182, kAttrBase},           {1721, "Reflectivity", 1183, 1184, kAttrReflectivity},
    {1722, "TypePost", 1185, 1186, kAttrTypePost},   {1723, "NumbPosts", 1187, 1188, kAttrNumbPosts},
    {1724, "Other1", 1189, 1190, kAttrOther1},       {1725, "Other2", 1191, 1192, kAttrOther2},
    {1726, "Other3", 1193, 1194, kAttrOther3},       {1727, "Other4", 1195, 1196, kAttrOther4},
    {1728, "Other5", 1197, 1198, kAttrOther5},       {1729, "Other6", 1199, 1201, kAttrOther6},
};

// The clamp keeps a stray CurrentSignItem inside the table: -1 gives item 0. The result is a
// reference, so whatever a helper writes to it changes the item at once, and Cancel does not undo
// it.
SignItem& Item() { return SignItemTable[size_t(std::clamp(CurrentSignItem, int32_t(0), int32_t(kSignItems - 1)))]; }
bool ItemEntryIsLong(const SignItem& it) { return it.ItemLong == 'Y' || it.ItemLong == 'y'; }
WindowHandle ItemEntryOwner() { return SignsInputPanel ? SignsInputPanel->Window() : MainWindowHandle; }
void Say(const std::string& text) { ShowMessage(ItemEntryOwner(), text, ""); }

// The dialog's text is UTF-8 while the item's strings are Windows-1252, so it is converted here on
// the way in, and by Cp1252ToUtf8 in Fill on the way out.
std::string Text(Dialog& dlg, int id, int chars) { return Utf8ToCp1252(dlg.GetText(id, chars)); }
double Number(Dialog& dlg, int id) { return ParseDouble(dlg.GetText(id, 40)); }

// An item keeps an index into the attribute's list, not the text itself, so the text shown follows
// the list. An index outside the list gives an empty field.
std::string ValueName(int attribute, int index) {
  if (index < 0 || index >= kSignValues) return "";
  return SignAttributeLists[size_t(attribute)][size_t(index)];
}

void RecaptionItemButton() {
  if (!SignsInputPanel) return;
  const int page = std::clamp(SignItemPage, int32_t(0), int32_t(kSignPages - 1));
  // Item 120 on page 2 gives 120 - 100 = 20, which is button 1098. An item of another page falls
  // outside 0..49 and has no button on show to change.
  const int i = CurrentSignItem - page * kSignPageButtons;
  if (i >= 0 && i < kSignPageButtons) {
    SignsInputPanel->SetText(kSignItemButton + i, Cp1252ToUtf8(SignItemButtonCaption(CurrentSignItem)));
    ShowSignButtonPicture(CurrentSignItem);
  }
}

void ItemEntryRememberPosition(Dialog& dlg) {
  const Rect r = dlg.WindowRect();
  SignOptions.signEditDialogPos = {r.left, r.top};
}

// The position is read while the window still exists, and the pointer is cleared before the dialog
// is destroyed, so that nothing finds a dying dialog through it.
void Close(Dialog& dlg) {
  ItemEntryRememberPosition(dlg);
  if (SignsEditDialog == &dlg) SignsEditDialog = nullptr;
  DestroyDialog(&dlg);
}

// The timer belongs to the main window, so it can outlive a dialog that was closed sooner. Without
// a TimerProcPointer none is started and the dialog stays open.
void CloseLater(int ms) {
  if (TimerProcPointer) StartTimer(MainWindowHandle, kCloseTimer, ms, TimerProcPointer);
}

void RedrawImages() { StepOrRefreshImages(-1, 0, CurrentImage); }

// Cancel Start passes true and also forgets the three curve images; Program passes false and keeps
// them.
void ClearStart(SignItem& it, bool curves) {
  it.ItemStarted = 0;
  it.ItemStartSet = it.ItemStartImage = 0;
  it.ItemStartLatitude = it.ItemStartLongitude = 0;
  it.ItemStartMilepoint = 0;
  it.ItemStartPointImage = 0;
  if (curves) it.ItemCurveImages = {};
}

// Name, code, legend and comments into the item; then cost and long flag.
void StoreTexts(Dialog& dlg, SignItem& it) {
  // The character counts here are the edit limits set in Fill; change both together.
  it.ItemName = Text(dlg, kItemEntryName, 19);
  it.ItemCode = Text(dlg, kItemEntryCode, 19);
  it.ItemLegend = Text(dlg, kItemEntryLegend, 149);
  it.ItemComments = Text(dlg, kComments, 9);
}
void StoreCostAndKind(Dialog& dlg, SignItem& it) {
  // Four characters are read and a negative amount becomes 0, so "-12" is stored as 0.
  it.ItemCost = std::max(int32_t(0), ParseInt32(dlg.GetText(kCost, 4)));
  const std::string kind = dlg.GetText(kLong, 1);
  // Anything but Y or y, an empty field included, makes this a point item.
  it.ItemLong = kind == "Y" || kind == "y" ? 'Y' : 'N';
}

// Add reads the end fields back from this text, so the format sets the precision it gets:
// milepoint 12.34567 is shown, and read back, as 12.346. TakeStart avoids this by copying the
// point's own values into the item.
void ShowPosition(Dialog& dlg, int mp, int lat, int lon, double milepoint, double latitude, double longitude) {
  dlg.SetText(mp, Format("%.3lf", milepoint));
  dlg.SetText(lat, Format("%+12.7lf", latitude));
  dlg.SetText(lon, Format("%+12.7lf", longitude));
}

// The image of a start or an end taken from the clicked point: the one on
// show where the point was clicked (a point is forgotten once another
// image shows), so that the item lies where the operator saw it.
int32_t PointImage() {
  const ClickedPointValues& k = ClickedPointLocation;
  return k.clickImage != 0 ? k.clickImage : SkipPositionImage;
}

bool PointClicked() {
  // Image 0 in the last point means that none is clicked. TakeStart and TakeEnd test this before
  // they change a field or the item.
  if (ClickedPointLocation.last.image != 0) return true;
  Say("CAUTION: No location has been entered on Roadway Image !");
  return false;
}

void TakeStart(Dialog& dlg) {
  SignItem& it = Item();
  // A start already set would be overwritten, so any answer but Yes leaves the item and the fields
  // as they were.
  if (it.ItemStarted == 1 &&
      ShowMessage(ItemEntryOwner(), "CAUTION: Are you sure you want to change the start location ?", "", MsgButtons::YesNo) !=
          kIdYes)
    return;
  if (!PointClicked()) return;
  const LocatedPoint& p = ClickedPointLocation.last;
  ShowPosition(dlg, kStartMp, kStartLat, kStartLon, p.milepoint, p.latitude, p.longitude);
  const int32_t image = PointImage();
  dlg.SetText(kStartImage, TimeCodeOf(image));
  // Two images are kept for a start. If the point was clicked at image 5 and SkipPositionImage is
  // 7, ItemStartImage becomes 7 and ItemStartPointImage becomes 5.
  it.ItemStartImage = SkipPositionImage;
  it.ItemStartSet = CurrentSet;
  it.ItemStartLatitude = p.latitude;
  it.ItemStartLongitude = p.longitude;
  it.ItemStartMilepoint = p.milepoint;
  it.ItemStartPointImage = image;
  it.ItemStarted = 1;
  // ItemStarted has to be set before this call, or the new caption would lack its "S".
  RecaptionItemButton();
  StepOrRefreshImages(0, 0, CurrentImage);
  CloseLater(1000);
}

// Unlike a start, an end changes only the fields, so closing the dialog without ADD drops it.
void TakeEnd(Dialog& dlg) {
  if (!PointClicked()) return;
  const LocatedPoint& p = ClickedPointLocation.last;
  ShowPosition(dlg, kEndMp, kEndLat, kEndLon, p.milepoint, p.latitude, p.longitude);
  dlg.SetText(kEndImage, TimeCodeOf(PointImage()));
}

// The image is stored in the item, so Fill can show it again in the next dialog. The first two
// curve points start the half-second closing timer; the third leaves the dialog open.
void TakeCurveImage(Dialog& dlg, int k) {
  SignItem& it = Item();
  it.ItemCurveImages[size_t(k)] = ClickedPointLocation.last.image;
  dlg.SetText(kCurveFields[k], TimeCodeOf(it.ItemCurveImages[size_t(k)]));
  if (k < 2) CloseLater(500);
}

// The attribute's list is copied to SignValueWorkList before the picker runs. An empty list opens
// no picker, and a negative result keeps the old default.
void ItemEntryPickValue(Dialog& dlg, const AttributeRow& row) {
  SignValueWorkList = SignAttributeLists[size_t(row.attribute)];
  if (SignValueCount(SignValueWorkList) < 1) return;
  const int picked = RunSignPicker(dlg, row.button, kPickValue, 0);
  if (picked < 0) return;
  Item().ItemDefaults[size_t(row.attribute)] = uint8_t(picked);
  dlg.SetText(row.field, Cp1252ToUtf8(ValueName(row.attribute, picked)));
}

void Add(Dialog& dlg) {
  SignItem& it = Item();
  // 1.
  StoreTexts(dlg, it);
  SignEntryValues v;
  v.edge = Number(dlg, kItemEntryEdge);
  v.sign = Number(dlg, kSign);
  v.post = Number(dlg, kItemEntryPost);
  v.widthMeasure = Number(dlg, kWidthMeasure);
  // Width and height are read from the attribute fields as they stand, so a number typed over the
  // default counts for this record without changing ItemDefaults.
  v.width = Number(dlg, kRows[kAttrWidth].field);
  v.height = Number(dlg, kRows[kAttrHeight].field);
  v.endMilepoint = Number(dlg, kEndMp);
  v.endLatitude = Number(dlg, kEndLat);
  v.endLongitude = Number(dlg, kEndLon);
  v.endPointImage = ParseTimeCode(dlg.GetText(kEndImage, 11));
  const double heading = Number(dlg, kHeading);
  // Both limits are valid. A heading of 200 is reported at once, but the checks below still run
  // and may add a second message; the record is skipped at the end.
  const bool headingValid = heading >= -180 && heading <= 180;
  if (!headingValid) Say(Format("ERROR. Invalid Heading Value %.1lf. (-180 to 180) ", heading));
  // 2.
  StoreCostAndKind(dlg, it);
  // A point item has no start, so a flag left from a time when the item was long is dropped.
  if (!ItemEntryIsLong(it)) it.ItemStarted = 0;
  // 3. These leave the dialog open.
  if (it.ItemName.empty()) {
    Say(Format("ERROR. Button %d has not been programmed", CurrentSignItem + 1));
    return;
  }
  // Zero stands for a value not filled in, so all three must be nonzero.
  if (v.endMilepoint == 0 || v.endLatitude == 0 || v.endLongitude == 0) {
    Say("ERROR. Invalid End MP or LAT/LON data");
    return;
  }
  // The start fields are only tested. SignEntryValues has no member for them, so numbers typed
  // there do not change the start held in the item.
  if (ItemEntryIsLong(it) && (Number(dlg, kStartMp) == 0 || Number(dlg, kStartLat) == 0 || Number(dlg, kStartLon) == 0)) {
    Say("ERROR. Invalid Start MP or LAT/LON data");
    return;
  }
  // 4., 5.
  if (headingValid && AddInventoryRecord(v) == 0) RecaptionItemButton();
  Close(dlg);
}

void ProgramItem(Dialog& dlg) {
  SignItem& it = Item();
  StoreTexts(dlg, it);
  StoreCostAndKind(dlg, it);
  // Programming a started item gives up its start. This comes before the redraw and the caption,
  // so that both work from the cleared item.
  ClearStart(it, false);
  RedrawImages();
  RecaptionItemButton();
  SignSetupChanged = 1;
  Close(dlg);
}

void Fill(Dialog& dlg) {
  SignItem& it = Item();
  if (it.ItemLong != 'Y' && it.ItemLong != 'y') it.ItemLong = 'N';
  dlg.SetText(kCaption, Format("Name for item %d ", CurrentSignItem + 1));
  dlg.SetEditLimit(kItemEntryName, 19);
  dlg.SetEditLimit(kItemEntryCode, 19);
  dlg.SetEditLimit(kItemEntryLegend, 149);
  dlg.SetEditLimit(kComments, 9);
  dlg.SetEditLimit(kCost, 4);
  dlg.SetText(kItemEntryName, Cp1252ToUtf8(it.ItemName));
  dlg.SetText(kItemEntryCode, Cp1252ToUtf8(it.ItemCode));
  dlg.SetText(kItemEntryLegend, Cp1252ToUtf8(it.ItemLegend));
  dlg.SetText(kComments, Cp1252ToUtf8(it.ItemComments));
  dlg.SetText(kLong, it.ItemLong == 'Y' || it.ItemLong == 'y' ? "Y" : "N");
  dlg.SetText(kCost, Format("%d", it.ItemCost));
  for (const AttributeRow& row : kRows) {
    dlg.SetText(row.label, row.text);
    dlg.SetText(row.field, Cp1252ToUtf8(ValueName(row.attribute, it.ItemDefaults[size_t(row.attribute)])));
  }
  dlg.SetText(kDistance, "0.0");
  dlg.SetText(kHeading, "0.0");
  // The result goes into the item as well as the field, so a start from an earlier run has its
  // milepoint in memory again.
  it.ItemStartMilepoint = StartMilepointOfItem(it);
  ShowPosition(dlg, kStartMp, kStartLat, kStartLon, it.ItemStartMilepoint, it.ItemStartLatitude,
               it.ItemStartLongitude);
  // A start kept from an earlier run holds only the image it was started at.
  dlg.SetText(kStartImage, TimeCodeOf(StartPointImageOfItem(it)));
  for (int k = 0; k < 3; ++k) dlg.SetText(kCurveFields[k], TimeCodeOf(it.ItemCurveImages[size_t(k)]));
}

}  // namespace

const DialogTemplate& SignsEditTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SIGNS_EDIT", "Edit/Enter Sign Attributes", 590, 262, {}};
    auto add = [&d](Ctl kind, int id, const std::string& text, int x, int y, int w, int h) {
      d.controls.push_back(ControlDef{kind, id, text, x, y, w, h});
    };
    // The item.
    add(Ctl::Static, kCaption, "Name for item 1000 ", 6, 8, 80, 10);
    add(Ctl::Edit, kItemEntryName, "", 90, 6, 120, 13);
    add(Ctl::Static, -1, "Inventory Code", 6, 24, 80, 10);
    add(Ctl::Edit, kItemEntryCode, "", 90, 22, 120, 13);
    add(Ctl::Static, -1, "Legend", 6, 40, 80, 10);
    add(Ctl::Edit, kItemEntryLegend, "", 90, 38, 176, 13);
    add(Ctl::Static, -1, "Comments", 6, 56, 80, 10);
    add(Ctl::Edit, kComments, "", 90, 54, 60, 13);
    add(Ctl::Static, -1, "Cost ($)", 162, 56, 40, 10);
    add(Ctl::Edit, kCost, "", 206, 54, 36, 13);
    add(Ctl::Static, -1, "Requires Length ?", 6, 72, 80, 10);
    add(Ctl::Edit, kLong, "", 90, 70, 18, 13);
    // The attribute defaults, two columns of nine.
    for (int j = 0; j < kSignAttributes; ++j) {
      const AttributeRow& row = kRows[j];
      // For j = 12 the column is 1 and the row 3, so x = 152 and y = 140.
      const int x = 6 + (j / 9) * 146, y = 92 + (j % 9) * 16;
      add(Ctl::Static, row.label, row.text, x, y + 2, 48, 10);
      add(Ctl::Edit, row.field, "", x + 50, y, 58, 13);
      add(Ctl::Button, row.button, "List", x + 110, y, 26, 13);
    }
    // The measures.
    const int mx = 300;
    add(Ctl::Button, 1254, "Edge(ft)", mx, 6, 50, 13);
    add(Ctl::Edit, kItemEntryEdge, "", mx + 54, 6, 44, 13);
    add(Ctl::Button, 1256, "Sign (ft)", mx + 110, 6, 50, 13);
    add(Ctl::Edit, kSign, "", mx + 164, 6, 44, 13);
    add(Ctl::Button, 1258, "Post (ft)", mx, 22, 50, 13);
    add(Ctl::Edit, kItemEntryPost, "", mx + 54, 22, 44, 13);
    add(Ctl::Button, 1260, "Width (ft)", mx + 110, 22, 50, 13);
    add(Ctl::Edit, kWidthMeasure, "", mx + 164, 22, 44, 13);
    add(Ctl::Button, 1264, "Distance (ft)", mx, 38, 50, 13);
    add(Ctl::Edit, kDistance, "", mx + 54, 38, 44, 13);
    add(Ctl::Button, 1265, "Heading", mx + 110, 38, 50, 13);
    add(Ctl::Edit, kHeading, "", mx + 164, 38, 44, 13);
    // The location.
    add(Ctl::Static, -1, "Milepoint", mx + 54, 60, 44, 10);
    add(Ctl::Static, -1, "Latitude", mx + 102, 60, 56, 10);
    add(Ctl::Static, -1, "Longitude", mx + 162, 60, 56, 10);
    add(Ctl::Static, -1, "Image", mx + 222, 60, 58, 10);
    add(Ctl::Button, kTakeStart, "Start", mx, 72, 50, 13);
    add(Ctl::Edit, kStartMp, "", mx + 54, 72, 44, 13);
    add(Ctl::Edit, kStartLat, "", mx + 102, 72, 56, 13);
    add(Ctl::Edit, kStartLon, "", mx + 162, 72, 56, 13);
    add(Ctl::Edit, kStartImage, "", mx + 222, 72, 58, 13);
    add(Ctl::Button, kTakeEnd, "End / Point", mx, 88, 50, 13);
    add(Ctl::Edit, kEndMp, "", mx + 54, 88, 44, 13);
    add(Ctl::Edit, kEndLat, "", mx + 102, 88, 56, 13);
    add(Ctl::Edit, kEndLon, "", mx + 162, 88, 56, 13);
    add(Ctl::Edit, kEndImage, "", mx + 222, 88, 58, 13);
    add(Ctl::Button, kCancelStart, "Cancel Start", mx, 104, 50, 13);
    // The curve sight distance.
    static const char* const kCurveLabels[3] = {"Curve Start", "Curve Middle", "Curve End"};
    for (int k = 0; k < 3; ++k) {
      add(Ctl::Button, kCurveButtons[k], kCurveLabels[k], mx, 126 + k * 16, 60, 13);
      add(Ctl::Edit, kCurveFields[k], "", mx + 64, 126 + k * 16, 58, 13);
    }
    // The button picture.
    add(Ctl::Button, kSavePicture, "Save Picture", mx, 180, 60, 13);
    add(Ctl::Button, kDeletePicture, "Delete Picture", mx + 66, 180, 60, 13);
    add(Ctl::Button, kProgram, "Program", 390, 240, 56, 14);
    add(Ctl::DefaultButton, 1, "ADD", 454, 240, 56, 14);
    add(Ctl::Button, 2, "Cancel", 518, 240, 56, 14);
    return d;
  }();
  return t;
}

bool SignsEditDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      SignsEditDialog = &dlg;
      const SavedPos& p = SignOptions.signEditDialogPos;
      // A saved 0, 0 counts as no saved position, and the dialog stays where it was created.
      if (p.x > 0 || p.y > 0) dlg.Move(p.x, p.y);
      Fill(dlg);
      return true;
    }
    case DlgMsg::Close: Close(dlg); return true;
    case DlgMsg::Destroy:
      // This covers a destruction that did not go through Close. The comparison keeps an old
      // dialog's late message from clearing the pointer to a newer one.
      if (SignsEditDialog == &dlg) SignsEditDialog = nullptr;
      return false;
    case DlgMsg::Command: break;
    default: return false;
  }
  for (const AttributeRow& row : kRows)
    if (id == row.button) {
      ItemEntryPickValue(dlg, row);
      return true;
    }
  switch (id) {
    case 1254: dlg.SetText(kItemEntryEdge, Format("%.1lf", ClickedPointLocation.distanceLastTwo)); return true;
    // Sign and Post copy the same vertical measure, so each must be pressed before the next
    // measurement replaces it.
    case 1256: dlg.SetText(kSign, Format("%.1lf", ImageMeasuredLengths.vertical)); return true;
    case 1258: dlg.SetText(kItemEntryPost, Format("%.1lf", ImageMeasuredLengths.vertical)); return true;
    case 1260: dlg.SetText(kWidthMeasure, Format("%.1lf", ImageMeasuredLengths.horizontal)); return true;
    case 1264: dlg.SetText(kDistance, Format("%.1lf", ClickedPointLocation.slantDistance)); return true;
    case 1265: dlg.SetText(kHeading, "0.0"); return true;  // no heading is measured on the pictures
    case kTakeStart: TakeStart(dlg); return true;
    case kTakeEnd: TakeEnd(dlg); return true;
    case kCancelStart:
      ClearStart(Item(), true);
      RecaptionItemButton();
      RedrawImages();
      Close(dlg);
      return true;
    case 2685: TakeCurveImage(dlg, 0); return true;
    case 2686: TakeCurveImage(dlg, 1); return true;
    case 2687: TakeCurveImage(dlg, 2); return true;
    case kSavePicture:
      RunModalDialog(ItemEntryOwner(), SignButtonImageSaveTemplate(), SignButtonImageSaveDlgProc);
      // The modal dialog has ended by now and its outcome is read from ButtonPictureSource. The
      // item named there gets the picture, and it need not be CurrentSignItem.
      if (ButtonPictureSource.cancelled == 0) StoreSignButtonPicture(ButtonPictureSource.item);
      return true;
    case kDeletePicture: DeleteSignButtonPicture(CurrentSignItem); return true;
    case kProgram: ProgramItem(dlg); return true;
    case 1: Add(dlg); return true;
    case 2: Close(dlg); return true;
    default: return false;
  }
}

int OpenSignsEditDialog() {
  // Closing the old dialog first stores its position, which Init then gives to the new one.
  if (SignsEditDialog) Close(*SignsEditDialog);
  // A timer left from a start or curve point taken in the old dialog must not run out on the new
  // one.
  KillTimer(MainWindowHandle, kCloseTimer);
  SignsEditDialog = CreateModelessDialog(ItemEntryOwner(), SignsEditTemplate(), SignsEditDlgProc);
  return 0;
}

int CloseSignsEditDialog() {
  KillTimer(MainWindowHandle, kCloseTimer);
  if (SignsEditDialog) Close(*SignsEditDialog);
  return 0;
}

}  // namespace kv
