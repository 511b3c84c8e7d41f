/*
 * Turns the loaded road-section records and an optional reference profile into filtered test
 * sections on disk. The path starts in StartTexasBaseFiles, which runs the dialogs and checks
 * lengths, then CreateTexasBaseFiles writes a base profile per record and reads each back into
 * TexasProfileData. LocateCertificationSection cuts from whatever profile is loaded there at that
 * moment, so reading must come directly before cutting. The resulting files are owned by the
 * CertSections map, keyed by run index, and the comparison finds them through CertSectionPath.
 * Saving copies those files out, and clearing the map ends their life.
 */
#include "graphs/cert_sections.h"

#include "graphs/cert_window.h"
#include "graphs/services.h"
#include "graphs/texas_profile.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/report_dialogs.h"
#include "sensors/butterworth.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kv {

CertComparisonState CertComparison;

namespace {

void CertSectionsSay(const std::string& text) { ShowMessage(MainWindowHandle, text); }

// Whole part of a value that may lie anywhere, held to 0..limit.
int32_t WholeWithin(double v, int32_t limit) {
  // The negated test sends NaN to 0 along with zero and negative values. The limit is compared as
  // a double before the cast, so a huge or infinite value never reaches the conversion to int32_t,
  // where it would be undefined.
  if (!(v > 0.0)) return 0;
  return v >= double(limit) ? limit : int32_t(std::trunc(v));
}

// Commas go only between fields, so n fields give n - 1 commas and an empty field still keeps its
// column.
std::string Joined(const std::string* fields, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ',';
    s += fields[i];
  }
  return s;
}

}  // namespace

namespace {

// The section files of the last job, smooth and medium for each run index
// and the reference: made under names of their own beside "txdot<i>s.tmp"
// and "txdot<i>m.tmp" of the data folder, so that two certifications on one
// folder never read each other's sections, and kept until the comparison
// window closes.
struct CertSectionFile {
  std::string name;  // the name it is made beside
  ScratchFile file;
  bool pastProfileEnd = false;  // not cut: the profile ends before it (said when found)
};
// The key is the zero-based run index, or kCertReferenceIndex for the reference; array slot 0 is
// smooth and slot 1 medium. Cutting one kind creates the entry for both, so finding a key does not
// prove that both sections were cut.
std::map<int, std::array<CertSectionFile, 2>> CertSections;

std::string CertSectionName(int index, int kind) {
  return DataPath + Format("txdot%d%c.tmp", index, kind == 0 ? 's' : 'm');
}

}  // namespace

// Run indexes count from 0 but messages count records from 1, so index 4 is named "the profile of
// record 5".
std::string CertSectionSource(int index) {
  if (index == kCertReferenceIndex) return CertReferencePath();
  return Format("the profile of record %d", index + 1);
}

// Looks the index up with find, because operator[] would add an entry for a run that was never
// cut.
std::string CertSectionPath(int index, int kind) {
  const auto it = CertSections.find(index);
  return it == CertSections.end() ? std::string() : it->second[size_t(kind == 0 ? 0 : 1)].file.path();
}

bool CertSectionPastProfileEnd(int index, int kind) {
  const auto it = CertSections.find(index);
  return it != CertSections.end() && it->second[size_t(kind == 0 ? 0 : 1)].pastProfileEnd;
}

RoadSectionRecord CertHeaderRecord(const RoadSectionRecord& rec) {
  RoadSectionRecord h = rec;
  // The cast to unsigned char is needed because toupper is undefined for a negative char, which a
  // text byte above 127 can be.
  const char c = char(std::toupper(static_cast<unsigned char>(rec.TxtID3[0])));
  if (c != 'K' && c != 'R' && c != 'L' && c != 'A' && c != 'X') SetTextMember(h.TxtID3, "K");
  if (TextOf(rec.From).size() != 12) SetTextMember(h.From, "0000 +00.000");
  return h;
}

// Example with p = {10, 12, 15} and c = 2: the front gives 20 - 15 = 5 and 20 - 12 = 8, the tail
// gives 30 - 15 = 15 and 30 - 12 = 18, so the result is {5, 8, 10, 12, 15, 15, 18}. The front
// mirror skips the end point while the tail starts by repeating it. Original point j is found at c
// + j, an offset callers must add. The min and max keep the index inside a profile shorter than
// the extension.
std::vector<double> ExtendCertProfile(const std::vector<double>& p, int c) {
  const int n = int(p.size());
  if (n == 0 || c < 0) return p;
  std::vector<double> e(size_t(n) + 2 * size_t(c));
  for (int i = 0; i < c; ++i) e[size_t(i)] = 2.0 * p[0] - p[size_t(std::min(c - i, n - 1))];
  for (int j = 0; j < n; ++j) e[size_t(c + j)] = p[size_t(j)];
  for (int k = 0; k < c; ++k) e[size_t(c + n + k)] = 2.0 * p[size_t(n - 1)] - p[size_t(std::max(n - 1 - k, 0))];
  return e;
}

