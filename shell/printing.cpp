/*
 * Prints the records of a report file as pages of fixed-width text with a title, optional column
 * titles and a foot. The records are counted first, the layout may then be edited, a printer is
 * chosen, and PrintReportFile takes that printer over and runs the job. The steps share globals:
 * PrintRecordCount must be set before the pages are printed, PrintFileOffset moves through the
 * file record by record, and PrintCancelled carries a press of Cancel to the page loop. Everything
 * runs on one thread, with waiting events let in between pages.
 */
#include "shell/printing.h"
#include "shell/print_title.h"

#include "platform/print_failure.h"

#include "shell/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/company.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/folders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kv {

// Callers set it from CountReportFileRecords before PrintReportFile; below 1, PrintReportPages
// starts no page and still answers 0.
int32_t PrintRecordCount = 0;
// Byte offset of the next record to read. PrintReportFile sets it to 0 before the pages, and
// ReadReportFileRecord moves it on after a successful read.
int32_t PrintFileOffset = 0;
int32_t PrintCancelled = 0;
Dialog* PrintAbortDialog = nullptr;
std::string PrintColumnTitles;
int32_t PrinterDataCancelled = 0;
PrintDialogRecord SharedPrintDlg;

const char* const kPrintingRefusesQuit =
    "A report is printing. Quit when it has printed, or press Cancel in its Cancel Printing box first.";

const char* const kPrintLayoutTooSmall =
    "ERROR. The page layout leaves no room for a record line. Make the font height or the margins smaller.";

// A record counts at its carriage return, so text after the last one is not counted. A file that
// cannot be opened gives 0 with DbErrorLevel 2; a read error gives the count reached so far with
// DbErrorLevel 1.
int32_t CountReportFileRecords(const std::string& path) {
  FILE* f = OpenFile(path, "ra");
  if (!f) {
    DbErrorLevel = 2;
    DbErrorText = Format("ERROR. Cant open %s", path.c_str());
    return 0;
  }
  int32_t count = 0;
  for (;;) {
    int r = ReadDelimitedField(f, '\0', 0);
    if (r == kFieldAtCarriageReturn) {
      ++count;
    } else if (r == kFieldAtEnd) {
      break;
    } else if (r == kFieldReadError) {
      DbErrorText = Format("ERROR reading data in file %s", path.c_str());
      DbErrorLevel = 1;
      break;
    }
  }
  std::fclose(f);
  return count;
}

// Opens the file afresh for each record and seeks to PrintFileOffset, so no handle stays open
// while events run between pages. The text read is left in FieldToken. Answers 0 on success, 1
// when the file does not open, 2 when the seek fails, 3 on a read error, 4 at a line feed and 5
// for any other result.
int ReadReportFileRecord(const std::string& path) {
  FILE* f = OpenFile(path, "ra");
  if (!f) return 1;
  if (std::fseek(f, long(PrintFileOffset), SEEK_SET) != 0) {
    std::fclose(f);
    return 2;
  }
  int r = ReadDelimitedField(f, '\0', 1);
  int result;
  switch (r) {
    case kFieldAtCarriageReturn:
    case kFieldAtDelimiter:
    case kFieldAtEnd: {
      long pos = std::ftell(f);
      // ftell gives -1 on failure, which must not become the next seek position.
      if (pos >= 0) PrintFileOffset = int32_t(pos);
      result = 0;
      break;
    }
    case kFieldAtLineFeed: result = 4; break;
    case kFieldReadError: result = 3; break;
    default: result = 5; break;
  }
  std::fclose(f);
  return result;
}

// The chosen printer stays in SharedPrintDlg until PrintReportFile moves it out, so every print
// needs its own selection. Answers 1 when no printer was chosen.
int SelectPrinter(WindowHandle owner, int useDefault) {
  SharedPrintDlg.owner = owner;
  SharedPrintDlg.useDefault = useDefault != 0;
  // A PDF goes into the data folder unless the user names another place.
  SharedPrintDlg.printer = ChoosePrinter(owner, useDefault != 0, DataPath);
  return SharedPrintDlg.printer ? 0 : 1;
}

