/*
 * Builds the main window around the record list, carries out its menu commands and shuts the
 * program down. Mouse, key and scroll events go to the list logic, which paints an off-screen
 * image and calls back through RecordListChanged, so that the window copies the image and sets its
 * scroll bars again. A menu id is offered to one command group after another, and what none of
 * them takes ends in a switch. Closing runs through MainWindowShutDown, which asks about unsaved
 * work first, then stores window places, then writes the settings. MainWindowHandle is null before
 * creation and after shutdown, and the functions here test it.
 */
#include "app/main_window.h"

#include "imagetools/services.h"

#include "app/about_box.h"
#include "app/batch.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/printing.h"
#include "shell/build_switches.h"
#include "shell/config_file.h"
#include "app/db_commands.h"
#include "app/image_commands.h"
#include "app/image_log_commands.h"
#include "app/map_commands.h"
#include "maps/services.h"
#include "rating/preview_window.h"
#include "rating/services.h"
#include "app/distress_commands.h"
#include "app/function_key_commands.h"
#include "app/tool_commands.h"
#include "graphs/services.h"
#include "graphs/sensor_graph.h"
#include "app/set_selection.h"
#include "distress/distress_list.h"
#include "distress/input_window.h"
#include "distress/services.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "roaddb/database_sets.h"
#include "roaddb/config_dialogs.h"
#include "tables/services.h"
#include "shell/folders.h"
#include "app/server_window.h"
#include "platform/message_box.h"
#include "roaddb/sec_commands.h"
#include "imaging/services.h"
#include "viewer/picture_controls.h"
#include "viewer/picture_windows.h"
#include "viewer/services.h"
#include "viewer/sign_height.h"
#include "app/report_dialogs.h"
#include "app/main_menu.h"
#include "app/main_timer.h"
#include "app/options.h"
#include "app/position_panel.h"
#include "shell/settings.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "app/startup.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "roaddb/fields.h"
#include "setdata/services.h"
#include "sensors/stepped_update.h"
#include "signs/services.h"
#include "signs/settings.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "sensors/services.h"
#include "platform/text.h"
#include "platform/keys.h"
#include "platform/timers.h"

#include "app/record_list.h"
#include "crack/services.h"
#include "roaddb/record.h"
#include "reports/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

namespace kv {


namespace {

// The record list: it copies the off-screen list image on every paint and
// passes the mouse and the keys to the list logic.
class RecordListView : public QWidget {
 public:
  // Strong focus lets a click or the Tab key give the list the keyboard. The opaque-paint
  // attribute stops Qt from clearing the widget first, so paintEvent has to cover its whole area
  // itself.
  RecordListView() {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName("RecordList");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // A window wider or taller than the screen shows white past the list image.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, RecordListImage());
  }
  // The list logic must know the new height before it paints, since the off-screen image is made
  // there and update() only schedules the copy to the screen. In a window too low for a full row
  // the last visible record can fall before the top one: with TopRecord 12 and a result of 11 it
  // is raised to 12.
  void resizeEvent(QResizeEvent*) override {
    SetListClientHeight(height());
    PaintRecordList();
    if (LastVisibleRecord < TopRecord) LastVisibleRecord = TopRecord;
    update();
  }
  void mousePressEvent(QMouseEvent* e) override {
    bool shift = e->modifiers() & Qt::ShiftModifier;
    bool ctrl = e->modifiers() & Qt::ControlModifier;
    int x = int(e->position().x()), y = int(e->position().y());
    if (e->button() == Qt::LeftButton) ListLeftDown(x, y, shift, ctrl);
    else if (e->button() == Qt::RightButton) ListRightDown(x, y);
  }
  // Mouse tracking isn't switched on here, so by Qt's default moves arrive only while a button is
  // held down, as in a drag.
  void mouseMoveEvent(QMouseEvent* e) override {
    ListMouseMove(int(e->position().x()), int(e->position().y()), e->modifiers() & Qt::ShiftModifier);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) ListLeftUp();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // One key press can reach the list twice: first as a virtual key, then as a character. A
    // result of 0 means that the key has no virtual-key code. Only a single character below 128 is
    // passed on, so "a" (97) arrives and "é" (233) does not.
    int vk = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
    if (vk) ListKeyDown(vk);
    QString t = e->text();
    if (t.size() == 1 && t[0].unicode() < 128) ListChar(t[0].unicode());
  }
};

// The frame around the list: the view, its two scroll bars and the status line. The bars hold no
// state of their own; Sync sets them from the list's globals, and Scroll passes the user's actions
// the other way.
class CursorWindow : public QMainWindow {
 public:
  CursorWindow() {
    setObjectName("CursorWClass");
    setWindowTitle(QString::fromStdString(Cp1252ToUtf8(kMainWindowTitle)));
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view_ = new RecordListView();
    vbar_ = new QScrollBar(Qt::Vertical);
    hbar_ = new QScrollBar(Qt::Horizontal);
    vbar_->setObjectName("RecordListVScroll");
    hbar_->setObjectName("RecordListHScroll");
    grid->addWidget(view_, 0, 0);
    grid->addWidget(vbar_, 0, 1);
    grid->addWidget(hbar_, 1, 0);
    setCentralWidget(central);
    status_ = new QLabel();
    status_->setObjectName("MainStatus");
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(status_, 1);
    // actionTriggered reports what the user does to a bar and is not sent by setValue, so
    // positions set by Sync don't come back here as scrolling.
    connect(vbar_, &QScrollBar::actionTriggered, this, [this](int a) { Scroll(true, a); });
    connect(hbar_, &QScrollBar::actionTriggered, this, [this](int a) { Scroll(false, a); });
  }

