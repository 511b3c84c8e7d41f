// The button dialog ID_DISTRESS_BUTTON_IMAGE_SAVE, the comment dialog
// ID_ENTER_JPG_COMMENT and the three commands of the distress button
// pictures: store a picture, cut the picture on show, change its comments.
#include "imaging/button_pictures.h"

#include "imaging/services.h"
#include "imaging/settings.h"
#include "imaging/windows.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/distress_types.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/view_state.h"

#include <cstdio>

namespace kv {

// Index of the button being programmed, counted from 0; the dialog shows and reads it plus one.
int32_t ButtonImageTarget = 0;
// Where the picture comes from: 0 nothing picked, 1 to 7 a camera's picture, 8 the zoomed picture
// in temp.jpg, 9 the file in ButtonImageFile.
int32_t ButtonImageSource = 0;
std::string ButtonImageFile;
// Shared by both dialogs: each clears it on opening and sets it on Cancel, so it must be read
// before the next dialog runs.
int32_t ButtonImageDialogCancelled = 0;

namespace {

constexpr int kButtonNumber = 2357;
// The source boxes in the order they are examined, with their sources.
constexpr int kSourceBoxes[] = {2359, 2360, 2361, 2362, 2363, 2364, 2366, 2356};
constexpr int kChosenFileBox = 2365;
// These repeat numbers of source boxes in the other dialog. Each procedure handles just its own
// dialog, so the two uses do not meet.
constexpr int kComment1 = 2359, kComment2 = 2360, kColourButton = 2361;
constexpr size_t kFileChars = 499;

bool Opens(const std::string& path) {
  if (path.empty()) return false;
  FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// A refused source: the popup closes before the message.
int RefuseSource(const std::string& text) {
  CloseButtonImagePopup();
  ButtonImageReshow = 1;
  ShowMessage(MainWindowHandle, text);
  return 0;
}

int ReadButtonNumber(Dialog& dlg) { return int(ParseInt32(dlg.GetText(kButtonNumber, 4))); }

}  // namespace

// Turns a source number into a file path or a refusal text. Callers test the refusal first and
// then for an empty path, which is what a number outside 1 to 9 gives. Source 3, for example,
// needs CameraShown[2] to be 1 and CameraImagePath[2] to open.
ButtonPictureSourceFile ResolveButtonPictureSource(int source, const std::string& chosen,
                                                   const std::string& cameraOneNotShown) {
  ButtonPictureSourceFile r;
  if (source >= 1 && source <= 7) {
    if (CameraShown[size_t(source - 1)] != 1) {
      r.refusal = source == 1 && !cameraOneNotShown.empty()
                      ? cameraOneNotShown
                      : Format("Error. Image %d not being displayed. Try again", source);
      return r;
    }
    if (!Opens(CameraImagePath[size_t(source - 1)])) {
      r.refusal = Format("Error. Image %d not found.", source);
      return r;
    }
    r.path = CameraImagePath[size_t(source - 1)];
  } else if (source == 8) {
    if (!Opens(DataPath + "temp.jpg")) {
      r.refusal = "Error. Image not found. Zoom and try again";
      return r;
    }
    r.path = DataPath + "temp.jpg";
  } else if (source == 9) {
    if (chosen.empty()) {
      r.refusal = "Error. Ivalid File. Try Again";
      return r;
    }
    // A chosen file is not opened here; one that cannot be read is reported by
    // CopyButtonPictureFile.
    r.path = chosen;
  }
  return r;
}

// Copies the bytes unconverted. The source is read whole before the target is touched, so an
// unreadable source leaves the target alone.
bool CopyButtonPictureFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!ReadWholeFile(FindPathNoCase(from), bytes)) {
    ShowMessage(MainWindowHandle, Format("ERROR. Can't read %s", from.c_str()));
    return false;
  }
  SafeFileWriter out(to);
  out.Write(bytes);
  if (out.Commit()) return true;
  ShowMessage(MainWindowHandle, Format("ERROR. Can't write %s", to.c_str()));
  return false;
}

DialogTemplate ButtonPictureSaveTemplate(const std::string& name, const std::string& caption,
                                         const std::string& numberLabel, const ButtonPictureDialogIds& ids) {
  static const char* const kLabels[8] = {"Image 1", "Image 2", "Image 3",        "Image 4",
                                         "Image 5", "Image 6", "Linescan Image", "Zoomed Image"};
  DialogTemplate t{name, caption, 182, 142, {}};
  t.controls.push_back({Ctl::Static, -1, numberLabel, 8, 8, 98, 10});
  t.controls.push_back({Ctl::Edit, ids.number, "", 110, 6, 30, 13});
  t.controls.push_back({Ctl::GroupBox, -1, "Picture to store", 6, 24, 170, 94});
  // Two columns of four: k = 5 lands at x 92, y 36 + 1 * 13 = 49. The file box at y 96 stays clear
  // of the last row at 75.
  for (int k = 0; k < 8; ++k)
    t.controls.push_back({Ctl::CheckBox, ids.sources[size_t(k)], kLabels[k], k < 4 ? 12 : 92, 36 + (k % 4) * 13,
                          k < 4 ? 76 : 80, 11});
  t.controls.push_back({Ctl::CheckBox, ids.chosenFile, "Image From File...", 12, 96, 100, 11});
  t.controls.push_back({Ctl::DefaultButton, 1, "OK", 42, 124, 44, 13});
  t.controls.push_back({Ctl::Button, 2, "Cancel", 96, 124, 44, 13});
  return t;
}

