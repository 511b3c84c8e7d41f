// The full-record sign editor and the inventory code list.
#include "signs/record_editor.h"

#include "signs/config.h"
#include "signs/fields.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "signs/settings.h"
#include "signs/signs_window.h"
#include "signs/value_lists.h"

#include "platform/files.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace kv {

// Turns one row of SignTable into dialog texts and back, and offers rows of a code file as a quick
// way to fill some of them. FillSignsEditmiss and StoreSignEditorTexts walk the same control list,
// with SignEditorText and StoreSignEditorText converting in opposite directions. SignEditRecord
// must hold the row before the dialog runs, and Step stores the texts before it moves that index.
// Typing a name or code, or picking a colour or size, reloads InventoryCodeTable and opens a
// modeless list whose click handler writes back into the editor. The Filling flag stops those
// writes from being taken as typing.
int32_t SignEditRecord = 0;
std::vector<InventoryCodeRow> InventoryCodeTable;
Dialog* InventoryCodeListDialog = nullptr;

namespace {

// Latitude and longitude are held in radians but shown and typed in degrees; these two factors are
// pi / 180 and its inverse.
constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;

// Controls.
enum : int {
  kDi = 1732, kCo = 1733, kRoad = 1734, kDir = 1735, kPost = 1736, kEdge = 1737, kLat = 1738, kLon = 1739,
  kName = 1740, kCode = 1741, kMutcd = 1742, kBarcode = 1743, kWidth = 1747, kHeight = 1748, kBck = 1749,
  kTxt = 1750, kBackRa = 1753, kLegRa = 1754, kType = 1755, kMaterial = 1756, kTypePost = 1757, kNumbPosts = 1758,
  kOther3 = 1759, kOther2 = 1764, kCondition = 1766, kOther1 = 1768, kOther4 = 1770, kLegend = 1772, kRecordEditorCost = 1773,
  kPostHeight = 1774,
  kNext = 1809, kPrev = 1810,
  kCodeList = 1860,
};

struct DateEdits {
  int month, day, year;      // edits
  int bMonth, bDay, bYear;   // pick buttons
  int label, field;
};
const DateEdits kDates[] = {
    {1839, 1842, 1846, 1840, 1844, 1847, 1787, 17},
    {1848, 1850, 1852, 1849, 1851, 1853, 1788, 16},
    {1854, 1856, 1858, 1855, 1857, 1859, 1789, 76},
};

// A field other than 17 and 16 yields RaDate, which fits kDates because its third row, 76, is the
// only other value there. A fourth date needs a branch of its own here.
std::array<uint8_t, 3>* DateOf(SignRecord& r, int field) {
  return field == 17 ? &r.SurveyDate : field == 16 ? &r.InstDate : &r.RaDate;
}

// An attribute edit: its control, label, list field, value list and pick button.
struct ValueEdit {
  int edit, label, field, attribute, button;
};
const ValueEdit kValues[] = {
    {kBck, 1792, 5, kAttrBckColor, 1167},        {kTxt, 1793, 6, kAttrTxtColor, 1169},
    {kType, 1796, 10, kAttrType, 1178},          {kMaterial, 1797, 9, kAttrMaterial, 1176},
    {kTypePost, 1798, 11, kAttrTypePost, 1186},  {kNumbPosts, 1799, 12, kAttrNumbPosts, 1188},
    {kOther3, 1800, 20, kAttrOther3, 1194},      {kOther2, 1801, 19, kAttrOther2, 1192},
    {kCondition, 1802, 13, kAttrCondition, 1180}, {kOther1, 1803, 18, kAttrOther1, 1190},
    {kOther4, 1804, 21, kAttrOther4, 1196},
};
const ValueEdit* ValueEditOf(int id, bool byButton) {
  for (const ValueEdit& v : kValues)
    if ((byButton ? v.button : v.edit) == id) return &v;
  return nullptr;
}

// Returns a reference so that one switch serves both reading and storing. The default is reached
// for kAttrOther4, so another attribute added to kValues without a case here would overwrite
// Other4.
uint8_t& AttributeByte(SignRecord& r, int attribute) {
  switch (attribute) {
    case kAttrBckColor: return r.BckColor;
    case kAttrTxtColor: return r.TxtColor;
    case kAttrType: return r.Type;
    case kAttrMaterial: return r.Material;
    case kAttrTypePost: return r.TypePost;
    case kAttrNumbPosts: return r.NumbPosts;
    case kAttrCondition: return r.Condition;
    case kAttrOther1: return r.Other1;
    case kAttrOther2: return r.Other2;
    case kAttrOther3: return r.Other3;
    default: return r.Other4;
  }
}

// The plain edits with their labels and list fields.
struct PlainEdit {
  int edit, label, field;
};
// The order sets the rows of the left column and the order of storing. A new row also needs a case
// in SignEditorText and in StoreSignEditorText; without one the edit shows empty and stores
// nothing.
const PlainEdit kPlain[] = {
    {kDi, 1775, 49},     {kCo, 1776, 50},     {kRoad, 1778, 51},       {kDir, 1777, 64},   {kPost, 1779, 56},
    {kEdge, 1780, 26},   {kLat, 1781, 38},    {kLon, 1782, 39},        {kName, 1783, 1},   {kCode, 1784, 2},
    {kMutcd, 1785, 71},  {kBarcode, 1786, 72}, {kWidth, 1790, 7},      {kHeight, 1791, 8}, {kBackRa, 1794, 74},
    {kLegRa, 1795, 75},  {kLegend, 1805, 3},  {kRecordEditorCost, 1806, 73},       {kPostHeight, 1807, 25},
};

// A text member: stored when the text differs, an empty text included.
template <size_t N>
bool StoreText(std::array<char, N>& member, const std::string& text, size_t limit) {
  // The text is cut before the comparison, leaving room for the terminating zero. A typed text
  // that differs from the stored one only beyond the limit therefore counts as no change.
  const std::string t = text.substr(0, std::min(limit, N - 1));
  if (t == TextOf(member)) return false;
  SetTextMember(member, t.c_str());
  return true;
}

template <class T>
bool StoreIfDifferent(T& member, T value) {
  if (member == value) return false;
  member = value;
  return true;
}

// An edit shows a rounded number, so reading it back rarely gives the stored float exactly. A post
// of 12.34567 is shown as 12.346; the difference of 0.00033 lies within the tolerance of 0.001,
// and the member keeps its finer value.
bool StoreNear(float& member, double value, double tolerance) {
  if (std::fabs(double(member) - value) <= tolerance) return false;
  member = float(value);
  return true;
}

int32_t WholeInches(const std::string& feet) { return int32_t(std::trunc(ParseDouble(feet) * 12.0)); }

}  // namespace

