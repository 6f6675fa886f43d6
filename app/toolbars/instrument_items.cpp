/*
 * Connects toolbar items and actions to one bound object without owning it. When that object
 * hides, the weak holder calls OnGone, which its owner routes to the virtual ObjectGone. Clicks
 * arrive through QAction::triggered and go on to OnClick or Execute.
 */
#include "toolbars/instrument_items.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "coregui/uibase/image_list_icon.h"
#include "signals/settings/instrument_interfaces.h"

#include <QContextMenuEvent>

TWeakObject::TWeakObject() : FRef(nullptr, FreeReference) {}

TWeakObject::~TWeakObject() = default;

// The old reference goes first, so if creating the new one raises, the holder is left empty.
void TWeakObject::Set(IInterface* object) {
  FRef.reset();
  if (!object) return;
  FRef.reset(new TObjectRef(object, false));
  FRef->OnObjectHiding = [this](TObjectRef*) {
    if (OnGone) OnGone();
  };
}

ComPtr<IInterface> TWeakObject::Get() const { return FRef && FRef->HasRef() ? FRef->IFace() : nullptr; }

TInstrumentItemBinding::TInstrumentItemBinding() {
  FObject.OnGone = [this] { ObjectGone(); };
}

TInstrumentItemBinding* InstrumentItemBinding(QAction* item) { return dynamic_cast<TInstrumentItemBinding*>(item); }

TKxToolbarItem::TKxToolbarItem(QObject* owner) : TToolbarItem(owner) {
  connect(this, &QAction::triggered, this, [this] {
    if (OnClick) OnClick(this);
  });
}

QWidget* TKxToolbarItem::createWidget(QWidget* parent) {
  QWidget* button = TToolbarItem::createWidget(parent);
  // Context-menu events go to the button, not to the action, so the item must filter them there.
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

TKxInstrumentAction::TKxInstrumentAction(QObject* owner) : TKXAction(owner) {
  FObject.OnGone = [this] { ObjectGone(); };
  // The checked state is restored before Execute runs; setChecked does not emit triggered, so this
  // cannot recurse.
  connect(this, &QAction::triggered, this, [this] {
    // A checkable action flips itself on a click; only the action's own work may change it.
    if (isCheckable() && isChecked() != FChecked) setChecked(FChecked);
    Execute();
  });
}

void TKxInstrumentAction::Bind(IInterface* object) { FObject.Set(object); }

void TKxInstrumentAction::SetImageIndex(int value) {
  FImageIndex = value;
  if (FImages) setIcon(ImageListIcon(FImages, value));
}

void TKxInstrumentAction::SetImages(const TImageList* images) {
  FImages = images;
  setIcon(ImageListIcon(images, FImageIndex));
}

// Qt ignores setChecked(true) on an action that is not checkable, so setCheckable comes first.
void TKxInstrumentAction::SetChecked(bool value) {
  FChecked = value;
  setCheckable(true);
  setChecked(value);
}

// Returns true even when no handler is assigned.
bool TKxInstrumentAction::Execute() {
  if (OnExecute) OnExecute(this);
  return true;
}
