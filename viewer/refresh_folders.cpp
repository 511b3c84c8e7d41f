// The refresh-folder chooser ID_DISTRESS_REFRESH: 300 numbered folders
// "c:\refresh\<n>\", three a page, each with an optional label; choosing one
// makes it the image source of the control panel and redraws the images.
#include "viewer/picture_controls.h"

#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/entry_dialogs.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

Dialog* RefreshDialog = nullptr;
// 1 while RefreshDialog points to an open chooser; the two are set and cleared together.
int32_t RefreshDialogOpen = 0;
// Counted from 0, while folder names and captions count from 1: 0 stands for c:\refresh\1\.
int32_t RefreshSelectedFolder = 0;

namespace {

// The three ids must stay consecutive, since the button's place on the page is worked out by
// subtracting this one.
constexpr int kFolderButton = 1230;  // + 0, 1, 2
constexpr int kPageBack = 1304, kPageForward = 1305, kPageNumber = 1306, kEditLabel = 1307;
constexpr int kRefreshField = 1035, kImagesFromField = 1034;
constexpr int kFieldChars = 99;

// The panel's two folder fields as they were when the dialog opened.
std::string g_savedRefreshField, g_savedImagesFromField;

// Returns a reference, so assigning to it changes the stored option itself.
int32_t& Page() { return ViewerOptions.distressRefreshButtonsPageShown; }

// A stored page out of range is reset to 0 in the options too, which keeps folder indexes computed
// from it within the table.
int ValidPage() {
  int32_t& page = Page();
  if (page < 0 || page >= kRefreshPages) page = 0;
  return page;
}

// Gives empty text when the panel is closed or lacks the field.
std::string PanelField(int id) {
  return DigitizePanelHandle && DigitizePanelHandle->HasControl(id) ? DigitizePanelHandle->GetText(id, kFieldChars)
                                                                    : std::string();
}

void SetPanelField(int id, const std::string& text) {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(id)) DigitizePanelHandle->SetText(id, text);
}

void LabelButtons(Dialog& dlg) {
  const int page = ValidPage();
  // Page 4 covers folders 12 to 14, which read 13 to 15 when unlabelled, and the page number shows
  // 5.
  for (int k = 0; k < 3; ++k) dlg.SetText(kFolderButton + k, RefreshFolderCaption(3 * page + k));
  dlg.SetText(kPageNumber, Format("%d", page + 1));
}

// The order counts: the fields are filled first because PointLogsAtRefreshFolder reads the folder
// from the panel, and the redraw (-1 moves no picture) comes last so that it uses the new source.
void ChooseFolder(int folder) {
  RefreshSelectedFolder = folder;
  const std::string text = RefreshFolderText(folder);
  SetPanelField(kRefreshField, text);
  SetPanelField(kImagesFromField, text);
  // The panel takes its picture source from the field, as its Save button
  // does, before the images are drawn again.
  PointLogsAtRefreshFolder();
  StepOrRefreshImages(-1, 0, CurrentImage);
}

// Labels the folder chosen last, which need not be on the page shown. EnterFeetLabel carries the
// prompt into the dialog and the typed text out of it; EnterFeetValue comes back as -1 when
// nothing is to be stored.
void EditLabel(Dialog& dlg) {
  EnterFeetValue = RefreshSelectedFolder + 1;
  EnterFeetLabel = "Enter Label";
  WindowHandle owner = DigitizePanelHandle ? DigitizePanelHandle->Window() : MainWindowHandle;
  RunModalDialog(owner, EnterFeetTemplate(), EnterFeetDlgProc);
  if (EnterFeetValue == -1) return;
  ViewerOptions.distressRefreshLabels[size_t(RefreshSelectedFolder)] = RefreshLabelOf(EnterFeetLabel);
  LabelButtons(dlg);
}

}  // namespace

// Wraps at both ends: one step back from page 0 gives the last page. A longer step past an end
// also lands on the first or last page, with no remainder carried over.
int RefreshPageAfter(int page, int step) {
  const int next = page + step;
  if (next < 0) return kRefreshPages - 1;
  if (next >= kRefreshPages) return 0;
  return next;
}

