/*
 * Builds the settings window of one object and keeps it in step with that object. The constructor
 * lays out the controls and connects the events, then sets the object, which leads to the first
 * Rebuild. Later, source events refresh the caption or icon directly, while a changed set of items
 * posts a message that leads to another Rebuild. Rebuilds asked for between BeginUpdate and
 * EndUpdate are held back by a counter and a flag and run once when the outermost update ends.
 */
#include "ui/objecteditform/object_edit_form.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "signals/custom_sink.h"
#include "signals/events/source_events.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/editrows/edit_row_frame.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/objecteditform/object_description.h"
#include "ui/objecteditform/object_edit_form_rows.h"
#include "ui/objecteditform/object_edit_forms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Unscaled sizes; each goes through ScaleForDpi where it is used.
constexpr int kMinimumWidth = 375;
constexpr int kTopHeight = 86;
constexpr int kBottomHeight = 49;
constexpr int kBottomHeightWithoutAdvanced = 41;

// The bottom bar keeps its two buttons at its right and bottom edges.
class TBottomPanel : public QWidget {
 public:
  using QWidget::QWidget;
  // resizeEvent uses both buttons without a test, so they must be set before the panel is first
  // shown. Qt holds back the resize event of a hidden widget until then, which is why the
  // constructor may fix the panel's height before the buttons exist.
  QPushButton* help = nullptr;
  QPushButton* close = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Unscaled, a bar of 450 by 49 with buttons of 90 by 25 puts their top at 49 - 25 - 8 = 16,
    // Close at x = 450 - 8 - 90 = 352 and Help at 352 - 8 - 90 = 254.
    const int margin = ScaleForDpi(8);
    const int top = height() - close->height() - margin;
    close->move(width() - margin - close->width(), top);
    help->move(close->x() - margin - help->width(), top);
  }
};

}  // namespace