const std::vector<int>& SignEditorEdits() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (const PlainEdit& p : kPlain) v.push_back(p.edit);
    for (const ValueEdit& e : kValues) v.push_back(e.edit);
    for (const DateEdits& d : kDates)
      for (int id : {d.month, d.day, d.year}) v.push_back(id);
    return v;
  }();
  return ids;
}

std::string SignEditorText(const SignRecord& r, int id) {
  if (const ValueEdit* v = ValueEditOf(id, false))
    return SignValueName(v->attribute, AttributeByte(const_cast<SignRecord&>(r), v->attribute));
  for (const DateEdits& d : kDates) {
    const auto& date = *DateOf(const_cast<SignRecord&>(r), d.field);
    if (id == d.month) return Format("%d", date[0]);
    if (id == d.day) return Format("%d", date[1]);
    // The year byte counts from 1970, so 34 is shown as 2004 and the largest byte, 255, as 2225.
    if (id == d.year) return Format("%d", 1970 + date[2]);
  }
  switch (id) {
    case kDi: return Format("%d", r.Di);
    case kCo: return Format("%d", r.Co);
    case kRoad: return std::string(TextOf(r.Road));
    case kDir: return r.Dir ? std::string(1, r.Dir) : std::string();
    case kPost: return Format("%.3f", double(r.PostSTart));
    case kEdge: return Format("%.1f", r.EdgeDist / 12.0);
    case kLat: return Format("%.7f", r.LatitudeStart * kDeg);
    case kLon: return Format("%.7f", r.LongitudeStart * kDeg);
    case kName: return std::string(TextOf(r.Name));
    case kCode: return std::string(TextOf(r.Code));
    case kMutcd: return std::string(TextOf(r.MUTCD));
    case kBarcode: return Format("%d", r.Barcode);
    case kWidth: return Format("%d", r.Width);
    case kHeight: return Format("%d", r.Height);
    case kBackRa: return Format("%.2f", double(r.BackgndRA));
    case kLegRa: return Format("%.2f", double(r.LegendRA));
    case kLegend: return std::string(TextOf(r.Legend));
    case kRecordEditorCost: return Format("%.2f", double(r.Cost));
    case kPostHeight: return Format("%.2f", r.PostHeight / 12.0);
    default: return {};
  }
}

