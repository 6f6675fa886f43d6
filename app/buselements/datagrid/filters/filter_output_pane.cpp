/*
 * Puts written text into a read-only pane that takes turns with the grid in one layout, switched
 * by two tabs. The first write builds the pane and fills the tab bar; removal brings the grid
 * back, deletes the pane and empties the bar, so a later write starts afresh. A null FEdit marks
 * the state without a pane.
 */
#include "buselements/datagrid/filters/filter_output_pane.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QBoxLayout>

TFilterOutputPane::TFilterOutputPane(QBoxLayout* layout, int index, QWidget* grid)
    : QObject(grid), FLayout(layout), FIndex(index), FGrid(grid) {
  FTabs = new QTabBar(grid->parentWidget());
  FTabs->hide();
  FLayout->insertWidget(FIndex, FTabs);
  connect(FTabs, &QTabBar::currentChanged, this, [this](int index) { ShowTab(index); });
}

void TFilterOutputPane::ShowTab(int index) {
  if (FEdit == nullptr) return;
  FEdit->setVisible(index == 1);
  FGrid->setVisible(index != 1);
}

void TFilterOutputPane::Write(const QString& text, const QString& font, bool bold, uint32_t color) {
  if (FEdit == nullptr) {
    FEdit = new QTextEdit(FGrid->parentWidget());
    FEdit->setReadOnly(true);
    FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLayout->insertWidget(FIndex + 1, FEdit, 1);
    FInsertionPoint = 0;
    // The first tab added becomes current and would signal index 0, so signals are held back here
    // and ShowTab is called directly below.
    const QSignalBlocker block(FTabs);
    FTabs->addTab(UIString(KXID_DATA_GRID));
    FTabs->addTab(UIString(KXID_BAR));
    FTabs->show();
    FTabs->setCurrentIndex(1);
    ShowTab(1);
  }
  const QTextCursor userSelection = FEdit->textCursor();
  QTextCursor cursor(FEdit->document());
  // The count includes the closing paragraph mark: with "abc" it is 4, so the last valid position
  // is 3.
  cursor.setPosition(std::min(FInsertionPoint, FEdit->document()->characterCount() - 1));
  QTextCharFormat format;
  if (!font.isEmpty()) format.setFontFamilies({font});
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  format.setForeground(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  cursor.insertText(text, format);
  FInsertionPoint = cursor.position();
  // A selection of the user's stays unless it began at the start.
  if (userSelection.selectionStart() != 0) FEdit->setTextCursor(userSelection);
}

void TFilterOutputPane::Clear() {
  if (FEdit == nullptr) return;
  FEdit->clear();
  FInsertionPoint = 0;
}

void TFilterOutputPane::Remove() {
  if (FEdit == nullptr) return;
  FTabs->setCurrentIndex(0);
  ShowTab(0);
  delete FEdit;
  FEdit = nullptr;
  const QSignalBlocker block(FTabs);
  while (FTabs->count() > 0) FTabs->removeTab(0);
  FTabs->hide();
}
