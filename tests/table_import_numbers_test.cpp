// The field imports of the table windows (function keys, samples, No-IRI
// sections, PCI deduct points, signs, distresses) with a number field that
// holds no number of its kind: the line gives no value, the import stops
// there and says the line.
#include "distress/field_export.h"
#include "distress/field_text.h"
#include "distress/services.h"
#include "platform/script.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/units.h"
#include "sensors/noiri_sections.h"
#include "signs/commands.h"
#include "signs/field_transfer.h"
#include "signs/records.h"
#include "tables/function_key_window.h"
#include "tables/function_keys.h"
#include "tables/noiri_table.h"
#include "tables/noiri_window.h"
#include "tables/pci_window.h"
#include "tables/samples_window.h"
#include "tables/services.h"
#include "test_util.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kv;

namespace {

// A table of three records with an integer and a float column: set up,
// imported into and read back.
struct TableCase {
  const char* name;
  std::function<void()> setUp;  // record i holds 100 + i and 50.5 + i
  // The result is 0 even when the import stops at a bad line, so a failure has to be told from the
  // message.
  std::function<int(std::string_view data, const std::function<void(const std::string&)>& showError)> import;
  // Gives both columns in the units of the imported text, whatever the table stores, so one set of
  // expected values fits all the tables.
  std::function<std::pair<double, double>(int32_t record)> values;
};

std::vector<TableCase> ImportedTables() {
  std::vector<TableCase> t;
  t.push_back({"function keys",
               [] {
                 FunctionKeyDbTable.assign(3, FunctionKeyDbRecord{});
                 for (int i = 0; i < 3; ++i) {
                   FunctionKeyDbTable[size_t(i)].key = 100 + i;
                   // 50.5, 51.5 and 52.5 have exact float values, as have the imported numbers, so
                   // the test can compare with == and needs no tolerance.
                   FunctionKeyDbTable[size_t(i)].mile = float(50.5 + i);
                 }
               },
               [](std::string_view data, const std::function<void(const std::string&)>& e) {
                 return ImportFunctionKeyText(data, 0, 2, {kFkKey, kFkMile}, CurrentTableLineFormat(), e);
               },
               [](int32_t r) {
                 const FunctionKeyDbRecord& k = FunctionKeyDbTable[size_t(r)];
                 return std::pair<double, double>(k.key, k.mile);
               }});
  t.push_back({"samples",
               [] {
                 SampleTable.assign(3, SampleRecord{});
                 for (int i = 0; i < 3; ++i) {
                   SampleTable[size_t(i)].set = 100 + i;
                   // The length is kept as a whole number of twelfths: 51.5 * 12 = 618, and the
                   // division by 12 below gives 51.5 back without loss.
                   SampleTable[size_t(i)].length = int32_t((50.5 + i) * 12);
                 }
               },
               [](std::string_view data, const std::function<void(const std::string&)>& e) {
                 return ImportSampleText(data, 0, 2, {kSampleSet, kSampleLength}, CurrentTableLineFormat(), e);
               },
               [](int32_t r) {
                 const SampleRecord& s = SampleTable[size_t(r)];
                 return std::pair<double, double>(s.set, s.length / 12.0);
               }});
  t.push_back({"No-IRI sections",
               [] {
                 NoIriTable.assign(3, NoIriSection{});
                 for (int i = 0; i < 3; ++i) {
                   NoIriTable[size_t(i)].key = 100 + i;
                   // Whole twelfths as in the samples, so the values chosen here must be multiples
                   // of 1/12 to come back unchanged.
                   NoIriTable[size_t(i)].length = int32_t((50.5 + i) * 12);
                 }
               },
               [](std::string_view data, const std::function<void(const std::string&)>& e) {
                 return ImportNoIriText(data, 0, 2, {kNoIriColKey, kNoIriColLen}, CurrentTableLineFormat(), e);
               },
               [](int32_t r) {
                 const NoIriSection& s = NoIriTable[size_t(r)];
                 return std::pair<double, double>(s.key, s.length / 12.0);
               }});
  t.push_back({"PCI deduct points",
               [] {
                 PciDeductTable.assign(3, PciDeductRecord{});
                 for (int i = 0; i < 3; ++i) {
                   PciDeductTable[size_t(i)].feature = 100 + i;
                   PciDeductTable[size_t(i)].density = float(50.5 + i);
                 }
               },
               [](std::string_view data, const std::function<void(const std::string&)>& e) {
                 return ImportPciText(data, 0, 2, {0, 1}, CurrentTableLineFormat(), e);
               },
               [](int32_t r) {
                 const PciDeductRecord& p = PciDeductTable[size_t(r)];
                 return std::pair<double, double>(p.feature, p.density);
               }});
  t.push_back({"signs",
               [] {
                 SignCount = 3;
                 for (int i = 0; i < 3; ++i) {
                   SignTable[size_t(i)] = SignRecord{};
                   SignTable[size_t(i)].Number = 100 + i;
                   SignTable[size_t(i)].Altitude = float(50.5 + i);
                 }
                 // ImportSignText takes no column list but fills the marked fields in their order,
                 // so the marks are part of the set-up: Number takes the first value of a line and
                 // Altitude the second.
                 SignMarkedFields[0] = 0;   // Number
                 SignMarkedFields[1] = 42;  // Altitude
                 SignMarkedFieldCount = 2;
               },
               [](std::string_view data, const std::function<void(const std::string&)>& e) {
                 return ImportSignText(data, 0, 2, CurrentTableLineFormat(), e);
               },
               [](int32_t r) {
                 const SignRecord& s = SignTable[size_t(r)];
                 return std::pair<double, double>(s.Number, s.Altitude);
               }});
  t.push_back({"distresses",
               [] {
                 DistressCount = 3;
                 for (int i = 0; i < 3; ++i) {
                   DistressTable[size_t(i)] = DistressRecord{};
                   DistressTable[size_t(i)].Set = 100 + i;
                   DistressTable[size_t(i)].StartX = float(50.5 + i);
                 }
                 // The distress import also goes by the marked fields, so their order must match
                 // the integer and then the float in the text.
                 DistressMarkedFields[0] = kColSet;
                 DistressMarkedFields[1] = kColStartX;
                 DistressMarkedFieldCount = 2;
               },
               [](std::string_view data, const std::function<void(const std::string&)>&) {
                 // This import takes no showError and reports through its own message box, so the
                 // callback goes unused and Said has to look at the script's messages as well.
                 return ImportDistressText(data, 0, 2, CurrentTableLineFormat());
               },
               [](int32_t r) {
                 const DistressRecord& d = DistressTable[size_t(r)];
                 return std::pair<double, double>(d.Set, d.StartX);
               }});
  return t;
}

// The line format and the unit setting are globals shared with other tests. The fixture fixes them
// to match the literal lines used below and restores them afterwards.
class TableImportNumbers : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    auto& o = FieldExportOptions;
    // TearDown reads these back by position, so the order here and the indices 0 to 5 there have
    // to change together.
    saved_ = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum};
    o.delimiter = ',';
    // The lines in the test begin directly with the first value, so no line number may be expected
    // in front of it.
    o.leading = o.trailing = o.includeLineNum = 0;
    o.returnChr = o.newlineChr = 1;
    metric_ = MetricUnits;
    // Without metric units a length of 2.5 in the text comes back as 2.5, which the expected
    // values rely on.
    MetricUnits = 0;
  }
  void TearDown() override {
    auto& o = FieldExportOptions;
    o.delimiter = saved_[0];
    o.leading = saved_[1];
    o.trailing = saved_[2];
    o.returnChr = saved_[3];
    o.newlineChr = saved_[4];
    o.includeLineNum = saved_[5];
    MetricUnits = metric_;
    FunctionKeyDbTable.clear();
    SampleTable.clear();
    NoIriTable.clear();
    PciDeductTable.clear();
    // The sign and distress tables are emptied through their counts, while the four above are
    // cleared themselves.
    SignCount = 0;
    SignMarkedFieldCount = 0;
    DistressCount = 0;
    DistressMarkedFieldCount = 0;
    ScriptedTest::TearDown();
  }
  // What the import said, through its own box or its showError.
  static std::vector<std::string> Said(const std::vector<std::string>& errors) {
    std::vector<std::string> out = errors;
    // Keeps the text behind the first '|'. Without a '|', find gives npos, and npos + 1 wraps to
    // 0, so the whole message is kept.
    for (const std::string& m : script::Messages()) out.push_back(m.substr(m.find('|') + 1));
    return out;
  }
  std::vector<int32_t> saved_;
  int32_t metric_ = 0;
};

