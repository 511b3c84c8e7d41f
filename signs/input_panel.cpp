// The sign input panel and the creation of inventory records.
#include "signs/input_panel.h"

#include "signs/button_pictures.h"
#include "signs/config.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "signs/settings.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "viewer/services.h"

#include <algorithm>
#include <cmath>

namespace kv {

// Runs the panel of item buttons and turns a press and its measurements into a new sign record. A
// press makes its item current and opens the edit dialog; AddInventoryRecord later builds the
// record from that item, the entered values and, for a long item, the start kept in the item
// table. Opening the panel first brings up the signs window and its set. SignsInputPanel is set
// while the dialog initialises, because the caption code works through it, and is cleared before
// the dialog is destroyed.
Dialog* SignsInputPanel = nullptr;
int32_t SignsInputPanelOpen = 0;
// A reference into the options, so turning a page changes the option itself. The value may be out
// of range; Page() limits it for use.
int32_t& SignItemPage = SignOptions.signInputPanelItemPageShown020;

namespace {

constexpr double kInputPanelRadiansPerDegree = 0.017453292519943295;
// Fractions of the panel's size, five columns by ten rows, so the grid has places for 50 buttons.
// More buttons on a page would read past these arrays.
constexpr double kColumnX[5] = {0, 0.2, 0.397, 0.597, 0.794};
constexpr double kRowY[10] = {0.0231, 0.1106, 0.1997, 0.2872, 0.3763, 0.462, 0.5512, 0.6387, 0.7261, 0.8136};
constexpr double kButtonWidth = 0.197, kButtonHeight = 0.065;
// The panel in dialog units: the item buttons lie where their picture
// buttons go, the page buttons below them.
constexpr int kPanelWidth = 600, kPanelHeight = 300;

int Page() { return std::clamp(SignItemPage, int32_t(0), int32_t(kSignPages - 1)); }

bool IsLong(const SignItem& it) { return it.ItemLong == 'Y' || it.ItemLong == 'y'; }

WindowHandle PanelOwner() { return SignsInputPanel ? SignsInputPanel->Window() : MainWindowHandle; }

void InputPanelSay(const std::string& text) { ShowMessage(PanelOwner(), text, ""); }

}  // namespace

std::string SignItemButtonCaption(int item) {
  if (item < 0 || item >= kSignItems) return "";
  const SignItem& it = SignItemTable[size_t(item)];
  if (IsLong(it) && it.ItemStarted == 1)
    return it.ItemName.empty() ? Format("S-%s", it.ItemName.c_str())
                               : Format("S %d-%s", item + 1, it.ItemName.c_str());
  if (it.ItemName.empty()) return Format("%d", item + 1);
  return Format("%d-%s", item + 1, it.ItemName.c_str());
}

std::string SignPageLabel(int page) {
  return Format("Page %d (%3d-%3d)", page + 1, page * kSignPageButtons + 1, (page + 1) * kSignPageButtons);
}

int PreviousSignPage(int page) { return page <= 0 ? kSignPages - 1 : page - 1; }
int NextSignPage(int page) { return page >= kSignPages - 1 ? 0 : page + 1; }

// Buttons run row by row and results are truncated. In an 800 by 400 window, button 7 is column 2,
// row 1: x 317, y 44, 157 wide and 26 high.
Rect SignPictureButtonPlace(int i, int w, int h) {
  if (i < 0 || i >= kSignPageButtons) return {};
  return {int(w * kColumnX[i % 5]), int(h * kRowY[i / 5]), int(w * kButtonWidth), int(h * kButtonHeight)};
}

// Built on the first call and shared after that. The button numbers and page label put in here are
// placeholders until CaptionSignItemButtons fills in the current page.
const DialogTemplate& SignsInput1Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SIGNS_INPUT1", "Signs/Inventory Input", kPanelWidth, kPanelHeight, {}};
    for (int i = 0; i < kSignPageButtons; ++i) {
      // Uses the same fractions as the picture buttons, but one unit to the right and slightly
      // smaller. Button 7 starts at x 239, y 33 and measures 116 by 18.
      const int x = int(kPanelWidth * kColumnX[i % 5]) + 1, y = int(kPanelHeight * kRowY[i / 5]);
      d.controls.push_back({Ctl::Button, kSignItemButton + i, Format("%d", i + 1), x, y,
                            int(kPanelWidth * kButtonWidth) - 2, int(kPanelHeight * kButtonHeight) - 1});
    }
    const int y = kPanelHeight - 26;
    d.controls.push_back({Ctl::Button, kSignPreviousPage, "<< Previous", 6, y, 60, 14});
    d.controls.push_back({Ctl::Static, kSignPageLabel, "Page 20 (951-1000)", 74, y + 3, 90, 10});
    d.controls.push_back({Ctl::Button, kSignNextPage, "Next >>", 168, y, 60, 14});
    d.controls.push_back({Ctl::Static, 1135, "Press an item to enter it at the image on show", 240, y + 3, 230, 10});
    return d;
  }();
  return t;
}

