// Graphs and profile views: what the rest of the program calls.
#pragma once

namespace kv {

// The charting library: opened at start-up (non-zero on failure), closed at exit.
int OpenChartSession();
void CloseChartSession();
// The laser-rut library: 1 when it could not be initialised.
int InitInoSystem();
void ReleaseInoSystem();

int Spin3DTransverseGraph();   // timer 17
int Auto360Rotate();           // timer 22
int ConvertIriGraphsStep();    // timer 33
int ConvertInoGraphsToTxtStep();  // timer 34
// 1 while the 360-degree view turns by itself.
extern int AutoRotating360;

}  // namespace kv

namespace kv {

// Writes the profiler-certification base files (Ctrl+T in the main list).
int StartTexasBaseFiles();

}  // namespace kv
