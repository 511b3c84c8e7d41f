#include "app/batch.h"

#include "shell/error_log.h"
#include "shell/folders.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "shell/nocase.h"
#include "app/options.h"
#include "app/record_list.h"
#include "app/set_selection.h"
#include "app/startup.h"
#include "shell/settings.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/script.h"
#include "platform/window.h"
#include "reports/services.h"
#include "roaddb/database_sets.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "signs/services.h"
#include "tables/services.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace kv {

int32_t BatchReportIndex = 0;
int32_t SeverityChainActive = 0;
int32_t SeverityChainStep = 0;
int32_t SeverityChainRunning = 0;

std::string BatchProcessingConfig;
std::string BatchCreateDistanceFiles;
std::string BatchProcessRawFiles;
std::string BatchUpdateDatabase;
std::array<std::string, 10> BatchReportConfigs;
std::array<std::string, 10> BatchReportFiles;
std::array<std::string, 4> BatchSeverityConfigs;
std::string BatchExitOption;
std::string BatchRemoveOption;

namespace {

constexpr size_t kReportNameLimit = 299;
constexpr const char* kSeverityNames[4] = {"IRI", "Rutting", "Texture", "Faulting"};

// The next white-space separated token; false at the end of the file.
bool ReadToken(FILE* f, std::string& token) {
  token.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF && std::isspace(c)) {
  }
  if (c == EOF) return false;
  do {
    token += char(c);
  } while ((c = std::fgetc(f)) != EOF && !std::isspace(c));
  return true;
}

// A label followed by its value; false (value untouched) when the file ends first.
bool ReadLabelled(FILE* f, std::string& value) {
  std::string label;
  if (!ReadToken(f, label)) return false;
  return ReadToken(f, value);
}

