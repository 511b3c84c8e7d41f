// Printing the map (map_print.h): the ".c14" file, the titles, the
// road-name labels and the page.
#include "maps/map_print.h"

#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "roaddb/print_config.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/printing.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace kv {

// Shared by the dialog, the ".c14" reader and writer and the print. The dialog stores its font
// height positive and PrintMap negates it, so between two prints the field holds a negative
// height.
MapPrintSettings MapPrintConfig;
std::vector<RoadNameLabel> RoadNameLabels;
int32_t MapPrintDialogCancelled = 0;

namespace {

// The cast keeps bytes above 127 from counting as blanks where char is signed.
bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The next token of the text from pos: a run of bytes above 32.
bool NextToken(std::string_view text, size_t& pos, std::string_view& token) {
  while (pos < text.size() && Blank(text[pos])) ++pos;
  // Only blanks were left: token keeps its old value and pos stands at the end, so a further call
  // fails as well.
  if (pos >= text.size()) return false;
  const size_t start = pos;
  while (pos < text.size() && !Blank(text[pos])) ++pos;
  token = text.substr(start, pos - start);
  return true;
}

}  // namespace

// --- The ".c14" file ---------------------------------------------------------

std::string MapPrintTitleToken(std::string_view title) {
  // A leading blank would be written as the '*' that reads back as an empty
  // title; a leading '*' reads back as a blank, so it goes too.
  size_t first = 0;
  while (first < title.size() && (Blank(title[first]) || title[first] == '*')) ++first;
  // When every byte was skipped, first equals the size, for which substr gives an empty string and
  // does not throw. "  *Route 5" is cut to "Route 5" here and becomes "Route*5" below.
  std::string token(title.substr(first, kMapPrintTitleLimit));
  if (token.empty()) return "*";
  for (char& c : token)
    if (Blank(c)) c = '*';
  return token;
}

std::string MapPrintTitleFromToken(std::string_view token) {
  return ConfigTextFromToken(token.substr(0, kMapPrintTitleLimit));
}

// No title token holds a blank and an empty title still writes "*", so the three titles keep their
// places when the text is split at blanks again.
std::string FormatPrintConfigMap(const MapPrintSettings& s) {
  std::string text = std::string(kMapPrintConfigWord) + " ";
  text += Format("%d %d %d %d ", s.fontHeight, s.topMargin, s.leftMargin, s.roadNames);
  for (const std::string& title : s.titles) text += MapPrintTitleToken(title) + " ";
  return text;
}

// Settings are stored one by one as their tokens are read, so a text that ends early has already
// changed the fields before its end and still returns 0.
int ParsePrintConfigMap(std::string_view text, MapPrintSettings& s) {
  size_t pos = 0;
  std::string_view token;
  // Only the first 12 bytes are compared, so a longer first token that starts with the word is
  // accepted too.
  if (!NextToken(text, pos, token) || token.size() < 12 ||
      !EqualsIgnoreCaseAscii(token.substr(0, 12), kMapPrintConfigWord))
    return 1;
  // The order must match the four numbers that FormatPrintConfigMap writes.
  int32_t* numbers[] = {&s.fontHeight, &s.topMargin, &s.leftMargin, &s.roadNames};
  for (int32_t* n : numbers) {
    if (!NextToken(text, pos, token)) return 0;
    *n = ParseInt32(token);
    // A height that the dialog can show and the print can negate.
    if (n == &s.fontHeight) s.fontHeight = HeldFontHeight(s.fontHeight);
  }
  for (std::string& title : s.titles) {
    if (!NextToken(text, pos, token)) return 0;
    title = MapPrintTitleFromToken(token);
  }
  return 0;
}

// The return value tells a failure, the loaded flag something else: a path that cannot be read
// leaves the flag 0, so PrintMap tries again at the next print, while a file with the wrong first
// word sets it and its message is not repeated by later prints.
int ReadPrintConfigMap(const std::string& path) {
  std::string text;
  if (path.empty() || FolderExists(path) || !ReadWholeFile(path, text)) return 1;
  const int result = ParsePrintConfigMap(text, MapPrintConfig);
  if (result != 0) ShowMessage(MapWindow.window ? MapWindow.window : MainWindowHandle, kInvalidMapPrintConfig);
  MapPrintConfig.loaded = 1;
  return result;
}

// The result of Write is not looked at here; success is what Commit reports.
int WritePrintConfigMap(const std::string& path) {
  SafeFileWriter out(path);
  if (!out.ok()) return 1;
  out.Write(FormatPrintConfigMap(MapPrintConfig));
  return out.Commit() ? 0 : 1;
}

// --- The titles --------------------------------------------------------------

