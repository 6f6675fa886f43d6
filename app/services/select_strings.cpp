/*
 * Shows a modal list with a check box per row and returns the numbers of the checked rows, in the
 * order the list shows them. The first entry of rows gives the column headings; each later row
 * keeps its index in the user data of its first cell, so sorting does not change which numbers are
 * returned. An empty result stands alike for cancelling, for nothing checked and for a call made
 * while a list is already open. A marked row is drawn indented and holds OK back until another row
 * is selected.
 */
#include "services/select_strings.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/values/text_format.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int32_t kSelectPanelHeight = 35;
bool SelectStringsOpen = false;

int32_t RowOf(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toInt() : -1; }

// Draws the marked row's first cell one indentation level further right; its caption stays as it
// is, so sorting and the returned rows do not see the indent.
class TMarkedRowDelegate final : public QStyledItemDelegate {
 public:
  TMarkedRowDelegate(QTreeWidget* list, int32_t markedRow)
      : QStyledItemDelegate(list), FList(list), FMarkedRow(markedRow) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    // Only the left edge moves, so the cell still ends where its column does.
    if (IsMarked(index)) shifted.rect.setLeft(shifted.rect.left() + FList->indentation());
    QStyledItemDelegate::paint(painter, shifted, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The extra width makes resizeColumnToContents leave room for the shifted caption.
    return IsMarked(index) ? size + QSize(FList->indentation(), 0) : size;
  }

 private:
  bool IsMarked(const QModelIndex& index) const {
    return FMarkedRow >= 0 && index.column() == 0 && index.data(Qt::UserRole).toInt() == FMarkedRow;
  }
  QTreeWidget* FList;
  int32_t FMarkedRow;
};
}  // namespace

QList<int32_t> SelectStrings(const QString& caption, const QList<QStringList>& rows, const QString& fontName,
                             int32_t markedRow, bool sorted, int32_t width, int32_t height) {
  if (SelectStringsOpen) return {};
  SelectStringsOpen = true;
  // Clears the flag on every way out, exceptions included; declared before the form, it is
  // destroyed after it.
  struct TOpenReset {
    ~TOpenReset() { SelectStringsOpen = false; }
  } reset;

  QDialog form;
  form.setWindowTitle(caption);
  form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  if (!fontName.isEmpty()) form.setFont(QFont(fontName));
  // Heights are given for 96 dpi: at 144 dpi a height of 400 becomes 600, both to start with and
  // as the minimum, while a height below 1 gives a minimum of 300.
  const double scale = form.logicalDpiY() / 96.0;
  const int32_t formHeight = height < 1 ? 800 : int32_t(height * scale);
  const int32_t minimumHeight = height < 1 ? int32_t(200 * scale) : formHeight;
  form.setMinimumSize(width, minimumHeight);
  form.resize(width, formHeight);

  auto* list = new QTreeWidget(&form);
  list->setObjectName(QStringLiteral("SelectStringsList"));
  list->setRootIsDecorated(false);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A view does not own its delegate, so the list is made its parent.
  list->setItemDelegate(new TMarkedRowDelegate(list, markedRow));
  const QStringList columns = rows.value(0);
  // One column stays even without headings, to hold the check boxes.
  list->setColumnCount(std::max<int32_t>(1, int32_t(columns.size())));
  list->setHeaderLabels(columns);
  list->setHeaderHidden(std::all_of(columns.begin(), columns.end(), [](const QString& c) { return c.isEmpty(); }));
  for (int32_t row = 1; row < rows.size(); ++row) {
    const QStringList& strings = rows[row];
    // A skipped empty row still counts: with rows 1 and 3 filled and row 2 empty, the numbers
    // returned can be 1 and 3.
    if (strings.isEmpty()) continue;
    auto* item = new QTreeWidgetItem(list);
    for (int32_t column = 0; column < std::min<int32_t>(int32_t(strings.size()), list->columnCount()); ++column)
      item->setText(column, strings[column]);
    item->setData(0, Qt::UserRole, row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // NoUpdate makes the row current without selecting it.
    if (row == markedRow) list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  }
  if (sorted) list->sortItems(0, Qt::AscendingOrder);
  for (int32_t column = 0; column < list->columnCount(); ++column) list->resizeColumnToContents(column);

  auto* ok = new QPushButton(TextOrDefault(KXID_OK, QStringLiteral("OK")));
  ok->setObjectName(QStringLiteral("SelectStringsOK"));
  ok->setDefault(true);
  ok->setEnabled(markedRow == -1);
  auto* cancel = new QPushButton(TextOrDefault(KXID_CANCEL, QStringLiteral("Cancel")));
  cancel->setObjectName(QStringLiteral("SelectStringsCancel"));
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, &form, [list, ok, markedRow] {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // The selected row counts here, not the check marks; going back to the marked row disables OK
    // again.
    ok->setEnabled(markedRow == -1 || (!selected.isEmpty() && RowOf(selected.first()) != markedRow));
  });

  auto* layout = new QVBoxLayout(&form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(list);
  // The bottom panel keeps its buttons either side of the middle, 2 pixels from it.
  auto* panel = new QWidget(&form);
  panel->setFixedHeight(kSelectPanelHeight);
  auto* buttons = new QHBoxLayout(panel);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(4);
  // Equal widths, with a stretch on each side, put the gap of 4 in the middle of the panel.
  const int32_t buttonWidth = std::max(ok->sizeHint().width(), cancel->sizeHint().width());
  ok->setFixedWidth(buttonWidth);
  cancel->setFixedWidth(buttonWidth);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addWidget(panel);
  // The form is fitted to its rows: a last row starting at 540 asks for a height of 640, and the
  // larger of that and the minimum is used.
  if (list->topLevelItemCount() == 0)
    form.resize(width, minimumHeight);
  else
    form.resize(width, std::max(minimumHeight,
                                list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1)).top() + 100));

  if (!DialogPresenter().ExecuteDialog(form)) return {};
  QList<int32_t> checked;
  for (int32_t i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->checkState(0) == Qt::Checked) checked << RowOf(list->topLevelItem(i));
  return checked;
}
