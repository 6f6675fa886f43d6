/*
 * Shows objects as rows of a dialog and gives back those the user ticked or selected. Rows store
 * plain pointers, so the form's reference list watches the added objects, and its hiding event
 * deletes the rows of an object that goes away. SelectObjectsOnForm fills the form, runs it
 * through the dialog presenter and turns the ticked rows back into entries of the caller's list.
 */
#include "coregui/uibase/object_select_form.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"

#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelHeight = 40;

// A row holds its object and, for the references' hide events, the object as it was added.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kReferenceRole = Qt::UserRole + 1;

IKXObject* RowObject(const QTreeWidgetItem* row) {
  return reinterpret_cast<IKXObject*>(row->data(0, kObjectRole).value<quintptr>());
}

// The panel centres OK left and Cancel right of its middle, 8 pixels apart.
class TButtonPanel : public QWidget {
 public:
  // The buttons arrive without a parent; setParent makes the panel their owner.
  TButtonPanel(QWidget* parent, QPushButton* ok, QPushButton* cancel) : QWidget(parent), ok_(ok), cancel_(cancel) {
    setFixedHeight(kPanelHeight);
    ok_->setParent(this);
    cancel_->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int middle = width() / 2;
    // In a panel 383 wide the middle is 191: an OK button 75 wide runs from 112 to 187, and Cancel
    // starts at 195.
    ok_->move(middle - ok_->width() - 4, (height() - ok_->height()) / 2);
    cancel_->move(middle + 4, (height() - cancel_->height()) / 2);
  }

 private:
  QPushButton* ok_;
  QPushButton* cancel_;
};
}  // namespace

TObjectSelectFrm::TObjectSelectFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FListView(new TKXNoHScrollListView(this)),
      FObjectReferences(new TObjectReferences(), FreeReferences) {
  setObjectName(QStringLiteral("ObjectSelectFrm"));
  setSizeGripEnabled(true);
  resize(383, 214);
  auto* ok = new QPushButton(UIString(KXID_OK));
  auto* cancel = new QPushButton(UIString(KXID_CANCEL));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  FListView->setHeaderHidden(true);
  FListView->setRootIsDecorated(false);
  FListView->header()->setSectionResizeMode(QHeaderView::Stretch);
  const int iconSize = ScaleImageSize(16);
  FListView->setIconSize(QSize(iconSize, iconSize));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FListView);
  layout->addWidget(new TButtonPanel(this, ok, cancel));

  FObjectReferences->OnObjectHiding = [this](TObjectReferences*, IInterface* object) { RemoveRowOf(object); };
}

// Members go before the QWidget base deletes its children, so the references' deleter runs while
// the list view still exists.
TObjectSelectFrm::~TObjectSelectFrm() = default;

void TObjectSelectFrm::Add(IKXObject* AItem) {
  if (!AItem) return;
  auto* row = new QTreeWidgetItem(FListView);
  row->setText(0, AItem->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)));
  if (FCheckBoxes) {
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Setting a state is what makes the box appear; the checkable flag alone shows none.
    row->setCheckState(0, Qt::Unchecked);
  } else {
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  // Converting to the base interface may change the address, so this pointer is stored apart from
  // the IKXObject one and is the one RemoveRowOf compares.
  IInterface* reference = AItem;
  row->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(AItem)));
  row->setData(0, kReferenceRole, QVariant::fromValue(reinterpret_cast<quintptr>(reference)));
  const int size = ScaleImageSize(16);
  const TKxImageList* images = TGlobalImageLists::GetImageList(size, size);
  const int index = AItem->GetImageIndex();
  // Without an image list, or with an index outside it, the row simply has no icon.
  if (images && index >= 0 && index < images->Count()) row->setIcon(0, QPixmap::fromImage(images->Image(index)));
  FObjectReferences->Add(reference);
}

// A row added without a check box has no stored state and reads as unchecked, so it is never in
// this list.
QList<IKXObject*> TObjectSelectFrm::CheckedObjects() const {
  QList<IKXObject*> checked;
  for (int i = 0; i < FListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = FListView->topLevelItem(i);
    if (row->checkState(0) == Qt::Checked) checked.append(RowObject(row));
  }
  return checked;
}

QList<IKXObject*> TObjectSelectFrm::SelectedObjects() const {
  QList<IKXObject*> selected;
  for (int i = 0; i < FListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = FListView->topLevelItem(i);
    if (row->isSelected()) selected.append(RowObject(row));
  }
  return selected;
}

void TObjectSelectFrm::RemoveRowOf(IInterface* object) {
  const auto key = reinterpret_cast<quintptr>(object);
  // Going backwards keeps the remaining indexes valid as rows are taken out, and an object added
  // twice loses both rows. Taking a row hands its ownership over, hence the delete.
  for (int i = FListView->topLevelItemCount() - 1; i >= 0; --i)
    if (FListView->topLevelItem(i)->data(0, kReferenceRole).value<quintptr>() == key)
      delete FListView->takeTopLevelItem(i);
}

TInterfaceList SelectObjectsOnForm(const QString& caption, const TInterfaceList& objects) {
  TObjectSelectFrm form;
  form.setWindowTitle(caption);
  // An entry that does not offer IKXObject arrives as null, which Add ignores.
  for (const ComPtr<IInterface>& object : objects) form.Add(QueryAs<IKXObject>(object).get());
  if (form.ListView()->topLevelItemCount() == 0 || !DialogPresenter().ExecuteDialog(form)) return {};
  TInterfaceList picked;
  // Rows hold IKXObject pointers, so each entry is queried again to find its match; the result
  // carries the caller's own interfaces.
  for (IKXObject* checked : form.CheckedObjects())
    for (const ComPtr<IInterface>& object : objects)
      if (QueryAs<IKXObject>(object).get() == checked) picked.append(object);
  return picked;
}
