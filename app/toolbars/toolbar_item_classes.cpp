/*
 * Keeps two process-wide registries of creators, one for items and one for actions, each split by
 * class kind, and turns them into named, bound objects on request. The Register functions fill the
 * lists; the public Create functions choose the kind and channel number and pass on to CreateItems
 * or CreateActions, which walk the list of that kind. A class must be registered before a Create
 * call to take part in it, since containers filled earlier are not filled again.
 */
#include "toolbars/toolbar_item_classes.h"

#include "coregui/uibase/own_action_manager.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/instrument_items.h"
#include "toolbars/toolbar_items.h"

#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

namespace {

template <class Creator>
struct TRegistered {
  QString className;
  Creator creator;
};

// One list per value of TToolbarClassKind, indexed by its number, so the array size must grow with
// the enum.
template <class Creator>
using TRegistry = std::array<std::vector<TRegistered<Creator>>, 4>;

// The registry is built at the first call, so a registration that runs during static
// initialisation already finds it ready.
TRegistry<TToolbarItemCreator>& ItemClasses() {
  static TRegistry<TToolbarItemCreator> registry;
  return registry;
}
TRegistry<TToolbarActionCreator>& ActionClasses() {
  static TRegistry<TToolbarActionCreator> registry;
  return registry;
}

// channel < 0: named after the class alone.
QString NameFor(const QString& className, int32_t channel) {
  return channel < 0 ? className : ChannelItemName(className, channel);
}

void CreateItems(TTBItemContainer& container, TToolbarClassKind kind, IInterface* object, int32_t channel) {
  for (const auto& entry : ItemClasses()[size_t(kind)]) {
    // Owns the item until the container takes it, so each continue and each exception below frees
    // it.
    std::unique_ptr<QAction> item;
    try {
      item.reset(entry.creator());
      TInstrumentItemBinding* binding = InstrumentItemBinding(item.get());
      // Asked before Bind, and also with a null object, as the settings pages pass one.
      if (!binding || !binding->Supports(object)) continue;
      binding->SetClassName(entry.className);
      binding->Bind(object);
    } catch (const std::exception& e) {
      qWarning("The toolbar item %s was not made: %s", qPrintable(entry.className), e.what());
      continue;
    }
    item->setObjectName(NameFor(entry.className, channel));
    // An item without a shortcut stays without one; the modifier only changes a shortcut the
    // creator has set.
    if (channel >= 0 && !item->shortcut().isEmpty()) item->setShortcut(ShortCutWithModifier(item->shortcut(), channel));
    container.Append(item.release());
  }
}

// Works like CreateItems, but without a Supports check: each action class of the kind is made and
// bound, even for a null object. A creator may return null to give no action.
void CreateActions(TOwnActionManager& actions, TToolbarClassKind kind, IInterface* object, int32_t channel) {
  for (const auto& entry : ActionClasses()[size_t(kind)]) {
    std::unique_ptr<TKxInstrumentAction> action;
    try {
      action.reset(entry.creator());
      if (!action) continue;
      action->SetClassName(entry.className);
      action->Bind(object);
    } catch (const std::exception& e) {
      qWarning("The toolbar action %s was not made: %s", qPrintable(entry.className), e.what());
      continue;
    }
    action->setObjectName(NameFor(entry.className, channel));
    if (channel >= 0 && !action->shortcut().isEmpty())
      action->setShortcut(ShortCutWithModifier(action->shortcut(), channel));
    actions.AddAction(action.release());
  }
}

}  // namespace

void RegisterToolbarItemClass(TToolbarClassKind kind, const QString& className, TToolbarItemCreator creator) {
  ItemClasses()[size_t(kind)].push_back({className, std::move(creator)});
}

void RegisterToolbarActionClass(TToolbarClassKind kind, const QString& className, TToolbarActionCreator creator) {
  ActionClasses()[size_t(kind)].push_back({className, std::move(creator)});
}

// Objects already made stay as they are; later Create calls find nothing until classes are
// registered again.
void ClearToolbarClasses() {
  for (auto& list : ItemClasses()) list.clear();
  for (auto& list : ActionClasses()) list.clear();
}

void CreateInstrumentToolbarItems(TTBItemContainer& container, IInstrument* instrument) {
  CreateItems(container, TToolbarClassKind::Instrument, instrument, -1);
}
void CreateChannelToolbarItems(TTBItemContainer& container, IChannel* channel) {
  // Without a channel the number is -1, which gives plain class names and unchanged shortcuts.
  CreateItems(container, TToolbarClassKind::Channel, channel, channel ? channel->GetChannelNr() : -1);
}
void CreateTriggerToolbarItems(TTBItemContainer& container, ITrigger* trigger) {
  CreateItems(container, TToolbarClassKind::Trigger, trigger, -1);
}
void CreateChannelTriggerToolbarItems(TTBItemContainer& container, ITrigger* trigger, int32_t channelIndex) {
  // Here the caller gives the index, as the trigger is not asked for its channel.
  CreateItems(container, TToolbarClassKind::ChannelTrigger, trigger, channelIndex);
}

void CreateInstrumentActions(TOwnActionManager& actions, IInstrument* instrument) {
  CreateActions(actions, TToolbarClassKind::Instrument, instrument, -1);
}
void CreateChannelActions(TOwnActionManager& actions, IChannel* channel) {
  CreateActions(actions, TToolbarClassKind::Channel, channel, channel ? channel->GetChannelNr() : -1);
}
void CreateTriggerActions(TOwnActionManager& actions, ITrigger* trigger) {
  CreateActions(actions, TToolbarClassKind::Trigger, trigger, -1);
}
void CreateChannelTriggerActions(TOwnActionManager& actions, ITrigger* trigger, int32_t channelIndex) {
  CreateActions(actions, TToolbarClassKind::ChannelTrigger, trigger, channelIndex);
}
