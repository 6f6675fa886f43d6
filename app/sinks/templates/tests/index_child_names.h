#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base names of an index item's children, in their order in the index.

#include <QStringList>

#include "sinks/templates/file_index_item.h"

namespace templatetest {

inline QStringList ChildNames(const IKXFileIndexItem& item) {
  QStringList names;
  for (int32_t i = 0; i < item->GetChildCount(); ++i) names << item->GetChild(i)->GetBasename();
  return names;
}

}  // namespace templatetest