// An empty label falls back to the folder's number, so clearing a label brings the number back. An
// index outside the table gives empty text.
std::string RefreshFolderCaption(int folder) {
  if (folder < 0 || folder >= kRefreshFolders) return {};
  const std::string& label = ViewerOptions.distressRefreshLabels[size_t(folder)];
  return label.empty() ? Format("%d", folder + 1) : label;
}

std::string RefreshFolderText(int folder) { return Format("c:\\refresh\\%d\\", folder + 1); }

// Cuts by bytes, not by letters; shorter text passes whole.
std::string RefreshLabelOf(const std::string& typed) { return typed.substr(0, kRefreshLabelChars); }

const DialogTemplate& DistressRefreshTemplate() {
  static const DialogTemplate t{"ID_DISTRESS_REFRESH",
                                "Refresh",
                                88,
                                76,
                                {
                                    // The folder buttons show a label of 20 characters whole.
                                    {Ctl::Button, kFolderButton, "", 2, 4, 84, 13},
                                    {Ctl::Button, kFolderButton + 1, "", 2, 19, 84, 13},
                                    {Ctl::Button, kFolderButton + 2, "", 2, 34, 84, 13},
                                    {Ctl::Button, kPageBack, "<<", 2, 50, 24, 11},
                                    {Ctl::Static, kPageNumber, "", 30, 51, 28, 9, false, false, false, true},
                                    {Ctl::Button, kPageForward, ">>", 62, 50, 24, 11},
                                    {Ctl::Button, kEditLabel, "Edit", 2, 62, 84, 11},
                                }};
  return t;
}

bool DistressRefreshDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // Saved before any choice can overwrite the fields, so that Close can put them back.
      g_savedRefreshField = PanelField(kRefreshField);
      g_savedImagesFromField = PanelField(kImagesFromField);
      dlg.Move(ViewerOptions.distressRefreshDialogPos.x, ViewerOptions.distressRefreshDialogPos.y);
      LabelButtons(dlg);
      return true;
    case DlgMsg::Command:
      if (id >= kFolderButton && id < kFolderButton + 3) {
        ChooseFolder(3 * ValidPage() + (id - kFolderButton));
      } else if (id == kPageBack || id == kPageForward) {
        // ValidPage runs first, so the step starts from a page that exists.
        Page() = RefreshPageAfter(ValidPage(), id == kPageBack ? -1 : 1);
        LabelButtons(dlg);
      } else if (id == kEditLabel) {
        EditLabel(dlg);
      }
      return true;
    case DlgMsg::Close: {
      // The panel's fields go back to what they were, without a redraw.
      SetPanelField(kRefreshField, g_savedRefreshField);
      SetPanelField(kImagesFromField, g_savedImagesFromField);
      // The position has to be read while the window still exists.
      const Rect r = dlg.WindowRect();
      ViewerOptions.distressRefreshDialogPos = {r.left, r.top};
      // Cleared before DestroyDialog, so the Destroy case finds nothing left to do. That case
      // serves a dialog destroyed without a Close.
      if (RefreshDialog == &dlg) {
        RefreshDialog = nullptr;
        RefreshDialogOpen = 0;
      }
      DestroyDialog(&dlg);
      return true;
    }
    case DlgMsg::Destroy:
      if (RefreshDialog == &dlg) {
        RefreshDialog = nullptr;
        RefreshDialogOpen = 0;
      }
      return true;
    default: return false;
  }
}

int OpenRefreshFolders() {
  // A chooser already open is left as it is, keeping its saved field texts.
  if (RefreshDialogOpen == 1 && RefreshDialog) return 0;
  RefreshDialog = CreateModelessDialog(MainWindowHandle, DistressRefreshTemplate(), DistressRefreshDlgProc);
  // After a failed creation the flag stays 0, so the next command tries again.
  RefreshDialogOpen = RefreshDialog ? 1 : 0;
  return 0;
}

// Covers a chooser still open at exit; one closed earlier stored its position in the Close case.
// Only the option in memory is updated here.
int StoreRefreshDialogAtExit() {
  if (RefreshDialogOpen == 1 && RefreshDialog) {
    const Rect r = RefreshDialog->WindowRect();
    ViewerOptions.distressRefreshDialogPos = {r.left, r.top};
  }
  return 0;
}

}  // namespace kv
