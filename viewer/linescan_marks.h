// The line-scan window's marks and readings: the lane edges of the shown
// picture (Ctrl and the left button), the crack zone of automatic crack
// detection, the cycle of the crack results shown, the line-scan point of
// the roadway location wizard, and the time-code box (Shift and the right
// button). Plain functions of the pointer in client pixels, installed on the
// window's gestures (LinescanGestures) by InstallLinescanMarkGestures.
#pragma once

#include "platform/dialog.h"
#include "viewer/crack_boxes.h"
#include "viewer/picture_windows.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The line-scan pictures' calls of the marks: the image under a pointer, so
// that tests give images without a line-scan window.
struct LinescanMarkCallTable {
  // The image under the pointer and the pointer's fraction along the picture.
  int32_t (*imageAtPointer)(int x, int y, double& fraction) = nullptr;
  // The client size of the line-scan window.
  int (*clientWidth)() = nullptr;
  int (*clientHeight)() = nullptr;
  // The skip distance of the control panel, whole feet.
  int (*skipFeet)() = nullptr;
  // The lane edges of a line-scan image (the distress lane marks keep them;
  // the program puts these in, InstallViewerWindows).
  int (*setLaneMarks)(int32_t image, double left, double right) = nullptr;
  // Looks up the lane edges of the picture on show before one of them moves,
  // so that the other keeps that picture's own value.
  int (*laneEdgesForImage)(int32_t image) = nullptr;
  // The crack class boxes of the shown picture and of the next one: their
  // hit tests (a row or -1, the edge in CrackBoxHit), drawing, deletion and
  // class files, which crack classification does (the program puts them in,
  // InstallViewerWindows).
  int (*hitTestCrackClass)(int x, int y) = nullptr;
  int (*hitTestCrackClass2)(int x, int y) = nullptr;
  int (*drawCrackBoxDashed)(int row) = nullptr;
  int (*drawCrackBox2Dashed)(int row) = nullptr;
  int (*drawCrackBoxSolid)(int row) = nullptr;
  int (*drawCrackBox2Solid)(int row) = nullptr;
  int (*deleteCrackClass)(int row) = nullptr;
  int (*deleteCrackClass2)(int row) = nullptr;
  int (*saveCrackClassFile)(int32_t logIndex) = nullptr;
  int (*saveCrackClassFile2)(int32_t logIndex) = nullptr;
  // The window's cursor for an edge code of a crack box (0: the normal one).
  void (*setCrackBoxCursor)(int code) = nullptr;
};
extern LinescanMarkCallTable LinescanMarkCalls;
LinescanMarkCallTable DefaultLinescanMarkCalls();

// 1 lane mark (Ctrl + left press).
void LinescanLaneMark(int x, int y);
// 2 crack zone: true when the gesture took the message.
bool LinescanCrackZoneStart(int x, int y);
bool LinescanCrackZoneMove(int x, int y);
bool LinescanCrackZoneInProgress();
void LinescanCrackZoneEnd(int x, int y);
// 3 crack class boxes: the highlighted row of the shown picture's table [0]
// and of the next picture's [1], -1 when none.
extern std::array<int32_t, 2> HighlightedCrackBoxes;
// The cursor shape of an edge code: 0 normal, 1 vertical size, 2 horizontal
// size, 3 four-way size.
int CrackBoxCursorShape(int code);
// A pointer move with no other gesture active.
void LinescanCrackBoxHighlight(int x, int y);
// A left press on a box edge (true: taken), moves while stretching (true:
// taken, the cursor only) and the release that finishes the stretch.
bool LinescanCrackBoxStretchStart(int x, int y);
bool LinescanCrackBoxStretchMove(int x, int y);
bool LinescanCrackBoxStretchEnd(int x, int y);
// A box stretched by an edge code to the pointer's fractions of the client.
void StretchCrackClassBox(CrackClassRecord& box, int code, double px, double py);
// Delete: true when a highlighted box was deleted.
bool LinescanDeleteCrackBox();
// 4 crack display cycle (a press that hits no start marker while the
// distress input panel is closed); true: the press is taken.
bool LinescanCrackDisplayCycle();
// 5 the location wizard's point on the line scan (step 2).
bool LinescanLocationWizardOpen();
void LinescanWizardPoint(int x, int y);
// 6 the time-code box: its text for an image, and its opening and closing.
std::string LinescanTimecodeText(int32_t image);
void LinescanTimecodeBoxOpen(int x, int y);
void LinescanTimecodeBoxClose();
Dialog* LinescanTimecodeBox();

// Puts these gestures on the window's table (entries of other gestures stay).
void InstallLinescanMarkGestures(LinescanGestureCalls& g);

}  // namespace kv