  // The scroll bars follow TopRecord and FirstListColumn; the list is shown again.
  void Sync() {
    // The blockers keep both bars silent until the end of Sync. An empty list gets the range 0 to
    // 0 instead of a negative maximum; 200 records give 0 to 199.
    QSignalBlocker bv(vbar_), bh(hbar_);
    vbar_->setRange(0, RoadSectionCount > 0 ? RoadSectionCount - 1 : 0);
    vbar_->setValue(TopRecord);
    hbar_->setRange(0, ListColumnScrollMax);
    hbar_->setValue(FirstListColumn);
    view_->update();
  }

  // Takes Windows-1252 text, while Status returns UTF-8, so text with accented letters doesn't
  // come back byte for byte.
  void SetStatus(const std::string& text) { status_->setText(QString::fromStdString(Cp1252ToUtf8(text))); }
  std::string Status() const { return status_->text().toStdString(); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The event is refused in every case, because MainWindowShutDown hides and deletes the window
    // itself once it gets through. When the user cancels a question there, the window simply stays
    // open.
    e->ignore();
    MainWindowShutDown();
  }
  // Keys that reach the main window itself go to its record list.
  void keyPressEvent(QKeyEvent* e) override { QCoreApplication::sendEvent(view_, e); }

 private:
  // Translates Qt's slider actions into the list's scroll codes. Dragging, and jumps to either
  // end, fall to the default and are handled as a thumb position.
  void Scroll(bool vertical, int action) {
    QScrollBar* bar = vertical ? vbar_ : hbar_;
    ScrollCode code;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: code = kLineUp; break;
      case QAbstractSlider::SliderSingleStepAdd: code = kLineDown; break;
      case QAbstractSlider::SliderPageStepSub: code = kPageUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = kPageDown; break;
      default: code = kThumb; break;
    }
    // While actionTriggered is being sent, sliderPosition already holds the new place but the
    // bar's value does not; Qt copies it over after the handler returns. Sync is therefore queued:
    // called directly, its value would be overwritten by that copy.
    int pos = bar->sliderPosition();
    if (vertical) ListVScroll(code, pos);
    else ListHScroll(code, pos);
    // The list decides the position; the bar shows it.
    QMetaObject::invokeMethod(this, [this] { Sync(); }, Qt::QueuedConnection);
  }

  RecordListView* view_;
  QLabel* status_;
  QScrollBar* vbar_;
  QScrollBar* hbar_;
};

void SyncMainWindow() {
  // The cast gives null while there is no main window, so a list change reported before creation
  // or after shutdown does nothing.
  if (auto* w = dynamic_cast<CursorWindow*>(MainWindowHandle)) w->Sync();
}

}  // namespace

