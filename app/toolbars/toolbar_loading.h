#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuilding a toolbar from a layout: its items go back to the pool (separators are freed, as
// every layout makes its own), then the layout's items come out of the pool onto it. A layout
// without items, empty or of separators only, hides the toolbar instead of showing an empty one.

#include <QString>

class TKxSpTBXToolbar;
class TTBItemContainer;

// Walks the items from the last to the first, so dest receives them in reverse order; separators
// stay where they are unless freed. A control item's widget follows its container's widget.
void MoveItemsTo(TTBItemContainer& items, TTBItemContainer& dest, bool freeSeparators);
// prefix: put in front of every entry, a channel's "Ch<n>_" or nothing. The toolbar's update
// ends on every path, also when an exception leaves.
void LoadToolbarItems(TKxSpTBXToolbar& toolbar, TTBItemContainer& pool, const QString& layout, const QString& prefix);