TKxObjectEditForm::TKxObjectEditForm(IInterface* AObject, QWidget* AOwner)
    : TOwnForm(AOwner),
      FRows(nullptr),
      FObjectRef(new TObjectRef(nullptr, false), FreeReference),
      FSourceEventsSink(std::make_unique<TSourceEventsSingleSink>()) {
  setObjectName(QStringLiteral("KxObjectEditForm"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlTop = new QWidget(this);
  pnlTop->setFixedHeight(ScaleForDpi(kTopHeight));
  // The window's least width, held by a part of its layout so that the layout can widen the
  // window to what the rows need.
  pnlTop->setMinimumWidth(ScaleForDpi(kMinimumWidth));
  auto* topLayout = new QHBoxLayout(pnlTop);
  topLayout->setContentsMargins(ScaleForDpi(8), ScaleForDpi(3), ScaleForDpi(8), ScaleForDpi(3));
  auto* pnlIcons = new QFrame(pnlTop);
  pnlIcons->setFixedSize(ScaleForDpi(80), ScaleForDpi(80));
  pnlIcons->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlIcons->setAutoFillBackground(true);
  QPalette white = pnlIcons->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnlIcons->setPalette(white);
  imgIcons = new QLabel(pnlIcons);
  imgIcons->setFixedSize(ScaleForDpi(72), ScaleForDpi(72));
  imgIcons->setAlignment(Qt::AlignCenter);
  topLayout->addWidget(pnlIcons, 0, Qt::AlignTop);
  auto* pnlText = new QWidget(pnlTop);
  auto* textLayout = new QVBoxLayout(pnlText);
  textLayout->setContentsMargins(ScaleForDpi(8), 0, 0, 0);
  lblName = new QLabel(pnlText);
  QFont bold = lblName->font();
  bold.setBold(true);
  bold.setPixelSize(ScaleForDpi(13));
  lblName->setFont(bold);
  lblDescription = new QLabel(pnlText);
  lblDescription->setWordWrap(true);
  lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  textLayout->addWidget(lblName);
  textLayout->addWidget(lblDescription, 1);
  topLayout->addWidget(pnlText, 1);
  layout->addWidget(pnlTop);

  FRows = new TKxObjectEditRows(this);
  layout->addWidget(FRows, 1);

  auto* bottom = new TBottomPanel(this);
  pnlBottom = bottom;
  pnlBottom->setFixedHeight(ScaleForDpi(kBottomHeight));
  chkAlwaysOnTop = new QCheckBox(FAcAlwaysOnTop->text(), pnlBottom);
  chkAlwaysOnTop->move(ScaleForDpi(8), 0);
  chkAdvanced = new QCheckBox(UIString(KXID_ADVANCED), pnlBottom);
  chkAdvanced->move(ScaleForDpi(8), ScaleForDpi(24));
  // Set before the toggled signal is connected, so no handler runs while the form is half built.
  chkAdvanced->setChecked(true);
  btHelp = new QPushButton(UIString(KXID_HELP), pnlBottom);
  btHelp->resize(ScaleForDpi(90), ScaleForDpi(25));
  btClose = new QPushButton(UIString(KXID_CLOSE), pnlBottom);
  btClose->resize(ScaleForDpi(90), ScaleForDpi(25));
  bottom->help = btHelp;
  bottom->close = btClose;
  layout->addWidget(pnlBottom);

  // The check box shows the base window's always-on-top action.
  chkAlwaysOnTop->setChecked(FAcAlwaysOnTop->isChecked());
  // The two connections do not chase each other: toggled is emitted only when the state really
  // changes, so the second setChecked ends the round.
  connect(chkAlwaysOnTop, &QCheckBox::toggled, FAcAlwaysOnTop, &QAction::setChecked);
  connect(FAcAlwaysOnTop, &QAction::toggled, chkAlwaysOnTop, &QCheckBox::setChecked);
  // Rebuild sets the box itself and then calls ApplyAdvanced, so it raises FApplyingAdvanced to
  // keep this handler from doing the same work in between.
  connect(chkAdvanced, &QCheckBox::toggled, this, [this] {
    if (!FApplyingAdvanced) RunControlEvent([this] { chkAdvancedClick(); });
  });
  connect(btHelp, &QPushButton::clicked, this, [this] { Help(); });
  connect(btClose, &QPushButton::clicked, this, [this] { close(); });

  FMessages = std::make_unique<TMessageWindow>([this](const TMessage& m) { return HandleMessage(m.Msg); });
  FObjectRef->OnObjectHiding = [this](TObjectRef*) { ObjectGone(); };
  FSourceEventsSink->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) { ObjectChanged(changes); };
  resize(ScaleForDpi(450), ScaleForDpi(129));
  // Must stay last: the rebuild it causes uses the rows, the labels and both bottom bar heights,
  // and source events may post to FMessages from here on.
  SetObject(AObject);
}

TKxObjectEditForm::~TKxObjectEditForm() {
  // Needed for a form that is destroyed without being closed; for one already unregistered it does
  // nothing.
  ObjectEditFormDestroyed(this);
  UnsubscribeWireless();
  FSourceEventsSink->Disconnect();
  // The callback captures this, and the reference outlives the body of the destructor, so it is
  // cleared before the rows are deleted.
  FObjectRef->OnObjectHiding = nullptr;
  // The rows go before the references they may still reach.
  delete FRows;
  FRows = nullptr;
}

ComPtr<IInterface> TKxObjectEditForm::Object_() const { return FObjectRef->IFace(); }

// The Rebuild inside the update only sets FUpdateNeeded; EndUpdate then does the work once. Only
// an ISignal is connected to the source events, so other objects get no refresh of caption, icon
// or rows from there.
void TKxObjectEditForm::SetObject(IInterface* AObject) {
  BeginUpdate();
  try {
    FObjectRef->SetIFace(AObject);
  } catch (const Exception&) {
    // An object without hide events is shown but not followed.
  }
  if (QueryAs<ISignal>(AObject)) FSourceEventsSink->TryConnect(AObject);
  Rebuild();
  EndUpdate();
}

// Pairs may nest: with two BeginUpdate calls open, the first EndUpdate lowers the count to 1 and
// does nothing, the second reaches 0 and rebuilds if a rebuild was asked for.
void TKxObjectEditForm::EndUpdate() {
  if (--FUpdateCount == 0 && FUpdateNeeded) Rebuild();
}

int32_t TKxObjectEditForm::GetHelpContext() const { return FHelpContext; }

// The subscriptions go first because FWireless is a plain pointer that does not keep the object
// alive.
void TKxObjectEditForm::ObjectGone() {
  UnsubscribeWireless();
  FSourceEventsSink->Disconnect();
  if (FUpdateCount != 0) {
    FUpdateNeeded = true;
    return;
  }
  // Taking the form off the open list first means that a later close finds no key and stores no
  // state. The deletion is deferred because this runs inside a callback of FObjectRef, which the
  // form owns.
  ObjectEditFormDestroyed(this);
  hide();
  deleteLater();
}

// The bits are tested one by one, so a single event can refresh several parts. Rebuild deletes the
// row widgets, so it is posted and runs after the current call has returned, which may have come
// from one of those rows.
void TKxObjectEditForm::ObjectChanged(uint32_t changes) {
  if (changes & 0x10000000) UpdateCaption();
  if (changes & 0x08000000) UpdateIcon();
  if (changes & 0x00800000) PostMessage(FMessages->Handle(), kMsgObjectEditFormRebuild);
}

// Returns 1 for the message it handles and 0 for others. The update pair turns the request into
// one rebuild at EndUpdate, or leaves it to an outer update that is still open.
intptr_t TKxObjectEditForm::HandleMessage(uint32_t msg) {
  if (msg != kMsgObjectEditFormRebuild) return 0;
  RunControlEvent([this] {
    BeginUpdate();
    Rebuild();
    EndUpdate();
  });
  return 1;
}

// The title takes the alias or short name. The bold label shows the name without its number,
// except for a channel, which shows the word for channel and its number.
void TKxObjectEditForm::UpdateCaption() {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(Object_());
  if (!object) {
    setWindowTitle(UIString(KXID_PROPERTIES));
    lblName->clear();
    return;
  }
  setWindowTitle(object->GetName(0, nfAliasIfAvailable | nfShort));
  if (QueryAs<IChannel>(object))
    lblName->setText(UIString(KXID_CHANNEL) + QLatin1Char(' ') + QString::number(object->GetNumber()));
  else
    lblName->setText(object->GetName(0, nfNoNumber));
}

void TKxObjectEditForm::UpdateIcon() {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(Object_());
  // An index of -1 stands for no object, and a negative index or one past the end of the image
  // list clears the icon.
  const int32_t index = object ? object->GetImageIndex() : -1;
  TPNGImageList* images = index >= 0 ? TGlobalImageLists::GetImageList(imgIcons->width(), imgIcons->height()) : nullptr;
  if (!images || index >= images->Count()) {
    imgIcons->clear();
    return;
  }
  imgIcons->setPixmap(QPixmap::fromImage(images->Image(index)));
  // An inset of 4 centres the 72 wide label in its 80 wide frame; a channel's icon sits one unit
  // further right and down.
  const int inset = ScaleForDpi(QueryAs<IChannel>(object) ? 5 : 4);
  imgIcons->move(inset, inset);
}

void TKxObjectEditForm::UpdateDescription() {
  const TObjectDescription description = ObjectEditFormDescription(Object_().get());
  lblDescription->setText(description.Text);
  // One line per member plus one for the clock state, with room for at least three. Four members
  // give 15 * 5 + 33 = 108, while two give 15 * 3 + 33 = 78. Other objects leave the height as it
  // is.
  if (description.Wireless) pnlTop->setFixedHeight(ScaleForDpi(15 * std::max(description.MemberCount + 1, 3) + 33));
}

void TKxObjectEditForm::SubscribeWireless() {
  const ComPtr<ILibKorvexWCMI> wireless = QueryAs<ILibKorvexWCMI>(Object_());
  // Rebuild calls this each time, so an unchanged interface must return here or its handlers would
  // be added twice.
  if (wireless.get() == FWireless) return;
  UnsubscribeWireless();
  if (!wireless) return;
  FWireless = wireless.get();
  FWireless->OnRSSIChanged().Add(this, &TKxObjectEditForm::RSSIChanged);
  FWireless->OnIsClockSynchronizedChanged().Add(this, &TKxObjectEditForm::ClockSynchronizedChanged);
}

void TKxObjectEditForm::UnsubscribeWireless() {
  if (!FWireless) return;
  FWireless->OnRSSIChanged().Remove(this, &TKxObjectEditForm::RSSIChanged);
  FWireless->OnIsClockSynchronizedChanged().Remove(this, &TKxObjectEditForm::ClockSynchronizedChanged);
  FWireless = nullptr;
}

void TKxObjectEditForm::RSSIChanged(ILibKorvexDevice*, uint32_t) { UpdateDescription(); }
void TKxObjectEditForm::ClockSynchronizedChanged(IInterface*) { UpdateDescription(); }

void TKxObjectEditForm::Rebuild() {
  if (FUpdateCount != 0) {
    FUpdateNeeded = true;
    return;
  }
  FUpdateNeeded = false;
  // Only direct children are listed, since deleting a row also deletes the widgets inside it; a
  // nested one in the list would be deleted twice.
  const QList<QWidget*> rows = FRows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete *it;

  UpdateCaption();
  UpdateIcon();
  UpdateDescription();
  const ComPtr<IInterface> object = Object_();
  const ComPtr<IKXObject> kxObject = QueryAs<IKXObject>(object);
  if (!kxObject) {
    imgIcons->clear();
    FHelpContext = 0;
  } else {
    FHelpContext = kxObject->GetHelpContext();
    SubscribeWireless();
    // Wiring rows are made before the object's own, and outside the try block, so they remain when
    // the object has no items to offer.
    CreateWiringRows(object.get(), FRows);
    try {
      CreateObjectEditRows(object.get(), FRows);
    } catch (const Exception&) {
      // An object that publishes no items shows its wiring only.
    }
    bool anyAdvanced = false;
    for (QWidget* row : FRows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (auto* advanced = dynamic_cast<IAdvanced*>(row); advanced && advanced->GetHasAdvancedMode())
        anyAdvanced = true;
    const bool advancedMode = AdvancedModeSetting();
    // The box is offered only when some row has an advanced mode and the application setting is
    // off. With the setting on, the rows are shown advanced and there is nothing to switch.
    chkAdvanced->setVisible(anyAdvanced && !advancedMode);
    // isHidden rather than isVisible: during construction the window is not shown yet, so
    // isVisible would be false for a box that is meant to appear.
    if (chkAdvanced->isHidden()) {
      chkAlwaysOnTop->move(chkAdvanced->pos());
      pnlBottom->setFixedHeight(ScaleForDpi(kBottomHeightWithoutAdvanced));
    } else {
      chkAlwaysOnTop->move(ScaleForDpi(8), 0);
      pnlBottom->setFixedHeight(ScaleForDpi(kBottomHeight));
    }
    FRows->FixRowOrder();
    FRows->NegotiateRowWidths();
    FApplyingAdvanced = true;
    // Each rebuild puts the box back to the application setting, whatever the user had chosen in
    // this window.
    chkAdvanced->setChecked(advancedMode);
    FApplyingAdvanced = false;
    ApplyAdvanced();
    // The order is fixed again after ApplyAdvanced has switched the rows, and before the window
    // takes its height from them.
    FRows->FixRowOrder();
    UpdateClientHeight();
  }
  btHelp->setVisible(FHelpContext != 0);
}

void TKxObjectEditForm::UpdateClientHeight() {
  // The main layout has no margins or spacing, so the three parts add up to the full height. The
  // width stays as it is.
  resize(width(), pnlTop->height() + FRows->minimumHeight() + pnlBottom->height());
}

void TKxObjectEditForm::ApplyAdvanced() {
  const bool advanced = chkAdvanced->isChecked();
  for (QWidget* row : FRows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* a = dynamic_cast<IAdvanced*>(row)) a->SetAdvanced(advanced);
  // The always-on-top box is shown in advanced mode only; its state still holds while hidden.
  chkAlwaysOnTop->setVisible(advanced);
  UpdateDescription();
}

void TKxObjectEditForm::chkAdvancedClick() {
  ApplyAdvanced();
  FRows->FixRowOrder();
  // The layout enlarges a window that is too small for its contents but does not shrink it, so the
  // height is set when the box is cleared.
  if (!chkAdvanced->isChecked()) UpdateClientHeight();
}

void TKxObjectEditForm::closeEvent(QCloseEvent* event) {
  // The state is recorded before the base class handles the close, while the form still has its
  // object and place.
  ObjectEditFormClosing(this);
  TOwnForm::closeEvent(event);
}