void CaptionSignItemButtons() {
  Dialog* dlg = SignsInputPanel;
  if (!dlg) return;
  const int page = Page();
  for (int i = 0; i < kSignPageButtons; ++i)
    dlg->SetText(kSignItemButton + i, Cp1252ToUtf8(SignItemButtonCaption(page * kSignPageButtons + i)));
  dlg->SetText(kSignPageLabel, SignPageLabel(page));
}

namespace {

void CreatePictureButtons(Dialog& dlg) {
  // The places come from the window's real size in pixels, not from the template's units, so the
  // window must exist before this runs. Buttons already present are skipped, and a second call
  // adds none.
  const Rect outer = dlg.WindowRect();
  for (int i = 0; i < kSignPageButtons; ++i)
    if (!dlg.HasControl(kSignPictureButton + i))
      dlg.AddButton(kSignPictureButton + i, "", SignPictureButtonPlace(i, outer.width, outer.height));
}

void RemovePictureButtons(Dialog& dlg) {
  for (int i = 0; i < kSignPageButtons; ++i)
    if (dlg.HasControl(kSignPictureButton + i)) dlg.RemoveControl(kSignPictureButton + i);
}

void ChangePage(int page) {
  // Set before the captions are refreshed, because they read the page from here and not from an
  // argument.
  SignItemPage = page;
  CaptionSignItemButtons();
  ShowSignButtonPictures();
}

void PressItem(int i) {
  // With 50 buttons a page, button 3 on the third page is item 2 * 50 + 3 = 103, counted from 0.
  const int item = Page() * kSignPageButtons + i;
  // Must come before the dialog opens: the current item also decides which entry
  // AddInventoryRecord reads and clears.
  CurrentSignItem = item;
  OpenSignsEditDialog();
  if (IsLong(SignItemTable[size_t(item)])) StepOrRefreshImages(-1, 0, CurrentImage);
}

}  // namespace

bool SignsInput1DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // Set here and not only after creation, because CaptionSignItemButtons does nothing while
      // this pointer is null and Init runs on a dialog its creator has not yet returned.
      SignsInputPanel = &dlg;
      CaptionSignItemButtons();
      CreatePictureButtons(dlg);
      ShowSignButtonPictures();
      // The operator inventories with it: windows opening later keep off it.
      SetCoverWorth(dlg.Window(), CoverWorth::Watched);
      // At its kept place, or (never placed) where it covers no other
      // window's values, by the windows' one rule.
      const SavedPos& p = SignOptions.signInputPanelPos;
      dlg.PlaceOpening(p.x, p.y, p.x <= 0 && p.y <= 0);
      return true;
    }
    case DlgMsg::Close: CloseSignsInputPanel(); return true;
    case DlgMsg::Destroy:
      // The comparison keeps the end of one dialog from clearing the pointer to another. After
      // CloseSignsInputPanel the pointer is already null and nothing is left to do.
      if (SignsInputPanel == &dlg) {
        SignsInputPanel = nullptr;
        SignsInputPanelOpen = 0;
      }
      return false;
    case DlgMsg::Command: break;
    default: return false;
  }
  if (id >= kSignItemButton && id < kSignItemButton + kSignPageButtons) {
    PressItem(id - kSignItemButton);
    return true;
  }
  if (id >= kSignPictureButton && id < kSignPictureButton + kSignPageButtons) {
    PressItem(id - kSignPictureButton);
    return true;
  }
  switch (id) {
    case kSignPreviousPage: ChangePage(PreviousSignPage(Page())); return true;
    case kSignNextPage: ChangePage(NextSignPage(Page())); return true;
    case 1135: return true;
    case 2: CloseSignsInputPanel(); return true;
    default: return false;
  }
}