// The second pass runs over the reversed output of the first, so the phase shifts of the two
// passes cancel and bumps stay at their distance along the road. The last reverse restores the
// direction of travel. The result replaces the input, and an empty series counts as success.
int FilterCertSeries(std::vector<double>& series, double d) {
  if (series.empty()) return 0;
  // The cut-off is the point interval over the cut-off wavelength, both in inches: at d = 6 it is
  // 6 / 2400 = 0.0025 cycles per point.
  const double cutoff = d / (kCertCutoffFeet * 12.0);
  std::vector<double> out(series.size());
  if (ApplyButterworthHighPass(series.data(), int(series.size()), out.data(), cutoff) != 0) return -1;
  std::reverse(out.begin(), out.end());
  if (ApplyButterworthHighPass(out.data(), int(out.size()), series.data(), cutoff) != 0) return -1;
  std::reverse(series.begin(), series.end());
  return 0;
}

// Works on the profile now in TexasProfileData. With start 100 ft, length 528 ft and d = 6 in, a
// run's left side starts at point 99.5 * 12 / 6 = 199 and its right at 198 (198.2 cut down), the
// reference at 200 on both sides, and count is 6336 / 6 = 1056. A profile under 100 points returns
// 1 without a message and without a file.
int LocateCertificationSection(int kind, double start, double length, int index) {
  // New sections make the old choice of runs stale, so each call that cuts for any index leaves no
  // run selected.
  CertComparison.selected.fill(0);
  const TexasProfile& p = TexasProfileData;
  const int32_t n = p.count;
  if (n < 100) return 1;
  const double d = p.interval;
  // The extension: 600 ft at each end, never more points than a profile holds.
  const int c = int(WholeWithin(7200.0 / d, kTexasProfilePoints));
  const int32_t limit = n + 2 * c;
  int32_t leftFirst, rightFirst;
  if (index == kCertReferenceIndex) {
    leftFirst = rightFirst = WholeWithin(start * 12.0 / d, limit);
  } else {
    leftFirst = WholeWithin((start - 0.5) * 12.0 / d, limit);
    rightFirst = WholeWithin((start - 0.9) * 12.0 / d, limit);
  }
  // The length is cut to whole inches first and then to whole points, so a part of a point at the
  // end is dropped.
  const int32_t count = WholeWithin(std::trunc(length * 12.0) / d, limit);
  // A section past the profile's own points would be cut from the mirrored
  // extension or from nothing: it is said and not cut, and none of an
  // earlier cut is left to stand for it.
  if (int64_t(std::max(leftFirst, rightFirst)) + count > n) {
    const char* word = kind == 0 ? "smooth" : "medium";
    CertSectionsSay(Format("ERROR. The %s section from %.1lf ft to %.1lf ft lies beyond the end of %s (%.1lf ft). "
                           "The %s section is not cut",
                           word, start, start + length, CertSectionSource(index).c_str(), double(n) * d / 12.0, word));
    // Assigning a fresh entry drops the file of an earlier cut along with its name; the mark is
    // then set for CertSectionPastProfileEnd.
    CertSectionFile& section = CertSections[index][size_t(kind == 0 ? 0 : 1)];
    section = CertSectionFile{};
    section.pastProfileEnd = true;
    return 2;
  }
  // The whole extended profile is filtered, not just the section, so that the filter's start-up
  // swing at either end falls mostly in the 600 ft of mirrored points, three times the cut-off
  // wavelength, rather than in the section.
  std::vector<double> left = ExtendCertProfile(p.left, c), right = ExtendCertProfile(p.right, c);
  FilterCertSeries(left, d);
  FilterCertSeries(right, d);
  // The first points were counted in the unextended profile; adding c moves them to the same
  // places in the extended series, for example 199 becomes 1399 when c is 1200.
  WriteCertSectionFile(c + leftFirst, c + rightFirst, count, kind, index, left, right);
  return 0;
}