bool ComputePrintPageLayout(int pageWidth, int pageHeight, const PrinterFontMetrics& font,
                            int leftMargin, int topMargin, int rightMargin, int bottomMargin,
                            int columnTitles, PrintPageLayout& layout) {
  layout = {};
  layout.lineHeight = font.height + font.externalLeading;
  // Guards the two divisions below; layout then holds no usable counts.
  if (layout.lineHeight <= 0 || font.averageCharWidth <= 0) return false;
  // Fractions of a character or line are dropped. A page 2400 by 3500 dots with margins left 200,
  // others 100, average character width 24 and line height 45 gives 2100 / 24 = 87 characters and
  // 3300 / 45 = 73 lines.
  layout.charsPerLine = (pageWidth - leftMargin - rightMargin) / font.averageCharWidth;
  layout.linesPerPage = (pageHeight - topMargin - bottomMargin) / layout.lineHeight;
  // Title, blank, (column titles,) one record, blank, foot.
  int needed = columnTitles == 1 ? 6 : 5;
  return layout.charsPerLine >= 1 && layout.linesPerPage >= needed;
}

// Pads on the left only, and an odd blank falls to the right: 5 characters in a width of 20 get 7
// blanks before them. Text wider than the width is cut, and a negative width counts as 0.
std::string CentrePrintLine(const std::string& text, int width) {
  if (width < 0) width = 0;
  if (text.size() > size_t(width)) return text.substr(0, size_t(width));
  return std::string(size_t((width - int(text.size())) / 2), ' ') + text;
}

std::string PrintFootLine(int32_t pageNumber, const std::string& foot) {
  std::string cut = foot.size() > kFootPrintLimit ? foot.substr(0, kFootPrintLimit) : foot;
  return Format("Page %d                %s", pageNumber, cut.c_str());
}

namespace {

// The character height in dots the layout asks for.
int LayoutFontDots() {
  // The sign makes no difference here: -40 and 40 ask for the same size. Holding the height within
  // its limits first keeps the negation from overflowing.
  const int32_t held = HeldFontHeight(PrinterData.fontHeight);
  return held < 0 ? -held : held;
}

void SelectPrintFont(PrinterContext& printer, int dots) {
  // A negative height asks for the character height, a positive one for the
  // cell height; the printer is asked for the character height in dots.
  printer.SetFont("Courier New", dots, 400);
}

// The longest line the pages must hold: the column titles when they are
// printed and every record, without their trailing blanks.
size_t LongestPrintLine(const std::string& path, int32_t records) {
  auto length = [](std::string_view line) {
    const size_t end = line.find_last_not_of(' ');
    return end == std::string_view::npos ? size_t(0) : end + 1;
  };
  size_t longest = PrinterData.columntitleFlag == 1 ? length(PrintColumnTitles) : 0;
  std::string bytes;
  // Without the file's text the column titles alone decide the width; the reading of the records
  // reports its own errors later.
  if (!ReadWholeFile(path, bytes)) return longest;
  size_t at = 0;
  // Stops at the counted records, so text after the last counted one cannot make the font smaller.
  for (int32_t k = 0; k < records && at < bytes.size(); ++k) {
    size_t end = bytes.find('\r', at);
    if (end == std::string::npos) end = bytes.size();
    longest = std::max(longest, length(std::string_view(bytes).substr(at, end - at)));
    at = end + 1;
  }
  return longest;
}

// Selects the font the pages print in: the layout's own, or where the
// lines are wider than the page a narrower one, down to the smallest
// readable size (what still does not fit wraps). Its height in dots.
int FitPrintFont(PrinterContext& printer, size_t longest) {
  // Trying a size also leaves that font selected in the printer, so each way out of FitPrintFont
  // must end with the font selected whose height it returns.
  auto layoutWith = [&](int dots, PrintPageLayout& g) {
    SelectPrintFont(printer, dots);
    return ComputePrintPageLayout(printer.PageWidth(), printer.PageHeight(), printer.FontMetrics(),
                                  PrinterData.leftMargin, PrinterData.topMargin, PrinterData.rightMargin,
                                  PrinterData.bottomMargin, PrinterData.columntitleFlag, g);
  };
  const int own = LayoutFontDots();
  PrintPageLayout g;
  if (!layoutWith(own, g) || longest <= size_t(g.charsPerLine)) return own;
  const int asked = PrintedFontDots(own);
  // Starts from the size that should fit if width shrinks in step with height, then goes down a
  // dot at a time because real font widths are rounded. Asked 60 dots, 80 characters a line and a
  // longest line of 100 start at 48. The start is worked out once, from the layout of the own
  // font.
  for (int dots = std::max(kPrinterSmallestFontDots, int(int64_t(asked) * g.charsPerLine / int64_t(longest)));
       dots < asked; --dots) {
    if (!layoutWith(dots, g)) break;
    // The smallest size is accepted even when the longest line is still too wide; WrapPrintLine
    // then splits it.
    if (longest <= size_t(g.charsPerLine) || dots <= kPrinterSmallestFontDots) return dots;
  }
  // The trials above replaced the font, so the layout's own must be selected again.
  SelectPrintFont(printer, own);
  return own;
}

}  // namespace