// Built once, on first use. The ids must keep the order of kSourceBoxes, because the labels are
// given out by position and OK turns position k into source k + 1: box 2366 is seventh, hence
// "Linescan Image" and source 7.
const DialogTemplate& DistressButtonImageSaveTemplate() {
  static const DialogTemplate t =
      ButtonPictureSaveTemplate("ID_DISTRESS_BUTTON_IMAGE_SAVE", "Program Distress Button Image",
                                "Button number (1-50):",
                                {kButtonNumber, {2359, 2360, 2361, 2362, 2363, 2364, 2366, 2356}, kChosenFileBox});
  return t;
}

FileDialogRequest ButtonPictureOpenRequest() {
  FileDialogRequest request;
  request.title = "Open";
  request.filterName = "JPG files (*.jpg/jpeg)";
  // The second star may match nothing, so the pattern takes both .jpg and .jpeg.
  request.filterPattern = "*.jp*g";
  request.moreFilters = {{"BMP files (*.bmp)", "*.bmp"}, {"GIF files (*.gif)", "*.gif"}, {"All Files (*.*)", "*.*"}};
  request.initialPath = DataPath;
  request.defaultExtension = "jpg";
  request.mustExist = true;
  return request;
}

// Leaves its answer in ButtonImageTarget, ButtonImageSource, ButtonImageFile and
// ButtonImageDialogCancelled. A refused number or an empty button returns without End, so the
// dialog stays open for another try.
bool DistressButtonImageSaveDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // With no current button (-1) the last target is offered again; index 4 shows as 5.
      const int shown = CurrentDistressButton >= 0 ? CurrentDistressButton : ButtonImageTarget;
      dlg.SetText(kButtonNumber, Format("%d", shown + 1));
      for (int box : kSourceBoxes) dlg.SetCheck(box, false);
      dlg.SetCheck(kChosenFileBox, false);
      ButtonImageSource = 0;
      ButtonImageDialogCancelled = 0;
      return true;
    }
    case DlgMsg::Command:
      if (id == 1) {
        const int n = ReadButtonNumber(dlg);
        if (n < 1 || n > kButtonImageButtons) {
          ShowMessage(dlg.Window(), Format("ERROR: Invalid button number %d", n));
          return true;
        }
        ButtonImageTarget = n - 1;
        if (DistressTypeNames[size_t(n - 1)].empty()) {
          ShowMessage(dlg.Window(), Format("ERROR: Button %d empty . Program it first", n));
          return true;
        }
        ButtonImageSource = 0;
        // The file box outranks the eight source boxes: once a file is chosen they are not looked
        // at.
        if (dlg.IsChecked(kChosenFileBox)) {
          if (const auto chosen = RunFileDialog(dlg.Window(), ButtonPictureOpenRequest())) {
            ButtonImageFile = chosen->path.substr(0, kFileChars);
            ButtonImageTarget = ReadButtonNumber(dlg) - 1;
            ButtonImageSource = 9;
            dlg.End(1);
            return true;
          }
          // No file chosen counts as Cancel: the dialog still ends below, but
          // ProgramButtonImageCommand stops on this flag.
          ButtonImageDialogCancelled = 1;
        }
        // The last ticked box wins: with Image 1 and Image 4 ticked the source is 4. None ticked
        // leaves 0, and ProgramButtonImage then stores nothing.
        for (int k = 0; k < 8; ++k)
          if (dlg.IsChecked(kSourceBoxes[k])) ButtonImageSource = k + 1;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        ButtonImageDialogCancelled = 1;
        ButtonImageSource = 0;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

const DialogTemplate& EnterJpgCommentTemplate() {
  static const DialogTemplate t{"ID_ENTER_JPG_COMMENT",
                                "Button Image Comments",
                                226,
                                76,
                                {
                                    {Ctl::Static, -1, "Comment 1:", 6, 8, 48, 10},
                                    {Ctl::Edit, kComment1, "", 58, 6, 162, 13},
                                    {Ctl::Static, -1, "Comment 2:", 6, 26, 48, 10},
                                    {Ctl::Edit, kComment2, "", 58, 24, 162, 13},
                                    {Ctl::Button, kColourButton, "Text Color...", 6, 54, 60, 13},
                                    {Ctl::DefaultButton, 1, "OK", 118, 54, 48, 13},
                                    {Ctl::Button, 2, "Cancel", 172, 54, 48, 13},
                                }};
  return t;
}

// The edits start from ButtonImageComment and are written back there on OK alone. The text colour
// is set at once when its button is used, apart from OK.
bool EnterJpgCommentDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      ButtonImageDialogCancelled = 0;
      dlg.SetEditLimit(kComment1, kButtonImageCommentChars);
      dlg.SetEditLimit(kComment2, kButtonImageCommentChars);
      dlg.SetText(kComment1, ButtonImageComment[0]);
      dlg.SetText(kComment2, ButtonImageComment[1]);
      return true;
    case DlgMsg::Command:
      switch (id) {
        case 1:
          ButtonImageComment[0] = dlg.GetText(kComment1, kButtonImageCommentChars);
          ButtonImageComment[1] = dlg.GetText(kComment2, kButtonImageCommentChars);
          dlg.End(1);
          return true;
        case 2:
          ButtonImageDialogCancelled = 1;
          dlg.End(2);
          return true;
        case kColourButton:
          // The chooser starts on black; cancelling it leaves black.
          ButtonImageTextColor = {0, 0, 0};
          ButtonImageTextColor = windows::ChooseColour({0, 0, 0});
          return true;
        default: return false;
      }
    default: return false;
  }
}

