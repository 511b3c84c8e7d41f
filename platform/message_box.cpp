/*
 * Asks the user a question and returns the id of the chosen button, or answers it without a screen
 * when the program runs unattended. Unattended, the message is recorded and the answer comes from
 * the script or else from the box's default; otherwise a modal Qt box is shown and its button
 * translated back to an id. Both ways return only ids that belong to the given set of buttons.
 */
#include "platform/message_box.h"

#include "platform/script.h"
#include "platform/text.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace kv {
namespace {

// Must agree with the first entry of each button list in ShowMessage, which becomes the default
// button there, so that a run without a script answers as the Enter key would.
int DefaultAnswer(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return kIdOk;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return kIdYes;
    case MsgButtons::RetryCancel: return kIdRetry;
  }
  return kIdOk;
}

bool Allowed(MsgButtons b, int id) {
  switch (b) {
    case MsgButtons::Ok: return id == kIdOk;
    case MsgButtons::OkCancel: return id == kIdOk || id == kIdCancel;
    case MsgButtons::YesNo: return id == kIdYes || id == kIdNo;
    case MsgButtons::YesNoCancel: return id == kIdYes || id == kIdNo || id == kIdCancel;
    case MsgButtons::RetryCancel: return id == kIdRetry || id == kIdCancel;
  }
  return false;
}

QString MessageBoxQ(std::string_view s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

// Empty until SetUnattendedMessageLog is called, hence the test before each use.
std::function<void(std::string_view)> g_unattendedLog;

}  // namespace

int ShowMessage(WindowHandle owner, std::string_view text, std::string_view caption, MsgButtons buttons,
                MsgIcon icon) {
  if (script::Unattended()) {
    script::RecordMessage(std::string(caption), std::string(text));
    if (g_unattendedLog) g_unattendedLog(text);
    int answer = DefaultAnswer(buttons);
    // A script line is taken only if it is an ANSWER; otherwise the default stands.
    if (auto line = script::TakeIf({"ANSWER"})) {
      int id = line->args.empty() ? 0 : script::AnswerId(line->args[0]);
      // An id the box has no button for is noted and dropped: kIdNo for an OkCancel box leaves
      // kIdOk.
      if (Allowed(buttons, id)) answer = id;
      else script::Note("SCRIPT line " + std::to_string(line->number) + ": answer " + line->rest +
                        " does not fit this box; default taken");
    }
    return answer;
  }

  QMessageBox box(owner);
  box.setWindowTitle(MessageBoxQ(CaptionShown(caption)));
  box.setText(MessageBoxQ(text));
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
  }
  // Pairs each Qt button with the program's id; the order matters, since the first entry becomes
  // the default button.
  struct B { QMessageBox::StandardButton qt; int id; };
  std::vector<B> list;
  switch (buttons) {
    case MsgButtons::Ok: list = {{QMessageBox::Ok, kIdOk}}; break;
    case MsgButtons::OkCancel: list = {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}}; break;
    case MsgButtons::YesNo: list = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}}; break;
    case MsgButtons::YesNoCancel:
      list = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
      break;
    case MsgButtons::RetryCancel: list = {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const B& b : list) all |= b.qt;
  box.setStandardButtons(all);
  box.setDefaultButton(list.front().qt);
  int r = box.exec();
  for (const B& b : list)
    if (r == b.qt) return b.id;
  // Closed by Escape or the close box: the box's cancel answer.
  if (Allowed(buttons, kIdCancel)) return kIdCancel;
  // Only boxes without a Cancel button get this far: Yes/No then counts as No, and a plain Ok box
  // as Ok.
  if (buttons == MsgButtons::YesNo) return kIdNo;
  return kIdOk;
}

// Replaces the earlier log; an empty function turns logging off.
void SetUnattendedMessageLog(std::function<void(std::string_view text)> log) { g_unattendedLog = std::move(log); }

namespace {
int g_beeps = 0;
}

void Beep() {
  // Counted before the test, so requests made unattended, which make no sound, are in BeepRequests
  // too.
  ++g_beeps;
  if (!script::Unattended()) QApplication::beep();
}

int BeepRequests() { return g_beeps; }

}  // namespace kv
