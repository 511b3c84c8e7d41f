// The distress button pictures: their files, the popup that shows a picture
// enlarged under its button, and the drawing of a picture file onto a push
// button.
#include "imaging/button_pictures.h"

#include "imaging/image_lib.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "imaging/windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/view_state.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace kv {

int32_t ButtonImageReshow = 1;
int32_t CurrentDistressButton = -1;
std::string DistressButtonLabel;
// The picture the popup is to show next; PositionAndPaintButtonImage uses it up and empties it.
std::string DistressButtonPicturePath;
WindowHandle ButtonImagePopup = nullptr;
int32_t ButtonImagePopupShown = 0;
// Picture now in the popup, emptied when it closes. Cut and change refuse to work while it is
// empty.
std::string ButtonImagePopupPath;
std::array<std::string, 2> ButtonImageComment;
// A negative first value stands for no colour chosen, and the captions are then drawn black.
std::array<int32_t, 3> ButtonImageTextColor = {-1, 0, 0};

// --- The files.

std::string ButtonPictureFolderIn(const std::string& root, int index) {
  // Case is resolved level by level, first the top folder and then the button's. Index 4 gives the
  // folder Button5, with a slash at the end.
  const std::string top = FindPathNoCase(DataPath + root);
  return FindPathNoCase(Format("%s/Button%d", top.c_str(), index + 1)) + "/";
}

std::string ButtonPictureFileIn(const std::string& root, int index, int picture) {
  return FindPathNoCase(ButtonPictureFolderIn(root, index) + Format("%d.jpg", picture));
}