// The header lines and third column come from TexasProfileData, so the profile the two series were
// made from must still be loaded. The text is built whole in memory and handed over in one
// Replace.
int WriteCertSectionFile(int leftFirst, int rightFirst, int count, int kind, int index,
                         const std::vector<double>& left, const std::vector<double>& right) {
  const std::string name = CertSectionName(index, kind);
  CertSectionFile& section = CertSections[index][size_t(kind == 0 ? 0 : 1)];
  // One made for another data folder is not this one's.
  if (!section.file.ok() || section.name != name) section = {name, ScratchFile(name)};
  ScratchFile& file = section.file;
  if (!file.ok()) {
    CertSectionsSay(ScratchFailureText(name));
    return 1;
  }
  const TexasProfile& p = TexasProfileData;
  // A copy takes the filter note, so the loaded profile's own header stays as read for the second
  // section cut from it.
  std::array<std::string, 8> line2 = p.line2;
  line2[5] = "W.L.Cutoff=200ft";
  std::string text;
  text += Joined(p.line1.data(), p.line1.size()) + "\r\n";
  text += Joined(line2.data(), line2.size()) + "\r\n";
  text += Joined(p.line3.data(), p.line3.size()) + "\r\n";
  text += p.comment1 + "\r\n";
  text += p.comment2 + "\r\n";
  for (int i = 0; i < count; ++i) {
    const size_t l = size_t(leftFirst) + size_t(i), r = size_t(rightFirst) + size_t(i);
    if (l >= left.size() || r >= right.size()) break;
    // The third column is indexed by the line number i, not by the section's place in the profile;
    // lines past the profile's points get 0.
    const int32_t third = i < p.count ? p.third[size_t(i)] : 0;
    text += Format("%.0lf, %.0lf,%d\r\n", left[l], right[r], int(third));
  }
  if (!file.Replace(text)) {
    CertSectionsSay(Format("ERROR 2. Cant write the %s section of %s", kind == 0 ? "smooth" : "medium",
                           CertSectionSource(index).c_str()));
    // Removing the file after a failed write keeps a section with missing or partial lines from
    // being read later.
    file.Remove();
    return 1;
  }
  return 0;
}

// Runs in two passes: all base files are written first while the raw file scope is open, then each
// is read, cut twice and removed, because TexasProfileData holds one profile at a time. Position i
// in bases is the run index throughout. Any failed read stops the whole job with 1, and the caller
// then does not open the comparison.
int CreateTexasBaseFiles() {
  // A new job cuts every section again.
  DeleteCertTempFiles();
  // The raw files are read once for all runs. Each run's base file has a
  // name of its own beside "txdot<i>.tmp" and goes once its sections are cut,
  // also when the job stops early.
  RawFileReadScope scope;
  const SteadySensorFiles steady;  // the runs' searches of their first raw files look at the disk once
  std::vector<ScratchFile> bases;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    ShowProgress(Format("Creating Texas Format Base Files. File %d", i + 1));
    const std::string name = DataPath + Format("txdot%d.tmp", i);
    bases.emplace_back(name);
    if (!bases.back().ok()) {
      CertSectionsSay(ScratchFailureText(name));
      CloseProgress();
      return 1;
    }
    WriteTexasProfile(r.Set, r.StartImage, r.EndImage, bases.back().path(), CertHeaderRecord(r),
                      "a temporary file in " + DataPath);
    // A run without raw data writes nothing: it has no base file then.
    std::string written;
    if (!ReadWholeFile(bases.back().path(), written) || written.empty()) bases.back().Remove();
  }
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    ShowProgress(Format("Filtering Smooth Section. File %d", i + 1));
    if (ReadTexasProfileFile(bases[size_t(i)].path(), CertSectionSource(i)) != 0) {
      CloseProgress();
      return 1;
    }
    LocateCertificationSection(0, CertSmoothStart(), CertSectionLength(), i);
    ShowProgress(Format("Filtering Medium Section. File %d", i + 1));
    LocateCertificationSection(1, CertMediumStart(), CertSectionLength(), i);
    bases[size_t(i)].Remove();
  }
  // Cleared before the reference is read, so a job that stops on an unreadable reference does not
  // leave the flag of an earlier one standing.
  CertComparison.referencePresent = 0;
  // A path of three characters or fewer counts as no reference, and the job then succeeds with the
  // runs alone.
  if (CertReferencePath().size() > 3) {
    if (ReadTexasProfileFile(CertReferencePath()) != 0) {
      CloseProgress();
      return 1;
    }
    LocateCertificationSection(0, CertSmoothStart(), CertSectionLength(), kCertReferenceIndex);
    LocateCertificationSection(1, CertMediumStart(), CertSectionLength(), kCertReferenceIndex);
    CertComparison.referencePresent = 1;
  }
  CloseProgress();
  return 0;
}

