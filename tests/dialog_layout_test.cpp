// Every dialog of the road-section database and of the shell, built as the
// user sees it: each text must show whole in its control (a label, the text
// beside a check box or radio button, a button's caption, a group box's
// title), no two controls may lie over each other, and every control lies
// inside the dialog. With KORVANE_DIALOG_SHOTS naming a folder, a picture of
// each dialog is saved there (scripts/dialog_screenshots.sh).
#include "app/about_box.h"
#include "app/image_commands.h"
#include "app/district_config.h"
#include "app/position_panel.h"
#include "app/shift_save_dialog.h"
#include "crack/run.h"
#include "crack/overlays.h"
#include "distress/cell_edit.h"
#include "distress/analysis.h"
#include "distress/distress_list.h"
#include "distress/input_window.h"
#include "distress/type_editor.h"
#include "distress/field_export.h"
#include "graphs/sensor_graph.h"
#include "graphs/transverse_window.h"
#include "graphs/clearance_report.h"
#include "graphs/profile_windows.h"
#include "graphs/services.h"
#include "graphs/view360.h"
#include "graphs/cert_sections.h"
#include "graphs/cert_window.h"
#include "imagetools/custom_export.h"
#include "imagetools/export_package.h"
#include "imagetools/enter_set_dialog.h"
#include "imagetools/gps_export.h"
#include "imagetools/linescan_thumbnails.h"
#include "imagetools/image_print_dialog.h"
#include "imaging/button_pictures.h"
#include "imaging/color_correction.h"
#include "maps/gps_reference.h"
#include "maps/gps_points.h"
#include "maps/map_print.h"
#include "maps/shape_layers.h"
#include "rating/model_dialogs.h"
#include "rating/rater_reports.h"
#include "rating/rater_window.h"
#include "distress/operator_dialogs.h"
#include "distress/settings.h"
#include "tables/noiri_window.h"
#include "signs/button_pictures.h"
#include "signs/field_transfer.h"
#include "signs/input_panel.h"
#include "signs/record_editor.h"
#include "signs/value_lists.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "roaddb/database_sets.h"
#include "roaddb/db_analysis.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/record_edit.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/sort.h"
#include "roaddb/split.h"
#include "sensors/raw_dialogs.h"
#include "reports/day_report.h"
#include "reports/sensor_report_settings.h"
#include "reports/top_data.h"
#include "sensors/erd_export.h"
#include "sensors/raw_format_dialog.h"
#include "sensors/sensor_update.h"
#include "shell/printing.h"
#include "shell/shell_dialogs.h"
#include "shell/status_window.h"
#include "tables/function_key_window.h"
#include "tables/samples_window.h"
#include "test_util.h"
#include "viewer/location_dialogs.h"
#include "viewer/calibrations.h"
#include "viewer/entry_dialogs.h"
#include "viewer/play_buttons.h"
#include "viewer/display_set.h"
#include "viewer/picture_controls.h"
#include "viewer/picture_windows.h"
#include "reports/severity_run.h"
#include "viewer/services.h"
#include "viewer/sign_height.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kv;

