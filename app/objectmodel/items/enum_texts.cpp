/*
 * Keeps three registries keyed by enumeration type and turns enumeration values into display texts
 * and display positions. The free functions at the end forward to one shared instance of each
 * registry. EnumValueToUIString joins two of them: a string ID comes first, then an alias, then
 * the identifier, so registering IDs for a type hides its aliases wherever the ID is not 0.
 */
#include "objectmodel/items/enum_texts.h"

#include "core/resources/kx_strings.h"

// The two lists run in parallel: the type at index i owns the IDs at index i, so both must grow
// together. The alias and order registries work the same way.
void TEnumItemStringIDInfo::AddIDs(PTypeInfo info, const QList<uint32_t>& ids) {
  FTypeInfos.append(info);
  FIDs.append(ids);
}

uint32_t TEnumItemStringIDInfo::GetID(PTypeInfo info, uint32_t value) const {
  const qsizetype i = FTypeInfos.indexOf(info);
  // The value is used directly as an index. With IDs {501, 0, 503}, value 2 gives 503, while
  // values 1 and 3 both give 0, which callers read as no text.
  if (i < 0 || value >= uint32_t(FIDs[i].size())) return 0;
  return FIDs[i][value];
}

void TEnumItemAliasInfo::AddAliases(PTypeInfo info, const QStringList& aliases) {
  FTypeInfos.append(info);
  FAliases.append({aliases, nullptr});
}

void TEnumItemAliasInfo::AddAliasesCallback(PTypeInfo info, TGetAliasesCallback callback) {
  FTypeInfos.append(info);
  FAliases.append({{}, callback});
}

QString TEnumItemAliasInfo::GetAlias(PTypeInfo info, uint32_t value) {
  const qsizetype i = FTypeInfos.indexOf(info);
  if (i < 0) return kNoEnumAlias;
  // Held by reference so that the list fetched from the callback stays in the registry for later
  // calls.
  TEnumAliases& entry = FAliases[i];
  if (entry.Aliases.isEmpty() && entry.GetAliasesCallback) entry.Aliases = entry.GetAliasesCallback(info);
  if (value >= uint32_t(entry.Aliases.size())) return kNoEnumAlias;
  return entry.Aliases[value];
}

void TEnumItemOrderInfo::AddOrder(PTypeInfo info, const QList<uint32_t>& order) {
  FTypeInfos.append(info);
  FOrders.append(order);
}

uint32_t TEnumItemOrderInfo::GetValue(PTypeInfo info, uint32_t index) const {
  const qsizetype i = FTypeInfos.indexOf(info);
  if (i < 0) return index;
  // With order {2, 0, 1}, position 0 shows value 2, and GetIndex maps value 2 back to position 0.
  return index < uint32_t(FOrders[i].size()) ? FOrders[i][index] : 0;
}

uint32_t TEnumItemOrderInfo::GetIndex(PTypeInfo info, uint32_t value) const {
  const qsizetype i = FTypeInfos.indexOf(info);
  if (i < 0) return value;
  const qsizetype at = FOrders[i].indexOf(value);
  return at < 0 ? 0 : uint32_t(at);
}

namespace {
TEnumItemStringIDInfo& StringIDs() {
  static TEnumItemStringIDInfo registry;
  return registry;
}
TEnumItemAliasInfo& Aliases() {
  static TEnumItemAliasInfo registry;
  return registry;
}
TEnumItemOrderInfo& Orders() {
  static TEnumItemOrderInfo registry;
  return registry;
}
}  // namespace

TEnumItemAliasInfo& EnumItemAliasInfo() { return Aliases(); }

void AddEnumItemStringIDs(PTypeInfo info, const QList<uint32_t>& ids) { StringIDs().AddIDs(info, ids); }
void AddEnumItemAliases(PTypeInfo info, const QStringList& aliases) { Aliases().AddAliases(info, aliases); }
void AddEnumItemAliasesCallback(PTypeInfo info, TGetAliasesCallback callback) {
  Aliases().AddAliasesCallback(info, callback);
}
void AddEnumItemsUIOrder(PTypeInfo info, const QList<uint32_t>& order) { Orders().AddOrder(info, order); }
uint32_t EnumItemsUIOrderValue(PTypeInfo info, uint32_t index) { return Orders().GetValue(info, index); }

QString EnumValueToUIString(PTypeInfo info, uint32_t value, bool english) {
  if (const uint32_t id = StringIDs().GetID(info, value)) {
    const auto& table = english ? EnglishStrings : UIStrings;
    // Once an ID is found there is no fallback: without a loaded table the text is empty, not the
    // alias.
    return table ? table->GetItem(id) : QString();
  }
  const QString alias = Aliases().GetAlias(info, value);
  // The marker doubles as the "not found" result, so an alias spelled exactly like it counts as
  // missing.
  if (alias != kNoEnumAlias) return alias;
  return EnumName(info, int32_t(value));
}

QStringList WideStringArrayOf(std::initializer_list<QString> texts) { return QStringList(texts); }
