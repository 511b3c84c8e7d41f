// Window handles of the platform layer. A window is a Qt widget; logic code
// only passes the handle along and never looks inside it.
#pragma once

class QWidget;

#include <string>
#include <string_view>
#include <vector>

namespace kv {

using WindowHandle = QWidget*;

// Button and answer ids shared by message boxes and dialog templates.
enum : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

}  // namespace kv

namespace kv {

// The outer rectangle of a window on the screen; all zero for no window.
Rect WindowRectOf(WindowHandle w);
// The height a window's frame adds to it (title bar and borders): as the
// window manager framed it (while it shows), or else the style's title
// bar; 0 for a frameless window.
int FrameHeightOf(WindowHandle w);
// The inner (client) rectangle on the screen of a window whose outer
// rectangle, frame included, is `outer`: what a window is given so that
// WindowRectOf reads `outer` back. The frame is asked of the window system
// (the window is created for it when it has not been shown yet); a window
// without a frame has the two rectangles alike. Sizes stay at least 1.
Rect InnerRectForOuter(WindowHandle w, Rect outer);
// Whether the margins the window system gives around a shown window's
// client area are its frame: none below zero and some above. While a
// window manager is still taking a window in, X11 platforms work them out
// from a frame it has not sized yet (1 x 1) and can give sides below zero;
// a window not shown yet, or not framed, has none.
bool IsWindowFrame(bool shown, int left, int top, int right, int bottom);
// Places and sizes a top-level window by its outer rectangle, the kind of
// rectangle WindowRectOf gives and the options file keeps.
void SetWindowRect(WindowHandle w, Rect outer);
// Moves a top-level window's frame to (left, top), its size as it is. One
// the window manager has still to frame (shown a moment ago, or not shown
// yet) is moved there again once its frame is known: moved before, it
// would lie with its inside there and its title bar above. The place is
// kept after that: a window the window system still reports with its
// inside at it is moved back, until it is moved anywhere else.
void MoveWindowTo(WindowHandle w, int left, int top);
// The size of the screen in pixels.
Rect ScreenRect();

// The place of a window opening for the first time (no rectangle kept): a
// rectangle of the size asked (made to fit the screen) beside the windows
// already open, right of or below one of them, where it covers none of them
// and stays on the screen; when there is no such place, the one that covers
// the least of them. `open` are their outer rectangles.
Rect PlaceBeside(const std::vector<Rect>& open, Rect screen, int width, int height);
// The same among the visible top-level windows of the program.
Rect PlaceBesideOpenWindows(int width, int height);

// A window's outer rectangle made to fit a screen area: grown to at least
// the smallest usable size (never beyond the area), then moved so that it
// lies wholly on the area; a rectangle that already fits keeps its size,
// one that lies on the area stays where it is.
Rect FitRectOnScreen(Rect r, Rect area, int minWidth, int minHeight);

// From now on every box and dialog of the program, when it is shown, is
// owned by (transient for) the window that opened it, or by `main` when it
// was opened without owner, so that it stacks above an always-on-top owner;
// a tool window (a window of its own, MarkPanelWindow) is owned by none and
// shares the main window's layer (on top or not), so that each comes in
// front when clicked and minimises alone; and the rectangle of each, saved
// or given, is fitted on the screen at a usable size (FitRectOnScreen).
void KeepWindowsOwnedAndOnScreen(WindowHandle main);
// The caption a window, dialog or message box shows: its own, or the
// program's name where it has none (an empty caption would show nothing,
// or the platform's own default, in its title bar).
inline constexpr const char* kProgramCaption = "Korvane II";
std::string CaptionShown(std::string_view caption);
// For a script: whether every window on show has been framed and placed
// by the window system, and then one line a window: its name (object
// name), its outer rectangle "x,y wxh" and its owner's name ("-" for none);
// first "area" with the screen's usable area and "bar" with the main
// window's title and menu bar.
bool WindowPlacesSettled();
std::vector<std::string> WindowPlacesOnShow();
// Marks a modeless dialog the main window opens as a window of its own (a
// panel such as the sign input buttons): like the tool windows it is owned
// by none, so that a click on the main window brings it in front.
void MarkPanelWindow(WindowHandle w);
// Keeps window w (a palette, a pager) above `owner`, the window it works
// on, whatever is brought in front of the owner; minimised with it. A box
// made with `owner` as its owner already is; a window shown with another
// owner is hidden and shown again for the window system to hear of the new
// one, and a window manager that has not yet taken the first showing in may
// then drop the window altogether: give the owner when making the box.
void KeepAboveWindow(WindowHandle w, WindowHandle owner);
// An outer rectangle moved (and, when larger, made smaller) so that it
// lies wholly on the screen's usable area; the offscreen platform's screen,
// which no person sees, leaves it as it is.
Rect KeptOnScreen(Rect outer);

// How much it matters when a window opening where no place is free covers
// this one. Ordinary windows (a table, a graph, the map) can be brought in
// front again; a panel the operator reads (the position panel) matters
// more; the windows a task works with, at which the operator keeps looking
// or whose buttons he keeps pressing (the image window, the line scan, the
// image control panel that steps, an input window), matter most.
enum class CoverWorth { Ordinary, Panel, Watched };
void SetCoverWorth(WindowHandle w, CoverWorth worth);

// What a window opening finds on the screen: the usable area, the main
// window (all zero for none) with its title and menu bar, and the other
// windows open (their outer rectangles), each list by how much covering it
// matters.
struct OpeningSurroundings {
  Rect area;
  Rect main;
  Rect mainBar;
  std::vector<Rect> others;
  std::vector<Rect> panels = {};
  std::vector<Rect> watched = {};
};
// The one rule by which every window opens. `wanted` is the rectangle its
// creator restored from the settings; `neverPlaced` says that no session
// stored a place for it (the setting still holds its first value). The
// window lies wholly on the area (cut to it when larger) and never covers
// the main window's title and menu bar where the area has room elsewhere.
// A stored place wins otherwise: it moves only as far as that needs; but
// one that lies over nearly the whole of a window open, or nearly wholly
// under one (windows left on top of each other), or mostly off the area
// (kept for a larger screen), is placed as a new window. A window never placed goes where it covers nothing (right of
// or below one of the windows open, as near the top left as may be);
// where no place is free, where it covers what matters least, each window
// counted by the share of it covered: the least of the watched windows
// first (never the bar, then never them where the area has room), then of
// the other windows' title bars, of the panels, and last of the ordinary
// windows and the main window's list.
Rect ChooseOpeningPlace(const OpeningSurroundings& s, Rect wanted, bool neverPlaced);
// The same among the windows of the program now on the screen, for window
// `self` (which may not exist yet) of outer rectangle `wanted`. On the
// offscreen platform, which no person sees, a stored place is kept as it is
// and the screen taken as large as the window.
Rect PlaceOpeningWindow(Rect wanted, bool neverPlaced, WindowHandle self = nullptr);

}  // namespace kv

namespace kv {

// Gives the keyboard focus to a window.
void FocusWindow(WindowHandle w);
// Shows a window that is open (restored when minimised) in front of the others.
void BringWindowToFront(WindowHandle w);

}  // namespace kv

namespace kv {

// Keeps a window above the others, or not; its place and size stay.
void SetWindowTopmost(WindowHandle w, bool on);

}  // namespace kv

namespace kv {

// The hourglass while a long call runs: shown when made, the previous
// cursor back when it goes out of scope.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace kv