// Splits a line into pieces of at most width characters. "Route Milepoint" at width 10 breaks at
// the blank at 5 and gives "Route" and "Milepoint". Blanks around a break are dropped, while those
// that begin the text stay if its first piece holds text. A width below 1 could take nothing off
// the line, so the text comes back unsplit.
std::vector<std::string> WrapPrintLine(const std::string& text, int width) {
  std::vector<std::string> pieces;
  if (width < 1) return {text};
  std::string rest = text;
  while (rest.size() > size_t(width)) {
    // Break at the last blank that leaves something on this line, so a
    // column's heading or value stays whole; a line without one breaks at
    // the width.
    size_t at = rest.find_last_of(' ', size_t(width));
    const size_t firstText = rest.find_first_not_of(' ');
    // The search includes position width itself, so a word that exactly fills the line stays whole
    // when a blank follows it. A blank before the first text is no use as a break, as it would
    // give a piece with nothing on it.
    if (at == std::string::npos || at == 0 || firstText == std::string::npos || at < firstText) at = size_t(width);
    std::string piece = rest.substr(0, std::min(at, size_t(width)));
    // For a piece of blanks only, npos + 1 wraps to 0 and the piece becomes empty.
    piece.erase(piece.find_last_not_of(' ') + 1);
    pieces.push_back(piece);
    const size_t next = rest.find_first_not_of(' ', at);
    rest = next == std::string::npos ? std::string() : rest.substr(next);
  }
  // An empty text still gives one empty piece: PrintReportPages draws the first piece of a record
  // without checking that there is one.
  if (!rest.empty() || pieces.empty()) pieces.push_back(rest);
  return pieces;
}

// Reads one record at a time and keeps its wrapped pieces in pending, so a long record can go on
// over the page end. Answers 0 when all is printed, and 1 when the layout has no room, a page
// cannot be started or ended, or the user cancelled; the caller then aborts the document.
int PrintReportPages(PrinterContext& printer, const std::string& path) {
  const int32_t n = PrintRecordCount;
  if (n < 1) return 0;
  const int dots = FitPrintFont(printer, LongestPrintLine(path, n));
  // Worked out again because FitPrintFont may have selected a smaller font, which changes both
  // counts.
  PrintPageLayout g;
  if (!ComputePrintPageLayout(printer.PageWidth(), printer.PageHeight(), printer.FontMetrics(),
                              PrinterData.leftMargin, PrinterData.topMargin, PrinterData.rightMargin,
                              PrinterData.bottomMargin, PrinterData.columntitleFlag, g))
    return 1;
  const int w = g.charsPerLine;
  const int last = g.linesPerPage - 1;
  auto draw = [&](int line, const std::string& text) {
    if (text.empty()) return;
    std::string cut = text.size() > size_t(w) ? text.substr(0, size_t(w)) : text;
    printer.TextOut(PrinterData.leftMargin, PrinterData.topMargin + line * g.lineHeight, cut);
  };
  // A line wider than the page goes on over the next lines: no column is lost.
  const std::vector<std::string> titles = WrapPrintLine(PrintColumnTitles, w);
  std::vector<std::string> pending;
  size_t next = 0;
  int32_t j = 0;
  // Pieces left over from the last record need a page too, even when no record is left to read.
  while (j < n || next < pending.size()) {
    if (!printer.StartPage()) return 1;
    draw(0, CentrePrintLine(PrinterData.title, w));
    int line = 2;
    if (PrinterData.columntitleFlag == 1)
      for (size_t t = 0; t < titles.size() && line <= last - 2; ++t) draw(line++, titles[t]);
    // At least one record line on every page, however long the titles.
    if (PrinterData.columntitleFlag == 1 && line > last - 2) line = last - 2;
    for (; line <= last - 2; ++line) {
      if (next < pending.size()) {
        draw(line, pending[next++]);
      } else if (j < n) {
        if (ReadReportFileRecord(path) == 0) {
          pending = WrapPrintLine(FieldToken, w);
        } else {
          // An unreadable record prints a message in its place and the job goes on.
          DbErrorText = Format("ERROR reading data in file %s", path.c_str());
          DbErrorLevel = 1;
          pending = {Format("Can not read printer data file record %d", j - 1)};
        }
        next = 0;
        draw(line, pending[next++]);
        // Counts records whether or not they could be read, which is what brings the loop to its
        // end.
        ++j;
      }
      // Past the last record the page is filled with blank lines.
    }
    draw(last, CentrePrintLine(PrintFootLine(PrinterData.pageNumber, PrinterData.foot), w));
    // The number is kept in PrinterData itself, so after the job it stands past the last page
    // printed.
    ++PrinterData.pageNumber;
    if (!printer.EndPage()) return 1;
    // Also asked after the last page, so a cancel pressed there still aborts the document.
    if (PrintAbortProc() == 0) return 1;
    // Each page begins with the font created afresh.
    if (j < n || next < pending.size()) SelectPrintFont(printer, dots);
  }
  return 0;
}