// Tests in the same order as SignEditorText: the attribute table, the dates, then the switch. The
// result tells the caller whether to count the record as changed, which is not quite the same as
// whether something was stored: the width and height cases store without reporting it.
bool StoreSignEditorText(SignRecord& r, int id, const std::string& text) {
  if (const ValueEdit* v = ValueEditOf(id, false)) {
    if (text.empty()) return false;
    // Only the first three characters go into the search. A negative index, meaning no such value,
    // leaves the byte alone, just as an emptied edit does.
    const int index = SignValueIndexOf(v->attribute, text.substr(0, 3));
    return index >= 0 && StoreIfDifferent(AttributeByte(r, v->attribute), uint8_t(index));
  }
  for (const DateEdits& d : kDates) {
    auto& date = *DateOf(r, d.field);
    const int32_t n = ParseInt32(text);
    if (id == d.month) return StoreIfDifferent(date[0], uint8_t(n));
    if (id == d.day) return StoreIfDifferent(date[1], uint8_t(n));
    if (id == d.year) return StoreIfDifferent(date[2], uint8_t(n - 1970));
  }
  switch (id) {
    case kDi: return StoreIfDifferent(r.Di, uint8_t(ParseInt32(text)));
    case kCo: return StoreIfDifferent(r.Co, uint8_t(ParseInt32(text)));
    case kRoad: return StoreText(r.Road, text, 23);
    // Only the first character is kept. An emptied edit stores zero, which SignEditorText shows as
    // an empty text again.
    case kDir: return StoreIfDifferent(r.Dir, text.empty() ? char(0) : text[0]);
    case kPost: return StoreNear(r.PostSTart, ParseDouble(text), 0.001);
    case kEdge: return StoreIfDifferent(r.EdgeDist, WholeInches(text));
    case kLat:
    case kLon: {
      double& v = id == kLat ? r.LatitudeStart : r.LongitudeStart;
      const double radians = ParseDouble(text) * kRad;
      if (std::fabs(v - radians) <= 0.0001) return false;
      v = radians;
      return true;
    }
    case kName: return StoreText(r.Name, text, 19);
    case kCode: return StoreText(r.Code, text, 19);
    case kMutcd: return StoreText(r.MUTCD, text, 6);
    case kBarcode: return StoreIfDifferent(r.Barcode, ParseInt32(text));
    case kWidth:
    case kHeight: {
      const int32_t n = ParseInt32(text);
      // The bounds are checked before the cast, so 300 or -1 leaves the old size in place instead
      // of wrapping round in the byte.
      if (n >= 0 && n <= 254) (id == kWidth ? r.Width : r.Height) = uint8_t(n);
      return false;  // a size alone does not make the record edited
    }
    case kBackRa: return StoreNear(r.BackgndRA, ParseDouble(text), 0.0001);
    case kLegRa: return StoreNear(r.LegendRA, ParseDouble(text), 0.0001);
    case kLegend: return StoreText(r.Legend, text, 149);
    case kRecordEditorCost: return StoreNear(r.Cost, ParseDouble(text), 0.0001);
    case kPostHeight: return StoreIfDifferent(r.PostHeight, WholeInches(text));
    default: return false;
  }
}

