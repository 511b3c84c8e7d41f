// Two small modeless dialogs that steer what the image windows show: the
// brightness/contrast panel IMAGE_CONTROL_1 of one camera of the digital
// image window, and the chooser of the numbered refresh folders
// ID_DISTRESS_REFRESH.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

// --- The brightness/contrast panel.

// The camera (1 to 6) the panel acts on, and the one panel (none while closed).
extern int32_t ImageControlCamera;
extern Dialog* ImageControlHandle;

const DialogTemplate& ImageControl1Template();  // IMAGE_CONTROL_1
bool ImageControl1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The camera an image window command opens the panel for (40174 to 40177
// cameras 1 to 4, 40183 camera 5, 40197 camera 6); 0 for other commands.
int ImageControlCameraOfCommand(int id);
// What a panel button does to the paint values of a camera (1 to 6; any
// other camera is left alone): "Bright +"/"Bright -" (1950/1951) and
// "Cont.+"/"Cont.-" (1953/1954) step by 10 within -1000..1000, "Default"
// (2040) sets brightness 10 and contrast 100; a value still "not set"
// (9999) steps from 0. True for the five buttons.
bool ApplyImageControlButton(int id, int camera);
// Closes the panel when it is open.
void CloseImageControlPanel();
// Keeps the open panel at the image window's left edge, 40 pixels below its
// top (after the window moved or changed its size).
void PlaceImageControlPanel();

// --- The refresh folders.

inline constexpr int kRefreshFolders = 300;
inline constexpr int kRefreshPages = 100;
inline constexpr int kRefreshLabelChars = 20;

// The dialog (none while closed), its open flag and the folder last chosen
// (0 to 299). Labels, page and position are viewer settings.
extern Dialog* RefreshDialog;
extern int32_t RefreshDialogOpen;
extern int32_t RefreshSelectedFolder;

// The page after a step of -1 or +1, wrapping between 0 and 99.
int RefreshPageAfter(int page, int step);
// What a folder button shows: the folder's label, else its number (n + 1).
std::string RefreshFolderCaption(int folder);
// The folder text of folder n: "c:\refresh\<n + 1>\".
std::string RefreshFolderText(int folder);
// A typed label as it is kept: its first 20 characters.
std::string RefreshLabelOf(const std::string& typed);

const DialogTemplate& DistressRefreshTemplate();  // ID_DISTRESS_REFRESH
bool DistressRefreshDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The main window's command: creates the dialog when it is not open. 0.
int OpenRefreshFolders();
// At the program's end: the open dialog's position is kept. 0.
int StoreRefreshDialogAtExit();

}  // namespace kv