// A name the request gives for a file of the data folder must be a plain
// file name: with a folder in it a request could write anywhere.
bool IsPlainFileName(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

void BatchFocusMain() { FocusWindow(MainWindowHandle); }

// The database of the running request, held from before it is read to the
// end of the request: two batches on one data folder (a survey split by set
// range) then run their read, change and saves one after the other, and the
// second reads what the first saved.
std::optional<FileWriteLock> RequestDatabaseLock;

// A request in place means no person is there to answer: from the moment
// the file is found every box takes its default answer and its text goes to
// the batch log too. A program that stays open after its request is used
// as before (with a screen, by a person).
bool UnattendedBeforeRequest = false;
// The accepted request has not ended yet.
bool RequestRunning = false;
// The request ended and asked the program to close.
bool CloseAfterRequest = false;

void BeginRequestRun() {
  NoteBatchRequestFound();
  UnattendedBeforeRequest = script::Unattended();
  script::SetUnattended(true);
  SetUnattendedMessageLog([](std::string_view text) { AppendBatchLog(text); });
}

// The end of a request's run: the program closes (at once when start-up is
// complete, else as soon as its event loop runs) or goes back to its person.
void EndRequestRun(bool close) {
  RequestRunning = false;
  RequestDatabaseLock.reset();
  if (close) {
    CloseAfterRequest = true;
    if (StartupComplete) CloseMainWindow();
    return;
  }
  script::SetUnattended(UnattendedBeforeRequest);
  SetUnattendedMessageLog({});  // the log is the request's alone
}

void WholeTableMarked() {
  TopRecord = 0;
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
}

void ClearLoadedSetMarkers() {
  CurrentSet = 0;
  DistressCurrentSet = 0;
  SampleTableSet = 0;
  SignsLoadedSet = 0;
}

// Saves the database; a save that failed is logged, as the run cannot ask.
void SaveBatchDatabase() {
  WriteRoadSectionFile(DataPath + RoadSectionDbName, 0, RoadSectionCount, kSecFull);
  if (DbErrorLevel == 1) AppendBatchLog(DbErrorText);
  else NoteDatabaseFileState(DataPath + RoadSectionDbName);
}

// Before a stage that changes the records and saves them: a database file
// that another run saved since this one loaded it is loaded again, so that
// the stage works on it and its save keeps what the other run wrote.
void ReloadBatchDatabaseIfChanged() {
  const std::string path = DataPath + RoadSectionDbName;
  if (!DatabaseFileChangedSinceLoaded(path)) return;
  AppendBatchLog(Format("WARNING. %s was changed by another run since it was loaded. Loaded again.", path.c_str()));
  RoadSectionCount = TopRecord = CurrentRecord = SelectionEndRecord = 0;
  FileDialogPath = path;
  LoadRoadSectionFile(0, kLoadWithoutFilters);
  if (DbErrorLevel > 0) AppendBatchLog(SecLoadText());
  CollectDatabaseSets();
  WholeTableMarked();
}

// The end of the batch when a timer cannot be started: the program is then
// used interactively.
// True while the running severity chain belongs to a batch request (not
// to the main window's batch processing command).
bool SeverityChainFromRequest = false;

void AbandonBatch() {
  SeverityChainActive = 0;
  BatchState = 0;
  QuietSetLoad = 0;
  EndFailedBatch();
}

// Starts the report whose configuration was just loaded. A report that had
// nothing to do and started no step ends at the next tick of timer 9.
void StartBatchReport() {
  if (SaveSensorReport() != 0) return;
  if (BatchState != 0 && !TimerRunning(MainWindowHandle, 9)) StartBatchTimer(1);
}

// Loads report configuration i and starts its report; false (batch ended)
// when the configuration cannot be read.
bool RunReport(int i) {
  if (LoadOptions(DataPath + BatchReportConfigs[size_t(i)], 1) != 0) {
    AppendBatchLog(Format("ERROR. Can't find configuration file %s%s. Batch job aborted.", DataPath.c_str(),
                          BatchReportConfigs[size_t(i)].c_str()));
    BatchState = 0;
    QuietSetLoad = 0;
    EndFailedBatch();
    return false;
  }
  StartBatchReport();
  return true;
}

void StartSeverityChain() {
  SeverityChainFromRequest = BatchState != 0;
  SeverityChainActive = 1;
  SeverityChainStep = 0;
  SeverityChainRunning = 0;
  WholeTableMarked();
  BatchFocusMain();
  if (!StartTimerOrAsk(MainWindowHandle, 10, 100)) AbandonBatch();
}

void RearmSeverityChain() {
  if (!StartTimerOrAsk(MainWindowHandle, 10, 100)) AbandonBatch();
}

void EndBatch(TimerOwner owner) {
  const bool fromRequest = SeverityChainFromRequest;
  SeverityChainFromRequest = false;
  SeverityChainActive = 0;
  BatchState = 0;
  KillTimer(owner, 10);
  QuietSetLoad = 0;
  RoadSectionsChanged = 0;
  // The notes of the run go to the batch log; a box waits only when the
  // program stays open after the batch.
  std::vector<std::string> notes;
  if (RawErrorCounts.rawFiles > 0)
    notes.push_back(Format("ERRORS Found processing RAW Sensor Files. See %s ", RawErrorCounts.errorFilePath.c_str()));
  if (RawErrorCounts.inoFiles > 0)
    notes.push_back(
        Format("ERRORS Found processing RAW INO LRMS Files. See %s ", RawErrorCounts.errorFilePath.c_str()));
  if (fromRequest) {
    RequestRunning = false;
    RequestDatabaseLock.reset();
    for (const std::string& n : notes) AppendBatchLog(n);
    if (ErrorLogCount > 0) AppendBatchLog(Format("WARNING. Errors found. Read %sErrors.txt for details.", DataPath.c_str()));
    if (!BeginsWithNo(BatchRemoveOption)) RemoveFile(BatchRequestPath());
  }
  const bool closing = fromRequest && !BeginsWithNo(BatchExitOption);
  if (closing) {
    CloseMainWindow();
    return;
  }
  if (fromRequest) EndRequestRun(false);
  for (const std::string& n : notes) ShowMessage(MainWindowHandle, n);
  ShowErrorLogWarning();
}

}  // namespace


