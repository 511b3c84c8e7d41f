/*
 * Draws report pages through Qt, on a printer or into a PDF file, in a fixed grid of dots that is
 * scaled to the device. ChoosePrinter sets up the QPrinter from the script or the dialog and hands
 * it to a QtPrinterContext, which owns it and paints on it from StartDocument to EndDocument or
 * AbortDocument. The family that stands in for Courier New is settled once per process, so
 * measuring and drawing agree. A document must be started before its pages: without an active
 * painter StartPage fails and TextOut draws nothing.
 */
#include "platform/printer.h"

#include "platform/message_box.h"
#include "platform/print_failure.h"

#include "platform/script.h"
#include "platform/text.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace kv {


bool PrinterFontInstalled() {
  // A family the font system holds from more than one foundry is named
  // with its foundry: "Family [foundry]".
  const QString wanted = QString::fromLatin1(kPrinterFontFamily);
  // QFontInfo reports the family really matched; QFont alone would only give back the name asked
  // for.
  const QString family = QFontInfo(QFont(wanted)).family();
  return family == wanted || family.startsWith(wanted + QLatin1String(" ["));
}

bool PrinterFontAvailable() {
  // The result is kept for the whole process, a failure too: a font installed later is noticed
  // only after a restart.
  static const bool available = [] {
    if (PrinterFontInstalled()) return true;
    if (!QFile::exists(QString::fromLatin1(kPrinterFontFile))) return false;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kPrinterFontFile));
    // A loaded file is not enough: it must hold the family, and font matching must now resolve to
    // it.
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(kPrinterFontFamily)) &&
           PrinterFontInstalled();
  }();
  return available;
}