void ShowMainStatus(const std::string& text) {
  if (auto* w = dynamic_cast<CursorWindow*>(MainWindowHandle)) w->SetStatus(text);
}

std::string MainStatusText() {
  if (auto* w = dynamic_cast<CursorWindow*>(MainWindowHandle)) return w->Status();
  return "";
}

bool CreateMainWindow() {
  Rect screen = ScreenRect();
  // The off-screen list is made at screen size before any view exists, because the first resize
  // and paint events already use it.
  CreateRecordList(screen.width, screen.height);
  RecordListChanged = SyncMainWindow;
  // Fits the saved rectangle to the present screen, which may differ from the one it was saved on.
  MainWindowRect = FitMainWindowRect(MainWindowRect, screen.width, screen.height);
  auto* w = new CursorWindow();
  // Set before the menu is built and its texts are changed, since code reached from there finds
  // the window through this handle. Menu choices arrive in MainWindowCommand, which is handed over
  // as the callback.
  MainWindowHandle = w;
  KeepWindowsOwnedAndOnScreen(w);
  BuildMenuBar(w, CursorMenu(), MainWindowCommand);
  SetFontMenuText();
  // The saved rectangle is the outer one, frame included: the window takes
  // it once the window system has framed it, so that every start shows it
  // at the same place and size.
  SetWindowRect(w, {MainWindowRect.x, MainWindowRect.y, MainWindowRect.width, MainWindowRect.height});
  w->show();
  return true;
}

namespace {

// "Open Transverse Profile Graph": the sensor graph steps aside while the
// window opens and comes back after it.
void TransverseProfileOpenCommand() {
  // Remembered before closing, because GraphWindowOpen can't tell afterwards whether the graph has
  // to come back. If the profile window is already open, the block below is skipped and the graph
  // is only closed and opened again.
  const bool graphWasOpen = GraphWindowOpen == 1;
  if (graphWasOpen) CloseSensorGraphWindow();
  if (InoGraphWindowOpen == 0 && OpenTransverseProfileWindow(0) == 0) {
    // With no set current, the set of the last selected record is loaded so that there is an image
    // index to read. QuietSetLoad is put back to its earlier value, not to 0, so a caller that had
    // set it keeps its setting.
    if (CurrentSet == 0 && SelectionEndRecord >= 0 && SelectionEndRecord < RoadSectionCount) {
      const int32_t quiet = QuietSetLoad;
      QuietSetLoad = 1;
      app::SelectSet(RoadSectionTable[size_t(SelectionEndRecord)].Set, 0);
      QuietSetLoad = quiet;
    }
    LoadInoImageIndex(CurrentSet, 0);
    InoProfileIndex = FindInoRecordForImage(CurrentImage);
    // The index is checked at both ends: with 50 entries 0 to 49 are used, while -1 (no profile
    // found) or 50 falls back to the current image.
    const int32_t image =
        InoProfileIndex >= 0 && InoProfileIndex < int32_t(InoImageIndex.size()) ? InoImageIndex[size_t(InoProfileIndex)]
                                                                                : CurrentImage;
    FormatLocationStatus(SelectionEndRecord, image);
    InoGraphCommand(90);
    OpenTransverseProfilePager();
  }
  if (graphWasOpen) {
    // Reopening goes through the normal menu command, with this flag set first so that the command
    // can see it.
    SensorGraphReopen = 1;
    MainWindowCommand(40100);
  }
}

}  // namespace

