#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The interface items over the next settings of a channel or trigger-input trigger, and their
// refresh from the settings' pending changes.

#include "objectmodel/items/item_list_object.h"

#include <QVariantList>

class TTrigger;
class TCachedSettings;

// Takes the category and then lowers the counter by one.
inline TUICategory NextCategory(int32_t& category) { return TUICategory(category--); }

// Registers the items of the trigger's next settings that its native write mask allows, each
// under path. A trigger that can set none of its kind, level, hysteresis or condition settings
// gets only "Used", shown with the last part of name.
void RegisterTriggerItems(TTrigger* trigger, const QString& name, const QVariantList& path,
                          TKxInterfaceItemListObject* items, int32_t& category);
// Enables the items by the write mask when it is pending and reports the pending ones changed.
void UpdateTriggerItems(TKxInterfaceItemListObject* items, TCachedSettings* settings, const QVariantList& path);
