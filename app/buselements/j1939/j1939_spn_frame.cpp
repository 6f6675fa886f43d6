/*
 * Shows the parameter list with its filter and the description of the current row. A typed filter,
 * the check box or an outside call leads to RefreshQuery, which asks dbJ1939 for rows, hands them
 * to the model and then lays the group headers across the columns. The model's rows and the grid's
 * spans must match, so they are renewed together. The database is either the program's file or a
 * temporary one, switched by SetTemporaryDatabase.
 */
#include "buselements/j1939/j1939_spn_frame.h"

#include "buselements/j1939/j1939_spn_model.h"
#include "coregui/uibase/message_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A group header fills its row in the button colour, with its check box in front and its text
// in bold 21 pixels in.
class TJ1939GroupHeaderDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cast needs the grid to show a TJ1939SPNModel directly; a proxy model in between would
    // make it invalid.
    const auto* model = static_cast<const TJ1939SPNModel*>(index.model());
    if (index.column() != 0 || !TJ1939SPNModel::IsHeader(model->Rows()[size_t(index.row())])) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->save();
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    QStyleOptionButton check;
    // The 13 pixel box is centred: in a row 19 pixels high it starts 3 below the top. It ends 16
    // pixels in, clear of the text.
    check.rect = QRect(option.rect.left() + 3, option.rect.top() + (option.rect.height() - 13) / 2, 13, 13);
    check.state = QStyle::State_Enabled |
                  (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())
        ->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(option.rect.adjusted(21, 2, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextExpandTabs,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

}  // namespace

TJ1939SPNSelectFrame::TJ1939SPNSelectFrame(QWidget* AOwner) : QWidget(AOwner) {
  // Opened before the child widgets are made, so a missing or unsuitable file ends the
  // construction at once with EJ1939Database.
  dbJ1939.OpenFile(TJ1939Database::ParameterDatabaseFileName());

  pnlTop = new QWidget(this);
  pnlTop->setFixedHeight(81);
  chkOnlyPreferred = new QCheckBox(pnlTop);
  lblFilter = new QLabel(pnlTop);
  edtFilter = new QLineEdit(pnlTop);
  auto* top = new QVBoxLayout(pnlTop);
  top->addWidget(chkOnlyPreferred);
  top->addWidget(lblFilter);
  top->addWidget(edtFilter);

  pnlBottom = new QWidget(this);
  Splitter2 = new QSplitter(Qt::Horizontal, pnlBottom);
  Model = new TJ1939SPNModel(this);
  grdSPNs = new QTableView(Splitter2);
  grdSPNs->setModel(Model);
  // The view does not take ownership of a delegate, so the grid is made its parent.
  grdSPNs->setItemDelegate(new TJ1939GroupHeaderDelegate(grdSPNs));
  grdSPNs->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdSPNs->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSPNs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdSPNs->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  grdSPNs->horizontalHeader()->setFixedHeight(24);
  grdSPNs->horizontalHeader()->setStretchLastSection(true);
  grdSPNs->verticalHeader()->setDefaultSectionSize(19);
  grdSPNs->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdSPNs->setColumnWidth(0, 148);
  grdSPNs->setColumnWidth(1, 216);
  grdSPNs->setColumnWidth(2, 148);
  mmDescription = new QTextEdit(Splitter2);
  mmDescription->setReadOnly(true);
  Splitter2->addWidget(grdSPNs);
  Splitter2->addWidget(mmDescription);
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setSizes({546, 291});
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(Splitter2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlTop);
  layout->addWidget(pnlBottom, 1);

  tmFilter = new QTimer(this);
  tmFilter->setSingleShot(true);
  tmFilter->setInterval(1000);
  // Each change restarts the one-shot timer, so the query runs a second after the last keystroke
  // and not for every letter. The check box below refreshes without delay.
  connect(edtFilter, &QLineEdit::textChanged, tmFilter, [this] { tmFilter->start(); });
  connect(tmFilter, &QTimer::timeout, this, [this] { RefreshQuery(); });
  connect(chkOnlyPreferred, &QCheckBox::toggled, this, [this] { RefreshQuery(); });
  // The selection model exists once setModel has run. Setting another model would bring a new
  // selection model without this connection.
  connect(grdSPNs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowCurrentDescription(); });
}

TJ1939SPNSelectFrame::~TJ1939SPNSelectFrame() = default;

// The same value returns early, which keeps definitions already imported into the temporary
// database. The list is not refreshed here; until RefreshQuery runs it shows rows of the former
// database.
void TJ1939SPNSelectFrame::SetTemporaryDatabase(bool value) {
  if (value == FTemporaryDatabase) return;
  if (value)
    dbJ1939.OpenTemporary();
  else
    dbJ1939.OpenFile(TJ1939Database::ParameterDatabaseFileName());
  // Set last: if opening throws, the flag still describes the connection that stayed in use.
  FTemporaryDatabase = value;
}

void TJ1939SPNSelectFrame::RefreshQuery() {
  // Drops a pending filter change, as this query already uses the current text.
  tmFilter->stop();
  std::vector<TJ1939ChooserRow> rows;
  try {
    rows = dbJ1939.QueryRows(edtFilter->text(), chkOnlyPreferred->isChecked(), FPreferredPGNs);
  } catch (const EJ1939Database& e) {
    // Leaves the method before the grid is touched, so the previous rows stay visible.
    ShowExceptionMessage(e);
    return;
  }
  // Spans are tied to row numbers, so the old ones would stretch across ordinary rows of the new
  // list.
  grdSPNs->clearSpans();
  Model->SetRows(std::move(rows));
  const std::vector<TJ1939ChooserRow>& shown = Model->Rows();
  for (size_t r = 0; r < shown.size(); ++r)
    if (TJ1939SPNModel::IsHeader(shown[r])) grdSPNs->setSpan(int(r), 0, 1, 3);
  if (!shown.empty()) grdSPNs->setCurrentIndex(Model->index(0, 0));
  // Called directly because an empty list gets no current row, and the old description would
  // otherwise remain.
  ShowCurrentDescription();
}

void TJ1939SPNSelectFrame::ShowCurrentDescription() {
  const int row = grdSPNs->currentIndex().row();
  const std::vector<TJ1939ChooserRow>& rows = Model->Rows();
  // Without a current index the row is -1 and the text is cleared. Plain text shows any markup in
  // a description literally.
  mmDescription->setPlainText(row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].Description : QString());
}
