// Event, sample, No-IRI and PCI tables: what the rest of the program calls.
//
// What the folder holds, in detail:
// the No-IRI sections: their files and loads in `tables/noiri_table.h` (the
// table itself in `sensors/noiri_sections.h`),
// their window in `tables/noiri_window.cpp`; the samples (`samples.h`: the
// table, its files, marking, counting and following; `samples_report.cpp`;
// the samples database window, `samples_window.cpp`, an instance of the
// table window); the PCI/PCR deduct-point table `PciDeductTable` with its
// ".pci" file (`pci_table.h`) and its window "PCI/PCR Deduct Pnts"
// (`pci_window.h`), which loads the table when it opens and empties it when
// it closes; the event keys (`function_keys.h`, `function_key_window.h`);
// the settings (`settings.h`).
#pragma once

namespace kv {

// The step of timer 12: creating the funkeys files from the raw files
// (tables/function_key_creation.h); 0 while the job goes on, 1 at its end.
int FunctionKeyCreationStep();

}  // namespace kv

#include "platform/window.h"
#include "sensors/noiri_sections.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The samples table: the set whose file it holds (0 none, after Load All
// and after its window closed), its unsaved state, window and list.
extern int32_t SampleTableSet;
extern int32_t SamplesChanged;
extern WindowHandle SamplesWindow;
extern int32_t SamplesWindowOpen;
// Writes the table to path (nothing for an empty path): 0, or 1 when the
// file could not be written (the message shown, the changes kept).
int SaveSamplesFile(WindowHandle owner, const std::string& path);
// Saves the table where it belongs: the file of SampleTableSet, or, for a
// table of all sets, each set's samples into that set's file. 0 saved.
int SaveSampleTable(WindowHandle owner);
// The question before unsaved samples are dropped ("SAVE CHANGES?"): 0 to
// go on (saved, or No), -1 when the user cancelled or the save failed.
int OfferSampleSave(WindowHandle owner, const std::string& text);
// Empties the table and loads the set's file into it (no load filters).
int LoadSetSamples(int32_t set);
// The set a sample started now belongs to: with no set's samples loaded,
// the current set's are loaded first (pending changes offered for saving).
int32_t SampleTableOfCurrentSet();
int PaintSamplesList();
// Repaints the samples window (after PaintSamplesList).
int InvalidateSamplesWindow();
int SetSamplesWindowScroll(int32_t row);
// 0: the samples window follows the images ("Follow DB/Image=ON"); 1 not.
// The options file keeps it.
extern int32_t& SampleFollow;
// The sample covering images first..last of the set: 0 found (it becomes
// CurrentSample), else 1 (CurrentSample -1).
int FindSampleForImages(int32_t first, int32_t last, int32_t set);
extern int32_t CurrentSample;
// The samples window follows a road-section record: the sample over its
// images becomes the top row and the only marked row. 0.
int FollowSampleOfRecord(int32_t firstImage, int32_t lastImage);
// Creates the samples window: 0 on success.
int CreateSamplesWindow();
// Opens the window on the current set's samples (command 40064): 0, 1
// when it could not be created.
int OpenSamplesWindow();
// 1 once a samples print configuration was read in this run.
extern int32_t SamplesPrintConfigLoaded;
// The samples setup (columns, print configuration) has unsaved changes.
extern int32_t SamplesSetupChanged;
// Counts the samples inside each marked road-section record into its
// "Num Sam" and "Leng Sam". 0.
int CountSamplesInRecords();
// The samples report of the marked records: 1 when its file cannot be
// created, 2 when the marked records hold no sample (nothing printed),
// else 0.
int PrintSamplesReport();
// The samples window's rectangle kept at shut-down, and whether it was
// open then.
int StoreSamplesWindowAtExit();
// The event-key table of a set and its window (tables/function_keys.h,
// tables/function_key_window.h). The reload asks about unsaved changes
// first ("Function Key DB Changes Not Saved."): 1 when the user kept them
// (the table as it was), else 0 with the set's file loaded and the set
// recorded in FunctionKeyWindowSet (0 after Load All or a close).
int ReloadFunctionKeySet(int32_t set);
extern int32_t FunctionKeyWindowSet;
extern int32_t FunctionKeyDbChanged;
int SaveFunctionKeyFiles(WindowHandle owner);
int OpenFunctionKeyDatabaseWindow();
int CloseFunctionKeyDatabaseWindow();
void LoadFunctionKeyPrintConfigOnce();
extern WindowHandle FunctionKeyWindow;
// 40214: "Create FKey Files ?", then the creation on timer 12.
int CreateFunctionKeyFilesCommand();
extern int32_t FunctionKeyWindowOpen;
int RedrawFunctionKeyList();
int InvalidateFunctionKeyWindow();
// The sections without valid roughness of a set and their window.
int ReloadNoIriSet(int32_t set);
// The No-IRI table NoIriTable and its sections (sensors/noiri_sections.h).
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
// Closes the samples window (after its unsaved-changes questions: 1 when
// the user kept it open) and the PCI deduct table window when open.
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
// again (before raw processing, whose IRI writers leave them out), after
// saving the unsaved changes without asking; when they cannot be saved, the
// table stays as it is, still unsaved. Returns 0.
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
// The start of a sample: the start image of the first record of CurrentSet
// that starts up to 30 images after the image, else the image.
int32_t SnapToRecordStartImage(int32_t image);
// One sample: a stretch of a set, its length along the road in inches.
struct SampleRecord {
  int32_t set = 0;
  int32_t startImage = 0;
  int32_t endImage = 0;
  int32_t length = 0;  // inches
};
// The samples in the order loaded, inserted or marked; the distress
// analysis reads them.
extern std::vector<SampleRecord> SampleTable;
// With SummaryOn the end of a sample runs the distress analysis through
// this call, which the program fills in (RunDistressAnalysis: 0, 1 when it
// changed no record, 2 when it stopped after changing some); unset, no
// analysis runs.
extern int (*SampleEndAnalysis)();
// While the distress database window is open (DistressWindowOpen,
// shell/view_state.h) it follows the record marked in the event-key,
// samples and No-IRI windows, the images first..last of the set, each in
// its own way; the program fills these in with the distress window's
// follows (unset, it does not follow).
struct DistressWindowFollowCalls {
  void (*eventKey)(int32_t first, int32_t last, int32_t set) = nullptr;
  void (*sample)(int32_t first, int32_t last, int32_t set) = nullptr;
  void (*noIriSection)(int32_t first, int32_t last, int32_t set) = nullptr;
};
extern DistressWindowFollowCalls DistressWindowFollow;
// Sample OFF: ends the open sample (SampleStartImage of SampleSet) at
// CurrentImage, snapped to a record end, measured and added; with
// SummaryOn the distress analysis then runs. 0 added, 1 not.
int EndSampleAtCurrentImage();

// The PCI deduct-point table in the row order of its window: per distress
// type index (feature) rows of rising density with the deduct points of
// each severity; filled only while its window is open, at most 1997 rows.
struct PciDeductRecord {
  int32_t feature = 0;
  float density = 0.0f;
  float LowPnts = 0.0f, MedPnts = 0.0f, HighPnts = 0.0f, SevPnts = 0.0f;
};
extern std::vector<PciDeductRecord> PciDeductTable;

// The PCI/PCR deduct-point window: open flag, unsaved table edits and
// unsaved list setup (widths, titles, marked fields).
extern int32_t PciTablesWindowOpen;
extern int32_t PciTableChanged;
extern int32_t PciSetupChanged;
// Command 40096: when closed, creates the window and loads the table file
// (TableOptions.lastPCITablesFile). 0, or 1 when it could not be created.
int OpenPciTablesWindow();
// The deduct-point table file chosen and its saving (the question of the
// shut-down): the save dialog and, when a file was chosen, the save.
int SavePciTablesWithDialog(WindowHandle owner);
WindowHandle PciTablesWindowHandle();
// Keeps the window's rectangle for the options file (the shut-down).
void StorePciTablesWindowRect();
}  // namespace kv