namespace {

// The texts a dialog's procedure writes into it at run time, the longest
// ones the program shows there.
using RunTimeTexts = std::vector<std::pair<int, std::string>>;

// One row of the table that the big test goes through: a dialog, and the texts to put into it
// before it is measured. The same template may stand in several rows with different texts, as the
// yes/no dialog does.
struct DialogCase {
  // A plain function pointer, so that most rows can name the template function itself. A template
  // function that takes an argument is wrapped in a lambda without captures, which converts to
  // this type.
  const DialogTemplate& (*tmpl)();
  // Pairs of control id and text, set in this order. An empty list means that the dialog is judged
  // with its template texts alone. The order matters for the yes/no dialog, whose picture name is
  // made from the first pair.
  RunTimeTexts texts;
};

// Stands in for a dialog's real procedure: it answers false to each message and writes nothing.
// The dialog then shows just what its template and the test put there, without the data or the
// program state the real procedure may work with.
bool DialogLayoutNoProc(Dialog&, DlgMsg, int, int) { return false; }

// Names a widget in a fault message by its kind and the text it shows at that moment. Push
// buttons, check boxes and radio buttons share the QAbstractButton branch; a widget of another
// class is named by its Qt class.
std::string Describe(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return "label \"" + l->text().toStdString() + "\"";
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return "button \"" + b->text().toStdString() + "\"";
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return "group \"" + g->title().toStdString() + "\"";
  return w->metaObject()->className();
}

// What is wrong with one control: its text does not fit.
std::string ClippedText(const QWidget* w) {
  // Returns an empty string when the text fits, otherwise a sentence for the failure message. Each
  // branch works out the pixels needed in the widget's own font, and all but the list branch meet
  // at the comparison at the end.
  const QFontMetrics fm = w->fontMetrics();
  int need = 0, needHeight = 0, have = w->width();
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    // A label without text has nothing to cut off. Without this return its height would still be
    // held against a full line of the font, and a flat empty label would count as a fault.
    if (l->text().isEmpty()) return {};
    // The whole text is measured as a single line, so a label has to be wide enough to show it
    // without wrapping.
    need = fm.horizontalAdvance(l->text());
    needHeight = fm.height();
    // The label's frame and margins take room from the text, so the contents rectangle is used
    // here instead of the full widget width.
    have = l->contentsRect().width();
  } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    // The size hint of a check box or radio button covers the indicator, the gap after it and the
    // text. The text width alone would let a caption pass that is cut off by the width of the
    // indicator.
    need = w->sizeHint().width();
    needHeight = fm.height();
  } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
    // A caption of 44 pixels therefore asks for a button at least 50 pixels wide.
    need = fm.horizontalAdvance(b->text()) + 6;  // the frame and a little air on each side
    needHeight = fm.height() + 2;
  } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
    need = fm.horizontalAdvance(g->title()) + 16;
    needHeight = fm.height();
  } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
    // Every entry whole across the list, beside its scroll bar.
    const int room = list->viewport()->width() - list->verticalScrollBar()->sizeHint().width();
    // The first entry that is too wide ends the check, so one message stands for the list even if
    // later entries are wider still.
    for (int i = 0; i < list->count(); ++i) {
      const QString text = list->item(i)->text();
      const int width = list->fontMetrics().horizontalAdvance(text) + 4;
      if (width > room)
        return "list entry \"" + text.toStdString() + "\" needs " + std::to_string(width) + " px, has " +
               std::to_string(room);
    }
    // A list's height is not judged, since entries below its lower edge can be reached by
    // scrolling.
    return {};
  } else {
    // Other kinds of widget, a text field for instance, are not measured. A long run-time text put
    // into one of them cannot raise a fault here.
    return {};
  }
  // An exact fit is enough: 50 pixels needed in 50 pass. The height is compared with the full
  // widget height, also for a label, whose width was taken from its contents rectangle.
  if (need <= have && needHeight <= w->height()) return {};
  // Reads for example: label "Route" needs 52x15 px, has 40x14. Both dimensions are given even if
  // only one of them is short.
  return Describe(w) + " needs " + std::to_string(need) + "x" + std::to_string(needHeight) + " px, has " +
         std::to_string(have) + "x" + std::to_string(w->height());
}

// Names a control as the template defines it, for the faults found in dialog units. A control with
// the text OK and id 1 gives "OK" 1, one without text and id 1402 gives control 1402. The id -1 is
// left out, as it tells no control from another.
std::string Describe(const ControlDef& c) {
  return (c.text.empty() ? "control" : "\"" + c.text + "\"") + (c.id == -1 ? "" : " " + std::to_string(c.id));
}

