// The open/save file dialog and the colour dialog.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;

namespace kv {

struct FileDialogRequest {
  std::string title;
  std::string filterName;     // the one filter entry's description, e.g. "Road Section Files"
  std::string filterPattern;  // its wildcard, e.g. "*.sec"
  std::string initialPath;    // folder and name proposed
  std::string defaultExtension = "txt";  // appended to a name typed without one
  bool save = false;
  bool overwritePrompt = false;  // save: ask before replacing an existing file
  bool mustExist = false;        // open: path and file must exist
  // Further filter entries after the first, description and wildcard each.
  std::vector<std::pair<std::string, std::string>> moreFilters;
};

// The filter list as the file dialog shows it, entries separated by ";;".
std::string FileDialogFilterText(const FileDialogRequest& request);

struct FileDialogAnswer {
  std::string path;   // full path
  std::string title;  // the file name alone
};

// Unattended, the answer is the next FILE line of the script ("FILE path";
// a FILE line without a path, or none at all, cancels). A name without a
// "." gets "." and the default extension appended.
std::optional<FileDialogAnswer> RunFileDialog(WindowHandle owner, const FileDialogRequest& request);

// The dialog RunFileDialog runs for a request with a screen, made and not
// yet run (the caller owns it): it opens in the folder and with the name
// proposed, at a size where each column of its detail list (name, size,
// type, date) shows its texts whole.
QFileDialog* MakeFileDialog(WindowHandle owner, const FileDialogRequest& request);

// Colours are 0x00BBGGRR values, as colour settings store them.
// Unattended: "COLOR r g b" or "COLOR CANCEL"; no line cancels.
std::optional<uint32_t> RunColorDialog(WindowHandle owner, uint32_t initial);

inline uint32_t MakeRgb(int r, int g, int b) { return uint32_t(r & 255) | (uint32_t(g & 255) << 8) | (uint32_t(b & 255) << 16); }
inline int RedOf(uint32_t c) { return int(c & 255); }
inline int GreenOf(uint32_t c) { return int((c >> 8) & 255); }
inline int BlueOf(uint32_t c) { return int((c >> 16) & 255); }

}  // namespace kv