bool StoreSignEditorTexts(SignRecord& r, const std::function<std::string(int id)>& text) {
  bool changed = false;
  // The store call stands in front of "|| changed" for a reason: the other way round, the first
  // change would short-circuit the calls for the controls after it, and their texts would be lost.
  for (int id : SignEditorEdits()) changed = StoreSignEditorText(r, id, text(id)) || changed;
  // Only Mode 0 moves to 3. A record in another mode keeps it, so one that LoadSignsFile marked
  // with Mode 1 still has Mode 1 after an edit.
  if (changed && r.Mode == 0) r.Mode = 3;
  return changed;
}

// --- The inventory code list.

int InventoryCodeSizeIndex(char c) {
  // '7' gives 7 and 'C' gives 12, the scale on which the criteria hold a picked width or height.
  // The -1 of other characters never matches, since a size criterion is tested only from 0 up.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'J') return c - 'A' + 10;
  if (c >= 'a' && c <= 'j') return c - 'a' + 10;
  return -1;
}

// Characters other than blank and point count as part of the word: "NO PARKING" becomes "No
// Parking", "T-INTERSECTION" becomes "T-intersection" and "4WAY" becomes "4way".
std::string InventoryNameCase(std::string_view text) {
  std::string out(text);
  bool start = true;
  for (char& c : out) {
    if (c == ' ' || c == '.') {
      start = true;
      continue;
    }
    c = start ? char(std::toupper(static_cast<unsigned char>(c))) : char(std::tolower(static_cast<unsigned char>(c)));
    start = false;
  }
  return out;
}

namespace {

bool RecordEditorContains(const std::string& needle, const std::string& haystack) {
  return ContainsNoCase(needle, haystack, int(needle.size())) == 0;
}

// Falls back to the index passed in when the field is empty or names no known colour. The caller
// passes the colour of the preceding line, so such a line takes over the colour above it.
int ColourIndex(int attribute, const std::string& text, int before) {
  if (text.empty()) return before;
  const int i = SignValueIndexOf(attribute, text);
  return i >= 0 ? i : before;
}

}  // namespace

// Collects one line at a time in a reused row and copies it out when it matches. For "1,STOP
// AHEAD,123,3,A,Yellow,Black,W3-1" field 0 is skipped, the commas close the name "Stop Ahead", the
// code text "123", the size characters 3 and A and the two colours, and the line end closes W3-1.
std::vector<InventoryCodeRow> ReadInventoryCodes(std::string_view data, const InventoryCodeCriteria& c) {
  std::vector<InventoryCodeRow> kept;
  const bool any = !c.name.empty() || c.code > 0 || c.column3 >= 0 || c.column4 >= 0 || c.background >= 0 ||
                   c.legend >= 0 || !c.mutcd.empty();
  // Without a criterion each line would match, and the list would fill up with the first 1000
  // lines of the file.
  if (!any) return kept;
  // The code is compared as digits inside digits, not as a number: 12 also matches the codes 112
  // and 123, so the list narrows while a code is being typed.
  const std::string codeDigits = c.code > 0 ? Format("%d", c.code) : std::string();
  DelimitedBuffer in;
  in.data = data;
  InventoryCodeRow row;
  std::string codeText;
  int field = 0;
  bool fieldRead = false;
  for (;;) {
    const int end = ReadDelimitedField(in, ',', 0);
    if (end == kFieldReadError) {
      DbErrorLevel = 1;
      break;
    }
    if (end == kFieldAtEnd) break;  // a last line without a line end is not tested
    const std::string t = FieldToken;
    if (end == kFieldAtDelimiter) {
      fieldRead = true;
      switch (field) {
        case 1: row.name = InventoryNameCase(t.substr(0, 20)); break;
        case 2: codeText = t; break;
        case 3: row.column3 = t.empty() ? char(0) : t[0]; break;
        case 4: row.column4 = t.empty() ? char(0) : t[0]; break;
        case 5: row.background = ColourIndex(kAttrBckColor, t, row.background); break;
        case 6: row.legend = ColourIndex(kAttrTxtColor, t, row.legend); break;
        default: break;
      }
      ++field;
      continue;
    }
    // A line end: the pair's second character and empty lines test no row.
    if (!fieldRead && t.empty()) continue;
    // The MUTCD code is whatever stands last on the line, however many fields came before it,
    // since it is closed by the line end and not by a comma.
    row.mutcd = t.substr(0, 6);
    field = 0;
    fieldRead = false;
    if (kept.size() >= kInventoryCodeRows) continue;
    bool match = true;
    if (!c.name.empty()) match = match && RecordEditorContains(c.name, row.name);
    if (!codeDigits.empty()) match = match && RecordEditorContains(codeDigits, codeText);
    if (c.column3 >= 0) match = match && InventoryCodeSizeIndex(row.column3) == c.column3;
    if (c.column4 >= 0) match = match && InventoryCodeSizeIndex(row.column4) == c.column4;
    if (c.background >= 0) match = match && row.background == c.background;
    if (c.legend >= 0) match = match && row.legend == c.legend;
    if (!c.mutcd.empty()) match = match && RecordEditorContains(c.mutcd, row.mutcd);
    if (match) {
      InventoryCodeRow k = row;
      k.code = ParseInt32(codeText);
      kept.push_back(k);
    }
  }
  return kept;
}

