// The three profile windows of the lasers: the vertical clearance ahead of
// the image (VerticalClearanceWClass, redraw command 93), the drop-off
// cross-section at the image (DropoffWClass, 94) and the macrotexture
// profile at the image (MacrotextureWClass, 95). Each is a chart window at
// its saved rectangle with a small page dialog of a back and a forward
// button below it (ID_GRAPH_PAGE_VERTICAL 2637/2638, ID_GRAPH_PAGE_DROPOFF
// 2635/2636, ID_GRAPH_PAGE_MACROTEXTURE 2633/2634). The position refresh
// reloads and redraws the open ones (FollowProfileViews, graphs/services.h).
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

class Chart;

enum ProfileView : int { kVerticalView = 0, kDropoffView = 1, kMacrotextureView = 2 };

// Each: 0 (also when the set has no data: a message and no window), 1 when
// the window cannot be made.
int OpenVerticalClearanceWindow();
int OpenDropoffWindow();
int OpenMacrotextureWindow();
// Creates the window's page dialog when the window is open and has none.
int OpenProfilePageDialog(ProfileView view);
// Closes the window as its close box does.
int CloseProfileWindow(ProfileView view);
// Frees the window's chart (the main window's closing), keeping its rectangle.
int FreeProfileWindowChart(ProfileView view);

// The window, its chart and its page dialog while open, else null.
WindowHandle ProfileWindowHandle(ProfileView view);
Chart* ProfileWindowChart(ProfileView view);
Dialog* ProfilePageDialog(ProfileView view);

const DialogTemplate& GraphPageVerticalTemplate();      // ID_GRAPH_PAGE_VERTICAL
const DialogTemplate& GraphPageDropoffTemplate();       // ID_GRAPH_PAGE_DROPOFF
const DialogTemplate& GraphPageMacrotextureTemplate();  // ID_GRAPH_PAGE_MACROTEXTURE
bool GraphPageVerticalDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool GraphPageDropoffDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool GraphPageMacrotextureDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The vertical page's anchors: the images its back and forward buttons
// start from (0 at start).
extern int32_t VerticalPageBackImage;
extern int32_t VerticalPageForwardImage;

}  // namespace kv
