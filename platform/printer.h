// A printer to draw text pages on, in the printer's own dots.
#pragma once

#include "platform/window.h"

#include <memory>
#include <string>
#include <string_view>

class QPainter;

namespace kv {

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
  // A font by character height in dots, as a printer font is asked for.
  virtual void SetFont(const std::string& family, int heightDots, int weight) = 0;
  virtual PrinterFontMetrics FontMetrics() const = 0;
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // The painter of the page in progress, for drawings other than text lines
  // (charts); nullptr outside a page or for a printer without one. Its
  // coordinates are the printer's dots, DotsPerInch to the inch.
  virtual QPainter* Painter() { return nullptr; }
  virtual int DotsPerInch() const { return 96; }
};

// The printer dialog (or the default printer without a dialog). Unattended,
// "PRINTER file.pdf" prints into that PDF file and "PRINTER CANCEL", or no
// line, cancels: a script run never reaches a real printer by accident.
std::unique_ptr<PrinterContext> ChoosePrinter(WindowHandle owner, bool useDefault);

}  // namespace kv
