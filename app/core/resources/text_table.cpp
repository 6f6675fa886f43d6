#include "core/resources/text_table.h"

#include "core/routines/variant_array.h"

TKXIDWideStrings::TKXIDWideStrings(IIDItems* items) {
  if (!items) return;
  int32_t count = 0;
  ItemsCheck(items->Get_Count(&count));
  for (int32_t i = 0; i < count; ++i) {
    QVariant id, text;
    ItemsCheck(items->Get_IDs(QVariant(i), &id));
    ItemsCheck(items->Get_Items(QVariant(i), &text));
    AddItem(uint32_t(VarToInt64(id)), VarToText(text));
  }
}

void TKXIDWideStrings::AddItem(uint32_t id, const QString& text) {
  FIDs.append(id);
  FStrings.append(text);
  if (!firstPosition_.contains(id)) firstPosition_.insert(id, int32_t(FIDs.size()) - 1);
}

QString TKXIDWideStrings::GetItem(uint32_t id) const {
  const auto it = firstPosition_.constFind(id);
  return it == firstPosition_.constEnd() ? QString() : FStrings[*it];
}
