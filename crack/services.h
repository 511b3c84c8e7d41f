// Automatic crack detection: what the rest of the program calls.
//
// What the folder holds, in detail:
// automatic crack detection, plain C++ over FreeImage without Qt. Built: the
// one working context `CrackContext` (`context.h`: the picture at a third of
// its size with its three channels as working planes, the painted-line boxes,
// sealed points, histograms and result paths), loading, the box blur, the
// brightness correction, the region fills, drawing and the crack map
// (`image.h`), the painted lines and "_white_lines.txt" (`white_lines.h`), the
// sealed cracks with their two files (`sealed_cracks.h`), the darker and
// brighter crack lines with their threshold rounds and cleaning
// (`crack_lines.h`), the segment tracing with "_crack_pixels.txt" and
// "_crack_lenght.txt" and the lane, zone and length settings the pipeline
// sets (`crack_segments.h`); the result files are text with CR LF, each put
// in place whole (`crack_files.h`). One picture through all of them, its
// file names, the set's picture size file and the lane-edge rule
// (`pipeline.h`); the run over the marked records or the picture on show on
// timers 27 and 28 with its report and its two option dialogs (`run.h`).
// The class boxes of "_class.txt", their hit tests, wheel paths and
// class-to-button rule (`classes.h`); the overlays of the line-scan window,
// the lane edges from the painted lines and the classification dialog
// (`overlays.h`).
#pragma once

#include "shell/view_state.h"
#include "viewer/crack_boxes.h"

#include <cstdint>

namespace kv {

int AutoCrackNextRecord();   // timer 27 with a record range
int AutoCrackCurrentImage(); // timer 27 otherwise
int AutoCrackNextImage();    // timer 28

// The main window's commands 40332 (the run's options, then the run) and
// 40333 (the crack display choice).
int AutoCrackStartCommand();
int AutoCrackDisplayCommand();
// Command 40353: the crack classification dialog once a distress
// configuration file is loaded, else a message saying to load one.
int CrackClassifyCommand();

// While the run's options dialog is open AutoCrackOptionsOpen
// (shell/view_state.h) is 1.

// After every load of the options file: while the feature is switched off
// (IsAutoCrackEnabled 0) the crack pixels are not drawn and the overlay's
// message count is 100.
void ApplyAutoCrackSwitch(int32_t enabled);

}  // namespace kv

namespace kv {

// Set by Escape: automatic crack detection stops at its next step.
extern int AutoCrackStop;

}  // namespace kv

// The automatic crack classification settings (CrackClassSettings) are
// kept with the distress configuration file in distress/services.h.

namespace kv {

// The overlays of the line-scan window: the detected crack pixels of a
// camera-7 entry, the crack class files of an entry and the next one, and
// their boxes (those of the next picture placed by the stitch fraction f).
int DrawCrackPixels(int32_t logIndex);
int LoadCrackClassFiles(int32_t logIndex);
int DrawCrackClasses(int32_t logIndex, double f);

}  // namespace kv

namespace kv {

// The lane edges of a line-scan image from the white lines found on it,
// into CurrentLaneEdges (distress/services.h): 0 set, 1 when the set has no
// valid picture dimensions of crack detection (the lane marks decide then).
// The program puts it behind WhiteLineLaneEdges (distress/services.h).
int LoadWhiteLinesForImage(int32_t image);

}  // namespace kv

namespace kv {

// The crack class boxes of the shown line-scan picture and of the next one
// (CrackClassTable, CrackClassTable2, their counts and CrackBoxHit) are in
// viewer/crack_boxes.h: the line-scan window edits them.

// Clear the stretching flag and the code, then find the first box of the
// table with the pointer (client pixels) on one of its edges, set the code
// and answer its row; -1 when none.
int HitTestCrackClass(int x, int y);
int HitTestCrackClass2(int x, int y);
// One box drawn dashed (highlighted) or solid (normal), with its label.
int DrawCrackClassBoxDashed(int row);
int DrawCrackClassBox2Dashed(int row);
int DrawCrackClassBoxSolid(int row);
int DrawCrackClassBox2Solid(int row);
// A row removed (the rows after it move up).
int DeleteCrackClass(int row);
int DeleteCrackClass2(int row);
// The table written to the class file of a line-scan entry (table 2: of the
// next entry).
int SaveCrackClassFile(int32_t logIndex);
int SaveCrackClassFile2(int32_t logIndex);

}  // namespace kv
