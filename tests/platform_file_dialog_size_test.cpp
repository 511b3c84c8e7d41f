#include "platform/common_dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace kv;

namespace {

// The rows of the dialog's list in its folder, once it has read the folder.
bool WaitForRows(QTreeView* list, int rows) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 20000) {
    QAbstractItemModel* model = list->model();
    if (model && model->rowCount(list->rootIndex()) >= rows) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return false;
}

}  // namespace

// Opened on a folder with a file of a few hundred bytes and a folder, the
// file dialog shows each column of its list (name, size, type, date) wide
// enough for every text in it, and the four within the list's width.
TEST(FileDialogSize, EveryColumnShowsItsTextsWhole) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  {
    QFile f(folder.filePath("Road Section Survey 2026.sec"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(284, 'x'));
  }
  ASSERT_TRUE(QDir(folder.path()).mkdir("1"));
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    FileDialogRequest r;
    r.title = "Select Road Section File";
    r.filterName = "All Files";
    r.filterPattern = "*";
    r.initialPath = folder.path().toStdString() + "/*";
    r.save = save;
    std::unique_ptr<QFileDialog> dialog(MakeFileDialog(nullptr, r));
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    dialog->show();
    ASSERT_TRUE(WaitForRows(list, 2));
    QApplication::processEvents();
    QAbstractItemModel* model = list->model();
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    // What the list's items keep beside their text, left and right.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int icon = list->iconSize().width() > 0 ? list->iconSize().width()
                                                  : list->style()->pixelMetric(QStyle::PM_SmallIconSize);
    ASSERT_GE(header->count(), 4);
    int right = 0;
    for (int column = 0; column < 4; ++column) {
      ASSERT_FALSE(header->isSectionHidden(column)) << column;
      for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex at = model->index(row, column, list->rootIndex());
        const QString text = model->data(at).toString();
        int need = metrics.horizontalAdvance(text) + margins;
        if (column == 0) need += icon + list->indentation();
        EXPECT_GE(header->sectionSize(column), need) << "column " << column << " \"" << text.toStdString() << "\"";
      }
      right = std::max(right, header->sectionViewportPosition(column) + header->sectionSize(column));
    }
    EXPECT_LE(right, list->viewport()->width());
  }
}