bool BatchValueIsYes(std::string_view value) { return ContainsNoCase(value, "YES", 3) == 0; }
bool ReportConfigIsNa(std::string_view name) { return ContainsNoCase(name, "NA", 2) == 0; }
bool SeverityConfigIsNa(std::string_view name) {
  return name.empty() || (name.size() == 2 && ToUpperAscii(name[0]) == 'N' && ToUpperAscii(name[1]) == 'A');
}
bool BeginsWithNo(std::string_view value) {
  return value.size() >= 2 && ToUpperAscii(value[0]) == 'N' && ToUpperAscii(value[1]) == 'O';
}


bool BatchAskedToClose() { return CloseAfterRequest; }

void RefuseRequestLine(const std::string& line) {
  AppendBatchLog(line);
  std::fprintf(stderr, "korvane: %s\n", line.c_str());
}

void LockRequestDatabase() {
  const std::string path = DataPath + RoadSectionDbName;
  RequestDatabaseLock.emplace(path, [&path] {
    const std::string note = Format("Waiting for another run to end its work on %s", path.c_str());
    AppendBatchLog(note);
    std::fprintf(stderr, "korvane: %s\n", note.c_str());
  });
}

void EndFailedBatch() {
  if (RequestRunning) EndRequestRun(!BeginsWithNo(BatchExitOption));
}