int ProgramButtonImageCommand() {
  RunModalDialog(MainWindowHandle, DistressButtonImageSaveTemplate(), DistressButtonImageSaveDlgProc);
  if (ButtonImageDialogCancelled == 1) return 0;
  return ProgramButtonImage(ButtonImageTarget);
}

// Stores the picture named by ButtonImageSource, with ButtonImageFile for source 9, under the
// button's lowest free number; both must be set beforehand. Every way out returns 0, so the result
// does not tell success.
int ProgramButtonImage(int index) {
  if (index < 0 || index >= kButtonImageButtons) return 0;
  // 1. The comments.
  RunModalDialog(MainWindowHandle, EnterJpgCommentTemplate(), EnterJpgCommentDlgProc);
  if (ButtonImageDialogCancelled == 1 || ButtonImageSource == 0) return 0;
  // 2. The folders, whatever the case of those there already.
  MakeButtonPictureFolder("Distress_Buttons_Images", index);
  // 3. The source.
  const ButtonPictureSourceFile source = ResolveButtonPictureSource(ButtonImageSource, ButtonImageFile, "");
  if (!source.refusal.empty()) return RefuseSource(source.refusal);
  if (source.path.empty()) return 0;
  // 4. The lowest free number.
  const int p = FreeButtonImageNumber(index);
  if (p == 0) {
    ShowMessage(MainWindowHandle, "ERROR. Button Memory Full. ");
    return 0;
  }
  // 5., 6. The picture and its text; neither is left without the other.
  const std::string picture = ButtonImagePicturePath(index, p);
  if (!CopyButtonPictureFile(source.path, picture)) return 0;
  if (!WriteButtonImageText(index, p)) {
    // Frees number p again, since a number counts as taken while its .jpg opens.
    RemoveFile(picture);
    return 0;
  }
  // 7. The new picture shown on its button and in the popup.
  CurrentDistressButton = -1;
  // ChangeButtonImageComment later takes the number from here to find the text file.
  ImagingOptions.buttonPictureNumbers[size_t(index)] = p;
  windows::ShowDistressButtonImage(index);
  return 0;
}

// Works on the file the popup shows, not on a button number; the path is empty once the popup has
// closed.
int CutButtonImage() {
  if (ButtonImagePopupPath.empty()) {
    ShowMessage(MainWindowHandle, "ERROR. Nothing to Cut");
    return 0;
  }
  const std::string path = FindPathNoCase(ButtonImagePopupPath);
  RemoveFile(path);
  // The length test comes first because size() - 3 would wrap on a shorter path and substr would
  // throw.
  if (path.size() > 3 && EqualsNoCase(path.substr(path.size() - 3), "jpg") == 0)
    RemoveFile(FindPathNoCase(path.substr(0, path.size() - 3) + "txt"));
  windows::ShowDistressButtonImage(CurrentDistressButton);
  return 0;
}

// Rewrites the text file of the picture on show from both comments and the colour together; the
// picture itself is not touched.
int ChangeButtonImageComment() {
  if (ButtonImagePopupPath.empty()) {
    ShowMessage(MainWindowHandle, "ERROR. Nothing to Change");
    return 0;
  }
  constexpr int kKeyControl = 1;
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kKeyControl)) DigitizePanelHandle->FocusControl(kKeyControl);
  RunModalDialog(MainWindowHandle, EnterJpgCommentTemplate(), EnterJpgCommentDlgProc);
  if (ButtonImageDialogCancelled == 1) return 0;
  const int index = CurrentDistressButton;
  // CurrentDistressButton is -1 when no button is current, which would index outside
  // buttonPictureNumbers.
  if (index < 0 || index >= kButtonImageButtons) return 0;
  if (!WriteButtonImageText(index, ImagingOptions.buttonPictureNumbers[size_t(index)])) return 0;
  ButtonImageReshow = 1;
  windows::ShowDistressButtonImage(index);
  return 0;
}

}  // namespace kv
