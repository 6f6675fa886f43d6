#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The object names of a container's items, in their order.

#include <QAction>
#include <QStringList>

#include "toolbars/toolbar_items.h"

namespace toolbartest {

inline QStringList Names(const TTBItemContainer& items) {
  QStringList names;
  for (QAction* item : items.Items()) names << item->objectName();
  return names;
}

}  // namespace toolbartest
