#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The registries of toolbar item and action classes. Every instrument, channel and trigger gets
// one item (and one action) of every class registered for its kind, in registration order, named
// after the class; a channel's names carry its prefix "Ch<n>_" and the shortcuts of its actions
// the modifier of channel n.

#include <QString>

#include <cstdint>
#include <functional>

class IChannel;
class IInstrument;
class IInterface;
class ITrigger;
class TKxInstrumentAction;
class QAction;
class TOwnActionManager;
class TTBItemContainer;

// Trigger: the instrument's own trigger; ChannelTrigger: the trigger of one channel, with classes
// of its own so that a channel never gets a copy of the instrument's trigger buttons.
enum class TToolbarClassKind : uint8_t { Instrument, Channel, Trigger, ChannelTrigger };

// An item creator gives a toolbar item with an instrument item binding.
using TToolbarItemCreator = std::function<QAction*()>;
using TToolbarActionCreator = std::function<TKxInstrumentAction*()>;

void RegisterToolbarItemClass(TToolbarClassKind kind, const QString& className, TToolbarItemCreator creator);
void RegisterToolbarActionClass(TToolbarClassKind kind, const QString& className, TToolbarActionCreator creator);
// Forgets every registration (for a fresh start of the registrations).
void ClearToolbarClasses();

// Items whose creation or binding raises, or that do not support the object, are freed and
// skipped.
void CreateInstrumentToolbarItems(TTBItemContainer& container, IInstrument* instrument);
void CreateChannelToolbarItems(TTBItemContainer& container, IChannel* channel);
void CreateTriggerToolbarItems(TTBItemContainer& container, ITrigger* trigger);
// trigger: the trigger of the channel with 0-based index channelIndex.
void CreateChannelTriggerToolbarItems(TTBItemContainer& container, ITrigger* trigger, int32_t channelIndex);

void CreateInstrumentActions(TOwnActionManager& actions, IInstrument* instrument);
void CreateChannelActions(TOwnActionManager& actions, IChannel* channel);
void CreateTriggerActions(TOwnActionManager& actions, ITrigger* trigger);
void CreateChannelTriggerActions(TOwnActionManager& actions, ITrigger* trigger, int32_t channelIndex);
