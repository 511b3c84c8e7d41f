// The frame both image exports along the marked records share (the
// GPS-named thumbnails and the road-and-milepoint copies): the export
// folder with its report "exportim.rep", the walk over the marked records
// with their sets, and the walk along each record at a fixed distance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

class Dialog;
struct DialogTemplate;
enum class DlgMsg;

// The cancel flag of the export dialogs: cleared when one opens, set by its
// Cancel or by an entry it refused.
extern int32_t ImageExportDialogCancelled;

// Runs an export's dialog over the main window: true when the export goes
// on, with "/" appended to the folder typed into ExportPath; false after
// Cancel, a refused entry or an empty folder.
bool AskImageExportSettings(const DialogTemplate& tmpl, bool (*proc)(Dialog&, DlgMsg, int, int));

// One run of an export.
struct ImageExportRun {
  std::string folder;        // the export folder, ending in "/"
  int32_t errorLimit = 2000;  // more counted errors than this end the run
  int32_t errors = 0;
  int32_t noteWritten = 0;  // a NOTE line was written

  std::string ReportPath() const { return folder + "exportim.rep"; }
};

// The set selection the walk asks for; tests put their own in.
struct ImageExportCallTable {
  int (*selectSet)(int32_t set, int32_t noRefresh);
};
extern ImageExportCallTable ImageExportCalls;
ImageExportCallTable DefaultImageExportCalls();

// The export folder of a typed folder: as typed (a Windows form through the
// one path translation), "/" appended, made absolute from the program's
// folder. Empty for an empty text.
std::string ImageExportFolder(const std::string& typed);

// Creates "test.txt" in the folder for writing and deletes it again: 0 when
// the folder takes files, else the system's error number. A file of that
// name that is already there is left alone; the probe then uses a name of
// its own.
int ProbeExportFolder(const std::string& folder);

// Makes the folder, probes it by creating and deleting a file there and
// creates the report empty; the messages "ERROR. Cant find path %s ERROR
// CODE=%d" and "ERROR. Cant open file %sexportim.rep" when that fails (1).
// Counts and note flag become 0 and CurrentSet 0, so that the first
// record's set is loaded again. 0 when the run can go on.
int StartImageExportRun(ImageExportRun& run);

// Appends a line (CR LF) to a text file, opened and closed for it; a file
// that cannot be opened loses the line.
void AppendExportLine(const std::string& path, std::string_view line);
// One report line; counted lines raise the error count.
void ReportExportProblem(ImageExportRun& run, std::string_view line, bool counted = true);
// True when the count is above the limit.
inline bool TooManyExportErrors(const ImageExportRun& run) { return run.errors > run.errorLimit; }

// The next frame a camera log shows at or after the wanted frame: the frame
// itself when the log has it, else the next frame of the log, 0 when the
// wanted frame lies before the first entry or after the last, or the log
// is empty. log is a setdata ImageLog (kLogCamera1 ...).
int32_t FindFrameAtOrAfter(int log, int32_t frame);

// A road or county text made safe for a folder or file name: "/", "\", ":",
// control characters and ".." become "-"; nothing else changes.
std::string SafeNameText(std::string_view text);
// The same for a single direction letter.
char SafeNameLetter(char c);
// Every "_" of the text as "-".
std::string UnderscoresAsDashes(std::string_view text);

// The milepoint of a step: the distance pair of the record at the distance
// (inches from its start), the reference pair when the sensor reports use
// the reference milepoints alone; kilometres in metric units; never negative.
double ExportStepMilepoint(int32_t record, int64_t distanceInches);

// What a step asks of the walk.
enum class ExportStep { Next, RecordDone, Stop };

// Walks records first..last (clipped to the table) in rising order: the
// progress line (progressFormat with the record number from 1), a record
// without a set passed over, its set selected when it is not current
// ("ERROR 5. Cant load data for set %d " otherwise), prepare(record) (false
// passes it over), then the steps of the record every stepInches from its
// start, each given to step(record, step image, milepoint). After each
// record, above the error limit: "WARNING. Too many errors. Aborting task.
// Read %sEXPORTIM.REP file", the count back to 0, the walk ends.
void WalkExportRecords(ImageExportRun& run, int32_t first, int32_t last, const char* progressFormat,
                       int64_t stepInches, const std::function<bool(int32_t record)>& prepare,
                       const std::function<ExportStep(int32_t record, int32_t image, double milepoint)>& step);

// The end of a run: the progress window closed, and "ERRORS FOUND. File
// %sEXPORTIM.REP contains error report" when errors were counted or a note
// written.
void EndImageExportRun(const ImageExportRun& run);

}  // namespace kv
