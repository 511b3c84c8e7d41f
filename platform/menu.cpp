/*
 * Builds a window's menus from plain definitions and later reaches each item by its number alone.
 * No table of items is kept: building names each action "menu<id>", and the other functions search
 * the window for that name. Texts are Windows-1252 outside and Unicode inside Qt, converted on the
 * way in and out.
 */
#include "platform/menu.h"

#include "platform/text.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace kv {
namespace {

QAction* FindAction(WindowHandle window, int id) {
  // Separators have id 0 and get no name, so there is nothing to find for them.
  if (!window || id == 0) return nullptr;
  return window->findChild<QAction*>(QString("menu%1").arg(id));
}

}  // namespace

void BuildMenuBar(WindowHandle window, const std::vector<PopupDef>& popups, std::function<void(int)> command) {
  auto* main = qobject_cast<QMainWindow*>(window);
  // A null window, or one that is not a QMainWindow, gets no menu.
  if (!main) return;
  QMenuBar* bar = main->menuBar();
  bar->clear();
  for (const PopupDef& p : popups) {
    QMenu* menu = bar->addMenu(QString::fromStdString(Cp1252ToUtf8(p.title)));
    for (const MenuItemDef& item : p.items) {
      if (item.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(QString::fromStdString(Cp1252ToUtf8(item.text)));
      a->setObjectName(QString("menu%1").arg(item.id));
      // The window, not the menu, now owns the action.
      a->setParent(window);
      menu->addAction(a);
      // The id and the command are copied into the handler, because popups need not outlive this
      // call.
      QObject::connect(a, &QAction::triggered, window, [command, id = item.id] { command(id); });
    }
  }
}

void SetMenuItemText(WindowHandle window, int id, const std::string& text) {
  if (QAction* a = FindAction(window, id)) a->setText(QString::fromStdString(Cp1252ToUtf8(text)));
}

void EnableMenuItem(WindowHandle window, int id, bool enabled) {
  if (QAction* a = FindAction(window, id)) a->setEnabled(enabled);
}

bool MenuItemEnabled(WindowHandle window, int id) {
  QAction* a = FindAction(window, id);
  // An id that is not found reads as disabled.
  return a && a->isEnabled();
}

std::string MenuItemText(WindowHandle window, int id) {
  QAction* a = FindAction(window, id);
  return a ? Utf8ToCp1252(a->text().toStdString()) : std::string();
}

bool HasMenuItem(WindowHandle window, int id) { return FindAction(window, id) != nullptr; }

}  // namespace kv
