// Export, import and printing of a table window's marked columns: the
// line format of the export options, the joining of a row's fields, the
// reading of delimited text back into the marked columns, the parameters
// dialog of a window (its name and control ids) and the file steps of the
// three commands. What a row holds is the window's: it passes the rows.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The line format of FieldExportOptions.
struct TableLineFormat {
  char delimiter = ',';
  bool leading = false, trailing = false, returnChr = false, newlineChr = false, lineNumbers = false;
};
TableLineFormat CurrentTableLineFormat();

// Joins parts, each after the first preceded by the delimiter.
struct DelimitedRow {
  explicit DelimitedRow(char d) : delimiter(d) {}
  void Add(const std::string& part) {
    if (parts++ > 0) text += delimiter;
    text += part;
  }
  char delimiter;
  int parts = 0;
  std::string text;
};

// The text cut to width, or preceded by blanks up to it ("" for width 0).
std::string FitToWidth(const std::string& text, int width);
// An export line: the leading and trailing delimiters, then a carriage
// return and "\r\n" for a line feed as the format asks.
std::string EndExportLine(const std::string& row, const TableLineFormat& f);
// A print line: the delimiters, then a carriage return alone.
std::string EndPrintLine(const std::string& row, const TableLineFormat& f);

// Keeps a record of a table before an imported line stores into it: the
// function returned puts the record back as it was.
using KeepImportedRecord = std::function<std::function<void()>(int32_t record)>;
template <class Table>
KeepImportedRecord KeepRecordOf(Table& table) {
  return [&table](int32_t record) -> std::function<void()> {
    auto* at = &table[size_t(record)];
    return [at, before = *at] { *at = before; };
  };
}

// Fills `marked` columns of records first..last (below count) from
// delimited text, store(record, k, text) taking the k-th field of a line.
// The checks' messages go to showError. 0 read, 1 refused.
// A field whose store set FieldNotNumber (a number field that holds no
// number of its kind, see NumberFieldInt32) stops the import at its line:
// the record is put back as keep kept it before the line, and the line is
// said (kNotNumberError), noted as read in part when the file step read it.
int ImportDelimitedText(std::string_view data, int32_t first, int32_t last, int32_t count, int marked,
                        const TableLineFormat& f,
                        const std::function<void(int32_t record, int field, const std::string& text)>& store,
                        const std::function<void(const std::string& text)>& showError,
                        const KeepImportedRecord& keep = {});

// The parameters dialog of a window.
struct TableFieldParameterIds {
  int list = 0, from = 0, to = 0, delimiter = 0, leading = 0, trailing = 0, returnChr = 0, newline = 0, lineNum = 0;
};
struct TableFieldParameters {
  std::string name;                                     // "ID_IMP_EXP_FIELDS_DI"
  TableFieldParameterIds ids;
  std::function<std::vector<std::string>()> listed;    // the list's lines
  // The range it opens with (0-based; to <= from opens on the whole table)
  // and the records the range counts.
  std::function<void(int32_t& from, int32_t& to)> marked;
  std::function<int32_t()> count;
  int32_t* first = nullptr;                             // the range chosen, 0-based
  int32_t* last = nullptr;
  // A window's own check box below Include Line Num.: its id, text and
  // the option it sets (0 or 1); none when the id is 0.
  int extraCheck = 0;
  std::string extraCheckText;
  int32_t* extraFlag = nullptr;
};
DialogTemplate TableFieldParametersTemplate(const TableFieldParameters& p);
// Runs the dialog; the range is limited to the table afterwards, also
// after Cancel. The result is the button pressed.
int RunTableFieldParameters(WindowHandle owner, const TableFieldParameters& p);
// The range limited to 0..count-1, first before last.
void LimitTableRange(const TableFieldParameters& p);

// The three file steps. Export: "Invalid number of records" unless the
// range holds two records; the file asked for, then written with the
// range's rows. Print: the print file of the title line and rows, then
// the page layout and the printer. Import: the file asked for and read,
// passed to the reader. 0 done, 1 not. With reportWriteFailure a file that
// cannot be written is said so (WriteFailureText).
int ExportTableRows(WindowHandle owner, int32_t first, int32_t last, int32_t count,
                    const std::function<std::string(int32_t record)>& row, bool reportWriteFailure = false);
int WriteTablePrintFile(WindowHandle owner, const std::string& path, int32_t first, int32_t last, int32_t count,
                        const std::string& titles, const std::function<std::string(int32_t record, int number)>& row,
                        bool reportWriteFailure = false);
// "ERROR. Can't write file <path>"; a scratch file of the program (a print
// file, IsTempBesideName) is named by its folder instead.
std::string WriteFailureText(const std::string& path);
void PrintTableFile(WindowHandle owner, const std::string& path);
int ImportTableFile(WindowHandle owner, const std::function<int(std::string_view data)>& read);

}  // namespace kv
