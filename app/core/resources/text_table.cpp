/*
 * Copies localized texts into two parallel lists, with a hash from each ID to its first position.
 * Lookups go through the hash, so a later text for a repeated ID is stored but never returned.
 */
#include "core/resources/text_table.h"

#include "core/routines/variant_array.h"

TKXIDWideStrings::TKXIDWideStrings(IIDItems* items) {
  if (!items) return;
  int32_t count = 0;
  ItemsCheck(items->Get_Count(&count));
  if (count <= 0) return;
  // Two range reads instead of two interface calls per text: the table is read at every start.
  QVariant ids, texts;
  const QVariant all = ItemsIndexRange(0, count - 1);
  ItemsCheck(items->Get_IDs(all, &ids));
  ItemsCheck(items->Get_Items(all, &texts));
  const TVarArray& idArray = VarArrayRef(ids);
  const TVarArray& textArray = VarArrayRef(texts);
  FIDs.reserve(count);
  FStrings.reserve(count);
  firstPosition_.reserve(count);
  for (int32_t i = 0; i < count; ++i) AddItem(uint32_t(VarToInt64(idArray.Get({i}))), VarToText(textArray.Get({i})));
}

bool TKXIDWideStrings::HasOneNonEmptyTextPerID() const {
  // The hash holds each ID once, so a repeat leaves it smaller than the list: IDs 5, 5, 7 give 2
  // against 3.
  if (firstPosition_.size() != FIDs.size()) return false;
  for (const QString& text : FStrings)
    if (text.isEmpty()) return false;
  return true;
}

void TKXIDWideStrings::AddItem(uint32_t id, const QString& text) {
  FIDs.append(id);
  FStrings.append(text);
  // The entry is already appended, so its index is the size minus one.
  if (!firstPosition_.contains(id)) firstPosition_.insert(id, int32_t(FIDs.size()) - 1);
}

QString TKXIDWideStrings::GetItem(uint32_t id) const {
  const auto it = firstPosition_.constFind(id);
  return it == firstPosition_.constEnd() ? QString() : FStrings[*it];
}