std::string InventoryCodeLine(const InventoryCodeRow& row) {
  const std::string c3(row.column3 ? 1 : 0, row.column3), c4(row.column4 ? 1 : 0, row.column4);
  return Format("%5d %10.10s %10.10s %10.10s ", row.code, c3.c_str(), c4.c_str(),
                SignValueName(kAttrBckColor, row.background).c_str()) +
         Format("%10.10s %8.8s %21.21s", SignValueName(kAttrTxtColor, row.legend).c_str(), row.mutcd.c_str(),
                row.name.c_str());
}

namespace {

Dialog* Editor = nullptr;
bool Filling = false;  // the editor's texts are being set, not typed

}  // namespace

void CloseInventoryCodeList() {
  if (!InventoryCodeListDialog) return;
  Dialog* d = InventoryCodeListDialog;
  // Cleared before the destruction, so that a close asked for while the dialog is being torn down
  // finds null and does not destroy it twice.
  InventoryCodeListDialog = nullptr;
  DestroyDialog(d);
}

// Reads the file anew on each call, so a change to it shows in the next list. A file that cannot
// be read leaves the table and an open list as they are.
int ShowInventoryCodeList(const InventoryCodeCriteria& c, Dialog* editor) {
  std::string bytes;
  const std::string path = FindPathNoCase(DataPath + "inv_code.csv");
  if (!ReadWholeFile(path, bytes)) return 0;
  // The table is filled before the dialog is created because the Init handler copies its lines
  // from it, and a later click is resolved through the same index.
  InventoryCodeTable = ReadInventoryCodes(bytes, c);
  if (InventoryCodeTable.empty() || !editor) return 0;
  CloseInventoryCodeList();
  InventoryCodeListDialog = CreateModelessDialog(editor->Window(), SignsDefList3Template(), SignsDefList3DlgProc, editor);
  return 0;
}

const DialogTemplate& SignsDefList3Template() {
  static const DialogTemplate t{"ID_SIGNS_DEF_LIST3",
                                "Inventory Codes",
                                420,
                                140,
                                {
                                    {Ctl::Static, -1, " Code     Width     Height    Backgnd     Legend    MUTCD  Name",
                                     6, 4, 408, 9},
                                    {Ctl::ListBox, kCodeList, "", 6, 16, 408, 118},
                                }};
  return t;
}