namespace {

// The family the reports print in when the printer font is not there: a
// fixed-pitch family for Latin text that is no symbol font, the better
// known first, else the first such family the font system has.
std::string FallbackPrinterFamily() {
  const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
  auto fits = [](const QString& f) {
    return QFontDatabase::isFixedPitch(f) && !QFontDatabase::isPrivateFamily(f) &&
           !QFontDatabase::writingSystems(f).contains(QFontDatabase::Symbol);
  };
  // The names form the outer loop, so their order decides, not the order of the system's list.
  for (const char* known : {"Liberation Mono", "Nimbus Mono PS", "Nimbus Mono L", "FreeMono", "Courier"}) {
    for (const QString& f : families)
      if ((f == QLatin1String(known) || f.startsWith(QLatin1String(known) + QLatin1String(" ["))) && fits(f))
        return f.toStdString();
  }
  for (const QString& f : families)
    if (fits(f)) return f.toStdString();
  // With no fixed-pitch family left, even a proportional one is taken, as long as it is no symbol
  // font.
  for (const QString& f : families)
    if (!QFontDatabase::writingSystems(f).contains(QFontDatabase::Symbol)) return f.toStdString();
  return kPrinterFontFamily;
}

const std::string& PrinterFamily() {
  static const std::string family = PrinterFontAvailable() ? std::string(kPrinterFontFamily) : FallbackPrinterFamily();
  return family;
}

// Said once a session, at the first print, where the printer font is not
// there.
void TellOfOtherFont(WindowHandle owner) {
  static bool told = false;
  if (told || PrinterFontAvailable()) return;
  // Set before the modal box opens, so a print started while it is up shows no second one.
  told = true;
  ShowMessage(owner,
              std::string("The font \"") + kPrinterFontFamily + "\" is not installed (Debian package " +
                  kPrinterFontPackage + "): printed reports take the font \"" + PrinterFamily() +
                  "\" instead and may give other pages.",
              "Printing", MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

std::string PrintedFontFamily(const std::string& family) {
  return family == "Courier New" ? PrinterFamily() : family;
}

namespace {

// The pages are drawn in dots of kPrinterDotsPerInch; a device of another
// resolution (a real printer keeps its own) gets them scaled.
class QtPrinterContext : public PrinterContext {
 public:
  explicit QtPrinterContext(std::unique_ptr<QPrinter> p) : printer_(std::move(p)) {
    printer_->setResolution(kPrinterDotsPerInch);
    // A font is ready from the start, so FontMetrics works before any SetFont.
    font_ = MakeFont("Courier New", kPrinterDefaultFontDots, 400);
  }
  ~QtPrinterContext() override {
    if (painter_.isActive()) painter_.end();
  }
  int PageWidth() const override { return printer_->pageLayout().paintRectPixels(kPrinterDotsPerInch).width(); }
  int PageHeight() const override { return printer_->pageLayout().paintRectPixels(kPrinterDotsPerInch).height(); }
  bool StartDocument(const std::string& name) override {
    printer_->setDocName(QString::fromStdString(Cp1252ToUtf8(name)));
    // Beginning the painter already opens the first sheet; StartPage must not call newPage for it,
    // or a blank page would lead the document.
    firstPage_ = true;
    if (!painter_.begin(printer_.get())) return false;
    Scale();
    return true;
  }
  bool StartPage() override {
    if (!painter_.isActive()) return false;
    if (!firstPage_) printer_->newPage();
    firstPage_ = false;
    Scale();
    painter_.setFont(font_);
    return true;
  }
  // Nothing is ejected here: the next StartPage does that, so no empty page follows the last one.
  bool EndPage() override { return painter_.isActive(); }
  // Where the pages go: the file printed into, else the printer's name.
  std::string Destination() const {
    const QString file = printer_->outputFileName();
    return Utf8ToCp1252((file.isEmpty() ? printer_->printerName() : file).toStdString());
  }
  bool EndDocument() override { return painter_.isActive() && painter_.end(); }
  void AbortDocument() override {
    // Abort comes first, since ending the painter would otherwise complete the job.
    printer_->abort();
    if (painter_.isActive()) painter_.end();
  }
  void SetFont(const std::string& family, int heightDots, int weight) override {
    int dots = PrintedFontDots(heightDots);
    font_ = MakeFont(family, dots, weight);
    // The whole text, ascent and descent, stays within the largest height.
    for (int h = QFontMetrics(font_).height(); h > kPrinterLargestFontDots && dots > kPrinterSmallestFontDots;
         h = QFontMetrics(font_).height()) {
      // Shrinks by the overshoot: 110 dots with a whole height of 128 become 110 * 116 / 128 = 99.
      // Each pass takes off at least one dot and 50 is the floor, so the loop ends.
      dots = std::max(kPrinterSmallestFontDots, std::min(dots - 1, dots * kPrinterLargestFontDots / h));
      font_ = MakeFont(family, dots, weight);
    }
    if (painter_.isActive()) painter_.setFont(font_);
  }
  PrinterFontMetrics FontMetrics() const override {
    // A font sized in pixels measures the same on any device: in dots.
    QFontMetrics fm(font_);
    return {fm.height(), fm.leading(), fm.averageCharWidth()};
  }
  void TextOut(int x, int y, std::string_view text) override {
    if (!painter_.isActive()) return;
    QFontMetrics fm(font_);
    // Callers give the top of the line, but Qt draws from the baseline, hence the added ascent.
    painter_.drawText(x, y + fm.ascent(), QString::fromStdString(Cp1252ToUtf8(text)));
  }
  QPainter* Painter() override { return painter_.isActive() ? &painter_ : nullptr; }
  int DotsPerInch() const override { return kPrinterDotsPerInch; }

 private:
  static QFont MakeFont(const std::string& family, int dots, int weight) {
    QFont f(QString::fromStdString(PrintedFontFamily(family)));
    f.setStyleHint(QFont::TypeWriter);
    // Pixels, not points: Qt would size points by the device's resolution, and Scale would then
    // enlarge them again.
    f.setPixelSize(dots);
    f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    return f;
  }
  void Scale() {
    const int device = printer_->resolution();
    // Resetting first keeps repeated calls from multiplying the factor. A 1200 dpi device gets 2,
    // a 300 dpi one 0.5.
    painter_.resetTransform();
    if (device > 0 && device != kPrinterDotsPerInch)
      painter_.scale(double(device) / kPrinterDotsPerInch, double(device) / kPrinterDotsPerInch);
  }

  // Declared before painter_ and so destroyed after it: a painter must not outlive its device.
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  QFont font_;
  bool firstPage_ = true;
};

}  // namespace

bool PrinterContext::DrawPicture(const QRect& dots, const QImage& picture) {
  QPainter* painter = Painter();
  if (!painter || dots.isEmpty() || picture.isNull()) return false;
  // Save and restore keep the smoothing hint from reaching later drawing on the page.
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->drawImage(dots, picture);
  painter->restore();
  return true;
}

std::string PrintStartFailureText(const PrinterContext& printer) {
  // Destination is not part of the PrinterContext interface; another kind of context gets the
  // general text.
  const auto* qt = dynamic_cast<const QtPrinterContext*>(&printer);
  const std::string where = qt ? qt->Destination() : std::string();
  return where.empty() ? std::string("ERROR. Cant start printing.") : "ERROR. Cant print to " + where + ". It cannot be written.";
}

int PrintedFontDots(int heightDots) {
  if (heightDots == 0) return kPrinterDefaultFontDots;
  // The sign is dropped, so -60 and 60 both give 60, while 40 is raised to 50 and 200 cut to 116.
  // Widening before negating keeps the lowest int from overflowing.
  const long long h = heightDots < 0 ? -static_cast<long long>(heightDots) : heightDots;
  return int(std::clamp<long long>(h, kPrinterSmallestFontDots, kPrinterLargestFontDots));
}

std::string ProposedPrintFile(const std::string& folder) {
  if (folder.empty()) return {};
  // "out" and "out/" both give "out/print.pdf".
  return folder.back() == '/' ? folder + "print.pdf" : folder + "/print.pdf";
}

std::unique_ptr<PrinterContext> ChoosePrinter(WindowHandle owner, bool useDefault, const std::string& pdfFolder) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  const std::string proposed = ProposedPrintFile(pdfFolder);
  if (script::Unattended()) {
    script::Note(proposed.empty() ? std::string("PRINTERDIALOG") : "PRINTERDIALOG " + proposed);
    // Only the head of the queue is looked at: a line with another verb stays there and the print
    // is cancelled.
    auto line = script::TakeIf({"PRINTER"});
    if (!line || line->rest.empty() || ToUpperAscii(line->rest) == "CANCEL") return nullptr;
    // Set explicitly, so a name without a .pdf ending still gets a PDF.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(line->rest));
    TellOfOtherFont(owner);
    return std::make_unique<QtPrinterContext>(std::move(printer));
  }
  if (!useDefault) {
    if (!proposed.empty()) {
      // The file name makes the dialog propose it for a PDF; a real
      // printer, where there is one, stays the dialog's first choice.
      const QPrinter::OutputFormat format = printer->outputFormat();
      printer->setOutputFileName(QString::fromStdString(proposed));
      // A name ending in .pdf switches QPrinter to PDF output, so the native format is put back.
      // Where the format was PDF already, it stays.
      if (format == QPrinter::NativeFormat) printer->setOutputFormat(QPrinter::NativeFormat);
    }
    QPrintDialog dlg(printer.get(), owner);
    if (dlg.exec() != QDialog::Accepted) return nullptr;
  }
  // Told only after the dialog is accepted, so a cancelled print does not use up the single
  // notice.
  TellOfOtherFont(owner);
  return std::make_unique<QtPrinterContext>(std::move(printer));
}

}  // namespace kv
