// Event, sample, No-IRI and PCI tables: what the rest of the program calls.
//
// What the folder holds, in detail:
// the later subsystems: so far each holds its settings (`settings.h`) and a
// stand-in of the operations the rest calls (`services.h`, `standin.cpp`);
// the No-IRI sections are built: their table and files in
// `tables/noiri_table.h`, their window in `tables/noiri_window.cpp`;
// `tables/sample_start.cpp` holds where a sample of the distress
// input window starts, `SnapToRecordStartImage`, and holds the samples
// `SampleTable` and the PCI deduct-point table `PciDeductTable`, empty until
// their files are read, with `EndSampleAtCurrentImage` storing a sample and
// running the distress summary.
#pragma once

namespace kv {

// The step of timer 12: creating the event-key table from raw data.
int FunctionKeyCreationStep();

}  // namespace kv

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The samples table: its set, unsaved state, window and list.
extern int32_t SamplesCurrentSet;
extern int32_t SamplesChanged;
extern WindowHandle SamplesWindow;
extern int32_t SamplesWindowOpen;
int SaveSamplesFile(WindowHandle owner, const std::string& path);
int LoadSetSamples(int32_t set);
int PaintSamplesList();
// Repaints the samples window (after PaintSamplesList).
int InvalidateSamplesWindow();
int SetSamplesWindowScroll(int32_t row);
// Where the samples window's list stands (as the distress window's).
struct SamplesListPosition {
  int32_t topRow = 0, markFrom = 0, markTo = 0, followed = 0, followedSpare = 0;
};
extern SamplesListPosition SamplesWindowPosition;
extern int32_t SamplesFollowOff;
// The sample covering images first..last of the set: 0 found (it becomes
// CurrentSample), else non-zero.
int FindSampleForImages(int32_t first, int32_t last, int32_t set);
extern int32_t CurrentSample;
// The event-key table of a set and its window.
int ReloadFunctionKeySet(int32_t set);
extern int32_t FunctionKeyWindowSet;
extern int32_t FunctionKeyWindowOpen;
int RedrawFunctionKeyList();
int InvalidateFunctionKeyWindow();
// The sections without valid roughness of a set and their window.
int ReloadNoIriSet(int32_t set);
// The No-IRI table: the sections without valid roughness of the loaded set
// (or of every set after a load of all), in load order; at most 19997.
struct NoIriSection {
  int32_t set = 0;
  int32_t startImage = 0;
  int32_t endImage = 0;
  int32_t key = 0;     // the No-IRI key (its text is NoIriKeyTexts[key - 1])
  int32_t length = 0;  // inches
};
extern std::vector<NoIriSection> NoIriTable;
// 1 when a section of the No-IRI table has the set and holds the image
// (start and end included), else 0.
int IsImageInNoIriSection(int32_t set, int32_t image);
// The No-IRI window: the set it shows (0 every set), its open flag, and
// its list laid out again and repainted.
extern int32_t NoIriWindowSet;
extern int32_t NoIriWindowOpen;
int PaintNoIriList();
int InvalidateNoIriWindow();
// Command 40218 of the main window: opens the window when it is closed.
int OpenNoIriWindowCommand();
// Closes the window after its questions: 1 when the user kept it open.
int CloseNoIriWindow();
// The window's commands by menu id (tests and scripts drive them so).
int NoIriWindowCommand(int id);
WindowHandle NoIriWindowHandle();
// Writes the files of the table's sets; the changes stay unsaved when a
// file could not be written (its message shown).
int SaveNoIriDatabase(WindowHandle owner);
// Column widths of the samples list and of the PCI deduct list.
extern std::array<int32_t, 20> SamplesColumnWidths;
extern std::array<int32_t, 20> PciColumnWidths;
// Closes the samples window and the PCI deduct table window when open.
int CloseSamplesWindow();
int ClosePciTablesWindow();

}  // namespace kv

// Configuration files and exports that the save and load dialogs name.
namespace kv {
int WriteSamplesPrintConfig(const std::string& path);
int ReadSamplesPrintConfig(const std::string& path);
int WritePciPrintConfig(const std::string& path);
int ReadPciPrintConfig(const std::string& path);
int SaveFunctionKeyPrintConfig(const std::string& path);
int LoadFunctionKeyPrintConfig(const std::string& path);
int WriteNoIriPrintConfig(const std::string& path);
int ReadNoIriPrintConfig(const std::string& path);
}  // namespace kv

namespace kv {
// Reads the sections without valid roughness of every set of the database
// again (before raw processing, whose IRI writers leave them out). Returns 0.
int ReloadAllNoIriFiles();
}  // namespace kv

namespace kv {
// 1 when the No-IRI table holds sections not yet saved.
extern int32_t NoIriChanged;
// Appends the sections of "noiri.tmp" in the data folder to the No-IRI
// table, opening its window first when it is closed; the table counts as
// changed. A file that cannot be opened adds nothing and says nothing; a
// line that is not a section stops the reading with DbErrorText shown.
// Returns 0.
int InsertNoIriTempRecords();
}  // namespace kv

namespace kv {
// The samples that the distress input window opens and closes. A sample
// starting at the image begins at the current road-section record's start
// image when the image lies within 30 images of it, else at the image.
int32_t SnapToRecordStartImage(int32_t image);
// The samples of the loaded set: one stretch of a set each, its length in
// inches (0 when not measured). Empty until the samples file is read by
// this subsystem; the distress analysis reads it.
struct SampleRecord {
  int32_t set = 0;
  int32_t startImage = 0;
  int32_t endImage = 0;
  int32_t length = 0;  // inches
};
extern std::vector<SampleRecord> SampleTable;
// Closes the open sample (SampleStartImage of SampleSet) at CurrentImage and
// stores it; with SummaryOn the distress analysis then runs over the marked
// records, which are marked changed and repainted. 0.
int EndSampleAtCurrentImage();

// The PCI deduct-point table in the row order of its window: per distress
// type index (feature) rows of rising density with the deduct points of
// each severity.
struct PciDeductRecord {
  int32_t feature = 0;
  float density = 0.0f;
  float LowPnts = 0.0f, MedPnts = 0.0f, HighPnts = 0.0f, SevPnts = 0.0f;
};
extern std::vector<PciDeductRecord> PciDeductTable;
}  // namespace kv
