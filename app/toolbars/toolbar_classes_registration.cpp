#include "toolbars/toolbar_classes_registration.h"

#include "toolbars/battery_item.h"
#include "toolbars/instrument_items.h"
#include "toolbars/toolbar_item_classes.h"

void RegisterToolbarClasses() {
  RegisterToolbarItemClass(TToolbarClassKind::Channel, QStringLiteral("TItemScopeName"),
                           [] { return new TItemScopeName; });
  // The battery stands last among the instrument items.
  RegisterToolbarItemClass(TToolbarClassKind::Instrument, QStringLiteral("TItemScopeBattery"),
                           [] { return new TItemScopeBattery; });
}
