/*
 * Gathers candidate sources, keeps the ones the sink calls compatible and connects the selected
 * ones on OK. Each list item carries the address of its own TObjectRef in kIdentityRole, which is
 * how btOKClick gets from a row back to a source. The dialog follows both ends while it is open: a
 * source that hides removes its row, and a hiding sink rejects the dialog. FreeInputs sets the
 * selection mode at construction and is asked again by UpdateOK whenever the selection changes.
 */
#include "ui/sourcerows/connect_source_form.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"
#include "ui/sourcerows/source_row_links.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIdentityRole = Qt::UserRole;

// The candidates in the order the dialog lists them.
QList<ComPtr<ISource>> Candidates() {
  // A live signal that is itself an ISource is listed as one entry; its outputs are looked at only
  // when it is not, so an object offering both interfaces is not expanded.
  QList<ComPtr<ISource>> result;
  for (const ComPtr<IInterface>& device : GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)))
    if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device))
      for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
        if (const ComPtr<ISource> channel = QueryAs<ISource>(instrument->GetChannel(int32_t(i)))) result << channel;
  TActiveSignals& live = ActiveSignals();
  for (int32_t i = 0; i < live.Count(); ++i) {
    const ComPtr<ISignal> signal = live.GetSignal(i);
    if (const ComPtr<ISource> source = QueryAs<ISource>(signal)) {
      result << source;
    } else if (const ComPtr<IMIMO> block = QueryAs<IMIMO>(signal)) {
      for (int32_t o = 0; o < block->GetOutputCount(); ++o)
        if (const ComPtr<ISource> output = block->GetOutput(o)) result << output;
    }
  }
  return result;
}

}  // namespace

TConnectSourceForm::TConnectSourceForm(ISink* ASink, QWidget* AOwner)
    : QDialog(AOwner), FSinkRef(new TObjectRef(nullptr, false), FreeReference) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setMinimumSize(ScaleForDpi(300), ScaleForDpi(200));
  resize(ScaleForDpi(300), ScaleForDpi(200));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lvSources = new QListWidget(this);
  lvSources->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(lvSources, 1);
  auto* panel = new QWidget(this);
  panel->setFixedHeight(ScaleForDpi(33));
  auto* buttons = new QHBoxLayout(panel);
  buttons->addStretch(1);
  btOK = new QPushButton(UIString(KXID_OK), panel);
  btCancel = new QPushButton(UIString(KXID_CANCEL), panel);
  for (QPushButton* b : {btOK, btCancel}) {
    b->setFixedSize(ScaleForDpi(75), ScaleForDpi(25));
    buttons->addWidget(b);
  }
  btOK->setDefault(true);
  layout->addWidget(panel);
  connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvSources, &QListWidget::itemSelectionChanged, this, [this] { UpdateOK(); });
  // Goes through the button rather than calling btOKClick, because click() does nothing on a
  // disabled button and the limit checked in UpdateOK therefore holds for double clicks too.
  connect(lvSources, &QListWidget::itemDoubleClicked, this, [this] { btOK->click(); });

  try {
    FSinkRef->SetIFace(ASink);
  } catch (const Exception&) {
    // A sink without hide events cannot cancel the dialog when it goes.
  }
  FSinkRef->OnObjectHiding = [this](TObjectRef*) { done(QDialog::Rejected); };
  // The sink must already be in FSinkRef here, as FreeInputs reads it from there. An unlimited
  // sink reports INT32_MAX and so gets extended selection.
  const bool multiple = FreeInputs() > 1;
  lvSources->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  setWindowTitle(UIString(multiple ? KXID_CONNECT_SOURCES : KXID_CONNECT_SOURCE));
  const int iconSize = ScaleImageSize(16);
  // Set before FillList, which picks the image list by this icon size.
  lvSources->setIconSize(QSize(iconSize, iconSize));
  FillList();
}