bool ButtonPictureFileOpens(const std::string& root, int index, int picture) {
  FILE* f = OpenFile(ButtonPictureFileIn(root, index, picture), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Gaps are filled first: with 1, 2 and 4 on disk the answer is 3. A result of 0 means that all
// numbers are taken.
int FreeButtonPictureNumberIn(const std::string& root, int index) {
  for (int p = 1; p <= kButtonImagePictures; ++p)
    if (!ButtonPictureFileOpens(root, index, p)) return p;
  return 0;
}

int FirstButtonPictureNumberIn(const std::string& root, int index) {
  for (int p = 1; p <= kButtonImagePictures; ++p)
    if (ButtonPictureFileOpens(root, index, p)) return p;
  return 0;
}

// The top folder is made first because the button's folder lies in it.
void MakeButtonPictureFolder(const std::string& root, int index) {
  MakeFolder(FindPathNoCase(DataPath + root));
  const std::string folder = ButtonPictureFolderIn(root, index);
  MakeFolder(folder.substr(0, folder.size() - 1));
}

namespace {
constexpr const char* kDistressPictures = "Distress_Buttons_Images";
}  // namespace

std::string ButtonImageFolder(int index) { return ButtonPictureFolderIn(kDistressPictures, index); }

std::string ButtonImagePicturePath(int index, int picture) {
  return ButtonPictureFileIn(kDistressPictures, index, picture);
}

std::string ButtonImageTextPath(int index, int picture) {
  return FindPathNoCase(ButtonImageFolder(index) + Format("%d.txt", picture));
}

int FreeButtonImageNumber(int index) { return FreeButtonPictureNumberIn(kDistressPictures, index); }

// Makes the comment one unbroken word, so spaces and control characters become stars: "Wet road"
// gives "Wet*road". An empty comment still fills its line with a star.
std::string ButtonImageTextLine(const std::string& comment) {
  if (comment.empty()) return "*";
  std::string line = comment;
  // The cast is needed where char is signed: letters above 127 would count as negative and turn
  // into stars.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 33) c = '*';
  return line;
}

// Two comment lines, then the colour. "Crack", "" and {255, 0, 0} give "Crack", "*" and "255 0 0";
// the last has no line end.
std::string ButtonImageTextContents(const std::array<std::string, 2>& comments, const std::array<int32_t, 3>& colour) {
  return ButtonImageTextLine(comments[0]) + "\r\n" + ButtonImageTextLine(comments[1]) + "\r\n" +
         Format("%d %d %d", colour[0], colour[1], colour[2]);
}

// Takes the comments and colour from the globals, so these must hold this picture's values before
// the call.
bool WriteButtonImageText(int index, int picture) {
  const std::string path = ButtonImageTextPath(index, picture);
  SafeFileWriter out(path);
  out.Write(ButtonImageTextContents(ButtonImageComment, ButtonImageTextColor));
  if (out.Commit()) return true;
  ShowMessage(MainWindowHandle, Format("ERROR. Can't write %s", path.c_str()));
  return false;
}

// --- The popup.

int ButtonImagePopupLeft(const Rect& popup, const Rect& button, const Rect& window) {
  // Centred under the button, then kept inside the window. With popup 350, button 100 and window 0
  // to 1000, half is 125: a button at 400 gives 275, one at 50 gives -75 and so 0, one at 900
  // would reach 1125 and so gives 650.
  const int half = (popup.width - button.width) / 2;
  int x = button.left - half;
  if (x < window.left)
    x = window.left;
  else if (button.left + button.width + half > window.left + window.width)
    x = window.left + window.width - popup.width;
  return x;
}

Rect ButtonImagePopupCreateRect(SavedRect& saved) {
  auto reset = [&saved](int32_t& v, int32_t to) {
    v = to;
    saved.width = 400;
    saved.height = 300;
  };
  // Each coordinate is judged alone: a saved 950, 200 becomes 25, 200.
  if (saved.x < 1) reset(saved.x, 25);
  if (saved.y < 1) reset(saved.y, 30);
  if (saved.x > 900) reset(saved.x, 25);
  if (saved.y > 900) reset(saved.y, 30);
  // The popup opens at this size whatever was saved; saved itself is changed too.
  saved.width = 350;
  saved.height = 250;
  return {saved.x, saved.y, saved.width, saved.height};
}

// Packs red in the lowest byte, the way RedOf, GreenOf and BlueOf unpack it: {255, 128, 0} gives
// 255 + 128 * 256 = 33023.
uint32_t ButtonImageCaptionColour(const std::array<int32_t, 3>& colour) {
  if (colour[0] < 0) return 0;
  return uint32_t(colour[0] & 255) | (uint32_t(colour[1] & 255) << 8) | (uint32_t(colour[2] & 255) << 16);
}

namespace {

constexpr const char* kPopupTitle = "Brellis Services Inc. Button Image";

// The popup: its whole area shows the picture with three caption lines;
// a click anywhere closes it.
class ButtonJpgWindow : public QWidget {
 public:
  ButtonJpgWindow()
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("ButtonJpgWClass");
    setWindowTitle(kPopupTitle);
    // Off because closeEvent calls deleteLater itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  QImage picture;
  QString label, comment1, comment2;
  uint32_t textColour = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (picture.isNull()) {
      p.fillRect(rect(), Qt::white);
    } else {
      p.drawImage(rect(), picture);
    }
    p.setPen(QColor(RedOf(textColour), GreenOf(textColour), BlueOf(textColour)));
    const int lineHeight = 14;
    p.drawText(QRect(5, 1, width() - 5, lineHeight), Qt::AlignLeft | Qt::AlignTop, label);
    p.drawText(QRect(5, 15, width() - 5, lineHeight), Qt::AlignLeft | Qt::AlignTop, comment1);
    p.drawText(QRect(5, 29, width() - 5, lineHeight), Qt::AlignLeft | Qt::AlignTop, comment2);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) close();
  }
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    // Back to normal first, so that the geometry saved below is not that of a minimized or
    // maximized window.
    if (isMinimized() || isMaximized()) showNormal();
    const QRect g = frameGeometry();
    // Width and height come first here, position last; Rect has them the other way round.
    ImagingOptions.distressButtonImageWindowRect = {g.width(), g.height(), g.x(), g.y()};
    ButtonImagePopupPath.clear();
    ButtonImagePopupShown = 0;
    // CloseButtonImagePopup has cleared the pointer already; after a click it still points here
    // and must not outlive the window.
    if (ButtonImagePopup == this) ButtonImagePopup = nullptr;
    hide();
    // Deletion waits for the event loop, since Qt is still working with the window during this
    // event.
    deleteLater();
  }

 private:
  static int RedOf(uint32_t c) { return int(c & 255); }
  static int GreenOf(uint32_t c) { return int((c >> 8) & 255); }
  static int BlueOf(uint32_t c) { return int((c >> 16) & 255); }
};

ButtonJpgWindow* Popup() { return static_cast<ButtonJpgWindow*>(ButtonImagePopup); }

void FocusPanelKeys() {
  constexpr int kKeyControl = 1;
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kKeyControl)) DigitizePanelHandle->FocusControl(kKeyControl);
}