bool SignsDefList3DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  // The editor pointer came in through CreateModelessDialog. The editor closes this list on OK,
  // Cancel and Close before it ends, so that the pointer is not used after the editor has gone.
  auto* editor = static_cast<Dialog*>(dlg.userData);
  switch (msg) {
    case DlgMsg::Init: {
      if (editor) {
        const Rect e = editor->WindowRect();
        const Rect own = dlg.WindowRect();
        dlg.Move(own.left, e.top + 350);
      }
      for (const InventoryCodeRow& row : InventoryCodeTable) dlg.ListAdd(kCodeList, InventoryCodeLine(row));
      dlg.ListSelect(kCodeList, 0);
      return true;
    }
    case DlgMsg::Command: {
      if (id != kCodeList || code != kNotifySelChange || !editor) return false;
      const int i = dlg.ListSelection(kCodeList);
      if (i < 0 || i >= int(InventoryCodeTable.size())) return true;
      const InventoryCodeRow& row = InventoryCodeTable[size_t(i)];
      // The row refers into InventoryCodeTable. If these texts were taken as typing, Typed would
      // close this list and rebuild that table in the middle of the filling.
      Filling = true;
      editor->SetText(kName, row.name);
      editor->SetText(kCode, Format("%d", row.code));
      editor->SetText(kWidth, std::string(row.column3 ? 1 : 0, row.column3));
      editor->SetText(kHeight, std::string(row.column4 ? 1 : 0, row.column4));
      editor->SetText(kBck, SignValueName(kAttrBckColor, row.background));
      editor->SetText(kTxt, SignValueName(kAttrTxtColor, row.legend));
      editor->SetText(kMutcd, row.mutcd);
      Filling = false;
      CloseInventoryCodeList();
      return true;
    }
    case DlgMsg::Close: CloseInventoryCodeList(); return true;
    default: return false;
  }
}

// --- The editor dialog.

const DialogTemplate& SignsEditmissTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SIGNS_EDITMISS", "Edit Sign Inventory Record", 470, 292, {}};
    auto& c = d.controls;
    auto labelled = [&](int label, int edit, int x, int y, int w) {
      c.push_back({Ctl::Static, label, "", x, y + 2, 66, 9});
      ControlDef e{Ctl::Edit, edit, "", x + 68, y, w, 12};
      e.notifyFocus = edit == kName || edit == kCode || edit == kMutcd;
      c.push_back(e);
    };
    // Left column: place, name and codes, size, legend, cost and heights.
    int y = 6;
    for (const PlainEdit& p : kPlain) {
      // These are placed elsewhere: kBackRa and kLegRa below the text colour, the legend along the
      // foot. The sixteen edits left reach from y 6 to y 231, so one more would start at 246 and
      // still end above the legend at 262.
      if (p.edit == kBackRa || p.edit == kLegRa || p.edit == kLegend) continue;
      labelled(p.label, p.edit, 6, y, p.edit == kRoad || p.edit == kName || p.edit == kCode ? 90 : 70);
      if (p.edit == kWidth) c.push_back({Ctl::Button, 2615, "...", 146, y, 14, 12});
      if (p.edit == kHeight) c.push_back({Ctl::Button, 2616, "...", 146, y, 14, 12});
      y += 15;
    }
    // Middle column: colours, retroreflectivity and the attributes.
    y = 6;
    for (const ValueEdit& v : kValues) {
      labelled(v.label, v.edit, 170, y, 60);
      c.push_back({Ctl::Button, v.button, "...", 300, y, 14, 12});
      y += 15;
      if (v.edit == kTxt) {
        labelled(1794, kBackRa, 170, y, 60);
        y += 15;
        labelled(1795, kLegRa, 170, y, 60);
        y += 15;
      }
    }
    // Right column: the dates, month, day and year with their pick buttons.
    y = 6;
    for (const DateEdits& de : kDates) {
      c.push_back({Ctl::Static, de.label, "", 324, y, 140, 9});
      y += 11;
      int x = 324;
      for (auto [edit, button, w] : {std::tuple{de.month, de.bMonth, 20}, std::tuple{de.day, de.bDay, 20},
                                     std::tuple{de.year, de.bYear, 28}}) {
        c.push_back({Ctl::Edit, edit, "", x, y, w, 12});
        c.push_back({Ctl::Button, button, "...", x + w + 1, y, 12, 12});
        x += w + 16;
      }
      y += 18;
    }
    // The legend across the foot, then the buttons.
    labelled(1805, kLegend, 6, 262, 300);
    c.push_back({Ctl::DefaultButton, kIdOk, "OK", 324, 130, 60, 14});
    c.push_back({Ctl::Button, kIdCancel, "Cancel", 392, 130, 60, 14});
    c.push_back({Ctl::Button, kPrev, "<<", 324, 150, 60, 14});
    c.push_back({Ctl::Button, kNext, ">>", 392, 150, 60, 14});
    return d;
  }();
  return t;
}