// Files are numbered by position among the selected runs, not by run number. With start "ABCD",
// the medium section and runs 2 to 11 selected, run 2 becomes ABCDM01B.PRO and run 11
// ABCDM10B.PRO. One run that fails is reported and the rest are still saved, so a result of 1 can
// leave some files written.
int SaveCertRunFiles() {
  std::vector<int> runs;
  for (int k = 1; k <= kCertMaxRuns; ++k)
    if (CertComparison.selected[size_t(k - 1)] == 1) runs.push_back(k);
  if (runs.size() != 10) {
    CertSectionsSay("ERROR. Must have only 10 files open. Try again.");
    return 1;
  }
  const std::string folder = DataPath + "texas_files/";
  if (!MakeFolder(FindPathNoCase(DataPath + "texas_files"))) {
    CertSectionsSay(Format("ERROR. Cant create %s", folder.c_str()));
    return 1;
  }
  const int kind = CertComparison.section;
  int result = 0;
  for (size_t q = 0; q < runs.size(); ++q) {
    const std::string to =
        FindPathNoCase(DataPath + "texas_files") + "/" +
        Format("%s%c%02dB.PRO", CertFileStart().c_str(), kind == 0 ? 'S' : 'M', int(q + 1));
    ShowProgress(Format("Saving %s", to.c_str()));
    // The list holds run numbers from 1, while sections are keyed from 0.
    const std::string from = CertSectionPath(runs[q] - 1, kind);
    std::string bytes;
    if (from.empty() || !ReadWholeFile(from, bytes)) {
      CertSectionsSay(Format("ERROR. Cant open the %s section of %s", kind == 0 ? "smooth" : "medium",
                             CertSectionSource(runs[q] - 1).c_str()));
      result = 1;
      continue;
    }
    SafeFileWriter out(to);
    out.Write(bytes);
    if (!out.Commit()) {
      CertSectionsSay(Format("ERROR. Cant create %s", to.c_str()));
      result = 1;
    }
  }
  CloseProgress();
  return result;
}

// Destroying the entries ends the ScratchFile objects that own the files and forgets the
// past-the-end marks too, so paths handed out earlier must not be used afterwards.
int DeleteCertTempFiles() {
  CertSections.clear();
  return 0;
}

// --- The start of the job (Ctrl+T, Ctrl+F5 and its menu item).

namespace {

// Carries the choice out of the dialog, which itself returns only the id of the button pressed.
// StartTexasBaseFiles clears it before each showing.
bool SingleRecordChosen = false;

constexpr int kSingleBox = 2339, kCertBox = 2340;
constexpr int kSmoothEdit = 2341, kMediumEdit = 2342, kLengthEdit = 2343, kStartEdit = 2344,
              kReferenceEdit = 2345, kProfilerEdit = 2589;

}  // namespace

const DialogTemplate& SensorTxdotFileTemplate() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "SENSOR_TXDOT_FILE";
    d.caption = "Tex-1001-S Profile Files";
    d.width = 216;
    d.height = 62;
    d.controls.push_back({Ctl::CheckBox, kSingleBox, "Save the selected record's profile as a .PRO file", 8, 8, 202, 10});
    d.controls.push_back({Ctl::CheckBox, kCertBox, "Profiler certification of all records", 8, 22, 202, 10});
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 52, 42, 50, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 114, 42, 50, 14});
    return d;
  }();
  return t;
}

bool SensorTxdotFileDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) {
    dlg.SetCheck(kSingleBox, false);
    dlg.SetCheck(kCertBox, false);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    SingleRecordChosen = dlg.IsChecked(kSingleBox);
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

const DialogTemplate& SensorTxdotFile2Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "SENSOR_TXDOT_FILE2";
    d.caption = "Profiler Certification Sections";
    d.width = 260;
    d.height = 132;
    const char* labels[] = {"Smooth section start (ft)", "Medium section start (ft)", "Section length (ft)",
                            "File name start (4 characters)", "Reference .PRO file", "Profiler name"};
    const int ids[] = {kSmoothEdit, kMediumEdit, kLengthEdit, kStartEdit, kReferenceEdit, kProfilerEdit};
    // Rows are 16 units apart, the last edit starting at 8 + 80 = 88, above the buttons at 110.
    // The last two edits are wide because they hold a path and a name.
    for (int i = 0; i < 6; ++i) {
      const int y = 8 + 16 * i;
      const bool wide = i >= 4;
      d.controls.push_back({Ctl::Static, -1, labels[i], 8, y + 2, 110, 9});
      d.controls.push_back({Ctl::Edit, ids[i], "", 120, y, wide ? 132 : 60, 12});
    }
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 74, 110, 50, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 136, 110, 50, 14});
    return d;
  }();
  return t;
}

