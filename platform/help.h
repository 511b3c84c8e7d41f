// Help files. The program's help is HTML: a help file named "name.hlp" is
// shown from "name.html" in the same folder, in the desktop's browser.
#pragma once

#include "platform/window.h"

#include <string>

namespace kv {

// The HTML file that stands for a help file: the same path with the
// extension ".html" in place of the file's own.
std::string HelpHtmlPath(const std::string& fileName);

// Shows the help file named by fileName (a path, or a bare name looked up
// in the current folder). When its HTML file is there it is opened and true
// returned; otherwise a message says that no help file is installed.
// Unattended (so also with no screen) an existing file is not opened: a
// note "HELP path" records it. Where no browser can be started a message
// names the file to open by hand, and the result is false.
bool ShowHelp(WindowHandle owner, const std::string& fileName);
// True when the desktop has a way to start a browser (xdg-open, or the
// browser that DEFAULT_BROWSER or BROWSER names).
bool BrowserCanStart();

// The user's guide installed with the program: "share/korvane/guide/
// index.html" beside the folder of the program's executable (bin/ when
// installed; the build folder holds the same tree).
std::string InstalledGuidePath();

}  // namespace kv