// ID_PRINTER_DATA

const DialogTemplate& PrinterDataTemplate() {
  // The control numbers here are the ones PrinterDataDlgProc reads and fills; change both
  // together.
  static const DialogTemplate t{
      "ID_PRINTER_DATA", "Printer Data", 260, 150,
      {
          {Ctl::Static, -1, "Font Height (dots)", 8, 8, 80, 10},
          {Ctl::Edit, 1289, "", 92, 6, 40, 12},
          {Ctl::Static, -1, "Left Margin (dots)", 8, 24, 80, 10},
          {Ctl::Edit, 1290, "", 92, 22, 40, 12},
          {Ctl::Static, -1, "Top Margin (dots)", 8, 40, 80, 10},
          {Ctl::Edit, 1291, "", 92, 38, 40, 12},
          {Ctl::Static, -1, "Right Margin (dots)", 134, 24, 78, 10},
          {Ctl::Edit, 1292, "", 212, 22, 40, 12},
          {Ctl::Static, -1, "Bottom Margin (dots)", 134, 40, 78, 10},
          {Ctl::Edit, 1293, "", 212, 38, 40, 12},
          {Ctl::Static, -1, "Start Page Number", 134, 8, 78, 10},
          {Ctl::Edit, 1294, "", 212, 6, 40, 12},
          {Ctl::Static, -1, "Title", 8, 58, 40, 10},
          {Ctl::Edit, 1295, "", 48, 56, 204, 12},
          {Ctl::CheckBox, 1296, "Print Column Titles", 8, 74, 120, 12},
          {Ctl::Static, -1, "Foot", 8, 92, 40, 10},
          {Ctl::Edit, 1303, "", 48, 90, 204, 12},
          {Ctl::DefaultButton, 1, "OK", 70, 124, 50, 14},
          {Ctl::Button, 2, "Cancel", 140, 124, 50, 14},
      }};
  return t;
}

// Fills the controls from PrinterData at the start and writes them back on OK. Cancel leaves
// PrinterData as it was and sets PrinterDataCancelled, which RunPrinterDataDialog returns.
bool PrinterDataDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // The layout keeps the height negative and the user sees it positive: -40 shows as 40.
      dlg.SetText(1289, Format("%d", -HeldFontHeight(PrinterData.fontHeight)));
      dlg.SetText(1290, Format("%d", PrinterData.leftMargin));
      dlg.SetText(1291, Format("%d", PrinterData.topMargin));
      dlg.SetText(1292, Format("%d", PrinterData.rightMargin));
      dlg.SetText(1293, Format("%d", PrinterData.bottomMargin));
      dlg.SetText(1294, Format("%d", PrinterData.pageNumber));
      dlg.SetText(1295, PrinterData.title);
      dlg.SetText(1303, PrinterData.foot);
      dlg.SetCheck(1296, PrinterData.columntitleFlag == 1);
      PrinterDataCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // Keeps margins and page number from 0 to 9999, so a typed -5 becomes 0.
        auto dots = [&](int control) { return std::clamp(ParseInt32(dlg.GetText(control, 4)), 0, 9999); };
        // Stored as typed; the callers bring it within the limits and make it negative once the
        // dialog has closed.
        PrinterData.fontHeight = ParseInt32(dlg.GetText(1289, 3));
        PrinterData.leftMargin = dots(1290);
        PrinterData.topMargin = dots(1291);
        PrinterData.rightMargin = dots(1292);
        PrinterData.bottomMargin = dots(1293);
        PrinterData.pageNumber = dots(1294);
        PrinterData.title = dlg.GetText(1295, int(kPrinterTextLimit));
        PrinterData.foot = dlg.GetText(1303, int(kPrinterTextLimit));
        PrinterData.columntitleFlag = dlg.IsChecked(1296) ? 1 : 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        PrinterDataCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int32_t RunPrinterDataDialog(WindowHandle owner) {
  RunModalDialog(owner, PrinterDataTemplate(), PrinterDataDlgProc);
  return PrinterDataCancelled;
}