void MainWindowCommand(int id) {
  // A command first finishes the full drawing of a quick line-scan image
  // (what it draws over the line scan then stays, and no thumbnail does).
  FinishQuickLinescanPicture();
  // The first group that returns true ends the command. An id handled both in a group and in the
  // switch below would never reach the switch, so check the groups before adding a case.
  if (DatabaseCommand(id)) return;
  if (ImageCommand(id)) return;
  if (ImageLogCommand(id)) return;
  if (DistressCommand(id)) return;
  if (FunctionKeyCommand(id)) return;
  if (ToolCommand(id)) return;
  // Has to come before SensorGraphMenuCommand: with the graph closed, the user gets a reason in
  // the status line instead of no visible result.
  if ((id == 40105 || id == 40106) && GraphWindowOpen != 1) {
    ShowMainStatus(id == 40105 ? "Nothing to print: Sensor > Open/Close Graph opens the sensor graph"
                               : "Nothing to copy: Sensor > Open/Close Graph opens the sensor graph");
    return;
  }
  if (id == 40106) {
    SensorGraphMenuCommand(id);
    ShowMainStatus("Sensor graph copied to the clipboard");
    return;
  }
  if (SensorGraphMenuCommand(id)) return;
  if (ProfileViewMenuCommand(id)) return;
  if (SignHeightCommand(id)) return;
  if (MapCommand(id)) return;
  switch (id) {
    case 100: RunModalDialog(MainWindowHandle, AboutBoxTemplate(), AboutBoxDlgProc); break;
    case 40255: TransverseProfileOpenCommand(); break;
    case 40326:
      // The position is saved and restored around the dialog, so the user is back at the same
      // record whatever the report run moved to.
      SavePosition();
      CreateOverheadVerticalReportDialog(MainWindowHandle);
      RestorePosition();
      break;
    case 40278:  // Open Transverse Profile 3D Grayscale Graph
      StartErrorLog();
      Refresh3DRutGraph();
      ShowErrorLogWarning();
      break;
    case kProfilerCertificationCommand: StartTexasBaseFiles(); break;
    case 40259:
      if (InoGraphWindowOpen == 1) SaveTransverseProfileDialog(MainWindowHandle);
      else ShowMessage(MainWindowHandle, "ERROR. Transverse Graph must be open");
      break;
    case 104:
      // Steps through six fonts, 0 to 5: 4 becomes 5, and 5 goes back to 0. The list is repainted
      // last, with the new font selected.
      ListFontIndex = ListFontIndex + 1 > 5 ? 0 : ListFontIndex + 1;
      SelectListFont(ListFontIndex);
      SetFontMenuText();
      RepaintRecordList();
      break;
    case 110:
      MetricUnits = MetricUnits ? 0 : 1;
      SetUnitsMenuText();
      // The open location wizards close, and the sign-height wizard when the
      // units become English.
      CloseLocationCalibrationWizards();
      if (MetricUnits == 0) CloseSignHeightWizard();
      if (PositionStatusPanelOpen == 1) UpdatePositionStatus(PositionStatusPanel);
      LayoutSignsList();
      RepaintRecordList();
      break;
    case 40137:
      // OnTopState tells what the menu item offers, not how the window stands: at 1 the window is
      // an ordinary one and the item reads "On Top"; at 0 it is held topmost and the item reads
      // "Not On Top".
      if (OnTopState == 1) {
        SetWindowTopmost(MainWindowHandle, true);
        SetMenuItemText(MainWindowHandle, 40137, "Not On Top");
        OnTopState = 0;
      } else {
        SetWindowTopmost(MainWindowHandle, false);
        SetMenuItemText(MainWindowHandle, 40137, "On Top");
        OnTopState = 1;
      }
      break;
    case 40218: OpenNoIriWindowCommand(); break;
    case 40012: OpenSignsWindowCommand(); break;
    case 40009: OpenSignsInputPanel(); break;
    case 40010:
      if (SignsInputPanelOpen == 1) ClearSignsConfig();
      else ShowMessage(MainWindowHandle, "ERROR. Signs Input Window not open");
      break;
    case 40011:
      if (SignsAttributesOpen != 1) {
        OpenSignsAttributesDialog();
        // Opening the dialog already counts as a change, so closing the program will ask about the
        // signs setup even if nothing was edited.
        SignSetupChanged = 1;
      }
      break;
    case 40135:
      LoadSignsConfigDialog(MainWindowHandle);
      LayoutSignsList();
      break;
    case 40136: SaveSignsConfigDialog(MainWindowHandle); break;
    case 40108: ShowRawFileFormatDialog(); break;
    case 40097:
      FocusWindow(MainWindowHandle);
      // State 0 marks a run outside the batch, so timer 8 ends it with the error-log warning and
      // doesn't continue a batch. The sensor update and the severity analysis below reset it as
      // well.
      BatchState = 0;
      StartErrorLog();
      // The set to come back to is that of the pictures on show, also when
      // a job before left no set current.
      SetBeforeProcessing = CurrentSet != 0 ? CurrentSet : PlaceOnShow.set;
      StartRawSensorProcessing();
      break;
    case 40129: StartMenuBatchProcessing(); break;
    case 40099:
      StartErrorLog();
      // The marked range is taken before the update starts, as its steps may move the current
      // record. A start result of 1 means that no timer step will follow, so the ending is run
      // here.
      SensorUpdateMarks = {CurrentRecord, SelectionEndRecord};
      SavePosition();
      BatchState = 0;
      // The update runs as steps of timer kSensorUpdateTimer, whose last
      // one ends the command.
      if (StartSensorUpdate() == 1) EndSensorUpdateCommand();
      break;
    case 40247:
      FillRecordAverageSpeed();
      if (RoadSectionsChanged == 1) RepaintRecordList();
      ShowMainStatus("Average speed of every record with a set filled in (field AvgSp)");
      break;
    case 40113:  // severity analysis
      StartErrorLog();
      BatchState = 0;
      // With the chain off, ticks of timer 10 go to SensorSeverityStep and not to the batch chain.
      // The counters are cleared before the start, so they cover this run alone. The timer is
      // started only when the analysis reports 0.
      SeverityChainActive = 0;
      ClearSeverityCounters();
      if (StartSensorSeverityAnalysis(0) == 0) StartTimerOrAsk(MainWindowHandle, 10, 100);
      break;
    case 40168: ShowOptionNotSupported(); break;
    case 40169: ShowOptionNotSupportedNote(); break;
    case 40260:  // the day report loads other databases: unsaved changes are offered first
      // Checked before the save question, so a user without the day report isn't asked about
      // changes for nothing. An answer of -1 is Cancel and drops the report.
      if (IsDayReportEnabled() != 1) break;
      if (RoadSectionsChanged && AskSaveChanges(
                                     "DB Changes Not Saved.", [] { return SaveRoadSectionFile(MainWindowHandle); },
                                     RoadSectionsChanged) == -1)
        break;
      CreateDayReport();
      break;
    case 40245: HorizontalCurvatureCommand(); break;
    case 40246: VerticalCurvatureCommand(); break;
    case 40291: CustomSensorReportCommand(); break;
    case 40192: OpenRater(); break;
    case 40280: ExportGpsNamedThumbnails(); break;
    case 40256: ExportImagesCustom(); break;
    case 40189: ExportImagesAndData(); break;
    case 40319: StartLinescanThumbnails(); break;
    case 40292: CustomImageReportCommand(); break;
    case 40187: FirstLastImageCheckCommand(); break;
    case 40332: AutoCrackStartCommand(); break;
    case 40333: AutoCrackDisplayCommand(); break;
    case 40353: CrackClassifyCommand(); break;
    default: break;
  }
}