int OpenSignsInputPanel() {
  // Both are tested, so a leftover open flag without a dialog does not stop the panel from being
  // made.
  if (SignsInputPanelOpen == 1 && SignsInputPanel) return 0;
  // The signs database window first, on the current set when there is one.
  if (SignsWindowOpen != 1 || !SignsWindowHandleNow()) {
    if (CreateSignsWindow() == 0) SignsWindowOpen = 1;
    // The set is loaded only once the window is known to be open, and a current set of 0 or less
    // loads nothing.
    if (SignsWindowOpen == 1 && CurrentSet > 0) PromptLoadSignsSet(CurrentSet);
    LayoutSignsList();
  }
  Dialog* dlg = CreateModelessDialog(MainWindowHandle, SignsInput1Template(), SignsInput1DlgProc);
  SignsInputPanel = dlg;
  SignsInputPanelOpen = dlg ? 1 : 0;
  return 0;
}

// Takes the places of whichever of the two dialogs is open. A closed one keeps the place stored
// earlier.
int StoreSignInputPositions() {
  if (SignsInputPanel) {
    const Rect r = SignsInputPanel->WindowRect();
    SignOptions.signInputPanelPos = {r.left, r.top};
  }
  if (SignsEditDialog) {
    const Rect r = SignsEditDialog->WindowRect();
    SignOptions.signEditDialogPos = {r.left, r.top};
  }
  return 0;
}

int CloseSignsInputPanel() {
  Dialog* dlg = SignsInputPanel;
  if (!dlg) return 0;
  // Answer -1 keeps the panel open, 0 saves first, and another answer closes without saving. A
  // return of 1 tells the caller that the panel is still there.
  if (SignSetupChanged == 1) {
    const int32_t a = AskYesNo(dlg->Window(), "Signs Setup Not Saved.", "SAVE CHANGES?");
    if (a == -1) return 1;
    if (a == 0) SaveSignsConfigDialog(dlg->Window());
    if (a == 0 && SignSetupChanged == 1) return 1;  // not saved: the panel stays
  }
  // From here the close can no longer be refused. The edit dialog, the picture buttons and the
  // window's place are dealt with while the panel still exists, as dlg must not be used after
  // DestroyDialog.
  CloseSignsEditDialog();
  RemovePictureButtons(*dlg);
  const Rect r = dlg->WindowRect();
  SignOptions.signInputPanelPos = {r.left, r.top};
  SignsInputPanel = nullptr;
  SignsInputPanelOpen = 0;
  DestroyDialog(dlg);
  return 0;
}

int RebuildSignInputPanel() {
  if (!SignsInputPanel) return 0;
  CaptionSignItemButtons();
  ShowSignButtonPictures();
  return 0;
}

// --- Record creation.

std::array<uint8_t, 3> SignSurveyDate(int month, int day, int year, int century) {
  // Without a century, years from 70 on belong to 1900 and lower ones to 2000: 98 becomes 1998,
  // stored as 28, and 5 becomes 2005, stored as 35. A full year before 1970 is stored as 0.
  if (century <= 0) century = year >= 70 ? 19 : 20;
  const int full = century * 100 + year;
  return {uint8_t(std::clamp(month, 0, 255)), uint8_t(std::clamp(day, 0, 255)),
          uint8_t(std::clamp(full - 1970, 0, 255))};
}

