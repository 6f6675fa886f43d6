#include "toolbars/instrument_items.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "signals/settings/instrument_interfaces.h"

#include <QContextMenuEvent>

TWeakObject::TWeakObject() : FRef(nullptr, FreeReference) {}

TWeakObject::~TWeakObject() = default;

void TWeakObject::Set(IInterface* object) {
  FRef.reset();
  if (object) FRef.reset(new TObjectRef(object, false));
}

ComPtr<IInterface> TWeakObject::Get() const { return FRef && FRef->HasRef() ? FRef->IFace() : nullptr; }

TInstrumentItemBinding* InstrumentItemBinding(QAction* item) { return dynamic_cast<TInstrumentItemBinding*>(item); }

TKxToolbarItem::TKxToolbarItem(QObject* owner) : TToolbarItem(owner) {
  connect(this, &QAction::triggered, this, [this] {
    if (OnClick) OnClick(this);
  });
}

QWidget* TKxToolbarItem::createWidget(QWidget* parent) {
  QWidget* button = TToolbarItem::createWidget(parent);
  if (button) button->installEventFilter(this);
  return button;
}

bool TKxToolbarItem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu && OnContextPopup) {
    OnContextPopup(this);
    return true;
  }
  return TToolbarItem::eventFilter(watched, event);
}

TInstrumentPanelItem::TInstrumentPanelItem(QObject* owner) : TCustomPanelItem(owner) { SetLabelCount(2); }

void TItemScopeName::Bind(IInterface* object) {
  TKxToolbarItem::Bind(object);
  // The alias when set, else the short name with its number.
  if (const ComPtr<IKXObject> named = QueryAs<IKXObject>(object))
    setText(named->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort | nfNoPrefix)));
  // The channel's symbol in its instrument's channel images.
  if (const ComPtr<IChannel> channel = QueryAs<IChannel>(object)) SetImageIndex(channel->GetChannelNr());
}

TKxInstrumentAction::TKxInstrumentAction(QObject* owner) : QAction(owner) {
  connect(this, &QAction::triggered, this, [this] {
    if (OnExecute) OnExecute(this);
  });
}
