// The sign list fields: an edited text stored and shown again in both
// units, the road-section fields of a sign, the list cells and titles, and
// the widths a drawn line enforces.
#include "signs/config.h"
#include "signs/fields.h"
#include "signs/services.h"

#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "test_util.h"

#include <functional>
#include <string>

using namespace kv;

namespace {

// Checks the conversions between a sign record and the texts of the sign list. ParseSignField and
// FormatSignField work through one shared string, SignFieldText, so a test sets it, parses,
// formats and reads it again. SignListCell and SignListRowCells build the padded cells and titles
// of a drawn line instead. The results also depend on global state: the unit, the edit step, the
// column widths, the per-set override and the road sections, which the fixture puts to known
// values.
class SignFields : public ::testing::Test {
 protected:
  // "Red" is also a part of "Bred", so the list can show that a whole match goes before a partial
  // one. With no road sections loaded, the road fields have nothing to show until a test adds
  // some.
  void SetUp() override {
    MetricUnits = 0;
    SignEditIncrement = 0.0;
    SignAttributeLists = {};
    SignAttributeLists[kAttrFgnColor] = {"Red", "Bred", "Green"};
    SignColumnWidths.fill(8);
    InitSignFieldCaptions();
    InitFieldCaptions();
    RoadSectionCount = 0;
    FoundRecord = -1;
  }
  // The captions are made anew because one test overwrites them, and the per-set override goes
  // back to -1 because another sets it to 1.
  void TearDown() override {
    MetricUnits = 0;
    SignEditIncrement = 0.0;
    SignAttributeLists = {};
    SignColumnWidths.fill(0);
    InitSignFieldCaptions();
    RoadSectionCount = 0;
    SignsPerSetModeOverride = -1;
  }
};

// Starting values that can be told from the parsed ones: a refused text shows up as the old value,
// such as image 900 or colour 1.
SignRecord StartRecord() {
  SignRecord r;
  r.Number = 4;
  r.FgnColor = 1;
  r.InstDate = {5, 6, 30};
  r.StartImage = 900;
  r.PostHeight = 120;
  r.RefStartOffset = 50;
  r.Width = 24;
  return r;
}

TEST_F(SignFields, EditedTextIsStoredAndShownAgain) {
  using Value = std::function<int64_t(const SignRecord&)>;
  const Value offset = [](const SignRecord& r) { return r.RefStartOffset; };
  const Value post = [](const SignRecord& r) { return r.PostHeight; };
  // Packs month, day and year since 1970 into one number: 12/31/2009 gives 12, 31 and 39, so
  // 123139. A month or year out of range keeps its old value while the other parts are taken; a
  // day of 30 in February is accepted, and a date not written in full changes nothing.
  const Value date = [](const SignRecord& r) { return r.InstDate[0] * 10000 + r.InstDate[1] * 100 + r.InstDate[2]; };
  const Value width = [](const SignRecord& r) { return r.Width; };
  const Value image = [](const SignRecord& r) { return r.StartImage; };
  const Value colour = [](const SignRecord& r) { return r.FgnColor; };
  const Value number = [](const SignRecord& r) { return r.Number; };
  struct Case {
    int field;
    const char* text;
    int metric;
    Value value;
    int64_t stored;
    const char* shown;
  };
  const Case cases[] = {
      {32, "10.1", 0, offset, 122, "10.1"},
      {32, "0", 0, offset, 1, "0.0"},
      {32, "10.0", 0, offset, 121, "10.0"},
      {32, "3.0", 1, offset, 119, "3.0"},
      {25, "3.0", 1, post, 118, "3.0"},
      {25, "7.5", 0, post, 90, "7.5"},
      {16, "12/31/2009", 0, date, 123139, "12/31/2009"},
      {16, "1/2/2009", 0, date, 50630, "05/06/2000"},
      {16, "13/05/2009", 0, date, 50539, "05/05/2009"},
      {16, "02/30/1969", 0, date, 23030, "02/30/2000"},
      {7, "300", 0, width, 255, "255"},
      {7, "-4", 0, width, 0, "0"},
      {29, "01:02:03:04", 0, image, 111694, "01:02:03:04"},
      {29, "1:02:03:04", 0, image, 900, "00:00:30:00"},
      {4, "RED", 0, colour, 0, "Red"},
      {4, "ree", 0, colour, 2, "Green"},
      {4, "Purple", 0, colour, 1, "Bred"},
      {0, "7", 0, number, 7, "7"},
      {51, "US 51", 0, number, 4, ""},  // a road-section field is not edited here
      {71, "W3-1", 0, number, 4, ""},   // MUTCD shows in the list only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
    MetricUnits = c.metric;
    SignRecord r = StartRecord();
    SignFieldText = c.text;
    ParseSignField(c.field, r);
    EXPECT_EQ(c.value(r), c.stored);
    FormatSignField(c.field, r);
    EXPECT_EQ(SignFieldText, c.shown);
    // Parsing a field does not mark the record as edited; Mode stays 0.
    EXPECT_EQ(r.Mode, 0);
  }
}

TEST_F(SignFields, TextsStepsAndAngles) {
  SignRecord r = StartRecord();
  SignFieldText = std::string(25, 'n');
  ParseSignField(1, r);
  EXPECT_EQ(TextOf(r.Name), std::string(20, 'n'));
  SignFieldText = "twelve chars";
  ParseSignField(24, r);
  EXPECT_EQ(TextOf(r.Comments), "twelve cha");
  // An empty text leaves the name as it was and does not clear it.
  SignFieldText = "";
  ParseSignField(1, r);
  EXPECT_EQ(TextOf(r.Name), std::string(20, 'n'));

  SignEditIncrement = 2;
  SignFieldText = "12";
  ParseSignField(28, r);
  // The step is added to the typed number, 12 + 2 = 14.
  EXPECT_EQ(r.Set, 14);
  SignFieldText = "00:00:01:00";
  ParseSignField(30, r);
  // One second is 30 frames, and the step of 2 makes it 32.
  EXPECT_EQ(r.EndImage, 32);
  // Parses the same SignFieldText again, so the 30 differs from the 32 above by the step alone.
  ParseSignField(79, r);  // the clicked images take no step
  EXPECT_EQ(r.Image3, 30);
  SignEditIncrement = 0.001;
  SignFieldText = "40.5";
  ParseSignField(38, r);
  FormatSignField(38, r);
  EXPECT_EQ(SignFieldText, "+40.5010000");
  SignEditIncrement = 0;
  SignFieldText = "-97.25";
  ParseSignField(39, r);
  FormatSignField(39, r);
  EXPECT_EQ(SignFieldText, "-97.2500000");

  // Metric distances along the road go back to miles.
  MetricUnits = 1;
  SignFieldText = "16.0935";
  ParseSignField(31, r);
  // The record keeps miles whatever the unit: 16.0935 km are stored as 10, and only the shown text
  // follows MetricUnits.
  EXPECT_NEAR(r.RefStart, 10.0, 1e-4);
  FormatSignField(31, r);
  EXPECT_EQ(SignFieldText, "16.094");
  MetricUnits = 0;
  FormatSignField(31, r);
  EXPECT_EQ(SignFieldText, "10.000");
  EXPECT_EQ(SignListTitle(31), "Ref start(mi)");
  EXPECT_EQ(SignListTitle(35), "Length(ft)");

  // Fields without a text and numbers past the last field.
  for (int f : {65, 70, 72, 77, 78, 84, 99, -1}) {
    // SignFieldText still holds an earlier text here, so an empty result shows that these numbers
    // clear it.
    FormatSignField(f, r);
    EXPECT_EQ(SignFieldText, "") << f;
  }
}

// With the override at 1 the road fields are read from and written to the sign itself, so no road
// section is needed.
TEST_F(SignFields, PerSetModeUsesTheSignsOwnCopies) {
  SignsPerSetModeOverride = 1;
  SignRecord r = StartRecord();
  struct Case {
    int field;
    const char* text;
    const char* shown;
  };
  // 4 for field 49 and 200 for field 50 end as 0, while 5 and 199 are taken. Of "South" only the
  // first letter stays; the road is cut to 24 characters and the MUTCD text to 7.
  for (const Case& c : {Case{49, "4", "0"}, Case{49, "5", "5"}, Case{50, "200", "0"}, Case{50, "199", "199"},
                        Case{51, "US 51 Business Route Extra", "US 51 Business Route Ext"}, Case{64, "South", "S"},
                        Case{71, "W3-1-LONG", "W3-1-LO"}, Case{72, "1001", "1001"}, Case{73, "12.50", "12.5"}}) {
    SCOPED_TRACE(c.field);
    SignFieldText = c.text;
    ParseSignField(c.field, r);
    FormatSignField(c.field, r);
    EXPECT_EQ(SignFieldText, c.shown);
  }
  // The cell is cut to its column width of 8, giving "US 51 Bu", although the record keeps 24
  // characters.
  EXPECT_EQ(SignListCell(51, r, -1), Format("%8.8s", "US 51 Business Route Ext"));
}

// Image 2000 ends section a and starts section b, so both hold it. The list takes the first match,
// index 0, while FormatSignField shows the values of b; code that compares the two must expect
// this at a boundary.
TEST_F(SignFields, SignAtASectionBoundary) {
  RoadSectionRecord a, b;
  a.Set = b.Set = 3;
  a.StartImage = 1000;
  a.EndImage = b.StartImage = 2000;
  b.EndImage = 3000;
  SetTextMember(a.Road, "SH-71");
  SetTextMember(b.Road, "FM-969");
  a.Di = 14;
  b.Di = 15;
  // 63360 inches are 5280 * 12, one mile, which field 60 shows as 1.000.
  a.StartOffset = 63360;
  a.FDiPost = b.FDiPost = 2.0f;
  a.D = 'E';
  RoadSectionTable[0] = a;
  RoadSectionTable[1] = b;
  RoadSectionTable[2] = RoadSectionRecord{};
  RoadSectionCount = 3;
  SignRecord r = StartRecord();
  r.Set = 3;
  r.StartImage = 2000;

  const int32_t listed = FindRoadSectionOfImage(r.StartImage, r.Set);
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(SignListCell(51, r, listed), "   SH-71");
  EXPECT_EQ(SignListCell(49, r, listed), "      14");
  EXPECT_EQ(SignListCell(60, r, listed), "   1.000");
  EXPECT_EQ(SignListCell(64, r, listed), "       E");
  // Index -1 stands for no section and gives a blank cell of full width.
  EXPECT_EQ(SignListCell(51, r, -1), "        ");
  FormatSignField(51, r);
  EXPECT_EQ(SignFieldText, "FM-969");
  FormatSignField(49, r);
  EXPECT_EQ(SignFieldText, "15");
  MetricUnits = 1;
  // Two miles shown in kilometres, about 3.219.
  FormatSignField(56, r);
  EXPECT_EQ(SignFieldText, "3.219");
  r.Set = 4;
  FormatSignField(51, r);
  EXPECT_EQ(SignFieldText, "");
  // TearDown only sets the count to 0, so the two used entries are emptied here.
  RoadSectionTable[0] = RoadSectionTable[1] = RoadSectionRecord{};
}

// Drawing a row has side effects: it corrects the global widths and takes the road captions over
// from FieldCaptions.
TEST_F(SignFields, DrawnLineEnforcesWidthsAndTakesRoadTitles) {
  SignColumnWidths[29] = 0;
  SignColumnWidths[1] = 30;
  SignColumnWidths[71] = 9;
  SignColumnWidths[3] = 0;
  SignFieldCaptions[51] = "My Road";
  SignFieldCaptions[24] = "Notes";
  const SignRecord r = StartRecord();
  const auto titles = SignListRowCells(0, r);
  // An image column at 0 is forced to 12, while column 3 may stay at 0 and then yields an empty
  // cell. Widths of 30 and 9 come down to 20 and 7, the lengths of their texts.
  EXPECT_EQ(SignColumnWidths[29], 12);
  EXPECT_EQ(SignColumnWidths[1], 20);
  EXPECT_EQ(SignColumnWidths[71], 7);
  EXPECT_EQ(SignFieldCaptions[51], FieldCaptions[8]);
  EXPECT_EQ(titles[24], "   Notes");
  EXPECT_EQ(titles[29], "  StartImage");
  EXPECT_EQ(titles[3], "");
  EXPECT_EQ(titles[65], "");
  EXPECT_EQ(titles[84], std::string(10, ' '));

  // Row 0 gave the titles; this row gives the values of the record.
  const auto cells = SignListRowCells(1, r);
  EXPECT_EQ(cells[0], "       5");  // the list counts from 1
  EXPECT_EQ(cells[4], "    Bred");
  EXPECT_EQ(cells[7], "      24");
  // The full text is 05/06/2000, cut at the column width of 8.
  EXPECT_EQ(cells[16], "05/06/20");
  EXPECT_EQ(cells[25], "    10.0");
  EXPECT_EQ(cells[29], " 00:00:30:00");
  // 50 inches are 4.17 feet, cut to 4.1.
  EXPECT_EQ(cells[32], "     4.1");
  EXPECT_EQ(cells[51], "        ");  // no road section holds it
  EXPECT_EQ(cells[77], "");
}

}  // namespace
