// What a scripted run looks at in the windows themselves: whether a window
// has been drawn since it was shown, and what a dialog's control shows.
#pragma once

#include <string>

class QWidget;

namespace kv {
class Dialog;
}

namespace kv::script {

// Whether a window has been painted since it was last shown (every window
// counts as painted once its first paint after showing is done), watched
// from the first call of any of these functions in a run: a picture of the
// screen or a check of what it shows waits for it.
void WatchPaints();
bool PaintedSinceShown(const QWidget* window);
// True when every window on show has been painted since it was shown.
bool AllWindowsPainted();

// After a "HOLDSHOWN NAME path" line: the first time dialog NAME has been
// drawn before a job's step goes on (Dialog::PaintNow), writes
// "SHOWN NAME report" and waits, running nothing, until the file exists, so
// that a check beside the run can look at the screen; then the job goes on.
void HoldIfAsked(const std::string& name, const std::string& report);

// Writes what control id of dialog d shows: "TEXT NAME id|text" for the
// verb TEXT, "CHECKED NAME id|1" (or 0) for CHECKED, a check box's or radio
// button's state.
void NoteControl(const Dialog& d, const std::string& verb, int id);

}  // namespace kv::script