namespace {

// Rounds measured feet to the nearest inch: 2.55 feet is 30.6 inches and gives 31.
int32_t Inches(double feet) { return int32_t(feet * 12 + 0.5); }
uint8_t Byte(double v) { return uint8_t(std::clamp(int(v), 0, 255)); }

// The item's start as it was before it was started.
void ClearItemStart(SignItem& it) {
  it.ItemStarted = 0;
  // The set has to go back to 0: AddInventoryRecord refuses an item whose start set is 1 or more
  // and differs from the current one.
  it.ItemStartSet = it.ItemStartImage = 0;
  it.ItemStartLatitude = it.ItemStartLongitude = 0;
  it.ItemStartMilepoint = 0;
  it.ItemStartPointImage = 0;
  it.ItemCurveImages = {};
}

}  // namespace

// For a started item, 0 means that no separate point image was given, and the image at which the
// item was started stands in.
int32_t StartPointImageOfItem(const SignItem& it) {
  if (it.ItemStarted != 1) return it.ItemStartPointImage;
  return it.ItemStartPointImage != 0 ? it.ItemStartPointImage : it.ItemStartImage;
}

double StartMilepointOfItem(const SignItem& it) {
  // A milepoint already present is used as it is. Only an item started in the current set is
  // worked out below, since the lookups run against that set.
  if (it.ItemStartMilepoint != 0 || it.ItemStarted != 1 || it.ItemStartSet != CurrentSet) return it.ItemStartMilepoint;
  const int32_t image = StartPointImageOfItem(it);
  // Looked up without moving the record of the image on show.
  const int32_t shown = FoundRecord;
  double milepoint = 0;
  if (image != 0 && FindRecordBySetImage(image, CurrentSet) == 0) {
    const int32_t r = FoundRecord;
    // The first call leaves the distance in SetLookupResults and the second turns it into miles,
    // so their order matters: 31680 inches / 12 / 5280 is 0.5. If either fails, the result stays
    // 0.
    if (DistanceBetweenImages(RoadSectionTable[size_t(r)].StartImage, image) != 1 &&
        ComputeMilepointAtDistance(SetLookupResults.DistanceResult / 12.0 / 5280.0, r, 0) == 0)
      milepoint = ReferencePostMode == 1 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
  }
  // The lookup above moved FoundRecord; putting it back keeps the record of the image on show in
  // place for the rest of the program.
  FoundRecord = shown;
  return milepoint;
}

