#include "objectmodel/items/enum_texts.h"

#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

namespace {

// Each test registers its own types: the registries live for the whole program.
PTypeInfo MakeEnum(const char* name) {
  static std::vector<std::unique_ptr<TKxTypeInfo>> types;
  types.push_back(std::make_unique<TKxTypeInfo>(TKxTypeInfo::Enumeration(name, {"ckDC", "ckAC", "ckGND"})));
  return types.back().get();
}

int callbackCalls = 0;
QStringList EmptyFirstAliases(PTypeInfo) {
  ++callbackCalls;
  return callbackCalls == 1 ? QStringList() : QStringList{"direct", "alternating"};
}

}  // namespace

TEST(EnumTexts, FallsBackFromTextsToAliasesToIdentifiers) {
  PTypeInfo plain = MakeEnum("TPlain");
  EXPECT_EQ(EnumValueToUIString(plain, 1), "ckAC");

  PTypeInfo aliased = MakeEnum("TAliased");
  AddEnumItemAliases(aliased, {"DC", "AC"});
  AddEnumItemAliases(aliased, {"later", "ignored"});  // a second registration changes nothing
  EXPECT_EQ(EnumValueToUIString(aliased, 0), "DC");
  EXPECT_EQ(EnumValueToUIString(aliased, 2), "ckGND");  // beyond the aliases
  TEnumItemAliasInfo local;
  EXPECT_EQ(local.GetAlias(aliased, 0), "-?-");
  EXPECT_FALSE(local.HasAliases(aliased));

  // An ID of 0 falls through; a known ID without a loaded table shows as an empty text.
  PTypeInfo withIds = MakeEnum("TWithIds");
  AddEnumItemStringIDs(withIds, {0, KXID_UNIT_METRE});
  AddEnumItemAliases(withIds, {"alias DC"});
  EXPECT_EQ(EnumValueToUIString(withIds, 0), "alias DC");
  EXPECT_EQ(EnumValueToUIString(withIds, 1, true), "");
}

TEST(EnumTexts, AliasCallbacksAreAskedUntilTheyAnswer) {
  PTypeInfo type = MakeEnum("TCallback");
  TEnumItemAliasInfo aliases;
  aliases.AddAliasesCallback(type, &EmptyFirstAliases);
  EXPECT_TRUE(aliases.HasAliases(type));
  EXPECT_EQ(aliases.GetAlias(type, 0), "-?-");
  EXPECT_EQ(aliases.GetAlias(type, 0), "direct");
  EXPECT_EQ(aliases.GetAlias(type, 1), "alternating");
  EXPECT_EQ(callbackCalls, 2);
}

TEST(EnumTexts, DisplayOrderMapsPositionsAndValues) {
  PTypeInfo ordered = MakeEnum("TOrdered");
  PTypeInfo unordered = MakeEnum("TUnordered");
  AddEnumItemsUIOrder(ordered, {2, 0});
  struct Case {
    PTypeInfo type;
    uint32_t index;
    uint32_t value;
  };
  const Case values[] = {{ordered, 0, 2}, {ordered, 1, 0}, {ordered, 5, 0}, {unordered, 4, 4}};
  for (const Case& c : values) EXPECT_EQ(EnumItemsUIOrderValue(c.type, c.index), c.value) << c.index;

  // The way back: the first position of a value, 0 when the order lacks it, the value itself for
  // a type without an order.
  TEnumItemOrderInfo orders;
  orders.AddOrder(ordered, {2, 0, 2});
  for (const Case& c : {Case{ordered, 0, 2}, Case{ordered, 1, 0}, Case{ordered, 0, 7}, Case{unordered, 4, 4}})
    EXPECT_EQ(orders.GetIndex(c.type, c.value), c.index) << c.value;
}

TEST(EnumTexts, WideStringArraysKeepTheOrderOfTheirTexts) {
  EXPECT_EQ(WideStringArrayOf({"b", "", "a", "b"}), QStringList({"b", "", "a", "b"}));
  EXPECT_TRUE(WideStringArrayOf({}).isEmpty());
}