// Overlaps are judged in dialog units, as the template lays them out (the
// rounding to pixels may make neighbours share a pixel row).
std::vector<std::string> LayoutFaults(const DialogTemplate& t, const QWidget* dialog) {
  // All faults of a dialog are gathered before returning, so that one test run shows everything
  // that has to be moved or widened. An empty result means the dialog passed.
  std::vector<std::string> faults;
  // Direct children only: a list holds widgets of its own, such as its viewport and scroll bars,
  // and these are not controls of the dialog. The texts have to be set before this loop, because
  // it measures what the widgets show now.
  for (const QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (std::string f = ClippedText(w); !f.empty()) faults.push_back(f);
  const auto& cs = t.controls;
  // Each pair is compared once, as the inner loop starts behind the outer one. Visibility plays no
  // part: two controls that share a place in the template are a fault even if they are never shown
  // together.
  for (size_t i = 0; i < cs.size(); ++i) {
    const ControlDef& a = cs[i];
    // A control may end exactly on the dialog's edge: x 150 with width 50 is accepted in a dialog
    // 200 units wide, x 151 is not. This test stands before the group box is skipped, so that
    // frames are held to the edges too.
    if (a.x < 0 || a.y < 0 || a.x + a.w > t.width || a.y + a.h > t.height)
      faults.push_back(Describe(a) + " reaches outside the dialog");
    if (a.kind == Ctl::GroupBox) continue;  // a frame around others
    for (size_t j = i + 1; j < cs.size(); ++j) {
      const ControlDef& b = cs[j];
      // The inner control needs the same exception as the outer one, because the frame may come
      // before or after its contents in the template.
      if (b.kind == Ctl::GroupBox) continue;
      // Two rectangles overlap when they do so in both directions. The comparisons are strict, so
      // neighbours may touch: a control at x 10 with width 40 ends at 50, and one that begins at x
      // 50 does not lie over it, while one at 49 does if their rows also meet.
      if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
        faults.push_back(Describe(a) + " lies over " + Describe(b));
    }
  }
  return faults;
}

}  // namespace

// Adds nothing to the scripted fixture; it gives the tests below their suite name.
class DialogLayout : public kvtest::ScriptedTest {};