// Returns 0 when a record was added and 1 when it was refused with a message. A refusal leaves
// both the item's start and the sign table unchanged.
int AddInventoryRecord(const SignEntryValues& v) {
  const int k = std::clamp(CurrentSignItem, int32_t(0), int32_t(kSignItems - 1));
  SignItem& it = SignItemTable[size_t(k)];
  const bool isLong = IsLong(it);
  // The refusals come first: nothing is built or changed before they pass.
  if (it.ItemStartSet >= 1 && it.ItemStartSet != CurrentSet) {
    InputPanelSay(Format("ERROR. Item Must End in same started set number %d", it.ItemStartSet));
    return 1;
  }
  if (isLong && it.ItemStarted == 0) {
    InputPanelSay(Format("ERROR. Must Start Item %s First", it.ItemName.c_str()));
    return 1;
  }
  const int32_t n = SignCount;
  if (n >= kSignInputLimit) {
    // The long item's start stays, so that it can be ended once there is room.
    InputPanelSay("Sign Memory Full");
    return 1;
  }
  // A new record starts from an empty slot: nothing of what the slot held
  // before stays in it.
  SignRecord r{};
  // Held from 0, while the buttons and the list show it plus one.
  r.Number = k;
  SetTextMember(r.Name, it.ItemName.c_str());
  SetTextMember(r.Code, it.ItemCode.c_str());
  SetTextMember(r.Legend, it.ItemLegend.c_str());
  SetTextMember(r.Comments, it.ItemComments.c_str());
  const auto& d = it.ItemDefaults;
  r.FgnColor = d[kAttrFgnColor];
  r.BckColor = d[kAttrBckColor];
  r.TxtColor = d[kAttrTxtColor];
  r.Material = d[kAttrMaterial];
  r.Type = d[kAttrType];
  r.TypePost = d[kAttrTypePost];
  r.NumbPosts = d[kAttrNumbPosts];
  r.Condition = d[kAttrCondition];
  r.Base = d[kAttrBase];
  r.Reflectivity = d[kAttrReflectivity];
  r.Other1 = d[kAttrOther1];
  r.Other2 = d[kAttrOther2];
  r.Other3 = d[kAttrOther3];
  r.Other4 = d[kAttrOther4];
  r.Other5 = d[kAttrOther5];
  r.Other6 = d[kAttrOther6];
  r.Width = Byte(v.width);
  r.Height = Byte(v.height);
  r.Set = CurrentSet;
  if (isLong) {
    r.StartImage = it.ItemStartImage;
    // The start point and start milepoint are worked out from the item's kept start, so these
    // calls must stay ahead of ClearItemStart.
    r.Image3 = StartPointImageOfItem(it);
    r.LatitudeStart = it.ItemStartLatitude * kInputPanelRadiansPerDegree;
    r.LongitudeStart = it.ItemStartLongitude * kInputPanelRadiansPerDegree;
    r.PostSTart = float(StartMilepointOfItem(it));
    r.EndImage = SkipPositionImage;
    r.Image4 = v.endPointImage;
    r.LatitudeEnd = v.endLatitude * kInputPanelRadiansPerDegree;
    r.LongitudeEnd = v.endLongitude * kInputPanelRadiansPerDegree;
    r.PostEnd = float(v.endMilepoint);
  } else {
    // An item that is not long begins and ends at the same image, so the one set of entered values
    // fills both ends.
    r.StartImage = r.EndImage = SkipPositionImage;
    r.Image3 = r.Image4 = v.endPointImage;
    r.LatitudeStart = r.LatitudeEnd = v.endLatitude * kInputPanelRadiansPerDegree;
    r.LongitudeStart = r.LongitudeEnd = v.endLongitude * kInputPanelRadiansPerDegree;
    r.PostSTart = r.PostEnd = float(v.endMilepoint);
  }
  r.StaCurveSightImg = it.ItemCurveImages[0];
  r.MidCurveSightImg = it.ItemCurveImages[1];
  r.EndCurveSightImg = it.ItemCurveImages[2];
  // The survey date comes from the road section holding the start image. Without one, the date
  // bytes stay 0. This lookup moves FoundRecord and does not restore it.
  if (FindRecordBySetImage(r.StartImage, CurrentSet) == 0 && FoundRecord >= 0 && FoundRecord < RoadSectionCount) {
    const RoadSectionRecord& road = RoadSectionTable[size_t(FoundRecord)];
    r.SurveyDate = SignSurveyDate(road.SurveyMonth, road.SurveyDay, road.SurveyYear, road.Flags[kCenturyFlag]);
  }
  // Measured between the two point images, not between the start and end images. If the distance
  // cannot be had, Length stays 0.
  if (DistanceBetweenImages(r.Image3, r.Image4) == 0) r.Length = SetLookupResults.DistanceResult;
  r.PostHeight = Inches(v.post);
  r.EdgeDist = Inches(v.edge);
  r.SignHeight = Inches(v.sign);
  // A measured sign height replaces the entered one: 2.5 feet gives 30 inches in both SignHeight
  // and Height. A measure of 0 keeps the entered height, and the width below follows the same
  // rule.
  if (v.sign > 0) r.Height = Byte(r.SignHeight);
  if (v.widthMeasure > 0) r.Width = Byte(Inches(v.widthMeasure));
  ClearItemStart(it);
  // Stored before the count grows, so the count never covers a slot that has not been filled.
  SignTable[size_t(n)] = r;
  SignCount = n + 1;
  SignsDirty = 1;
  if (SignsWindowOpen == 1) {
    // Brings the new record to the top of the list, so the operator sees what was just added.
    SignTopRow = n;
    LayoutSignsList();
  }
  if (isLong) StepOrRefreshImages(-1, 0, CurrentImage);
  return 0;
}

}  // namespace kv