int ReadBatchRequest() {
  FILE* f = OpenFile(BatchRequestPath(), "ra");
  if (!f) return 0;
  BeginRequestRun();
  // The log starts empty whenever a request file is present.
  StartBatchLog();

  std::string keyword;
  ReadToken(f, keyword);
  const bool sameLength = keyword.size() == 15 || keyword.size() == 16;
  const bool accepted = sameLength && (ContainsNoCase(keyword, "KORVANEIOPTIONS", 15) == 0 ||
                                       ContainsNoCase(keyword, "KORVANEIIOPTIONS", 16) == 0);

  // The values are read into a copy first: a request that names a file
  // outside the data folder changes nothing.
  std::string dataPath = DataPath, dbName = RoadSectionDbName, processing = BatchProcessingConfig;
  std::string startText, endText;
  int32_t startSet = BatchStartSet, endSet = BatchEndSet;
  std::string createDistance, processRaw, updateDb, exitOption, removeOption;
  std::array<std::string, 10> reportConfigs, reportFiles;
  std::array<std::string, 4> severity;

  std::string value;
  if (ReadLabelled(f, value)) dataPath = WithTrailingSeparator(NativePath(value));
  if (ReadLabelled(f, value)) dbName = value;
  if (ReadLabelled(f, value)) processing = value;
  if (ReadLabelled(f, startText)) startSet = ParseInt32(startText);
  if (ReadLabelled(f, endText)) endSet = ParseInt32(endText);
  ReadLabelled(f, createDistance);
  ReadLabelled(f, processRaw);
  ReadLabelled(f, updateDb);
  for (size_t i = 0; i < 10; ++i) {
    std::string label;
    if (!ReadToken(f, label)) break;
    if (!ReadToken(f, reportConfigs[i])) break;
    if (!ReadToken(f, reportFiles[i])) break;
  }
  for (std::string& s : severity) ReadLabelled(f, s);
  const bool exitGiven = ReadLabelled(f, exitOption);
  ReadLabelled(f, removeOption);
  std::fclose(f);

  if (!accepted) {
    // Whatever the first word was, the log says which two words are taken.
    RefuseRequestLine("ERROR. KORVANEIOPTIONS was not found in the first line of file BATCH.KVR");
    RefuseRequestLine("The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS.");
    NoteBatchRequestRefused();
    // A request that is not one still ends the program when it says so; a
    // file without that value (an empty one) leaves the program to start.
    EndRequestRun(exitGiven && !BeginsWithNo(exitOption));
    return 0;
  }

  if (startSet < 0) startSet = 0;
  if (endSet > 999) endSet = 999;
  if (endSet < startSet) endSet = startSet;
  for (size_t i = 0; i < 10; ++i) {
    reportConfigs[i] = FitText(reportConfigs[i], kReportNameLimit + 1);
    reportFiles[i] = FitText(reportFiles[i], kReportNameLimit + 1);
  }

  AppendBatchLog("DATA FOUND in BATCH.KVR");
  AppendBatchLog(Format("Data Path=%s", dataPath.c_str()));
  AppendBatchLog(Format("Road Section Database Name=%s", dbName.c_str()));
  AppendBatchLog(Format("Configuration File to use for processing raw data files=%s", processing.c_str()));
  AppendBatchLog(Format("Start at this set number=%d", startSet));
  AppendBatchLog(Format("End at this set number=%d", endSet));
  AppendBatchLog(Format("Create distance files=%s", createDistance.c_str()));
  AppendBatchLog(Format("Process raw sensor files=%s", processRaw.c_str()));
  AppendBatchLog(Format("Update database with sensor averages=%s", updateDb.c_str()));
  for (size_t i = 0; i < 10; ++i)
    AppendBatchLog(Format("Save sensor report using %s in this file=%s. #%d", reportConfigs[i].c_str(),
                          reportFiles[i].c_str(), int(i + 1)));
  for (size_t k = 0; k < 4; ++k) {
    const std::string& s = severity[k];
    const bool na = s.size() == 2 && ToUpperAscii(s[0]) == 'N' && ToUpperAscii(s[1]) == 'A';
    if (na) AppendBatchLog(Format("No %s severity analysis", kSeverityNames[k]));
    else AppendBatchLog(Format("Do %s severity analysis using this config file=%s", kSeverityNames[k], s.c_str()));
  }
  AppendBatchLog(exitOption.size() == 3 && !BeginsWithNo(exitOption) ? "Exit program after batch run."
                                                                      : "Do not exit program after batch run.");
  AppendBatchLog(removeOption.size() == 3 && !BeginsWithNo(removeOption)
                     ? "Remove BATCH.KVR file after batch run."
                     : "Do not remove BATCH.KVR file after batch run.");

  // Every name "in the data folder" must stay there.
  bool refused = false;
  auto check = [&](const std::string& name) {
    if (IsPlainFileName(name)) return;
    RefuseRequestLine(Format("ERROR. %s is not a file name in the data folder. Batch job aborted.", name.c_str()));
    refused = true;
  };
  // A data folder that is not there is said as such, not as an empty database.
  std::error_code folderError;
  if (!std::filesystem::is_directory(dataPath, folderError)) {
    RefuseRequestLine(Format("ERROR. The data folder %s does not exist. Batch job aborted.", dataPath.c_str()));
    refused = true;
  }
  check(dbName);
  check(processing);
  for (size_t i = 0; i < 10; ++i) {
    check(reportConfigs[i]);
    check(reportFiles[i]);
  }
  for (const std::string& s : severity) check(s);
  if (refused) {
    NoteBatchRequestRefused();
    EndRequestRun(!BeginsWithNo(exitOption));
    return 0;
  }

  DataPath = dataPath;
  RoadSectionDbName = dbName;
  BatchProcessingConfig = processing;
  BatchStartSet = startSet;
  BatchEndSet = endSet;
  BatchCreateDistanceFiles = createDistance;
  BatchProcessRawFiles = processRaw;
  BatchUpdateDatabase = updateDb;
  BatchReportConfigs = reportConfigs;
  BatchReportFiles = reportFiles;
  BatchSeverityConfigs = severity;
  BatchExitOption = exitOption;
  BatchRemoveOption = removeOption;
  BatchState = 1;
  RequestRunning = true;
  return 1;
}

int StartBatchRun() {
  CollectDatabaseSets();
  if (LoadOptions(DataPath + BatchProcessingConfig, 1) != 0) {
    RefuseRequestLine(Format("ERROR. Can't find configuration file %s%s  Batch job aborted", DataPath.c_str(),
                             BatchProcessingConfig.c_str()));
    BatchState = 0;
    NoteBatchRequestRefused();
    EndFailedBatch();
    return 1;
  }
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i) {
    const int32_t set = DatabaseSetTable[size_t(i)];
    if (set < BatchStartSet || set > BatchEndSet) continue;
    if (BatchValueIsYes(BatchCreateDistanceFiles)) RebuildDistanceOption = 1;
    LoadImageDistanceData(set);
  }
  SetMenuItemText(MainWindowHandle, 40006, Format("&Set Number %d ", 0));
  ClearLoadedSetMarkers();
  BatchFocusMain();
  if (BatchValueIsYes(BatchProcessRawFiles)) {
    StartRawSensorProcessing();
    // Processing that found nothing to start still lets the batch go on.
    if (BatchState == 1 && !TimerRunning(MainWindowHandle, 8)) StartBatchTimer(0);
  } else {
    StartBatchTimer(0);
  }
  return 0;
}