namespace {

bool StayOpen = false;

void RememberPosition(Dialog& dlg) {
  const Rect r = dlg.WindowRect();
  SignOptions.signMissingitemsDialogPos.x = r.left;
  SignOptions.signMissingitemsDialogPos.y = r.top;
}

bool ValidRecord() { return SignEditRecord >= 0 && SignEditRecord < SignCount; }

void ApplyFields(Dialog& dlg) {
  if (!ValidRecord()) return;
  if (StoreSignEditorTexts(SignTable[size_t(SignEditRecord)], [&](int id) { return dlg.GetText(id, 160); }))
    SignsDirty = 1;
}

void Step(Dialog& dlg, int by) {
  StayOpen = true;
  // Stored while SignEditRecord still names the old row; after the move, the old row's texts would
  // be written over the new one. As this comes ahead of the bounds test, a step at either end of
  // the table still stores.
  ApplyFields(dlg);
  StayOpen = false;
  const int32_t next = SignMarkedFirst + by;
  if (next < 0 || next >= SignCount) return;  // the first or last record: stay on it
  // The step counts from the list's mark, and mark, anchor, top row and SignEditRecord all end on
  // the same row. FillSignsEditmiss comes last because it reads SignEditRecord.
  SignMarkedFirst = SignMarkedLast = SignAnchorRow = SignTopRow = next;
  ShowSignRecordImages();
  LayoutSignsList();
  SignEditRecord = next;
  FillSignsEditmiss(dlg);
}

// The pick list of a value edit; the colours and sizes list codes instead.
void PickValue(Dialog& dlg, int button) {
  const ValueEdit* v = ValueEditOf(button, true);
  const bool size = button == 2615 || button == 2616;
  if (!v && !size) return;
  const int attribute = v ? v->attribute : button == 2615 ? kAttrWidth : kAttrHeight;
  const int edit = v ? v->edit : button == 2615 ? kWidth : kHeight;
  for (int i = 0; i < kSignValues; ++i) SignValueWorkList[size_t(i)] = SignAttributeLists[size_t(attribute)][size_t(i)];
  const std::string typed = dlg.GetText(edit, 9);
  int current = 0;
  // There is no break, so when several values contain the typed text the last of them is
  // preselected; without a hit it is the first row.
  for (int i = 0; i < kSignValues; ++i)
    if (!typed.empty() && !SignValueWorkList[size_t(i)].empty() &&
        ContainsNoCase(typed, SignValueWorkList[size_t(i)], int(typed.size())) == 0)
      current = i;
  SignPickerState.preselect = current;
  SignPickerState.picked = -1;
  const int picked = RunSignPicker(dlg, button, kPickValue, 0);
  if (picked < 0) return;
  if (size || attribute == kAttrBckColor || attribute == kAttrTxtColor) {
    if (picked == current && !size) return;
    // A colour or size is not written into its edit here. It becomes the single criterion of a
    // code search, and the edit is filled when a row of that list is clicked.
    InventoryCodeCriteria c;
    if (attribute == kAttrBckColor) c.background = picked;
    else if (attribute == kAttrTxtColor) c.legend = picked;
    else if (button == 2615) c.column3 = picked;
    else c.column4 = picked;
    CloseInventoryCodeList();
    ShowInventoryCodeList(c, &dlg);
    return;
  }
  dlg.SetText(edit, SignValueWorkList[size_t(picked)]);
}

void PickDate(Dialog& dlg, int button) {
  for (const DateEdits& d : kDates) {
    int edit = 0, first = 1, last = 0, kind = kPickEditorName1;
    if (button == d.bMonth) edit = d.month, last = 12;
    else if (button == d.bDay) edit = d.day, last = 31;
    else if (button == d.bYear) edit = d.year, first = 1970, last = 2096, kind = kPickEditorName2;
    if (edit == 0) continue;
    // Clearing first keeps years from showing up behind a following list of 12 months. In the year
    // list 2004 sits at index 34, and a pick of 34 gives 1970 + 34 back.
    for (auto& s : SignEditorNameList) s.clear();
    for (int n = first; n <= last; ++n) SignEditorNameList[size_t(n - first)] = Format("%d", n);
    SignPickerState.preselect = std::max(ParseInt32(dlg.GetText(edit, 5)) - first, 0);
    SignPickerState.picked = -1;
    const int picked = RunSignPicker(dlg, button, kind, 0);
    if (picked >= 0) dlg.SetText(edit, Format("%d", first + picked));
    return;
  }
}

// Typing into the name, code or MUTCD edit lists the matching codes.
void Typed(Dialog& dlg, int id) {
  if (Filling) return;
  const std::string t = dlg.GetText(id, 40);
  InventoryCodeCriteria c;
  // A text outside these lengths leaves an open list as it is, and so does a code of 0 or less.
  // Only a usable text closes the old list and starts a search.
  if (id == kName && t.size() >= 1 && t.size() <= 20) c.name = t;
  else if (id == kCode && t.size() >= 1 && t.size() <= 5) c.code = ParseInt32(t);
  else if (id == kMutcd && t.size() >= 1 && t.size() <= 7) c.mutcd = t;
  else return;
  if (id == kCode && c.code <= 0) return;
  CloseInventoryCodeList();
  ShowInventoryCodeList(c, &dlg);
}

}  // namespace

