#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Display texts and display order of enumeration values: registered once per enumeration type
// as text IDs, literal aliases or an alias callback. Registrations append and never replace;
// every lookup uses a type's first registration.

#include "objectmodel/items/type_info.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TEnumItemStringIDInfo {
 public:
  void AddIDs(PTypeInfo info, const QList<uint32_t>& ids);
  // 0 for an unregistered type or an ordinal beyond its IDs.
  uint32_t GetID(PTypeInfo info, uint32_t value) const;

 private:
  QList<PTypeInfo> FTypeInfos;
  QList<QList<uint32_t>> FIDs;
};

using TGetAliasesCallback = QStringList (*)(PTypeInfo info);

struct TEnumAliases {
  QStringList Aliases;
  TGetAliasesCallback GetAliasesCallback = nullptr;
};

class TEnumItemAliasInfo {
 public:
  void AddAliases(PTypeInfo info, const QStringList& aliases);
  void AddAliasesCallback(PTypeInfo info, TGetAliasesCallback callback);
  // "-?-" for an unregistered type or an ordinal beyond its aliases. A callback is asked until
  // it gives a non-empty list, which is then kept.
  QString GetAlias(PTypeInfo info, uint32_t value);
  bool HasAliases(PTypeInfo info) const { return FTypeInfos.contains(info); }

 private:
  QList<PTypeInfo> FTypeInfos;
  QList<TEnumAliases> FAliases;
};

class TEnumItemOrderInfo {
 public:
  void AddOrder(PTypeInfo info, const QList<uint32_t>& order);
  // The value shown at a display position: the position itself for an unregistered type, 0
  // beyond the registered order.
  uint32_t GetValue(PTypeInfo info, uint32_t index) const;
  // The display position of a value: the value itself for an unregistered type, 0 when the
  // order does not hold it.
  // Interface of this area; no caller in the program yet.
  uint32_t GetIndex(PTypeInfo info, uint32_t value) const;

 private:
  QList<PTypeInfo> FTypeInfos;
  QList<QList<uint32_t>> FOrders;
};

inline const QString kNoEnumAlias = QStringLiteral("-?-");

// The program-wide registries, created on first use.
TEnumItemAliasInfo& EnumItemAliasInfo();
void AddEnumItemStringIDs(PTypeInfo info, const QList<uint32_t>& ids);
void AddEnumItemAliases(PTypeInfo info, const QStringList& aliases);
void AddEnumItemAliasesCallback(PTypeInfo info, TGetAliasesCallback callback);
void AddEnumItemsUIOrder(PTypeInfo info, const QList<uint32_t>& order);
uint32_t EnumItemsUIOrderValue(PTypeInfo info, uint32_t index);
// The registered text (English or user-interface language), else the alias, else the identifier.
QString EnumValueToUIString(PTypeInfo info, uint32_t value, bool english = false);
// Interface of this area; no caller in the program yet.
QStringList WideStringArrayOf(std::initializer_list<QString> texts);
