// GPS and maps: what the rest of the program calls.
#pragma once

namespace kv {

// The mapping library, started with "geocalc.dat" of the program folder;
// 1 on failure (start-up goes on).
int OpenMapLibrary();
void CloseMapLibrary();

int MapRecordsStep();           // timer 13
int DeleteRecordsFromMapStep(); // timer 14
int BlinkSelectedGpsPoint();    // timer 23
int BlinkSelected360Point();    // timer 24
int MapSignRecordsStep();       // timer 31

}  // namespace kv

namespace kv {

// Set by Escape: the map record drawing and deletion stop at their next step.
extern int MapJobStop;

}  // namespace kv