// Used by the Y range dialog as well. The message is a format string and must take exactly one
// double. A NaN fails both comparisons and is refused, and a refused number leaves value as it
// was.
bool TakeCertValue(Dialog& dlg, int id, double lo, double hi, const char* message, double& value) {
  const double v = ParseDouble(dlg.GetText(id, 7));
  if (v >= lo && v <= hi) {
    value = v;
    return true;
  }
  ShowMessage(MainWindowHandle, Format(message, v));
  return false;
}

// OK checks every field even after one is refused, so all errors are shown in one go. Accepted
// fields go straight into the options, also when another is refused; the dialog then ends as
// Cancel, which keeps the job from starting.
bool SensorTxdotFile2DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) {
    dlg.SetText(kSmoothEdit, Format("%.1lf", CertSmoothStart()));
    dlg.SetText(kMediumEdit, Format("%.1lf", CertMediumStart()));
    dlg.SetText(kLengthEdit, Format("%.1lf", CertSectionLength()));
    dlg.SetText(kStartEdit, CertFileStart());
    dlg.SetText(kReferenceEdit, CertReferencePath());
    dlg.SetText(kProfilerEdit, CertProfilerName());
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  if (id != kIdOk) return false;
  WindowHandle owner = MainWindowHandle;
  bool refused = false;
  if (!TakeCertValue(dlg, kSmoothEdit, 0.0, 2000.0, "ERROR. Invalid Start distance %.1lf for Smooth", CertSmoothStart()))
    refused = true;
  if (!TakeCertValue(dlg, kMediumEdit, 0.0, 2000.0, "ERROR. Invalid Start distance %.1lf for Medium", CertMediumStart()))
    refused = true;
  if (!TakeCertValue(dlg, kLengthEdit, 100.0, 2000.0, "ERROR. Invalid Length distance %.1lf", CertSectionLength()))
    refused = true;
  const std::string start = dlg.GetText(kStartEdit, 7);
  // Exactly four characters, because saved names are built as start, section letter, two digits
  // and B, eight in all.
  if (start.size() == 4) {
    CertFileStart() = start;
  } else {
    ShowMessage(owner, "ERROR. Invalid File Start Length. It must be 4 characters long");
    refused = true;
  }
  CertReferencePath() = dlg.GetText(kReferenceEdit, 199);
  CertProfilerName() = dlg.GetText(kProfilerEdit, 99);
  dlg.End(refused ? kIdCancel : kIdOk);
  return true;
}

// Returns 0 on every path, so the result does not tell whether a job ran. The single-record choice
// leaves here before any certification check.
int StartTexasBaseFiles() {
  WindowHandle owner = MainWindowHandle;
  SingleRecordChosen = false;
  if (RunModalDialog(owner, SensorTxdotFileTemplate(), SensorTxdotFileDlgProc) != kIdOk) return 0;
  if (SingleRecordChosen) {
    // The selection may lie outside the table; an empty record then stands in, so the table is not
    // indexed out of range.
    const bool have = SelectionEndRecord >= 0 && SelectionEndRecord < RoadSectionCount;
    const RoadSectionRecord r = have ? RoadSectionTable[size_t(SelectionEndRecord)] : RoadSectionRecord{};
    SaveTex1001ProfileDialog(owner, CurrentSet, r.StartImage, r.EndImage, SelectionEndRecord);
    return 0;
  }
  if (RoadSectionCount > kCertMaxRuns) {
    CertSectionsSay("ERROR. Cant have more than 20 records in database. Try Again");
    return 0;
  }
  if (RunModalDialog(owner, SensorTxdotFile2Template(), SensorTxdotFile2DlgProc) != kIdOk) return 0;
  // Section ends are cut to whole feet and turned into inches: 1000.5 + 528 gives 1528 ft, or
  // 18336. Each record must be strictly longer than both ends. All records are tested before the
  // first cut, so a refusal here leaves the sections of the last job untouched.
  const double smoothEnd = std::trunc(CertSmoothStart() + CertSectionLength()) * 12.0;
  const double mediumEnd = std::trunc(CertMediumStart() + CertSectionLength()) * 12.0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const double svy = double(RoadSectionTable[size_t(i)].Svy);
    if (!(smoothEnd < svy) || !(mediumEnd < svy)) {
      CertSectionsSay("ERROR. Distance Beyond Surveyed Length. Try Again");
      return 0;
    }
  }
  if (CreateTexasBaseFiles() == 0) CreateCertGraphWindow();
  return 0;
}

}  // namespace kv
