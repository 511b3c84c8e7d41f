// A printer to draw text pages on, in the printer's own dots.
#pragma once

#include "platform/window.h"

#include <memory>
#include <string>
#include <string_view>

class QPainter;
class QImage;
class QRect;

namespace kv {

// The printer's dots. Reports lay their pages out in the dots of the survey
// office's laser printers, 600 to the inch, whatever device prints them (a
// device of another resolution draws them scaled). At 600 dots to the inch
// the reports' own character heights of 57, 60 and 70 dots print at 6.8,
// 7.2 and 8.4 points.
inline constexpr int kPrinterDotsPerInch = 600;
// Printed text is held to a readable size: a character height below 6
// points prints at 6, and a height of 0 (none chosen) at the printer's
// default of 10 points; a font whose whole height (ascent and descent)
// would pass 14 points prints smaller, at 14 points whole height.
inline constexpr int kPrinterSmallestFontDots = kPrinterDotsPerInch * 6 / 72;   // 50
inline constexpr int kPrinterLargestFontDots = kPrinterDotsPerInch * 14 / 72;   // 116
inline constexpr int kPrinterDefaultFontDots = kPrinterDotsPerInch * 10 / 72;   // 83
// The character height in dots that a font asked for with heightDots gets,
// before its whole height is held to the largest.
int PrintedFontDots(int heightDots);

// The printed font: the reports ask for "Courier New" and get this font,
// by its own name, from Debian's fonts-dejavu-core (a fixed-pitch font of
// Courier's advance), whatever other fonts a machine has or takes for
// Courier New. So a report gives the same pages on any machine that has it.
inline constexpr const char* kPrinterFontFamily = "DejaVu Sans Mono";
inline constexpr const char* kPrinterFontPackage = "fonts-dejavu-core";
// The file that package installs it as: loaded by the program itself where
// the font system (its fontconfig rules) does not give that family.
inline constexpr const char* kPrinterFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// The family a printer font asked for by that name is drawn in: the
// printer font, or where neither the font system nor its file has it, a
// fixed-pitch font for Latin text that is no symbol font.
std::string PrintedFontFamily(const std::string& family);
// True when the font system matches kPrinterFontFamily to that very family.
bool PrinterFontInstalled();
// True when the printer font can be drawn: the font system has it or its
// file was loaded (once a session, on the first call).
bool PrinterFontAvailable();

struct PrinterFontMetrics {
  int height = 0;          // dots
  int externalLeading = 0; // dots
  int averageCharWidth = 0;
};

class PrinterContext {
 public:
  virtual ~PrinterContext() = default;
  virtual int PageWidth() const = 0;   // printable width, dots
  virtual int PageHeight() const = 0;  // printable height, dots
  virtual bool StartDocument(const std::string& name) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDocument() = 0;
  virtual void AbortDocument() = 0;
  // A font by character height in dots, as a printer font is asked for
  // (held to a readable size by PrintedFontDots).
  virtual void SetFont(const std::string& family, int heightDots, int weight) = 0;
  virtual PrinterFontMetrics FontMetrics() const = 0;
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // The painter of the page in progress, for drawings other than text lines
  // (charts); nullptr outside a page or for a printer without one. Its
  // coordinates are the printer's dots, DotsPerInch to the inch.
  virtual QPainter* Painter() { return nullptr; }
  // Draws a picture scaled into a rectangle of the page in progress, in
  // dots; false outside a page, with an empty picture or rectangle, or for
  // a printer without a painter.
  virtual bool DrawPicture(const QRect& dots, const QImage& picture);
  virtual int DotsPerInch() const { return kPrinterDotsPerInch; }
};

// The printer dialog (or the default printer without a dialog). Unattended,
// "PRINTER file.pdf" prints into that PDF file and "PRINTER CANCEL", or no
// line, cancels: a script run never reaches a real printer by accident.
// A folder given is where the dialog proposes a PDF file ("print.pdf"
// there) when one prints into a file; without it the dialog's own choice
// (the home folder) stands. Unattended the proposal is noted after
// "PRINTERDIALOG".
std::unique_ptr<PrinterContext> ChoosePrinter(WindowHandle owner, bool useDefault, const std::string& pdfFolder = {});
// The PDF file proposed in a folder ("" without a folder).
std::string ProposedPrintFile(const std::string& folder);

}  // namespace kv
