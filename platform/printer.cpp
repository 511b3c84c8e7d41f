#include "platform/printer.h"

#include "platform/script.h"
#include "platform/text.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace kv {
namespace {

class QtPrinterContext : public PrinterContext {
 public:
  explicit QtPrinterContext(std::unique_ptr<QPrinter> p) : printer_(std::move(p)) {}
  ~QtPrinterContext() override {
    if (painter_.isActive()) painter_.end();
  }
  int PageWidth() const override { return printer_->pageLayout().paintRectPixels(printer_->resolution()).width(); }
  int PageHeight() const override { return printer_->pageLayout().paintRectPixels(printer_->resolution()).height(); }
  bool StartDocument(const std::string& name) override {
    printer_->setDocName(QString::fromStdString(Cp1252ToUtf8(name)));
    firstPage_ = true;
    return painter_.begin(printer_.get());
  }
  bool StartPage() override {
    if (!painter_.isActive()) return false;
    if (!firstPage_) printer_->newPage();
    firstPage_ = false;
    painter_.setFont(font_);
    return true;
  }
  bool EndPage() override { return painter_.isActive(); }
  bool EndDocument() override { return painter_.isActive() && painter_.end(); }
  void AbortDocument() override {
    printer_->abort();
    if (painter_.isActive()) painter_.end();
  }
  void SetFont(const std::string& family, int heightDots, int weight) override {
    font_ = QFont(QString::fromStdString(family));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setPixelSize(heightDots > 0 ? heightDots : 1);
    font_.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    if (painter_.isActive()) painter_.setFont(font_);
  }
  PrinterFontMetrics FontMetrics() const override {
    QFontMetrics fm(font_, printer_.get());
    return {fm.height(), fm.leading(), fm.averageCharWidth()};
  }
  void TextOut(int x, int y, std::string_view text) override {
    if (!painter_.isActive()) return;
    QFontMetrics fm(painter_.font());
    painter_.drawText(x, y + fm.ascent(), QString::fromStdString(Cp1252ToUtf8(text)));
  }
  QPainter* Painter() override { return painter_.isActive() ? &painter_ : nullptr; }
  int DotsPerInch() const override { return printer_->resolution(); }

 private:
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  QFont font_{"Courier New"};
  bool firstPage_ = true;
};

}  // namespace

std::unique_ptr<PrinterContext> ChoosePrinter(WindowHandle owner, bool useDefault) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (script::Unattended()) {
    script::Note("PRINTERDIALOG");
    auto line = script::TakeIf({"PRINTER"});
    if (!line || line->rest.empty() || ToUpperAscii(line->rest) == "CANCEL") return nullptr;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(line->rest));
    return std::make_unique<QtPrinterContext>(std::move(printer));
  }
  if (!useDefault) {
    QPrintDialog dlg(printer.get(), owner);
    if (dlg.exec() != QDialog::Accepted) return nullptr;
  }
  return std::make_unique<QtPrinterContext>(std::move(printer));
}

}  // namespace kv