// The items own their references through a plain integer, so destroying the list widget would not
// release them. Each handler is cleared before Free so that no late report deletes an item or
// touches the button during teardown.
TConnectSourceForm::~TConnectSourceForm() {
  FSinkRef->OnObjectHiding = nullptr;
  for (int i = 0; i < lvSources->count(); ++i) {
    auto* reference = reinterpret_cast<TObjectRef*>(lvSources->item(i)->data(kIdentityRole).value<quintptr>());
    reference->OnObjectHiding = nullptr;
    reference->Free();
  }
}

// Zero or a negative maximum means no limit. A maximum of 4 with 1 source connected gives 3;
// without a sink the result is 0, which keeps OK disabled.
int32_t TConnectSourceForm::FreeInputs() const {
  const ComPtr<ISink> sink = QueryAs<ISink>(FSinkRef->IFace());
  if (!sink) return 0;
  return sink->GetMaxSourceCount() <= 0 ? INT32_MAX : sink->GetMaxSourceCount() - sink->GetSourceCount();
}

void TConnectSourceForm::FillList() {
  // References of earlier rows are released before clear(), which destroys the items holding their
  // only addresses.
  for (int i = 0; i < lvSources->count(); ++i) {
    auto* reference = reinterpret_cast<TObjectRef*>(lvSources->item(i)->data(kIdentityRole).value<quintptr>());
    reference->OnObjectHiding = nullptr;
    reference->Free();
  }
  lvSources->clear();
  const ComPtr<ISink> sink = QueryAs<ISink>(FSinkRef->IFace());
  if (!sink) return;
  TPNGImageList* images =
      TGlobalImageLists::GetImageList(lvSources->iconSize().width(), lvSources->iconSize().height());
  for (const ComPtr<ISource>& source : Candidates()) {
    if (!sink->Compatible(source.get())) continue;
    // Passing the list as parent appends the item at once, so rows keep the order of Candidates.
    auto* item = new QListWidgetItem(SourceName(source.get()), lvSources);
    const int32_t image = source->GetImageIndex();
    if (images && image >= 0 && image < images->Count()) item->setIcon(QIcon(QPixmap::fromImage(images->Image(image))));
    auto* reference = new TObjectRef(nullptr, false);
    try {
      reference->SetIFace(source.get());
    } catch (const Exception&) {
    }
    // The reference itself goes once it has finished reporting.
    reference->OnObjectHiding = [this, item](TObjectRef* sender) {
      sender->Free();
      // Deleting a QListWidgetItem also takes it out of its list. The selection may have shrunk
      // with it, hence the recount that follows.
      delete item;
      UpdateOK();
    };
    item->setData(kIdentityRole, QVariant::fromValue(reinterpret_cast<quintptr>(reference)));
  }
  if (lvSources->count() > 0) lvSources->setCurrentRow(0);
  // Needed even when no row was added, since an empty list reports no selection change and OK
  // would stay enabled.
  UpdateOK();
}

void TConnectSourceForm::UpdateOK() {
  const int selected = int(lvSources->selectedItems().size());
  // With 2 free inputs, one or two selected rows enable OK, while none or three disable it.
  btOK->setEnabled(selected >= 1 && selected <= FreeInputs());
}

void TConnectSourceForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  lvSources->setFocus();
}

// Connects in list order, not in the order of selection. A row whose reference no longer yields a
// source is skipped, and the dialog is accepted even if nothing was connected.
void TConnectSourceForm::btOKClick() {
  const ComPtr<ISink> sink = QueryAs<ISink>(FSinkRef->IFace());
  if (sink)
    for (int i = 0; i < lvSources->count(); ++i) {
      QListWidgetItem* item = lvSources->item(i);
      if (!item->isSelected()) continue;
      const auto* reference = reinterpret_cast<TObjectRef*>(item->data(kIdentityRole).value<quintptr>());
      if (const ComPtr<ISource> source = QueryAs<ISource>(reference->IFace())) sink->ConnectSource(source.get());
    }
  accept();
}

bool ConnectSourceDialog(ISink* ASink, QWidget* AOwner) {
  TConnectSourceForm form(ASink, AOwner);
  return DialogPresenter().ExecuteDialog(form);
}