// Builds the dialogs of the table one after the other, fills in the run-time texts, and reports
// what LayoutFaults finds. A new dialog, or a longer text for an old one, is covered by a row in
// the table.
TEST_F(DialogLayout, EveryTextShowsWholeAndNoControlCoversAnother) {
  // The longest caption is found by its number of bytes, not by its width in pixels. Between
  // captions of equal length the one with the lowest field number stays.
  std::string longestCaption;  // the field captions that the sort, find and filter dialogs show
  for (int f = 0; f < kFieldCount; ++f)
    if (DefaultFieldCaption(f).size() > longestCaption.size()) longestCaption = DefaultFieldCaption(f);
  // The texts are meant to be as long as the control will ever have to show; a shorter sample
  // would weaken the check without any test failing. When the program learns to show a longer text
  // in one of these controls, its row has to follow.
  const DialogCase cases[] = {
      {SplitDbRecTemplate, {{1691, DefaultFieldCaption(0)}, {1685, "100.0"}}},
      {YesNoTemplate, {{1262, "Load Previous DB?"}, {1267, "SAMPLE.sec"}}},
      {YesNoTemplate, {{1262, "Use more Filters ?"}, {1267, ""}}},
      {AreYouSureTemplate, {{1136, "Delete marked records"}, {1302, "1 - 36"}}},
      {EnterFromToTemplate, {{1266, "Field: " + longestCaption}}},
      {EnterFromTo1Template, {{1266, "Field: " + longestCaption}}},
      {ListFieldsRsTemplate, {}},
      {SetsRsTemplate, {}},
      {DbAnalysisSecTemplate, {}},
      {EditrsDbTemplate, {{1908, longestCaption}}},
      {ImpExpFieldsTemplate, {}},
      {EditrsSortvarTemplate, {{1861, longestCaption}}},
      {EditrsTemplate, {}},
      {EditrsWid0Template, {}},
      {EditrsFindTemplate, {{163, longestCaption}}},
      {AboutBoxTemplate,
       {{1730, "Korvane survey workstation"}, {1731, "Pavement/Road Condition"}, {1701, "Quenmark DOT Version 9.87"}}},
      {StatusTemplate, {{1490, "Korvane II Loading Road Section Records 31990. District 12"}}},
      {WhichPathTemplate, {}},
      {SensorGraphsTemplate, {{1560, "100.00000"}}},
      {GraphPageTemplate, {}},
      {SensorGraphsInoTemplate, {{2213, "-1.000000"}, {2214, "3.000000"}}},
      {GraphPageInoTemplate, {}},
      {GraphPageVerticalTemplate, {}},
      {GraphPageDropoffTemplate, {}},
      {GraphPageMacrotextureTemplate, {}},
      {VerticalRepOptionsTemplate, {{2594, "15.0"}, {2596, "5999.0"}}},
      {ImpExpFieldsVeTemplate, {{2599, "999999"}, {2600, "999999"}, {2601, ","}}},
      {VerticalFeaturesListTemplate, {}},
      {View360InfoTemplate, {{kView360InfoImage, "Image 123456  Set 999"}, {kView360InfoFile, "0010010000008.jpg"}}},
      {SensorTxdotFileTemplate, {}},
      {SensorTxdotFile2Template, {{2341, "2000.0"}, {2343, "2000.0"}, {2345, "C:\\DATA\\CERTIFICATION\\CERTREF.PRO"}}},
      {SensorTxdotFile3Template, {{2347, "-5000"}, {2348, "5000"}}},
      {GraphTxdotTemplate, {{2354, "10*"}, {2364, "20*"}, {2366, "RWP"}, {2367, "Medium"}, {2365, "RF*"}}},
      {PrinterDataTemplate, {}},
      {PrintDlgBoxTemplate, {}},
      {EnterFkNamesTemplate, {}},
      {EnterImageSaveShiftedTemplate, {}},
      {EnterCalibrationLinescanTemplate, {}},
      {EnterFeetTemplate, {{1288, kSecondWidthPrompt}}},
      {EnterGpsRefTemplate, {{2217, "-123.12345678"}, {2218, "-123.12345678"}, {2219, "-123.12345678"}, {2220, "-123.12345678"}}},
      {EnterSetTemplate, {{1288, "Enter Set Number:"}, {1252, "999"}}},
      {EnterVtrFindTemplate, {}},
      {ImageSettingsTemplate, {}},
      {DistressCalibrateTemplate, {}},
      {CalibrateImageSignHeightTemplate, {{2736, "*Step 2*"}, {2729, "500"}}},
      {RoadwayImageSignHeightTemplate, {{2738, "Sign Height=999.9ft"}}},
      {ImageCalibNameTemplate, {{2211, "a calibration name of 28 chars"}}},
      {EnterLocation1Template, {{2047, "99999.999"}, {2046, "1234.567-1234.567  1234.567-1234.567    D"}}},
      {[]() -> const DialogTemplate& { return LocationDialogTemplate(LocationDialogKind::Location2); },
       {{2047, "99999.999"}, {2046, "1234.567-1234.567  1234.567-1234.567    D"}}},
      {[]() -> const DialogTemplate& { return LocationDialogTemplate(LocationDialogKind::Location3); },
       {{2047, "99999.999"}, {2046, "1234.567-1234.567  1234.567-1234.567    D"}}},
      {[]() -> const DialogTemplate& { return LocationDialogTemplate(LocationDialogKind::Location4); },
       {{2047, "99999.999"}, {2046, "1234.567-1234.567  1234.567-1234.567    D"}}},
      {[]() -> const DialogTemplate& { return LocationDialogTemplate(LocationDialogKind::Galdren); },
       {{2047, "99999.999"}}},
      {[]() -> const DialogTemplate& { return LocationDialogTemplate(LocationDialogKind::Corsalt); },
       {{2047, "99999.999"}}},
      {DisplayVideoTcTemplate, {}},
      {DigitizeControlTemplate, {}},
      {DigitizeControl1Template, {{1277, "100.0%"}, {1283, "100.0%"}}},
      {DigitizeControl2Template, {{1588, "2 Top, 1 Bottom"}}},
      {DigitizeAutoTemplate,
       {{1037, "03:59:59:29"}, {1039, "9999.9"}, {1235, "999999"}, {1075, "Frame"}, {1076, "Meter"}, {1077, "Signs DB"}}},
      {DisplayImagesSetTemplate, {{2730, "E"}, {2731, "999"}}},
      {EnterDisplaySetTemplate, {{2731, "999"}, {2736, "E:\\Survey 2026\\Van 2"}, {2737, "3599999"}, {2738, "999"}}},
      {LinescanImageControlTemplate, {{1952, "7"}}},
      {ImageControl1Template, {{1952, "6"}}},
      {DistressRefreshTemplate, {{1230, "300"}, {1231, "Shoulder pictures 24"}, {1306, "100"}}},
      {DistressButtonImageSaveTemplate, {{2357, "50"}}},
      {EnterJpgCommentTemplate, {{2359, "Wide cracks"}}},
      {EnterLinescanZoomOutTemplate, {{2439, "999"}}},
      {EnterLinescanThumbnailsTemplate, {}},
      {ImageTimecodeTemplate, {{2457, "00:59:59:29  99999.9ft  999.999RP "}}},
      {SensorFileFormatTemplate, {{1548, "PRFTHDR"}, {1536, "-123456"}, {1557, "1234567"}}},
      {SensorTemplate, {{1874, "9999.9"}, {1875, "9999.9"}, {1877, "mm"}}},
      {SensorRawTemplate, {{1509, "12345.0"}, {1510, "100"}}},
      {SensorProcessBatchTemplate, {}},
      {SensorReportsSeveTemplate, {{1579, "999.00"}, {1949, "1000"}}},
      {SensorReportsTemplate, {{1561, "20.000000"}, {2004, "-0.1234"}, {2033, "9999999"}}},
      {DistressOperatorTemplate, {{2354, "255"}}},
      {DistressBoxOptionsTemplate, {{2437, "255"}, {2438, "255"}, {2441, "255"}}},
      {UpdateDbDistressTemplate, {}},
      {SetsDistressTemplate, {}},
      {EditdiFindTemplate, {{1435, longestCaption}}},
      {EditdiTemplate, {{1402, "00:00:00:00 12345678901"}, {1403, "0.000000"}}},
      {EditdiWid0Template, {}},
      {FunctionKeyCellEditTemplate, {{1442, "00:00:00:00 12345678901"}, {1443, "0.000000"}}},
      {FunctionKeyHiddenColumnsTemplate, {}},
      {FunctionKeyFindTemplate, {{1447, "Description"}}},
      {FunctionKeyFieldParametersTemplate, {{2141, "19997"}, {2142, "19997"}}},
      {FunctionKeyDescriptionsTemplate, {{2162, "12345678901234567890123"}}},
      {ImpExpFieldsDiTemplate, {{1424, "51997"}, {1425, "51997"}}},
      {NoIriKeyTextsTemplate, {{2185, "12345678901234567890123"}}},
      {NoIriFindTemplate, {{1447, "Description"}}},
      {NoIriCellEditTemplate, {{1442, "00:00:00:00 12345678901"}, {1443, "0.000000"}}},
      {NoIriHiddenColumnsTemplate, {}},
      {NoIriFieldParametersTemplate, {{2177, "19997"}, {2178, "19997"}}},
      {ColorCorrectionRoadwayTemplate, {{2585, "Change Brightness: YES"}, {2591, "-1000"}, {2488, "255"}}},
      {ColorCorrectionLinescanTemplate, {{2524, "Change Contrast: YES"}, {2532, "-1000"}, {2487, "Not Saving"}}},
      {ColorCorrectionRearviewTemplate, {{2723, "Change Brightness: YES"}, {2705, "YES"}, {2703, "255"}}},
      {DistressReplaceTemplate, {{2614, "From record 51997 to 51997"}}},
      {SensorErdFileTemplate, {{1965, "9000.0"}}},
      {ImageExportCustom1Template, {{2420, "4999"}, {2421, "4999"}, {2435, "5999.9"}, {2452, "mt"}}},
      {ImageExportCustom3Template, {{2471, "4999"}, {2472, "4999"}}},
      {ImageExportCustomTemplate, {}},
      {ImageExportTemplate, {{2053, "/home/user/export/a-long-folder-name/for-the-export/of-images/"}}},
      {ImagePrintTemplate, {{3301, "1200"}, {3302, "10.0"}, {3303, "10.0"}, {3304, "10.0"}, {3305, "10.0"}}},
      {DistrInputTemplate,
       {{1310, "Longitudinal Cr"}, {1359, "Longitudinal Cr"}, {1378, "Longitudinal Cr"}, {1387, "Longitudinal Cr"},
        {1373, "D:N"}, {1484, "Stop at (mt) "}, {1489, "SummaryOFF"}, {1458, "Sample OFF"}, {2456, "WP=Yes"}}},
      {DistrEditProgramTemplate, {{1373, "Name for item 50 ?"}, {1374, "Longitudinal C"}}},
      {EnterDateTemplate, {{2222, "12"}, {2223, "31"}, {2224, "2024"}}},
      {EnterTopDataTemplate, {{2219, "Sample Survey"}, {2227, "123456"}}},
      {RaterCrsCriteriaTemplate, {}},
      {RaterTemplate,
       {{2850, "FM-2222 NORTHBOUND XX"}, {2854, "Cedar_Hollow_County"}, {2855, "district_07_sections.sec"},
        {2856, "1234.50"}, {2862, "P_ASPH_SEALED"}, {2864, "Locked Section"}, {2865, "Split Section"},
        {2900, "6 to 10 years but closer to 10 years"}, {2870, "K2"}}},
      {RaterRouteListTemplate, {}},
      {RaterManualCrsTemplate, {}},
      {RaterDateInfoTemplate,
       {{2940, "05/14/2008 09:30"}, {2941, "14/05/08 09:30"}, {2942, "012-08-00:14:32:05"}, {2943, "TXT-ID-1234567"}}},
      {[]() -> const DialogTemplate& { return RaterSeverityTemplate(3); }, {{2910, "V1"}, {2912, "V3"}}},
      {[]() -> const DialogTemplate& { return RaterSeverityTemplate(6); }, {{2910, "A1"}, {2915, "A6"}}},
      {RaterReportsTemplate, {}},
      {RaterFiltersTemplate, {{2970, "100.0"}, {2971, "100.0"}}},
      {EditsaTemplate, {{1442, "00:00:00:00 12345678901"}, {1443, "0.000000"}}},
      {EditsaWid0Template, {}},
      {EditsaFindTemplate, {{1447, "Start Image"}}},
      {AutocrackOptionsTemplate, {{kAutoCrackShownImage, "99:59:59:29"}, {kAutoCrackStartImage, "99:59:59:29"},
                                  {kAutoCrackMinLength, "99"}}},
      {AutocrackDisplayOptionsTemplate, {}},
      {AutocrackClassifyOptionsTemplate, {{kCrackClassifyFirstSlot, "50"}}},
      {ImpExpFieldsSaTemplate, {{1450, "1998"}, {1451, "1998"}}},
      {GpsShapeFilesTemplate, {{2582, "County_Road_Network_2024.shp"}}},
      {GpsListPointsTemplate, {{kGpsPointList, "-121.123456 -121.123456 Bridge_at_mile_12 Y "}}},
      {EnterGpsPointCommentTemplate, {{kGpsPointText, "US 50 Bridge at mile 12"}}},
      {EditGpsPointTemplate,
       {{kGpsPointLatitude, "-121.123456"}, {kGpsPointLongitude, "-121.123456"}, {kGpsPointText, "Bridge_at_mile_12"}}},
      {PrinterMapTemplate, {{1880, "Survey of the County Roads, Districts 4 and 5"}, {1883, "999"}, {1884, "9999"},
                            {1886, "9999"}}},
      {SignsInput1Template, {{1078, "S 1000-Narrow Bridge Ahd"}, {1131, "Page 20 (951-1000)"}}},
      {SignsEditTemplate,
       {{1134, "Name for item 1000 "}, {2675, "+41.5000000"}, {2676, "-189.2500000"}, {2680, "03:59:59:29"},
        {2693, "03:59:59:29"}, {1164, "Reflectiv"}}},
      {SignsAttributesTemplate, {{1157, "Reflectivity"}, {1154, "NumbPosts"}}},
      {SignsValueEditTemplate, {{1141, "Fl Green"}}},
      {[]() -> const DialogTemplate& { return SignsPickerTemplate(kPickValue); }, {{1172, "Fl Green"}}},
      {[]() -> const DialogTemplate& { return SignsPickerTemplate(kPickEditorName1); }, {{1841, "Fl Green"}}},
      {[]() -> const DialogTemplate& { return SignsPickerTemplate(kPickEditorName2); }, {{1845, "Fl Green"}}},
      {SignButtonImageSaveTemplate, {{2626, "1000"}}},
      {ImpExpFieldsSiTemplate, {{1243, "9999"}, {1244, "9999"}}},
      {SignsEditmissTemplate,
       {{1740, "Name for item 1000 "}, {1738, "-41.5000000"}, {1739, "-189.2500000"}, {1749, "Fl Green"},
        {1846, "2026"}, {1781, "LatitudeStart"}, {1807, "PostHeight"}, {1799, "NumbPosts"}, {1789, "RA Date"}}},
      {SignsDefList3Template, {}},
  };
  // Null when the variable is not set; the layout is then checked without saving pictures.
  const char* shots = std::getenv("KORVANE_DIALOG_SHOTS");
  if (shots) QDir().mkpath(shots);
  for (const DialogCase& c : cases) {
    const DialogTemplate& t = c.tmpl();
    // Puts the template's name into each failure of this round, including the assertion below,
    // which has no message of its own.
    SCOPED_TRACE(t.name);
    Dialog* d = CreateModelessDialog(nullptr, t, DialogLayoutNoProc);
    // A dialog that cannot be made ends the whole test, and the rows after it are not looked at.
    // Layout faults, in contrast, are added as failures that let the loop go on to the next
    // dialog.
    ASSERT_NE(d, nullptr);
    // A list takes its text as an entry.
    for (const auto& [id, text] : c.texts) {
      // Looks up the kind of the control, which decides how its text is put in. If an id occurs
      // more than once in the template, the last control with it decides; an id that is not found
      // is treated as an ordinary text.
      const ControlDef* def = nullptr;
      for (const ControlDef& cd : t.controls)
        if (cd.id == id) def = &cd;
      if (def && def->kind == Ctl::ListBox) d->ListAdd(id, text);
      else d->SetText(id, text);
    }
    // Taken after the texts are in, so that both the measuring and the picture see them. The
    // widget must not be used after DestroyDialog.
    QWidget* w = d->Window();
    for (const std::string& fault : LayoutFaults(t, w)) ADD_FAILURE() << t.name << ": " << fault;
    if (shots) {
      std::string file = std::string(shots) + "/" + t.name;
      // The yes/no dialog stands in the table twice, so the length of its question goes into the
      // file name: "Load Previous DB?" gives _17 and "Use more Filters ?" gives _18. This works
      // only while the pair for 1262 comes first in the row.
      if (!c.texts.empty() && c.texts[0].first == 1262) file += "_" + std::to_string(c.texts[0].second.size());
      // Two windows' dialogs of one template name: the second gets a number.
      const std::string base = file;
      // Each try starts again from the base name, giving name, name_2, name_3 and not name_2_3.
      // Pictures left in the folder by an earlier run count as taken too, so a second run into the
      // same folder adds numbered files instead of replacing the old ones.
      for (int k = 2; QFile::exists(QString::fromStdString(file + ".png")); ++k) file = base + "_" + std::to_string(k);
      // The widget is drawn into a pixmap together with its children, so the picture holds the
      // dialog's contents but not the title bar.
      w->grab().save(QString::fromStdString(file + ".png"));
    }
    DestroyDialog(d);
    Pump();
  }
}

