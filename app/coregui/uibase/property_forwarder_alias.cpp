/*
 * Dresses a contained property with values of its own. The getters decide at each call: an own
 * name, group or category wins when set, otherwise the answer comes from the forwarder base or the
 * contained item. The own switches can only narrow the contained states, never widen them.
 */
#include "coregui/uibase/property_forwarder_alias.h"

TKxPropertyForwarderAlias::TKxPropertyForwarderAlias(IInterface* controller) : TKxPropertyForwarder(controller) {}

QString TKxPropertyForwarderAlias::GetItemName() {
  return FItemName.isEmpty() ? ContainedPublishedItem()->GetItemName() : FItemName;
}

QString TKxPropertyForwarderAlias::GetItemDisplayName() {
  return FItemDisplayName.isEmpty() ? TKxPropertyForwarder::GetItemDisplayName() : FItemDisplayName;
}

// Zero means "not set", so the alias cannot force group 0 onto a property that has another group.
uint32_t TKxPropertyForwarderAlias::GetGroupID() { return FGroupID ? FGroupID : TKxPropertyForwarder::GetGroupID(); }

TUICategory TKxPropertyForwarderAlias::GetCategory() {
  return FCategory ? FCategory : TKxPropertyForwarder::GetCategory();
}

bool TKxPropertyForwarderAlias::GetEnabled() { return FEnabled && TKxPropertyForwarder::GetEnabled(); }
bool TKxPropertyForwarderAlias::GetVisible() { return FVisible && TKxPropertyForwarder::GetVisible(); }

// With the own switch off GetEnabled stays false whatever the contained property does, so its
// change is not passed on.
void TKxPropertyForwarderAlias::ItemEnabledChanged(bool newState) {
  if (FEnabled) TKxPropertyForwarder::ItemEnabledChanged(newState);
}

void TKxPropertyForwarderAlias::ItemVisibleChanged(bool newState) {
  if (FVisible) TKxPropertyForwarder::ItemVisibleChanged(newState);
}
