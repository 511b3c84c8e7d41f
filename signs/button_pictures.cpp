// The sign input panel's item pictures and the started items line.
#include "signs/button_pictures.h"

#include "signs/config.h"
#include "signs/input_panel.h"
#include "signs/services.h"

#include "imaging/services.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QImage>
#include <QPainter>

namespace kv {

std::array<int32_t, 1000> SignButtonPictureNumbers{};
SignPictureChoice ButtonPictureSource;

namespace {

constexpr int kPictures = 99;
constexpr int kButtonNumberField = 2626;
constexpr int kFirstSourceBox = 2617;  // sources 1..8: 2617..2624
constexpr int kChosenFileBox = 2625;   // source 9
constexpr size_t kFileChars = 499;

// The range test comes first because the item number is used as an index into SignItemTable.
bool Named(int item) { return item >= 0 && item < kSignItems && !SignItemTable[size_t(item)].ItemName.empty(); }

// Four characters are enough for the highest number the dialog asks for, 1000.
int ReadButtonNumber(Dialog& dlg) { return int(ParseInt32(dlg.GetText(kButtonNumberField, 4))); }

void Refuse(const std::string& text) { ShowMessage(MainWindowHandle, text, ""); }

}  // namespace

int SignButtonPictureNumber(int item) {
  if (!Named(item)) return 0;
  // A reference into the array, so that the assignment below updates the remembered number.
  int32_t& remembered = SignButtonPictureNumbers[size_t(item)];
  // The remembered number is checked against the file on each call, because the picture may have
  // been deleted since. If it is gone, the search starts again from the folder.
  if (remembered >= 1 && remembered <= kPictures && ButtonPictureFileOpens(kSignPictureFolder, item, remembered))
    return remembered;
  const int n = FirstButtonPictureNumberIn(kSignPictureFolder, item);
  if (n > 0) remembered = n;
  return n;
}

int ShowSignButtonPictures() {
  if (!SignsInputPanel) return 0;
  // The page is clamped so that the item numbers made from it start on an existing page.
  const int page = std::clamp(SignItemPage, int32_t(0), int32_t(kSignPages - 1));
  for (int k = 0; k < kSignPageButtons; ++k) ShowSignButtonPicture(page * kSignPageButtons + k);
  return 0;
}

int ShowSignButtonPicture(int item) {
  Dialog* dlg = SignsInputPanel;
  if (!dlg) return 0;
  const int page = std::clamp(SignItemPage, int32_t(0), int32_t(kSignPages - 1));
  // Position of the item on the page shown: item 2 * kSignPageButtons + 3 gives k = 3 on page 2
  // (0-based). An item of another page falls outside the range and is left alone.
  const int k = item - page * kSignPageButtons;
  if (k < 0 || k >= kSignPageButtons) return 0;
  const int id = kSignPictureButton + k;
  if (!dlg->HasControl(id)) return 0;
  const int n = SignButtonPictureNumber(item);
  // The picture carries the item's caption, as the button beneath it does,
  // so that the item is read and found by its label.
  const bool drawn =
      n > 0 && DrawPictureFileInWindow(dlg->ControlWindow(id), ButtonPictureFileIn(kSignPictureFolder, item, n),
                                       SignItemButtonCaption(item)) == 1;
  // The button is hidden not only without a picture but also when the drawing did not succeed.
  dlg->ShowControl(id, drawn);
  return 0;
}

// --- The picture dialog.

const DialogTemplate& SignButtonImageSaveTemplate() {
  static const DialogTemplate t = ButtonPictureSaveTemplate(
      "ID_SIGN_BUTTON_IMAGE_SAVE", "Save Sign Button Picture", "Button number (1-1000):",
      {kButtonNumberField, {2617, 2618, 2619, 2620, 2621, 2622, 2623, 2624}, kChosenFileBox});
  return t;
}

// OK stores the item and the picture source in ButtonPictureSource, which StoreSignButtonPicture
// reads afterwards. Refused button numbers leave the dialog open for another try.
bool SignButtonImageSaveDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  SignPictureChoice& c = ButtonPictureSource;
  switch (msg) {
    case DlgMsg::Init: {
      // The field shows 1-based numbers while items are 0-based, hence the + 1 here and the - 1
      // when it is read.
      dlg.SetText(kButtonNumberField, Format("%d", CurrentSignItem + 1));
      const int previous = c.previousSource;
      // Source 3, for example, checks box 2617 + 3 - 1 = 2619.
      if (previous >= 1 && previous <= 8) dlg.SetCheck(kFirstSourceBox + previous - 1, true);
      if (previous == 9) dlg.SetCheck(kChosenFileBox, true);
      c.source = 0;
      c.cancelled = 0;
      return true;
    }
    case DlgMsg::Command:
      if (id == 1) {
        const int n = ReadButtonNumber(dlg);
        if (n < 1 || n > kSignItems) {
          ShowMessage(dlg.Window(), Format("ERROR: Invalid button number %d", n), "");
          return true;
        }
        if (!Named(n - 1)) {
          ShowMessage(dlg.Window(), Format("ERROR: Button %d empty . Program it first", n), "");
          return true;
        }
        c.item = n - 1;
        c.source = 0;
        // The chosen file is tried before the other boxes, so a picked file wins over any camera
        // box that is also checked.
        if (dlg.IsChecked(kChosenFileBox)) {
          if (const auto chosen = RunFileDialog(dlg.Window(), ButtonPictureOpenRequest())) {
            c.file = chosen->path.substr(0, kFileChars);
            c.item = std::clamp(ReadButtonNumber(dlg), 1, kSignItems) - 1;
            c.source = c.previousSource = 9;
            dlg.End(1);
            return true;
          }
          // A dismissed file dialog still goes on to the boxes below. With none of them checked,
          // source stays 0 and nothing is stored, although the dialog ends with 1.
          c.cancelled = 1;
        }
        // If several boxes are checked the last one wins: boxes 2618 and 2621 give source 5.
        for (int k = 0; k < 8; ++k)
          if (dlg.IsChecked(kFirstSourceBox + k)) c.source = k + 1;
        // Only a real choice replaces previousSource, so cancelling keeps the box to check at the
        // next opening.
        if (c.source > 0) c.previousSource = c.source;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        c.cancelled = 1;
        c.source = 0;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

// Makes the item's folder, resolves the source to a file, finds a free number and copies. Each
// step can end the work early, and the result is 0 in every case, so callers cannot tell success
// from it.
int StoreSignButtonPicture(int item) {
  const SignPictureChoice& c = ButtonPictureSource;
  if (c.source == 0 || item < 0 || item >= kSignItems) return 0;
  MakeButtonPictureFolder(kSignPictureFolder, item);
  const ButtonPictureSourceFile source =
      ResolveButtonPictureSource(c.source, c.file, "Error. Image 1 not open. Try again");
  if (!source.refusal.empty()) {
    Refuse(source.refusal);
    return 0;
  }
  if (source.path.empty()) return 0;
  // 0 means that no number is free in the item's folder; existing pictures are not overwritten to
  // make room.
  const int n = FreeButtonPictureNumberIn(kSignPictureFolder, item);
  if (n == 0) {
    Refuse(Format("ERROR. Folder %s%s/Button%d full. ", DataPath.c_str(), kSignPictureFolder, item + 1));
    return 0;
  }
  if (CopyButtonPictureFile(source.path, ButtonPictureFileIn(kSignPictureFolder, item, n))) ShowSignButtonPictures();
  return 0;
}

int DeleteSignButtonPicture(int item) {
  if (item < 0 || item >= kSignItems) return 0;
  // The file goes first, because the redraw looks the pictures up on disk. If number 1 was
  // remembered and 2 and 3 remain, the lookup no longer finds 1 and takes 2.
  RemoveFile(ButtonPictureFileIn(kSignPictureFolder, item, 1));
  ShowSignButtonPictures();
  return 0;
}

// --- The started items.

std::vector<StartedItemLine> StartedItemLines() {
  std::vector<StartedItemLine> lines;
  // Only over the roadway pictures: cameras 1, 2 or 5.
  if (CameraShown[0] != 1 && CameraShown[1] != 1 && CameraShown[4] != 1) return lines;
  // onLine counts the items on the current line and y is its top. With four started items, three
  // go on the line at y 1 and the fourth on a new one at y 26.
  int onLine = 0, y = 1;
  for (int i = 0; i < kSignItems; ++i) {
    const SignItem& it = SignItemTable[size_t(i)];
    if (!(it.ItemLong == 'Y' || it.ItemLong == 'y') || it.ItemStarted != 1) continue;
    // A line is added only when an item is there to go on it, so lines.back() is valid below and
    // no line holds the heading alone.
    if (onLine == 0) lines.push_back({y, "STARTED: "});
    lines.back().text += Format("%d-%s (%s)   ", i + 1, it.ItemName.c_str(), TimeCodeOf(it.ItemStartImage).c_str());
    if (++onLine == 3) {
      onLine = 0;
      y += 25;
    }
  }
  return lines;
}

// Writes the lines into the image window's own picture, so they become part of its pixels.
int DrawStartedItems() {
  const std::vector<StartedItemLine> lines = StartedItemLines();
  QImage* image = ImageWindowImage();
  if (lines.empty() || !image || image->isNull()) return 0;
  QPainter p(image);
  p.setPen(Qt::black);
  // drawText takes the baseline, while y is the top of the line: with an ascent of 12, the line at
  // y 1 is drawn at 13.
  const int ascent = p.fontMetrics().ascent();
  for (const StartedItemLine& line : lines)
    p.drawText(1, line.y + ascent, QString::fromStdString(Cp1252ToUtf8(line.text)));
  return 0;
}

}  // namespace kv
