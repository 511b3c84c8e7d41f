// Scripted answers.
//
// When the program runs unattended (tests, or a whole-program run with
// KORVANE_SCRIPT naming a script file) no message box, modal dialog or common
// dialog waits for a person: each takes its answer from one queue of script
// lines, in order. Lines that are not answers (COMMAND, IDLE, WAIT, QUIT) are
// run by the script runner on the main loop. docs/scripts.md describes the
// format.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv::script {

struct Line {
  std::string verb;               // upper case: ANSWER, FILE, SET, PRESS, COMMAND ...
  std::vector<std::string> args;  // blank-separated words after the verb
  std::string rest;               // everything after the verb, trimmed
  int number = 0;                 // line number in the script file (0 when pushed)
};

// Unattended mode: set by tests and by a script run.
void SetUnattended(bool on);
bool Unattended();

// Adds a line at the end of the queue ("ANSWER YES", "SET 1264 12", ...).
void Push(const std::string& text);
void Clear();
bool Empty();
// Loads a script file into the queue; false with a message when unreadable.
bool LoadFile(const std::string& path, std::string& error);

// Takes the first line when its verb is one of verbs.
std::optional<Line> TakeIf(std::initializer_list<const char*> verbs);
std::optional<Line> Peek();
std::optional<Line> TakeAny();

// Every message box shown while unattended, as "caption|text"; also echoed
// to standard error as "MESSAGE caption|text".
const std::vector<std::string>& Messages();
void ClearMessages();
void RecordMessage(const std::string& caption, const std::string& text);
// Writes a note line to standard error ("DIALOG ID_YES_NO", "SCRIPT ...").
void Note(const std::string& line);
// The note lines written, in order (message boxes among them), for tests.
const std::vector<std::string>& Notes();
void ClearNotes();

// Parses "OK", "CANCEL", "YES", "NO", "RETRY", "ABORT", "IGNORE" or a number.
int AnswerId(const std::string& word);

// The runner: executes COMMAND, IDLE, WAIT and QUIT lines on the main loop.
struct RunnerHooks {
  std::function<void(int)> command;  // posts a main-window command
  std::function<void()> quit;        // closes the main window
  std::function<bool()> idle;        // true when no job is running
  // A mouse click on the main window's list at (x, y) of its client area:
  // button 1 left, 2 right; shift and ctrl held or not.
  std::function<void(int x, int y, int button, bool shift, bool ctrl)> click;
  // A left click on the list row of record index n (0 the first record).
  std::function<void(int n, bool shift)> clickRow;
  // Saves a picture of the main window as a PNG file.
  std::function<void(const std::string& path)> snapshot;
  // Shows or hides camera n of the digital image window; false when the
  // program does not switch that camera this way.
  std::function<bool(int camera, bool on)> camera;
  // The pictures on show, for a FRAMES line: the current image and what
  // each shown camera shows.
  std::function<std::string()> frames;
  // For a STATE line: what a command can change that a user sees (the
  // windows on show, the list, the menu, the settings, the files).
  std::function<std::string()> state;
  // For a MENU line: one "id|text|enabled" entry per main-window menu item.
  std::function<std::vector<std::string>()> menu;
  // For a SCREENHASH line: a digest of the pixels the window system shows
  // where the window (or main-window part) NAME is; empty when there is none.
  std::function<std::string(const std::string& name)> screenHash;
  // For a POSITION line: the place on show as each window that follows it
  // has it (the panel, the records, the sensor graph, the map marker).
  std::function<std::string()> position;
  // A left click at the middle of the list's header cell captioned caption
  // (the first column on show with that caption, case aside); false when
  // the list shows no such column.
  std::function<bool(const std::string& caption, bool shift, bool ctrl)> clickColumn;
};
void StartRunner(RunnerHooks hooks);

}  // namespace kv::script