int FillSignsEditmiss(Dialog& dlg) {
  // Without the flag, setting the name, code or MUTCD text could start a code search at each fill
  // and each step.
  Filling = true;
  for (const PlainEdit& p : kPlain) dlg.SetText(p.label, SignFieldCaptions[size_t(p.field)]);
  for (const ValueEdit& v : kValues) dlg.SetText(v.label, SignFieldCaptions[size_t(v.field)]);
  for (const DateEdits& d : kDates) dlg.SetText(d.label, SignFieldCaptions[size_t(d.field)]);
  if (ValidRecord())
    for (int id : SignEditorEdits()) dlg.SetText(id, SignEditorText(SignTable[size_t(SignEditRecord)], id));
  Filling = false;
  return 0;
}

bool SignsEditmissDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init:
      Editor = &dlg;
      FillSignsEditmiss(dlg);
      if (SignOptions.signMissingitemsDialogPos.x > 0 || SignOptions.signMissingitemsDialogPos.y > 0)
        dlg.Move(SignOptions.signMissingitemsDialogPos.x, SignOptions.signMissingitemsDialogPos.y);
      return true;
    case DlgMsg::Command:
      if (code == kNotifyEditChange && (id == kName || id == kCode || id == kMutcd)) {
        Typed(dlg, id);
        return true;
      }
      if (code != kNotifyClicked) return false;
      switch (id) {
        case kIdOk:
          ApplyFields(dlg);
          RememberPosition(dlg);
          if (!StayOpen) {
            // The list goes before the editor, since its click handler writes through a pointer to
            // this dialog.
            CloseInventoryCodeList();
            dlg.End(kIdOk);
          }
          return true;
        case kIdCancel:
          // Cancel gives up only the texts entered since the last step; what "<<" or ">>" stored
          // stays in the table.
          RememberPosition(dlg);
          CloseInventoryCodeList();
          dlg.End(kIdCancel);
          return true;
        case kNext: Step(dlg, 1); return true;
        case kPrev: Step(dlg, -1); return true;
        default:
          if (ValueEditOf(id, true) || id == 2615 || id == 2616) {
            PickValue(dlg, id);
            return true;
          }
          PickDate(dlg, id);
          return true;
      }
    case DlgMsg::Close:
      RememberPosition(dlg);
      CloseInventoryCodeList();
      dlg.End(kIdCancel);
      return true;
    case DlgMsg::Destroy:
      if (Editor == &dlg) Editor = nullptr;
      return false;
    default: return false;
  }
}

int RunSignRecordEditor(WindowHandle owner) {
  return RunModalDialog(owner, SignsEditmissTemplate(), SignsEditmissDlgProc);
}

}  // namespace kv