// PrintDlgBox

const DialogTemplate& PrintDlgBoxTemplate() {
  static const DialogTemplate t{"PrintDlgBox", "Print3", 120, 50,
                                {
                                    {Ctl::Static, -1, "Cancel Printing", 10, 8, 100, 10, false, false, false, true},
                                    {Ctl::DefaultButton, 2, "Cancel", 40, 26, 40, 14},
                                }};
  return t;
}

namespace {

// The owner of the job in progress; a window closed while the pages print
// (the events run between them) is not touched again.
QPointer<QWidget> g_printOwner;
bool g_printing = false;

void EnableOwner(bool on) {
  // The pointer turns null by itself when the window is destroyed.
  if (g_printOwner) g_printOwner->setEnabled(on);
}

}  // namespace

bool PrintJobRunning() { return g_printing; }

bool PrintDlgBoxDlgProc(Dialog& dlg, DlgMsg msg, int, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.EnableCloseBox(false);
      return true;
    case DlgMsg::Command:
    case DlgMsg::Close:
      // The id is not looked at: any command or close of the box cancels. Only the flag stops the
      // job, when the page loop next asks PrintAbortProc. The owner and the box are dealt with
      // here because EndPrintJob leaves both alone after a cancel.
      PrintCancelled = 1;
      EnableOwner(true);
      DestroyDialog(&dlg);
      PrintAbortDialog = nullptr;
      return true;
    default:
      return false;
  }
}

int PrintAbortProc() {
  // The pages are produced on the one thread: waiting events (the cancel
  // button, timers, other windows) run here between pages.
  if (PrintCancelled == 0) QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Read after the events have run, so a cancel pressed during this call stops the job at once. 1
  // means go on, 0 stop.
  return PrintCancelled == 0 ? 1 : 0;
}

void BeginPrintJob(WindowHandle owner) {
  // Must be set before EnableOwner, which acts on this pointer.
  g_printOwner = owner;
  EnableOwner(false);
  // Cleared before the box exists, since the box is what sets it.
  PrintCancelled = 0;
  PrintAbortDialog = CreateModelessDialog(owner, PrintDlgBoxTemplate(), PrintDlgBoxDlgProc);
  g_printing = true;
}

void EndPrintJob() {
  g_printing = false;
  // After a cancel the box's own procedure has already enabled the owner and destroyed the box.
  if (PrintCancelled == 0) {
    EnableOwner(true);
    // The box went with its owner when that window was closed meanwhile.
    const std::vector<Dialog*> open = OpenModelessDialogs();
    if (PrintAbortDialog && std::find(open.begin(), open.end(), PrintAbortDialog) != open.end())
      DestroyDialog(PrintAbortDialog);
    PrintAbortDialog = nullptr;
  }
  g_printOwner = nullptr;
}

bool PrintTitleChosen = false;

namespace {
std::string CaptionOf(WindowHandle owner) {
  // Takes the caption of the top-level window that holds owner, so a control inside a window works
  // too; no owner gives an empty text.
  return owner ? Utf8ToCp1252(owner->window()->windowTitle().toStdString()) : std::string();
}
}  // namespace

void TakeWindowPrintTitle(WindowHandle owner) {
  if (!PrintTitleChosen) PrinterData.title = FitText(CaptionOf(owner), kPrinterTextLimit + 1);
}

std::string PrintDocumentName(WindowHandle owner) {
  if (!PrinterData.title.empty()) return PrinterData.title;
  return CaptionOf(owner);
}