// The question Image > "Clear All Sign Height Calibrations" asks shows its
// whole text in the yes/no dialog.
TEST_F(DialogLayout, TheSignHeightClearingQuestionShowsWhole) {
  // Notes of an earlier script would be found by the loop below as well and would upset the count
  // of two texts.
  script::ClearNotes();
  // The steps are queued before the command is given, because the question is asked and answered
  // while ImageCommand runs. The two TEXT steps note what the dialog shows, and the last one
  // presses a button to answer it.
  script::Push("TEXT ID_YES_NO 1262");
  script::Push("TEXT ID_YES_NO 1267");
  script::Push("PRESS 2");
  ImageCommand(40346);
  RunTimeTexts texts;
  // The texts are collected in the order of the notes, which is that of the script steps: 1262
  // comes first, then 1267. The joining below relies on this.
  for (const std::string& note : script::Notes())
    for (int id : {1262, 1267}) {
      // The bar closes the id, so that 1262 cannot match the note of a longer number beginning
      // with the same digits.
      const std::string head = "TEXT ID_YES_NO " + std::to_string(id) + "|";
      // Searching backwards from position 0 can only match at the start of the note. A control
      // without text is kept as an empty string, so that a question that fits in the first line
      // still gives two entries.
      if (note.rfind(head, 0) == 0) texts.push_back({id, note.substr(head.size())});
    }
  // Has to stop the test here, as the next line reads both entries.
  ASSERT_EQ(texts.size(), 2u);
  // The two lines are joined by a space and blanks at the end are dropped. The expected question
  // is therefore the same whether the program splits it between the two controls or leaves the
  // second one empty.
  std::string question = texts[0].second + " " + texts[1].second;
  while (!question.empty() && question.back() == ' ') question.pop_back();
  EXPECT_EQ(question, "Clear all sign height calibrations?");
  const DialogTemplate& t = YesNoTemplate();
  Dialog* d = CreateModelessDialog(nullptr, t, DialogLayoutNoProc);
  ASSERT_NE(d, nullptr);
  // The noted texts are put into a fresh dialog with the same two ids, and this copy is measured,
  // since the one the command opened has already been answered.
  for (const auto& [id, text] : texts) d->SetText(id, text);
  for (const std::string& fault : LayoutFaults(t, d->Window())) ADD_FAILURE() << fault;
  DestroyDialog(d);
  Pump();
}