// The leading digits of "1.018e3" were stored as 1, of "10 18" as 10, of
// "abc" as 0: now the line is left as it was and the lines after it are
// not read.
TEST_F(TableImportNumbers, ALineWithANumberFieldThatIsNoNumberIsNotTaken) {
  struct Bad {
    const char* line;
  };
  // An integer field refuses an exponent even where the value is whole, as well as a number too
  // large for 32 bits. 1e39 is well formed but beyond the largest float, about 3.4e38.
  const Bad bad[] = {
      {"1.018e3,9.5"}, {"10 18,9.5"}, {"abc,9.5"}, {"99999999999,9.5"},  // the integer field
      {"9,10 18"},     {"9,abc"},     {"9,1e39"},  {"9,1.5x"},           // the float field
  };
  for (const TableCase& table : ImportedTables()) {
    for (const Bad& b : bad) {
      // Each bad line starts from fresh records, because the import before it has already
      // overwritten record 0.
      table.setUp();
      script::ClearMessages();
      std::vector<std::string> errors;
      // The bad line stands between two good ones: the first shows that earlier lines are kept,
      // the third that reading stops.
      const std::string data = std::string("1,2.5\r\n") + b.line + "\r\n3,4.5\r\n";
      EXPECT_EQ(table.import(data, [&](const std::string& e) { errors.push_back(e); }), 0)
          << table.name << ": " << b.line;
      EXPECT_EQ(table.values(0), (std::pair<double, double>(1, 2.5))) << table.name << ": " << b.line;
      // Both fields keep their set-up values. For "9,abc" this means that the valid 9 is not
      // stored either, so a line is taken whole or not at all.
      EXPECT_EQ(table.values(1), (std::pair<double, double>(101, 51.5))) << table.name << ": " << b.line;
      EXPECT_EQ(table.values(2), (std::pair<double, double>(102, 52.5))) << table.name << ": " << b.line;
      // Exactly one message is expected, and it counts lines from 1, so the bad line is number 2.
      EXPECT_EQ(Said(errors),
                std::vector<std::string>{"ERROR. A data field that must be a number is not one in this file. Line:2"})
          << table.name << ": " << b.line;
    }
    // Numbers in any form a number is written in are taken, blanks around
    // them too: an exponent in a float field, a sign, a fraction of a whole
    // number.
    table.setUp();
    script::ClearMessages();
    std::vector<std::string> errors;
    // The second line has a minus sign and an exponent, giving -3 and 1018. In the third the
    // blanks are skipped, 7.0 is taken as the whole number 7 and +4 as 4.
    EXPECT_EQ(table.import("1,2.5\r\n-3,1.018e3\r\n 7.0 ,+4 \r\n", [&](const std::string& e) { errors.push_back(e); }),
              0)
        << table.name;
    EXPECT_EQ(table.values(0), (std::pair<double, double>(1, 2.5))) << table.name;
    EXPECT_EQ(table.values(1), (std::pair<double, double>(-3, 1018))) << table.name;
    EXPECT_EQ(table.values(2), (std::pair<double, double>(7, 4))) << table.name;
    // The streamed text is evaluated only when the check fails, that is when there is a message,
    // so front() is not called on an empty list.
    EXPECT_TRUE(Said(errors).empty()) << table.name << ": " << Said(errors).front();
  }
}

}  // namespace
