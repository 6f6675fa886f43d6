#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of localized texts by 32-bit text ID. Duplicates are kept; a lookup answers the
// text added first for an ID, and an empty text for an unknown ID.

#include "core/resources/item_interfaces.h"

#include <QHash>
#include <QList>
#include <QString>

class TKXIDWideStrings {
 public:
  // Copies every (ID, text) of items in index order; raises when the collection fails.
  explicit TKXIDWideStrings(IIDItems* items = nullptr);

  void AddItem(uint32_t id, const QString& text);
  QString GetItem(uint32_t id) const;
  int32_t Count() const { return int32_t(FIDs.size()); }
  // No ID twice and no empty text: the table answers what a combined table of it alone answers.
  bool HasOneNonEmptyTextPerID() const;

 private:
  QList<uint32_t> FIDs;
  QList<QString> FStrings;
  QHash<uint32_t, int32_t> firstPosition_;  // the first entry of each ID wins
};