std::array<std::string, 3> MapPrintTitleLines(const std::array<std::string, 3>& titles, int charsPerLine) {
  std::array<std::string, 3> lines;
  for (size_t k = 0; k < 3; ++k) lines[k] = CentrePrintLine(titles[k], charsPerLine);
  return lines;
}

// With a top margin of 100, a character height of 40 and an external leading of 5, the lines stand
// at 100, 145 and 190, and 235 is returned as the top of the map.
int PrintMapTitles(PrinterContext& printer, const MapPrintSettings& s) {
  printer.SetFont("Courier New", s.fontHeight, 400);
  const PrinterFontMetrics m = printer.FontMetrics();
  const int lineHeight = m.height + m.externalLeading;
  // The right edge of the page limits the line, as there is no right margin: 4800 dots less a left
  // margin of 300 at 30 dots a character give 150 characters. A font without a width gives 0
  // rather than a division by zero.
  const int chars = m.averageCharWidth > 0 ? (printer.PageWidth() - s.leftMargin) / m.averageCharWidth : 0;
  const std::array<std::string, 3> lines = MapPrintTitleLines(s.titles, chars);
  for (int k = 0; k < 3; ++k)
    if (!lines[size_t(k)].empty()) printer.TextOut(s.leftMargin, s.topMargin + k * lineHeight, lines[size_t(k)]);
  return s.topMargin + 3 * lineHeight;
}

// --- The road-name labels ----------------------------------------------------

void ClearRoadNameLabels() { RoadNameLabels.clear(); }

namespace {

// The set and images of a record line's name ("%03d %07ld %07ld").
bool ParseLineName(const std::string& name, int32_t& set, int32_t& first, int32_t& second) {
  size_t pos = 0;
  std::string_view token;
  int32_t* values[] = {&set, &first, &second};
  for (int32_t* v : values)
    if (!NextToken(name, pos, token) || !TryParseInt32(token, *v)) return false;
  return true;
}

}  // namespace

// Walks the objects on the map and matches each record line with the records of its set, so a road
// gets a label only if a line of it is on the map.
int32_t GatherRoadNameLabels() {
  ClearRoadNameLabels();
  if (!MapHandle) return 0;
  // The records of each set, in table order.
  std::map<int32_t, std::vector<int32_t>> bySet;
  // Grouped once, so that each object searches the records of its own set and not the whole table.
  for (int32_t r = 0; r < RoadSectionCount; ++r) bySet[RoadSectionTable[size_t(r)].Set].push_back(r);
  const int32_t objects = MapObjectCount(MapHandle);
  std::string name;
  for (int32_t h = 0; h < objects; ++h) {
    int32_t set = 0, a = 0, b = 0;
    if (MapGetObjectName(MapHandle, h, name, 20) != 0 || !ParseLineName(name, set, a, b)) continue;
    const auto records = bySet.find(set);
    if (records == bySet.end()) continue;
    for (int32_t r : records->second) {
      const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
      const std::string_view road = TextOf(rec.Road);
      // The line must lie wholly within the record's images. The two images may come in either
      // order, hence min and max.
      if (road.empty() || std::min(a, b) < rec.StartImage || std::max(a, b) > rec.EndImage) continue;
      // Whole names only: "I-4" has a label of its own beside "I-40".
      auto label = std::find_if(RoadNameLabels.begin(), RoadNameLabels.end(),
                                [&](const RoadNameLabel& l) { return EqualsNoCase(l.name, road) == 0; });
      // A road that runs through several sets keeps the label of the set met first. Images of
      // another set are left out, since image numbers of two sets cannot be averaged into one
      // position.
      if (label != RoadNameLabels.end()) {
        if (label->set == set) {
          label->imageSum += int64_t(a) + b;
          label->imageCount += 2;
        }
      } else if (RoadNameLabels.size() < kRoadNameLabelCapacity) {
        // Both ends of the first line are counted at once, so the count starts at 2 and the
        // division in AddRoadNameLabels never meets a new label with 0.
        RoadNameLabels.push_back({std::string(road.substr(0, 25)), set, int64_t(a) + b, 2, -1});
      }
    }
  }
  return int32_t(RoadNameLabels.size());
}

