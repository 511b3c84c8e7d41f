// The image control panel's 360-degree and 3D camera buttons, and the
// search of the 360-degree picture nearest the image on show. Both views
// are switched off in this edition (Is360ViewEnabled, Is3DCameraViewEnabled);
// tests turn them on through PanelViewSwitchOverride.
#include "platform/dialog.h"
#include "platform/text.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <cstdlib>

namespace kv {

PanelViewSwitchValues PanelViewSwitchOverride;

// A negative override leaves the choice to the build switch; any other value decides alone, and
// only 1 turns the view on, so 0 or 2 turns it off.
bool Panel360Enabled() {
  return PanelViewSwitchOverride.view360 >= 0 ? PanelViewSwitchOverride.view360 == 1 : Is360ViewEnabled() == 1;
}
bool Panel3DEnabled() {
  return PanelViewSwitchOverride.camera3d >= 0 ? PanelViewSwitchOverride.camera3d == 1 : Is3DCameraViewEnabled() == 1;
}

// CameraShown[7] serves as the toggle's state: a press while it is 1 closes the view, any other
// value opens it.
int Panel360Button(Dialog& dlg) {
  if (!Panel360Enabled()) return 0;
  if (CameraShown[7] == 1) {
    dlg.SetText(kPanel360Button, " ");
    CameraShown[7] = 0;
    above::Close360ViewWindow();
    return 0;
  }
  if (ProfileViewOpenFlags[kView3DTransverse] == 1) above::CloseGrayscaleGraphForView360();
  dlg.SetText(kPanel360Button, "8");
  // Must be set before FindClose360Image, which returns at once unless this flag is 1.
  CameraShown[7] = 1;
  above::Show360ViewWindow();
  FindClose360Image(CurrentImage, 0);
  return 0;
}

int Panel3DButton(Dialog& dlg) {
  if (!Panel3DEnabled()) return 0;
  if (ImageWindowOpenFlags.camera3d == 1) {
    dlg.SetText(kPanel3DButton, " ");
    above::Show3DCameraWindow(false);
    return 0;
  }
  // The label changes only after the window answers 0, so a refused opening leaves the button as
  // it was.
  if (above::Show3DCameraWindow(true) != 0) return 0;  // no window to show
  dlg.SetText(kPanel3DButton, "C");
  above::ShowSurfaceImage3D(CurrentImage, 0, 0);
  return 0;
}

// The window is created before its open flag is read, so the label matches a window that is
// already open.
int InitPanelViewButtons(Dialog& dlg) {
  if (!Panel3DEnabled()) return 0;
  above::Create3DCameraWindow();
  if (ImageWindowOpenFlags.camera3d == 1) dlg.SetText(kPanel3DButton, "C");
  return 0;
}

// Gives an index into log.entries, not an image number, or -1 when no entry lies within low..high,
// both ends included. The log needs no sorting, since it is scanned in full. On a tie the earlier
// entry stays: for image 100, entries 98 and 102 give 98.
int32_t Nearest360Entry(const ImageLogTable& log, int32_t image, int32_t low, int32_t high) {
  int32_t best = -1;
  for (int32_t i = 0; i < log.count && i < int32_t(log.entries.size()); ++i) {
    const int32_t at = log.entries[size_t(i)].image;
    if (at < low || at > high) continue;
    if (best < 0 || std::abs(at - image) < std::abs(log.entries[size_t(best)].image - image)) best = i;
  }
  return best;
}

// Returns 0 when the view is off or a picture was chosen, 1 when the log fails to load or has no
// entry in range. The result of the texture load is not passed on.
int FindClose360Image(int32_t image, int) {
  if (CameraShown[7] != 1) return 0;
  if (Load360CameraLog(CurrentSet) != 0) return 1;
  const ImageLogTable& t = ImageLogTables[kLogCamera8];
  // Without a valid record the range stays this one image, so only an exact match counts.
  int32_t low = image, high = image;
  const int32_t r = FoundRecord >= 0 && FoundRecord < RoadSectionCount ? FoundRecord : CurrentRecord;
  if (r >= 0 && r < RoadSectionCount) {
    // One image of slack on each side: a record of images 200 to 210 accepts 199 to 211.
    low = RoadSectionTable[size_t(r)].StartImage - 1;
    high = RoadSectionTable[size_t(r)].EndImage + 1;
  }
  const int32_t best = Nearest360Entry(t, image, low, high);
  if (best < 0) return 1;
  // The map's 360 points follow the picture the view shows.
  if (ProfileViewOpenFlags[kView360] == 1) above::Select360PointForImage(t.entries[size_t(best)].image);
  static int32_t shownSet = -1;
  // The index alone can't prove the picture is current, because another set's log may have the
  // same index; hence shownSet. The window and texture must also be there, or the picture is
  // loaded again.
  if (best == CurrentLogIndexes[kLogCamera8] && shownSet == CurrentSet && above::View360Shown() == 1 &&
      above::Texture360Loaded() == 1)
    return 0;
  CurrentLogIndexes[kLogCamera8] = best;
  shownSet = CurrentSet;
  const int32_t frame = t.entries[size_t(best)].image;
  const std::string path = ImageFilePath(kLogCamera8, CurrentSet, frame);
  above::Load360ImageTexture(path);
  if (Dialog* info = above::View360InfoDialog()) {
    info->SetText(kView360InfoImage, Format("Image %d  Set %d", frame, CurrentSet));
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // shown.
    info->SetText(kView360InfoFile, path.substr(path.find_last_of("/\\") + 1));
  }
  return 0;
}

}  // namespace kv
