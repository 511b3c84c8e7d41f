// The profiler certification: each road-section record of the loaded
// database (at most 20) is one run over the test site. Ctrl+T makes a .PRO
// base file of every run (beside txdot<i>.tmp in the data folder, under a
// name of its own), cuts a smooth and a medium test section from it, removes
// the wavelengths longer than 200 ft with a third-order Butterworth high-pass
// run forward and backward, and writes each section beside txdot<i>s.tmp /
// txdot<i>m.tmp (the reference profile as index 99). The comparison window (cert_window.h) reads them and
// can save ten runs into "texas_files".
#pragma once

#include "graphs/settings.h"
#include "platform/dialog.h"
#include "roaddb/record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr int kCertMaxRuns = 20;
inline constexpr int kCertReferenceIndex = 99;
inline constexpr double kCertCutoffFeet = 200.0;

// The section settings kept in the options file.
inline double& CertSmoothStart() { return GraphOptions.profilerCertificationFilesStartDistanceSmoothSection; }
inline double& CertMediumStart() { return GraphOptions.profilerCertificationFilesStartDistanceMediumSection; }
inline double& CertSectionLength() { return GraphOptions.profilerCertificationFilesSectionLength; }
inline std::string& CertFileStart() { return GraphOptions.profilerCertificationFilesFilenameStart; }
inline std::string& CertReferencePath() { return GraphOptions.profilerCertificationFilesSecondText; }
inline std::string& CertProfilerName() { return GraphOptions.profilerCertificationFilesThirdText; }

// What the comparison shows, shared by the section cut and the window.
struct CertComparisonState {
  std::array<int32_t, kCertMaxRuns> selected{};  // run k at k - 1
  int32_t referencePresent = 0;  // a reference was cut in the last job
  int32_t reference = 0;         // the reference is shown and compared
  int32_t side = 0;              // 0 left wheel path, 1 right
  int32_t section = 0;           // 0 smooth, 1 medium
};
extern CertComparisonState CertComparison;

// The section file of run index (kind 0 smooth, 1 medium) that the last job
// cut: a file of its own beside "txdot<index>s.tmp" or "txdot<index>m.tmp" in
// the data folder (ScratchFile), kept until DeleteCertTempFiles; empty when
// the job cut none.
std::string CertSectionPath(int index, int kind);
// Whether the last job left that section uncut because the profile ends
// before it; the job said so then, so whoever finds no section to read
// says nothing more of it.
bool CertSectionPastProfileEnd(int index, int kind);
// What a section is cut from, as messages name it: the user's reference
// file (index 99), else "the profile of record <index + 1>".
std::string CertSectionSource(int index);

// The record as its base file's header gives it: a TxtID3 that does not
// begin with K, R, L, A or X reads "K", a From text that is not 12
// characters long reads "0000 +00.000". The record itself keeps its texts.
RoadSectionRecord CertHeaderRecord(const RoadSectionRecord& rec);

// A profile extended by c points at each end, mirrored through its end
// points (E[c - 1 - i] = 2 P[0] - P[1 + i], E[c + n + k] = 2 P[n - 1] - P[n - 1 - k]);
// a profile of fewer than c + 1 points mirrors no further than its far end.
std::vector<double> ExtendCertProfile(const std::vector<double>& p, int c);
// The high-pass with the 200-ft cut-off at interval d inches, run forward and
// backward: 0, or -1 when the cut-off cannot be designed.
int FilterCertSeries(std::vector<double>& series, double d);

// Cuts section kind (0 smooth, 1 medium) from start feet, length feet long,
// out of TexasProfileData, filters it and writes it for run index (99 the
// reference): 1 when the profile has fewer than 100 points, 2 when the
// section reaches past the profile's end (said, naming the section, and not
// cut), else 0.
int LocateCertificationSection(int kind, double start, double length, int index);
// Writes the section file: line i the filtered left value at leftFirst + i,
// the right at rightFirst + i, the third column of profile point i. Lines
// whose points lie beyond the filtered series are not written.
int WriteCertSectionFile(int leftFirst, int rightFirst, int count, int kind, int index,
                         const std::vector<double>& left, const std::vector<double>& right);

// The base files and sections of every record and the reference: 0 made,
// 1 a file could not be read.
int CreateTexasBaseFiles();
// The control dialog's Save: the ten selected runs' current sections into
// "texas_files" as <start><S|M><NN>B.PRO. 0 saved, 1 not.
int SaveCertRunFiles();
// Removes the section files of every run and the reference.
int DeleteCertTempFiles();

// A number typed into edit id (up to 7 characters) kept in value when it
// lies within lo..hi; else the message, formatted with the number, is shown
// and false returned.
bool TakeCertValue(Dialog& dlg, int id, double lo, double hi, const char* message, double& value);

// SENSOR_TXDOT_FILE: 2339 save the selected record's .PRO, 2340 certification.
const DialogTemplate& SensorTxdotFileTemplate();
bool SensorTxdotFileDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// SENSOR_TXDOT_FILE2: the section settings, the reference and the profiler.
const DialogTemplate& SensorTxdotFile2Template();
bool SensorTxdotFile2DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
