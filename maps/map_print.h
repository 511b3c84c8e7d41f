// Printing the map: one page with up to three centred title lines in
// "Courier New" at the top and the map below them, at the view's scale,
// with the road names of the mapped records written on it when asked.
// The titles, their font height and margins and the road-name choice are
// the map print configuration, kept in a ".c14" file:
//   "printcfgmapp", then "%d " for the font height, top margin, left margin
//   and road names, then the three titles, each followed by a blank:
//   every byte of 32 or less as '*', or a lone "*" for an empty title.
// A title's leading blanks are dropped when it is written; bytes above 127
// are kept as they are. Reading, a title token that begins with '*' is an
// empty title and every other '*' a blank, as files of other installations
// have always been read.
#pragma once

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Dialog;
class PrinterContext;
struct DialogTemplate;
enum class DlgMsg;

inline constexpr size_t kMapPrintTitleLimit = 499;

struct MapPrintSettings {
  int32_t fontHeight = 0;  // dots, a character height; negative while it prints, 0 the printer's own size
  int32_t topMargin = 0;   // dots from the page's top to the first title
  int32_t leftMargin = 0;  // dots from the page's left edge
  int32_t roadNames = 0;   // 1: the road names written on the map while it prints
  std::array<std::string, 3> titles;
  int32_t loaded = 0;      // 1 once a configuration file was opened in this run
};
extern MapPrintSettings MapPrintConfig;

inline constexpr const char* kMapPrintConfigWord = "printcfgmapp";
inline constexpr const char* kInvalidMapPrintConfig = "Invalid Print Configuration File";

// A title as the file holds it, and back.
std::string MapPrintTitleToken(std::string_view title);
std::string MapPrintTitleFromToken(std::string_view token);
// The file's text of the settings.
std::string FormatPrintConfigMap(const MapPrintSettings& settings);
// The settings from a file's text: 0, or 1 when the first token is not the
// file's word (nothing is read then). What the text lacks stays unchanged.
int ParsePrintConfigMap(std::string_view text, MapPrintSettings& settings);
// ReadPrintConfigMap and WritePrintConfigMap (services.h) read and write
// MapPrintConfig: reading a file that opens sets the loaded flag, also
// after the message of a file that is not one; 0 read or written, 1 not.

// The title lines for a line of charsPerLine characters: each cut to them
// or centred in them.
std::array<std::string, 3> MapPrintTitleLines(const std::array<std::string, 3>& titles, int charsPerLine);
// Writes the titles on the page in progress in "Courier New" at the
// settings' font height: line k at the left margin, top margin + (k - 1) x
// line height (character height and external leading), an empty title
// keeping its line. Returns the y just below the third line.
int PrintMapTitles(PrinterContext& printer, const MapPrintSettings& settings);

// The road-name labels of a print: one per road of the mapped records, at
// the position of the middle of the images of its lines.
struct RoadNameLabel {
  std::string name;      // the road, at most 25 characters
  int32_t set = 0;       // the set the label is placed in
  int64_t imageSum = 0;  // the images of the lines gathered
  int32_t imageCount = 0;
  int32_t handle = -1;   // its text object, -1 none
};
inline constexpr size_t kRoadNameLabelCapacity = 500;
extern std::vector<RoadNameLabel> RoadNameLabels;
// Empties the table (objects already placed are forgotten, not deleted).
void ClearRoadNameLabels();
// Gathers the labels from the record lines on the map: for every line
// object named "%03d %07ld %07ld" (set, images), every record of that set
// whose images hold both and whose road is not empty adds both images to
// the label of its road (the road equal to the label's name, ignoring
// case) when that label is of the same set; a road not labelled yet opens
// a label of the record's set. The number of labels.
int32_t GatherRoadNameLabels();
// Gathers the labels and places a text object for each, in record colour 1
// and 8 pixels high on a background box, at the position of its image sum
// over its count in its set (made current quietly; a set that cannot be
// loaded, or a position of 0, places none). The number placed.
int32_t AddRoadNameLabels();
// Deletes the labels' objects and draws the map again.
int RemoveRoadNameLabels();

// Map window command 40157: the configured file read at the first print of
// the run, the dialog ID_PRINTER_MAP, the printer chosen, the labels when
// asked, the page, the labels taken off again. 0 printed, 1 not.
int PrintMap();
// The page on the printer SelectPrinter chose, under the cancel box: 0
// printed, 1 after a failure or a cancel. The printer is let go.
int PrintMapDocument(WindowHandle owner);
// The map on the page in progress below top, at the scale (degrees across
// the page's width), one pixel of a screen at 96 dots to the inch, so that
// lines and texts print at the size they show.
void PrintMapBelow(PrinterContext& printer, int top, double scale);

// ID_PRINTER_MAP: titles 1880-1882 (499 characters), the font height 1883
// (shown positive, 3 characters), the left margin 1884 and the top margin
// 1886 (4 characters, held to 0..9999) and the road-name box 1885. OK
// stores them as typed; Cancel sets MapPrintDialogCancelled.
const DialogTemplate& PrinterMapTemplate();
bool PrinterMapDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
extern int32_t MapPrintDialogCancelled;

}  // namespace kv