int32_t AddRoadNameLabels() {
  GatherRoadNameLabels();
  int32_t placed = 0;
  for (RoadNameLabel& label : RoadNameLabels) {
    // A set that cannot be loaded places nothing; the current set's tables
    // stay as they are.
    if (label.set != CurrentSet && QuietSelectSet(label.set) != 0) continue;
    // Tested after the set is selected, because GpsCount belongs to the set that is current now.
    if (GpsCount <= 0 || label.imageCount <= 0) continue;
    // Lines of 100 to 110 and 110 to 130 give a sum of 450 over 4, so the label stands at image
    // 112. The sum is 64 bits wide so that many large image numbers do not overflow it.
    const int32_t image = int32_t(label.imageSum / label.imageCount);
    InterpolateGpsAtImage(image, 0);
    // Copied out at once, as SetLookupResults is shared and the next label's lookup writes it
    // again.
    const double latitude = SetLookupResults.Latitude, longitude = SetLookupResults.Longitude;
    if (latitude == 0.0 || longitude == 0.0) continue;
    const int32_t h = MapCreateObject(MapHandle, kMapText);
    if (h < 0) continue;
    // Stored before the object is set up, so that RemoveRoadNameLabels finds every object that was
    // created.
    label.handle = h;
    MapSetTextPosition(MapHandle, h, {longitude, latitude});
    MapSetObjectText(MapHandle, h, label.name);
    // DrawText in the renderer centres alignment 6 on the position, fills a background box for
    // flag 1 and drops the sign of the size.
    MapSetTextAlignment(MapHandle, h, 6);
    MapSetTextFlag(MapHandle, h, 1);
    MapSetTextSize(MapHandle, h, -8.0);
    MapSetTextColour(MapHandle, h, MapRecordColour(1));
    MapShowObjectText(MapHandle, h, 1);
    MapRefreshObject(MapHandle, h, 0);
    ++placed;
  }
  return placed;
}

int RemoveRoadNameLabels() {
  for (RoadNameLabel& label : RoadNameLabels) {
    if (label.handle < 0) continue;
    MapDeleteObject(MapHandle, label.handle);
    // Makes a second call harmless: a handle already deleted is not deleted again.
    label.handle = -1;
  }
  MapRedraw(MapHandle);
  return 0;
}

// --- The page ----------------------------------------------------------------

void PrintMapBelow(PrinterContext& printer, int top, double scale) {
  QPainter* painter = printer.Painter();
  if (!painter) return;
  // The map's pixels as a screen shows them, 96 to the inch.
  const double k = double(printer.DotsPerInch()) / 96.0;
  // Rounded down so that the scaled view does not reach past the page.
  const int width = int(std::floor(printer.PageWidth() / k));
  const int height = int(std::floor((printer.PageHeight() - top) / k));
  if (width < 1 || height < 1) return;
  painter->save();
  // The shift comes before the scaling, so top is still counted in printer dots.
  painter->translate(0, top);
  painter->scale(k, k);
  MapPrint(MapHandle, *painter, QRect(0, 0, width, height), scale);
  painter->restore();
}

int PrintMapDocument(WindowHandle owner) {
  // Taken out of the shared dialog data, so this function owns the printer and a second print
  // needs SelectPrinter again.
  std::unique_ptr<PrinterContext> printer = std::move(SharedPrintDlg.printer);
  if (!printer) return 1;
  BeginPrintJob(owner);
  double scale = 0.0;
  MapGetScale(MapHandle, scale);
  bool failed = !printer->StartDocument("Printing Map");
  if (!failed) {
    failed = !printer->StartPage();
    if (!failed) {
      const int top = PrintMapTitles(*printer, MapPrintConfig);
      PrintMapBelow(*printer, top, scale);
      // Called before PrintCancelled is read, so that a cancel can still abort the document
      // instead of ending it.
      PrintAbortProc();
    }
    // Reached only with a document started; a failed StartDocument has nothing to abort.
    // EndDocument is not tried when EndPage fails.
    if (failed || PrintCancelled == 1) printer->AbortDocument();
    else failed = !printer->EndPage() || !printer->EndDocument();
  }
  EndPrintJob();
  printer.reset();
  return (failed || PrintCancelled == 1) ? 1 : 0;
}

int PrintMap() {
  ClearRoadNameLabels();
  // Must come before the dialog, which shows what MapPrintConfig holds.
  if (MapPrintConfig.loaded == 0) ReadPrintConfigMap(DataPath + RoadDbOptions.lastMapPrintConfigurationFile);
  WindowHandle owner = MapWindow.window ? MapWindow.window : MainWindowHandle;
  RunModalDialog(owner, PrinterMapTemplate(), PrinterMapDlgProc);
  // Must be tested before the negation: after a cancel the height is still the stored one, and its
  // sign would be turned the wrong way.
  if (MapPrintDialogCancelled == 1) return 1;
  // The dialog has just stored 40 for a typed 40; from here on it is -40, and the dialog turns it
  // back for the next display.
  MapPrintConfig.fontHeight = -MapPrintConfig.fontHeight;
  if (SelectPrinter(owner, 0) != 0) return 1;
  // Kept in a local so that the labels are taken off exactly when they were put on.
  const bool names = MapPrintConfig.roadNames == 1;
  if (names) AddRoadNameLabels();
  const int result = PrintMapDocument(owner);
  // Runs after a failed or cancelled print too, so the labels do not stay on the map.
  if (names) RemoveRoadNameLabels();
  return result;
}

}  // namespace kv