int CreateButtonImageWindow() {
  const Rect r = ButtonImagePopupCreateRect(ImagingOptions.distressButtonImageWindowRect);
  auto* w = new ButtonJpgWindow();
  SetWindowRect(w, r);
  ButtonImagePopup = w;
  w->show();
  SetWindowTopmost(w, true);
  return 0;
}

void PositionAndPaintButtonImage() {
  ButtonJpgWindow* w = Popup();
  if (!w) return;
  Rect button, window;
  if (windows::DistressButtonScreenRects(CurrentDistressButton, button, window)) {
    const Rect p = WindowRectOf(w);
    w->move(ButtonImagePopupLeft(p, button, window), button.top + button.height);
  }
  // A picture that does not load leaves the popup as it was.
  Bitmap bitmap;
  if (!DistressButtonPicturePath.empty() &&
      ImgLoadFile(FindPathNoCase(DistressButtonPicturePath), bitmap, w->width(), w->height()) == kImgSuccess) {
    w->picture = bitmap.pixels;
    w->label = QString::fromStdString(Cp1252ToUtf8(DistressButtonLabel));
    w->comment1 = QString::fromStdString(Cp1252ToUtf8(ButtonImageComment[0]));
    w->comment2 = QString::fromStdString(Cp1252ToUtf8(ButtonImageComment[1]));
    w->textColour = ButtonImageCaptionColour(ButtonImageTextColor);
    w->update();
  }
  ButtonImagePopupPath = DistressButtonPicturePath;
  DistressButtonPicturePath.clear();
}

}  // namespace

// The pointer is cleared before close(), so a call made meanwhile finds no popup and returns.
int CloseButtonImagePopup() {
  if (!ButtonImagePopup) return 0;
  QWidget* popup = ButtonImagePopup;
  ButtonImagePopup = nullptr;
  popup->close();
  return 0;
}

// Shows DistressButtonPicturePath in the popup, making the popup when there is none. Making it
// does not set ButtonImagePopupShown, so the next call restores and raises the window once.
int ShowButtonImagePopup() {
  if (ButtonImagePopup && ButtonImagePopupShown == 0) {
    ButtonImagePopup->showNormal();
    SetWindowTopmost(ButtonImagePopup, true);
    ButtonImagePopupShown = 1;
  }
  if (!ButtonImagePopup && CreateButtonImageWindow() != 0) return 1;
  PositionAndPaintButtonImage();
  FocusPanelKeys();
  return 0;
}

int StoreButtonImagePopupAtExit() {
  if (!ButtonImagePopup) return 0;
  ButtonImagePopup->showNormal();
  const Rect r = WindowRectOf(ButtonImagePopup);
  ImagingOptions.distressButtonImageWindowRect = {r.width, r.height, r.left, r.top};
  return 0;
}

// Returns 1 when the picture was set, and 0, with the button unchanged, when the window is no
// button, is too small or the file does not load.
int DrawPictureFileInWindow(WindowHandle window, const std::string& path, const std::string& caption) {
  auto* button = qobject_cast<QAbstractButton*>(window);
  if (!button) return 0;
  // Leaves 10 pixels free in each direction: a 60 by 40 button takes a 50 by 30 picture.
  const QSize target = button->frameGeometry().size() - QSize(10, 10);
  if (target.width() < 1 || target.height() < 1) return 0;
  Bitmap bitmap;
  if (ImgLoadFile(FindPathNoCase(path), bitmap, target.width(), target.height()) != kImgSuccess) return 0;
  // Stretched whole onto the button: the aspect ratio is not kept.
  QImage stretched =
      bitmap.pixels.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  const QString label = QString::fromStdString(Cp1252ToUtf8(caption));
  if (!caption.empty()) {
    QPainter p(&stretched);
    const QRect area(1, 1, target.width() - 1, target.height() - 1);
    // On a light ground, so that it reads on a dark picture too.
    const QRect used = p.fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label);
    p.fillRect(used.adjusted(-1, 0, 1, 0).intersected(stretched.rect()), QColor(255, 255, 255, 200));
    p.setPen(Qt::black);
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label);
  }
  // The picture stands for the text: the caption names the button to the
  // accessibility tools and in its tool tip.
  button->setText(QString());
  button->setAccessibleName(label);
  button->setToolTip(label);
  // Without this the icon would be scaled down to the style's default icon size.
  button->setIconSize(target);
  button->setIcon(QIcon(QPixmap::fromImage(stretched)));
  return 1;
}

}  // namespace kv
