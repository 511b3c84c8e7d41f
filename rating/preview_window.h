// The report preview window PreviewWClass ("Preview Print Report"): the
// lines of the rater's report file (beside "tmp.tmp" of the data folder,
// under a name of its own, PreviewReportFile) drawn under the print title,
// each character at its column times the pitch, into an off-screen picture
// of the screen's size that every paint copies; scrolled by line and page;
// its menu's Print (40239) prints the file and removes it.
#pragma once

#include "platform/files.h"
#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace kv {

inline constexpr size_t kPreviewLineCapacity = 2000;
inline constexpr size_t kPreviewLineLimit = 299;
inline constexpr int kPreviewPrintCommand = 40239;

// The lines shown and the first line drawn.
struct PreviewText {
  std::vector<std::string> lines;
  int32_t top = 0;
};
extern PreviewText PreviewLines;
// Pixels between the characters of a line: 9, or 7 for the widest report.
extern int32_t PreviewPitch;
extern int32_t PreviewWindowOpen;
extern WindowHandle PreviewWindowHandle;

// The report file the window shows and prints: a scratch file of this run's
// own (ScratchFile, made beside "tmp.tmp" of the data folder), so that a
// second copy of the program on the folder never shows or prints this one's
// report. The window keeps it until it closes, a print removes it, and a
// new report replaces it.
void SetPreviewReportFile(ScratchFile file);
const std::string& PreviewReportFile();

// Reads the report file into PreviewLines (nothing when there is none): every line ended by a carriage return, a line feed, Ctrl-Z or
// the end, the text after the last line end too; at most 2000 lines.
void LoadPreviewFile();
// The lines of a report file's bytes, as LoadPreviewFile stores them.
std::vector<std::string> PreviewLinesOf(const std::string& bytes);

// The scroll actions of the window and its keys.
enum class PreviewScroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };
void ScrollPreview(PreviewScroll action, int32_t thumb = 0);

// Draws the title and the lines from the top line into a picture.
void PaintPreviewLines(QImage& surface);

// Opens the window on the report file (closing one still open, the report
// file kept): 0 shown, 1 it could not be made (said).
int CreatePreviewWindow();
// Closes the window and removes its report file.
void ClosePreviewWindow();
// The window's place into the settings (at shut-down while it is open).
void RememberPreviewRect();
// Its Print: the layout dialog, the default printer, the file removed.
void PrintPreview();
// The off-screen picture the window shows (tests).
const QImage* PreviewSurface();

}  // namespace kv
