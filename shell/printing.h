// Printing of text reports from their print files.
//
// A report writer writes its report as a print file (one printed line per
// record, each ended by a carriage return alone), counts its records into
// PrintRecordCount, lets the user adjust PrinterData in ID_PRINTER_DATA,
// chooses a printer with SelectPrinter and hands the file to PrintReportFile.
// Every page holds the centred title, a blank line, the column titles when
// asked for, the records, a blank line and the centred foot with the page
// number, in "Courier New" (drawn in the printer font, platform/printer.h).
#pragma once

#include "platform/dialog.h"
#include "platform/printer.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// Records (print lines) that PrintReportFile prints; the caller sets it.
extern int32_t PrintRecordCount;
// Byte offset in the print file of the next record to print.
extern int32_t PrintFileOffset;
// 1 once the user pressed Cancel in PrintDlgBox; cleared by every job.
extern int32_t PrintCancelled;
// The open PrintDlgBox, null when none.
extern Dialog* PrintAbortDialog;
// Column titles of the report being printed, at most 1000 characters.
extern std::string PrintColumnTitles;
inline constexpr size_t kPrintColumnTitlesLimit = 1000;
// 1 when ID_PRINTER_DATA was closed with Cancel, 0 with OK.
extern int32_t PrinterDataCancelled;

// The one printer choice of the program: after SelectPrinter the printer
// that PrintReportFile (and the map printer) draws into.
struct PrintDialogRecord {
  WindowHandle owner = nullptr;
  bool useDefault = false;
  std::unique_ptr<PrinterContext> printer;
};
extern PrintDialogRecord SharedPrintDlg;

inline constexpr size_t kPrinterTextLimit = 998;  // title and foot in the dialog
inline constexpr size_t kFootPrintLimit = 979;    // what of the foot is printed

// The records of a print file: the carriage returns before its end (or a
// Ctrl-Z). 0 with DbErrorLevel 2 when it cannot be opened.
int32_t CountReportFileRecords(const std::string& path);

// The font height of the page layout within what its dialog holds (three
// places: -999 .. 999), so that a height from a file can be negated.
inline constexpr int32_t kLayoutFontHeightLimit = 999;
int32_t HeldFontHeight(int32_t height);
// Reads the record at PrintFileOffset into FieldToken (leading blanks kept)
// and moves the offset past it. 0 read; 1 cannot open; 2 seek failed;
// 3 read error; 4 a line feed stands at the offset (the offset stays);
// 5 any other reader result.
int ReadReportFileRecord(const std::string& path);
// The name a print job's document carries (a PDF's title): the report's
// title, or without one the caption of the window it prints from.
std::string PrintDocumentName(WindowHandle owner);
// A printed line cut into pieces of at most width characters, each broken
// at a blank where the line has one, the blanks at a break dropped.
std::vector<std::string> WrapPrintLine(const std::string& text, int width);
// Chooses the printer (or the default one); 0 when there is one, 1 when
// the user cancelled.
int SelectPrinter(WindowHandle owner, int useDefault);
// Prints PrintRecordCount records of the print file on the chosen printer
// and lets the printer go afterwards. 0 when printed to its end, 1 when the
// document could not start, the layout leaves no room for a record, a page
// could not be ended or the user cancelled.
int PrintReportFile(WindowHandle owner, const std::string& path);
// A print file that a command writes and prints at once (the "export.tmp"
// of a table's Print Fields, a listing): written by write (0 written) into
// a scratch file of this run's own beside name (ScratchFile; a file called
// name itself is never written, read or removed), printed by print when it
// was written, and removed afterwards in every case. When no scratch file
// can be made, ScratchFailureText is shown and nothing is written. The
// result of write, 1 when nothing could be made.
int PrintThroughScratchFile(WindowHandle owner, const std::string& name,
                            const std::function<int(const std::string& path)>& write,
                            const std::function<void(const std::string& path)>& print);
// What the last print file that PrintThroughScratchFile wrote held (for the
// tests: the file itself is gone once its command ends).
const std::string& LastScratchPrintText();

// The finding reports of the database analysis: writes the lines to a
// scratch file of this run's own beside name (ScratchFile; a file called
// name itself is left alone) and, when they hold a record, prints them
// under the title in the analysis page layout (the user adjusts it in
// "Printer Data" and chooses the printer); the scratch file is removed in
// every case. Nothing happens when the file cannot be written.
void PrintAnalysisReport(WindowHandle owner, const std::string& name, const std::string& lines,
                         const std::string& title);

// The page geometry of a layout on a printer.
struct PrintPageLayout {
  int lineHeight = 0;     // dots
  int charsPerLine = 0;   // W
  int linesPerPage = 0;   // L
};
// The geometry from the printable size, the margins and the font; false
// when a page cannot hold its title, blank lines, column titles, one record
// and the foot, or a line no character.
bool ComputePrintPageLayout(int pageWidth, int pageHeight, const PrinterFontMetrics& font,
                            int leftMargin, int topMargin, int rightMargin, int bottomMargin,
                            int columnTitles, PrintPageLayout& layout);
// The message shown when a layout leaves no room.
extern const char* const kPrintLayoutTooSmall;
// Centres a line in W characters, or cuts it to W.
std::string CentrePrintLine(const std::string& text, int width);
// "Page %d                %s" with the foot cut to 979 characters.
std::string PrintFootLine(int32_t pageNumber, const std::string& foot);

// Lays the PrintRecordCount records of the print file out page by page on
// a started document (the font of PrinterData, every page begun and ended).
// 0 when every record was printed; 1 when the layout leaves no room (and
// nothing was drawn), a page could not be ended or the user cancelled.
int PrintReportPages(PrinterContext& printer, const std::string& path);

// The page layout dialog "Printer Data".
const DialogTemplate& PrinterDataTemplate();  // ID_PRINTER_DATA
bool PrinterDataDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Runs ID_PRINTER_DATA over owner; returns PrinterDataCancelled.
int32_t RunPrinterDataDialog(WindowHandle owner);

// The modeless cancel dialog of a print job and the pump that keeps the
// program running while the pages are produced (1 go on, 0 cancelled).
const DialogTemplate& PrintDlgBoxTemplate();
bool PrintDlgBoxDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
int PrintAbortProc();

// The frame of a print job: BeginPrintJob disables the owner, clears
// PrintCancelled and opens PrintDlgBox; EndPrintJob, unless the user
// cancelled (the box's Cancel enables the owner and closes the box itself),
// enables the owner again and closes the box.
void BeginPrintJob(WindowHandle owner);
void EndPrintJob();

// True between BeginPrintJob and EndPrintJob (PrintReportFile's pages): a job runs the program's events
// between pages, and the program must not quit or start another job then.
bool PrintJobRunning();
// The message of a quit refused while a report prints.
extern const char* const kPrintingRefusesQuit;

// The usual order of a report: counts the print file and, when it holds a
// record, optionally runs ID_PRINTER_DATA, then makes the font height a
// character height, chooses the printer (the default one with useDefault)
// and prints. 0 when printed.
int PrintReportWithLayout(WindowHandle owner, const std::string& path, bool askLayout, int useDefault);

}  // namespace kv