// Runs in two halves. Up to the last question nothing is closed, and a Cancel returns to the
// running program; after it there is no way back. The result is 0 in both cases, so a caller can
// tell them apart only by MainWindowHandle, which is null after a completed shutdown.
int MainWindowShutDown() {
  // A second call after the shutdown finds no window and does nothing.
  if (!MainWindowHandle) return 0;
  WindowHandle w = MainWindowHandle;
  // A report printing runs the events between its pages: the program stays
  // until it has printed (or the user cancelled it).
  if (PrintJobRunning()) {
    ShowMessage(w, kPrintingRefusesQuit);
    return 0;
  }
  // 1., 2. The windows open now are opened again at the next start.
  w->show();
  // Read from the live windows at each attempt, so values left by a cancelled close are replaced
  // at the next one.
  ReopenFlags.imageControlPanel = DigitizePanelHandle ? 1 : 0;
  ReopenFlags.secondPanelFlag = 0;
  ReopenFlags.positionStatusPanel = PositionStatusPanelOpen;
  ReopenFlags.imageWindow = ImageWindowOpenFlags.digitalImage;
  ReopenFlags.distressInputDialog = DistressInputOpen;
  ReopenFlags.signsDatabaseWindow = SignsWindowOpen;
  ReopenFlags.signInputPanel = SignsInputPanelOpen;
  ReopenFlags.pCIPCRDeductWindow = PciTablesWindowOpen;
  ReopenFlags.samplesWindow = SamplesWindowOpen;
  // 3. Unsaved work is offered for saving; Cancel keeps the program running.
  if (SignSetupChanged == 1) {
    Beep();
    if (AskSaveChanges(
            "Signs Setup Not Saved.", [] { return SaveSignsConfigDialog(MainWindowHandle); }, SignSetupChanged) == -1)
      return 0;
  }
  if (PciSetupChanged == 1) {
    Beep();
    if (AskSaveChanges(
            "PCI Setup Not Saved.", [] { return SavePciPrintConfigDialog(PciTablesWindowHandle()); }, PciSetupChanged) ==
        -1)
      return 0;
  }
  if (PciTableChanged == 1) {
    Beep();
    if (AskSaveChanges(
            "Table DB Changes Not Saved.", [] { return SavePciTablesWithDialog(PciTablesWindowHandle()); },
            PciTableChanged) == -1)
      return 0;
  }
  if (SamplesSetupChanged == 1) {
    Beep();
    if (AskSaveChanges(
            "Sample Setup Not Saved.",
            [] { return SaveSamplesPrintConfigDialog(SamplesWindow ? SamplesWindow : MainWindowHandle); },
            SamplesSetupChanged) == -1)
      return 0;
  }
  if (SamplesChanged == 1) {
    Beep();
    if (AskSaveChanges(
            "Sample Data Not Saved.", [] { return SaveSampleTable(SamplesWindow ? SamplesWindow : MainWindowHandle); },
            SamplesChanged) == -1)
      return 0;
  }
  if (FunctionKeyDbChanged == 1) {
    Beep();
    // The save dialog belongs to its own window when that is open and otherwise to the main
    // window, since changes can outlive the window they were made in.
    if (AskSaveChanges(
            "Function Key DB Changes Not Saved.",
            [] { return SaveFunctionKeyFiles(FunctionKeyWindow ? FunctionKeyWindow : MainWindowHandle); },
            FunctionKeyDbChanged) == -1)
      return 0;
  }
  if (NoIriChanged == 1) {
    Beep();
    if (AskSaveChanges(
            "No-IRI Data Not Saved.",
            [] { return SaveNoIriDatabase(NoIriWindowHandle() ? NoIriWindowHandle() : MainWindowHandle); },
            NoIriChanged) == -1)
      return 0;
  }
  if (DistressConfigChanged == 1) {
    Beep();
    if (AskSaveChanges(
            "Distress Setup Not Saved.", [] { return SaveDistressConfigDialog(MainWindowHandle); },
            DistressConfigChanged) == -1)
      return 0;
  }
  if (DistressChanged == 1) {
    Beep();
    if (AskSaveChanges("Distress Data Not Saved.", SaveDistressTable, DistressChanged) == -1) return 0;
  }
  if (SignsDirty == 1) {
    Beep();
    if (AskSaveChanges(
            "Signs DB Changes Not Saved.",
            [] { return SaveSignsTable(SignsWindowHandleNow() ? SignsWindowHandleNow() : MainWindowHandle); },
            SignsDirty) == -1)
      return 0;
  }
  // The signs project never saves the road-section table at the close.
  if (ProjectVariant == kSignsProjectVariant) RoadSectionsChanged = 0;
  if (RoadSectionsChanged) {
    Beep();
    if (AskSaveChanges(
            "DB Changes Not Saved.", [] { return SaveRoadSectionFile(MainWindowHandle); }, RoadSectionsChanged) == -1)
      return 0;
  }
  if (SignHeightChanged > 0) {
    Beep();
    if (AskSaveChanges(
            "Sign Height Calibration Changes Not Saved.",
            [] { return SaveSignHeightCalibrationsDialog(MainWindowHandle); }, SignHeightChanged) == -1)
      return 0;
  }
  // The sensor setup is asked last, before any window is closed or placed, so
  // that Cancel leaves every window as it was.
  if (SeverityWindow.configChanged == 1) {
    Beep();
    if (AskSaveChanges("Sensor Setup Not Saved.", [] {
          WindowHandle owner = SeverityWindowHandle() ? SeverityWindowHandle() : MainWindowHandle;
          return SaveSensorConfigDialog(owner);
        }, SeverityWindow.configChanged) == -1)
      return 0;
  }
  // 4. The charts of the open graph windows (their places are kept).
  FreeGraphChartsAtExit();
  // The 3D transverse graph keeps its place too.
  if (ProfileViewOpenFlags[kView3DTransverse] == 1) KeepGrayscaleGraphRect();
  // 5. The places of the windows, the profile comparison first.
  StoreCertGraphAtExit();
  RememberRaterPosition();
  RememberPreviewRect();
  Rect r = WindowRectOf(w);
  // The stored form has the size first and the place after it: a window of 800 by 600 at left 100,
  // top 50 is kept as {800, 600, 100, 50}. The rectangles stored below use the same order.
  MainWindowRect = {r.width, r.height, r.left, r.top};
  if (PositionStatusPanelOpen == 1 && PositionStatusPanel) {
    // Brought back to its normal state first, so that the stored rectangle is the panel's usual
    // one and not that of a minimized or maximized panel.
    PositionStatusPanel->ShowNormal();
    PositionPanelRect = PositionStatusPanel->WindowRect();
  }
  if (WindowHandle signs = SignsWindowHandleNow()) {
    Rect n = WindowRectOf(signs);
    SignOptions.signsDatabaseWindowRect = {n.width, n.height, n.left, n.top};
  }
  StoreSignInputPositions();
  if (WindowHandle noIri = NoIriWindowHandle()) {
    Rect n = WindowRectOf(noIri);
    TableOptions.noIRIDatabaseWindowRect = {n.width, n.height, n.left, n.top};
  }
  StoreSeverityWindowRect();
  if (PciTablesWindowOpen == 1) {
    StorePciTablesWindowRect();
    TableOptions.pCIPCRDeductWindowRectangleWasSavedExit = 1;
  }
  if (FunctionKeyWindow) {
    const Rect k = WindowRectOf(FunctionKeyWindow);
    TableOptions.eventkeyDatabaseWindowRect = {k.width, k.height, k.left, k.top};
  }
  StoreMapWindowAtExit();
  StoreDistressInputWindowAtExit();
  StoreSamplesWindowAtExit();
  // Changed lane marks are saved without a question, and for the current set only, so this has to
  // run while CurrentSet is still the set they belong to.
  if (LaneMarksChanged == 1) SaveLaneMarks(CurrentSet);
  StoreLinescanWindowAtExit();
  StoreRefreshDialogAtExit();
  StoreButtonImagePopupAtExit();
  SendVideoDeviceCommand("OSP");
  KillTimer(w, 1);
  if (ServerWindowHandle) {
    Rect s = WindowRectOf(ServerWindowHandle);
    AppOptions.serverWindowSize.width = s.width;
    AppOptions.serverWindowSize.height = s.height;
    ServerWindowPosition = {s.left, s.top};
  }
  // 6. The settings; a file that cannot be written is said, not hidden. A
  // width calibration still being recorded ends first, as a cancel does.
  EndCalibrationRecording();
  // Must come after all the places above are stored, or the file would keep the old ones. A failed
  // write is reported, but the program still ends.
  if (SaveOptions("") != 0) ShowMessage(w, Format("ERROR. Can't write %s%s", ProgramFolder.c_str(), kOptionsFileName));
  // 7., 8.
  MainWindowHandle = nullptr;
  // By now the handle is cleared, so list changes, status texts or a second close that arrive
  // during hiding find no main window. Deletion is deferred because this normally runs inside the
  // window's own closeEvent, and deleting it there would destroy an object still in use.
  w->hide();
  w->deleteLater();
  // exit, not quit: quit would first ask every window, and an open panel
  // refuses its close box until its own procedure has run.
  QApplication::exit(0);
  return 0;
}

// Goes through the window's close event, so the same questions are asked as for the close box, and
// the window may still be open when this returns.
void CloseMainWindow() {
  if (MainWindowHandle) MainWindowHandle->close();
}

}  // namespace kv
