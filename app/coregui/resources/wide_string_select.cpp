/*
 * Builds a dialog from a table of texts, runs it modally and returns the index of the picked row.
 * The constructor stores in each tree entry its index in the table, which survives sorting; the
 * selection and double-click handlers compare that index with the current row to decide whether
 * the choice may be accepted. A current row of -1 means there is none, and OK is then enabled
 * throughout, even with nothing selected.
 */
#include "coregui/resources/wide_string_select.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"

namespace {
constexpr int kPanelHeight = 35;
}  // namespace

TWideStringSelectForm::TWideStringSelectForm(const QString& Title, const QList<TArWideStrings>& Rows, const QFont& Font,
                                             int32_t CurrentRow, bool Sort, int32_t Width, int32_t Height,
                                             QWidget* parent)
    : QDialog(parent), FCurrentRow(CurrentRow) {
  setFont(Font);
  setWindowTitle(Title);
  setMinimumSize(Width, Height);
  resize(ScaleForDpi(Width), ScaleForDpi(Height));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Uses the size set just above, so the resize has to come before the centring.
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }

  ListView = new TKXNoHScrollListView(this);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FPanel = new QWidget(this);
  FPanel->setFixedHeight(kPanelHeight);
  btOK = new QPushButton(UIString(KXID_OK), FPanel);
  btOK->setDefault(true);
  btOK->setEnabled(CurrentRow == -1);
  btCancel = new QPushButton(UIString(KXID_CANCEL), FPanel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(ListView, 1);
  column->addWidget(FPanel);

  // value(0) yields an empty list when Rows is empty, where Rows[0] would be out of range.
  const TArWideStrings captions = Rows.value(0);
  ListView->setColumnCount(int(captions.size()));
  ListView->setHeaderLabels(captions);
  QTreeWidgetItem* current = nullptr;
  for (qsizetype i = 1; i < Rows.size(); ++i) {
    if (Rows[i].isEmpty()) continue;
    // Texts beyond the last caption are cut off: with two captions, a row of three texts keeps
    // two. The lower limit of 1 keeps a row's first text even without captions. The tree view owns
    // the item.
    auto* item = new QTreeWidgetItem(ListView, Rows[i].mid(0, std::max<qsizetype>(1, captions.size())));
    item->setData(0, Qt::UserRole, int32_t(i));
    if (i == CurrentRow) current = item;
  }
  if (current) {
    // The current row stands out by one indentation step: a blank image in front of its caption.
    QPixmap blank(ListView->style()->pixelMetric(QStyle::PM_SmallIconSize), 1);
    blank.fill(Qt::transparent);
    current->setIcon(0, QIcon(blank));
  }
  // Widths come from the contents, so this follows the filling and the indentation image.
  ListView->header()->resizeSections(QHeaderView::ResizeToContents);
  if (Sort) ListView->sortItems(0, Qt::AscendingOrder);
  if (current) ListView->setCurrentItem(current);

  // Connected after the current item is selected, so building the dialog runs neither handler and
  // btOK keeps the state set above.
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TWideStringSelectForm::ListViewChange);
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, &TWideStringSelectForm::ListViewDblClick);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int32_t TWideStringSelectForm::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->data(0, Qt::UserRole).toInt();
}

// With FCurrentRow 2, selecting row 3 gives true; row 2 or no selection (-1) gives false.
bool TWideStringSelectForm::SelectionIsNew() const {
  const int32_t row = SelectedRow();
  return row >= 0 && row != FCurrentRow;
}

void TWideStringSelectForm::ListViewChange() { btOK->setEnabled(FCurrentRow == -1 || SelectionIsNew()); }

// Repeats the condition that enables btOK, so a double click cannot accept what the button would
// refuse.
void TWideStringSelectForm::ListViewDblClick() {
  if (FCurrentRow == -1 || SelectionIsNew()) accept();
}

void TWideStringSelectForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The layout has no margins, so the dialog's middle is also the panel's. btOK ends 2 pixels left
  // of it and btCancel starts 2 pixels right, a gap of 4.
  const int middle = width() / 2;
  const int top = (kPanelHeight - btOK->sizeHint().height()) / 2;
  btOK->setGeometry(middle - btOK->sizeHint().width() - 2, top, btOK->sizeHint().width(), btOK->sizeHint().height());
  btCancel->setGeometry(middle + 2, top, btCancel->sizeHint().width(), btCancel->sizeHint().height());
}

int32_t SelectFromList(const QString& Title, const QList<TArWideStrings>& Rows, const QFont& Font, int32_t CurrentRow,
                       bool Sort, int32_t Width, int32_t Height) {
  TWideStringSelectForm form(Title, Rows, Font, CurrentRow, Sort, Width, Height);
  if (!DialogPresenter().ExecuteDialog(form)) return -1;
  // Read while the form still exists. Accepting without a selection also gives -1, so callers
  // cannot tell it from cancelling.
  return form.SelectedRow();
}
