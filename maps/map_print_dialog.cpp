// The map print dialog ID_PRINTER_MAP (map_print.h).
#include "maps/map_print.h"

#include "platform/dialog.h"
#include "platform/text.h"
#include "shell/printing.h"

#include <algorithm>

namespace kv {

namespace {

// The ids of titles 2 and 3 are kTitle1 + 1 and kTitle1 + 2. The loops below count on that, so the
// three must stay consecutive.
constexpr int kTitle1 = 1880, kFontHeight = 1883, kLeftMargin = 1884, kRoadNames = 1885, kTopMargin = 1886;

}  // namespace

// Built at the first call and kept for the run, so the returned reference stays valid. The
// buttons' ids 1 and 2 are the ones PrinterMapDlgProc tests; labels that are never addressed share
// -1.
const DialogTemplate& PrinterMapTemplate() {
  static const DialogTemplate t{"ID_PRINTER_MAP",
                                "Print Map",
                                300,
                                142,
                                {
                                    {Ctl::Static, -1, "Title 1", 8, 10, 40, 10},
                                    {Ctl::Edit, kTitle1, "", 52, 8, 240, 13},
                                    {Ctl::Static, -1, "Title 2", 8, 28, 40, 10},
                                    {Ctl::Edit, kTitle1 + 1, "", 52, 26, 240, 13},
                                    {Ctl::Static, -1, "Title 3", 8, 46, 40, 10},
                                    {Ctl::Edit, kTitle1 + 2, "", 52, 44, 240, 13},
                                    {Ctl::Static, -1, "Font Height (dots)", 8, 68, 80, 10},
                                    {Ctl::Edit, kFontHeight, "", 92, 66, 40, 13},
                                    {Ctl::Static, -1, "Left Margin (dots)", 150, 68, 80, 10},
                                    {Ctl::Edit, kLeftMargin, "", 236, 66, 56, 13},
                                    {Ctl::Static, -1, "Top Margin (dots)", 150, 86, 80, 10},
                                    {Ctl::Edit, kTopMargin, "", 236, 84, 56, 13},
                                    {Ctl::CheckBox, kRoadNames, "Print Road Names", 8, 86, 120, 12},
                                    {Ctl::DefaultButton, 1, "OK", 86, 118, 50, 14},
                                    {Ctl::Button, 2, "Cancel", 164, 118, 50, 14},
                                }};
  return t;
}

// Works directly on MapPrintConfig: Init only reads it and OK alone writes it, so a cancel leaves
// the settings as they were.
bool PrinterMapDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  MapPrintSettings& s = MapPrintConfig;
  switch (msg) {
    case DlgMsg::Init:
      for (int k = 0; k < 3; ++k) {
        // The same limit is used for typing, for reading back and for the file, so a title is not
        // cut when it is saved.
        dlg.SetEditLimit(kTitle1 + k, int(kMapPrintTitleLimit));
        dlg.SetText(kTitle1 + k, s.titles[size_t(k)]);
      }
      dlg.SetEditLimit(kFontHeight, 3);
      dlg.SetEditLimit(kLeftMargin, 4);
      dlg.SetEditLimit(kTopMargin, 4);
      // Between prints the height is negative, so -40 is shown as 40. It is held to its range
      // first, as when a file is read.
      dlg.SetText(kFontHeight, Format("%d", -HeldFontHeight(s.fontHeight)));
      dlg.SetText(kLeftMargin, Format("%d", s.leftMargin));
      dlg.SetText(kTopMargin, Format("%d", s.topMargin));
      dlg.SetCheck(kRoadNames, s.roadNames == 1);
      // Cleared at each opening, otherwise one cancel would stop every later print.
      MapPrintDialogCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        for (int k = 0; k < 3; ++k) s.titles[size_t(k)] = dlg.GetText(kTitle1 + k, int(kMapPrintTitleLimit));
        // Stored with the sign as typed, since PrintMap negates it after the dialog. Three
        // characters keep it small enough for that.
        s.fontHeight = ParseInt32(dlg.GetText(kFontHeight, 3));
        // Four characters cannot exceed 9999 but can spell a negative number: "-999" becomes 0.
        s.leftMargin = std::clamp(ParseInt32(dlg.GetText(kLeftMargin, 4)), 0, 9999);
        s.topMargin = std::clamp(ParseInt32(dlg.GetText(kTopMargin, 4)), 0, 9999);
        s.roadNames = dlg.IsChecked(kRoadNames) ? 1 : 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        // PrintMap reads this flag and not the result of RunModalDialog, so the cancel must be
        // recorded here.
        MapPrintDialogCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace kv
