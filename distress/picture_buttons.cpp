#include "distress/picture_buttons.h"

#include "distress/services.h"
#include "imaging/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/folders.h"

#include <cstdio>

namespace kv {

int32_t ButtonPictureReset = 1;
int32_t LastPictureButton = -1;

namespace {
int32_t& StoredPicture(int type) { return ImagingOptions.buttonPictureNumbers[size_t(type)]; }
}  // namespace

std::string ButtonPicturePath(int type, int picture) {
  return Format("%sdistress_buttons_images/Button%d/%d.jpg", DataPath.c_str(), type + 1, picture);
}

bool ButtonPictureExists(int type, int picture) {
  if (!IsDistressType(type) || picture < 1 || picture > kButtonPictures) return false;
  FILE* f = OpenFile(ButtonPicturePath(type, picture), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

int NextButtonPicture(int type, int n) {
  for (int k = n + 1; k <= kButtonPictures; ++k)
    if (ButtonPictureExists(type, k)) return k;
  for (int k = 1; k <= n && k <= kButtonPictures; ++k)
    if (ButtonPictureExists(type, k)) return k;
  return 0;
}

int PreviousButtonPicture(int type, int n) {
  for (int k = n - 1; k >= 1; --k)
    if (k <= kButtonPictures && ButtonPictureExists(type, k)) return k;
  for (int k = kButtonPictures; k >= n && k >= 1; --k)
    if (ButtonPictureExists(type, k)) return k;
  return 0;
}

int InitialButtonPicture(int type) {
  if (!IsDistressType(type)) return 0;
  int32_t& stored = StoredPicture(type);
  if (stored >= 1 && stored <= kButtonPictures && ButtonPictureExists(type, stored)) return stored;
  stored = NextButtonPicture(type, 0);
  return stored;
}

int ClickButtonPicture(int type) {
  if (!IsDistressType(type)) return 0;
  int32_t& stored = StoredPicture(type);
  if (ButtonPictureReset == 1 || type != LastPictureButton) {
    stored = PreviousButtonPicture(type, stored);
    ButtonPictureReset = 0;
    LastPictureButton = type;
  }
  const int n = NextButtonPicture(type, stored);
  if (n > 0) {
    stored = n;
    LastPictureButton = type;
  } else {
    LastPictureButton = -1;
  }
  return n;
}

PictureButtonPlace PictureButtonRect(int type, int W, int H) {
  static constexpr double kX[] = {0, 0.099, 0.198, 0.296, 0.394, 0.492, 0.59, 0.689, 0.789, 0.887};
  static constexpr double kY[] = {0.042, 0.177, 0.312, 0.447, 0.582};
  if (!IsDistressType(type)) return {};
  return {int(W * kX[type % 10]), int(H * kY[type / 10]), int(W * 0.096), int(H * 0.09)};
}

}  // namespace kv