// A dialog's title shows whole in its title bar beside the window's icon and
// buttons (room for about four of them, 24 pixels each).
TEST_F(DialogLayout, TheSetNumberDialogsTitleShowsWhole) {
  // The list has one entry for now; another dialog's title is checked by adding its template.
  // Taking the address is possible because the template functions return references.
  for (const DialogTemplate* t : {&SetsRsTemplate()}) {
    SCOPED_TRACE(t->name);
    // The title bar is not one of the dialog's widgets and cannot be measured like a control. The
    // application font in bold is taken in its place.
    QFont title = QApplication::font();
    title.setBold(true);
    // Four places of 24 pixels add 96 to the title: a caption of 110 pixels asks for a dialog 206
    // pixels wide.
    const int need = QFontMetrics(title).horizontalAdvance(QString::fromStdString(t->caption)) + 4 * 24;
    // The template's width is in dialog units and the text in pixels, so the width is converted
    // before the two are compared.
    EXPECT_LE(need, DialogUnitsToPixelsX(t->width))
        << "\"" << t->caption << "\" needs " << need << " px in " << t->width << " units";
  }
}

// The entry boxes of the program open with their proposal selected, so that
// what the user types replaces it: the operator number "7" and the
// calibration's width "0.0" become what was typed, not "75" or "0.012".
TEST_F(DialogLayout, EntryBoxesOpenWithTheirProposalSelected) {
  // The operator number is a global of the program that other tests may read, so it is put back at
  // the end.
  const int32_t savedOperator = OperatorNumber;
  // These globals have to be set before the dialogs are made, because the proposals expected
  // below, "7" and "0.0", come from them.
  OperatorNumber = 7;
  EnterFeetLabel = kFirstWidthPrompt;
  EnterFeetValue = 0.0;
  struct Case {
    const DialogTemplate& (*tmpl)();
    // The real procedure is used here, unlike in the layout tests, because filling in the proposal
    // and selecting it is its work.
    DialogProc proc;
    int edit;
    std::string proposed, typed;
  } cases[] = {
      {DistressOperatorTemplate, DistressOperatorDlgProc, 2354, "7", "5"},
      {EnterFeetTemplate, EnterFeetDlgProc, 1252, "0.0", "12"},
  };
  for (const Case& c : cases) {
    Dialog* d = CreateModelessDialog(nullptr, c.tmpl(), c.proc);
    ASSERT_NE(d, nullptr) << c.tmpl().name;
    // Checked before typing: if the box were empty from the start, the typed text alone would
    // satisfy the last comparison and prove nothing about the selection.
    EXPECT_EQ(d->GetText(c.edit), c.proposed) << c.tmpl().name;
    QWidget* box = d->ControlWindow(c.edit);
    ASSERT_NE(box, nullptr) << c.tmpl().name;
    for (QChar ch : QString::fromStdString(c.typed)) {
      // The key code is 0 and the character travels in the event's text, which is what a text
      // field inserts.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      // The event goes straight to the box and is handled before the call returns, so neither the
      // keyboard focus nor a running event loop is needed, and the event may live on the stack.
      QCoreApplication::sendEvent(box, &press);
    }
    // The first key replaces the selected proposal and the next ones are added behind it: "0.0"
    // becomes "1", then "12".
    EXPECT_EQ(d->GetText(c.edit), c.typed) << c.tmpl().name;
    DestroyDialog(d);
  }
  Pump();
  OperatorNumber = savedOperator;
}