int PrintReportFile(WindowHandle owner, const std::string& path) {
  // Moves the printer out of SharedPrintDlg, so it is released when this function ends, and a
  // second print without a new SelectPrinter answers 1.
  std::unique_ptr<PrinterContext> printer = std::move(SharedPrintDlg.printer);
  if (!printer) return 1;
  SharedPrintDlg.owner = owner;
  if (PrintRecordCount >= 1) {
    // A layout that leaves no room for a record would never advance.
    PrintPageLayout g;
    // Checked in the layout's own font before the job begins, while the owner is still enabled for
    // the message.
    SelectPrintFont(*printer, LayoutFontDots());
    if (!ComputePrintPageLayout(printer->PageWidth(), printer->PageHeight(), printer->FontMetrics(),
                                PrinterData.leftMargin, PrinterData.topMargin, PrinterData.rightMargin,
                                PrinterData.bottomMargin, PrinterData.columntitleFlag, g)) {
      ShowMessage(owner, kPrintLayoutTooSmall);
      return 1;
    }
  }
  BeginPrintJob(owner);
  PrintFileOffset = 0;
  bool started = printer->StartDocument(PrintDocumentName(owner));
  bool failed = !started;
  if (!started) ShowMessage(owner, PrintStartFailureText(*printer));
  if (started) {
    failed = PrintReportPages(*printer, path) != 0;
    if (PrintCancelled == 1 || failed) printer->AbortDocument();
    else failed = !printer->EndDocument();
  }
  // Runs also when the document could not be started, because BeginPrintJob has already disabled
  // the owner.
  EndPrintJob();
  printer.reset();
  PrintTitleChosen = false;
  return (failed || PrintCancelled == 1) ? 1 : 0;
}

int32_t HeldFontHeight(int32_t height) {
  return std::clamp(height, -kLayoutFontHeightLimit, kLayoutFontHeightLimit);
}

// Counts first, so a file without records asks the user nothing, and selects the printer last, so
// a cancelled layout dialog never reaches that step. Answers 0 only when the report was printed.
int PrintReportWithLayout(WindowHandle owner, const std::string& path, bool askLayout, int useDefault) {
  PrintRecordCount = CountReportFileRecords(path);
  if (PrintRecordCount <= 0) return 1;
  if (askLayout && RunPrinterDataDialog(owner) != 0) return 1;
  PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
  // The layout keeps heights negative, the sign PrinterDataDlgProc turns round for display.
  if (PrinterData.fontHeight > 0) PrinterData.fontHeight = -PrinterData.fontHeight;
  if (SelectPrinter(owner, useDefault) != 0) return 1;
  return PrintReportFile(owner, path);
}

namespace {
std::string LastScratchPrint;
}  // namespace

// The scratch file lives until this function returns, so print must finish with the path before it
// does. The answer tells of the writing only: write's own result, or 1 when the file could not be
// made. A nonzero result from write skips the print.
int PrintThroughScratchFile(WindowHandle owner, const std::string& name,
                            const std::function<int(const std::string& path)>& write,
                            const std::function<void(const std::string& path)>& print) {
  const ScratchFile file(name);
  if (!file.ok()) {
    ShowMessage(owner, ScratchFailureText(name));
    return 1;
  }
  const int written = write(file.path());
  LastScratchPrint.clear();
  if (written == 0) {
    // Kept before printing, so that LastScratchPrintText can still give the text when the file is
    // gone.
    ReadWholeFile(file.path(), LastScratchPrint);
    print(file.path());
  }
  return written;
}

const std::string& LastScratchPrintText() { return LastScratchPrint; }

void PrintAnalysisReport(WindowHandle owner, const std::string& name, const std::string& lines,
                         const std::string& title) {
  // A file of this run's own beside name, gone when the report is done.
  ScratchFile file(name);
  // Nothing is shown or printed when the file cannot be made or filled.
  if (!file.ok() || !file.Replace(lines)) return;
  const std::string& path = file.path();
  PrintRecordCount = CountReportFileRecords(path);
  if (PrintRecordCount > 0) {
    // These values replace the layout held in PrinterData and stay there after the report,
    // together with what the user changes in the dialog.
    PrinterData.fontHeight = 57;
    PrinterData.leftMargin = 200;
    PrinterData.topMargin = 100;
    PrinterData.rightMargin = 100;
    PrinterData.bottomMargin = 100;
    PrinterData.pageNumber = 1;
    PrinterData.title = title;
    PrinterData.columntitleFlag = 1;
    PrinterData.foot = std::string(kCompanyName) + kCompanyTown + kCompanyPhone;
    if (RunPrinterDataDialog(owner) == 0) {
      // The column titles print whatever the dialog's box says.
      PrinterData.columntitleFlag = 1;
      PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
      if (PrinterData.fontHeight > 0) PrinterData.fontHeight = -PrinterData.fontHeight;
      if (SelectPrinter(owner, 0) == 0) PrintReportFile(owner, path);
    }
  }
}

}  // namespace kv