int ContinueBatchAfterRawProcessing() {
  // Processing has ended; its timer has no more work.
  KillTimer(MainWindowHandle, 8);
  WholeTableMarked();
  QuietSetLoad = 1;
  BatchFocusMain();
  ReloadBatchDatabaseIfChanged();
  if (BatchValueIsYes(BatchUpdateDatabase)) {
    UpdateDbSensorResults(1);
    FillRecordGpsPositions(CurrentRecord, SelectionEndRecord);
    RoadSectionsChanged = 0;
  }
  RepaintRecordList();
  SaveBatchDatabase();

  BatchReportIndex = 0;
  FileDialogPath = DataPath + BatchReportFiles[0];
  WholeTableMarked();
  CurrentSet = 0;
  BatchFocusMain();
  BatchState = 2;
  if (ReportConfigIsNa(BatchReportConfigs[0])) StartBatchTimer(1);
  else RunReport(0);
  return 0;
}

int StartMenuBatchProcessing() {
  if (RoadSectionCount < 2) return 0;
  if (ShowSensorProcessBatchDialog() != 1) return 0;
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
  if (SensorOptions.sensorBatchSensorUpdate == 1) UpdateDbSensorResults(1);
  StartSeverityChain();
  RoadSectionsChanged = 1;
  RepaintRecordList();
  return 0;
}

int ContinueBatchReports() {
  // The report has ended; its timer has no more work.
  KillTimer(MainWindowHandle, 9);
  const int32_t i = ++BatchReportIndex;
  if (BatchState != 2) return 0;
  if (i >= 1 && i <= 9) {
    FileDialogPath = DataPath + BatchReportFiles[size_t(i)];
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
    BatchFocusMain();
    if (ReportConfigIsNa(BatchReportConfigs[size_t(i)])) StartSeverityChain();
    else RunReport(i);
  } else if (i == 10) {
    StartSeverityChain();
  }
  return 0;
}

int BatchSeverityChainTick(TimerOwner owner) {
  if (SeverityChainStep >= 4) {
    EndBatch(owner);
    return 0;
  }
  const size_t k = size_t(SeverityChainStep);
  if (SeverityChainRunning == 0) {
    KillTimer(owner, 10);
    const std::string& config = BatchSeverityConfigs[k];
    bool skipped = SeverityConfigIsNa(config);
    if (!skipped && LoadOptions(DataPath + config, 1) != 0) {
      AppendBatchLog(Format("ERROR. Cant open configuration file %s%s to do %s severity analysis. Database not "
                            "populated",
                            DataPath.c_str(), config.c_str(), kSeverityNames[k]));
      skipped = true;
    }
    if (!skipped) {
      if (SeverityChainFromRequest) ReloadBatchDatabaseIfChanged();
      SeverityChainRunning = 1;
      CurrentRecord = 0;
      SelectionEndRecord = RoadSectionCount - 1;
      if (StartSensorSeverityAnalysis(1) == 0) {
        RearmSeverityChain();
        return 0;
      }
      // Settings that select no channel leave nothing to analyse: the
      // chain goes on with the next analysis rather than stopping unseen.
      SeverityChainRunning = 0;
      skipped = true;
    }
    ++SeverityChainStep;
    RearmSeverityChain();
    return 0;
  }
  if (SensorSeverityStep() == 1) {
    SaveBatchDatabase();
    ++SeverityChainStep;
    SeverityChainRunning = 0;
    RepaintRecordList();
    RearmSeverityChain();
  }
  return 0;
}

int32_t DatabaseSetCount() { return DatabaseSetTableCount; }

}  // namespace kv
