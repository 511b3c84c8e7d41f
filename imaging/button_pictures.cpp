// The popup of the distress button pictures: its state and its closing.
#include "imaging/services.h"

#include <QWidget>

namespace kv {

WindowHandle ButtonImagePopup = nullptr;
int32_t ButtonImagePopupShown = 0;
std::string ButtonImagePopupPath;

int CloseButtonImagePopup() {
  if (!ButtonImagePopup) return 0;
  QWidget* popup = ButtonImagePopup;
  ButtonImagePopup = nullptr;
  popup->close();
  return 0;
}

}  // namespace kv
