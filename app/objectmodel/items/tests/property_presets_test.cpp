/*
 * Builds TKxPropertyUIValues lists from fixture properties and checks the menu entries they offer:
 * captions, values, check marks, breaks, and whether there are entries at all. The usual course is
 * to add attributes to a property's item, set the matching field of target and then construct the
 * list; a changed value is checked on a newly built list. Static helpers flatten a list so that a
 * whole column of entries can be compared at once.
 */
#include "objectmodel/items/property_presets.h"

#include "objectmodel/items/sets.h"
#include "objectmodel/items/tests/property_fixture.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"

namespace {

class PropertyPresets : public PropertyFixture {
 protected:
  static QStringList Captions(const TKxPropertyUIValues& list) {
    QStringList captions;
    for (int32_t i = 0; i < list.Count(); ++i) captions << list.Items(i).Caption();
    return captions;
  }
  static QVariantList Values(const TKxPropertyUIValues& list) {
    QVariantList values;
    for (int32_t i = 0; i < list.Count(); ++i) values << list.Items(i).Value();
    return values;
  }
  // Gives the index of the first checked entry, or -1 when none is checked. Further checked
  // entries, as a set can have, go unnoticed here.
  static int32_t CheckedIndex(const TKxPropertyUIValues& list) {
    for (int32_t i = 0; i < list.Count(); ++i)
      if (list.Items(i).Checked()) return i;
    return -1;
  }
  // Expected captions come from the formatting routines themselves, so the size tests fix which
  // values are listed and in what order, not how a number is spelled.
  static QString Size(double v) {
    return ValueWithUnitToUIString(FloatToBinaryPrefixString(v, 3, 0, false), UnitDataSize);
  }
};

}  // namespace

TEST_F(PropertyPresets, BooleanIsOneCheckItem) {
  target->active = true;
  TKxPropertyUIValues list(P("Active"));
  EXPECT_TRUE(list.IsBool());
  EXPECT_TRUE(list.Checked());
  // A boolean is a single check item: its state sits on the list itself, and there are no entries
  // below it.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(TKxPropertyUIValues::CanHavePresets(P("Active")));
}

TEST_F(PropertyPresets, SmallIntegerRangesBecomePresets) {
  TKxPropertyObject* item = Item("Samples");
  item->AddAttributeIntMin(1);
  // Limits 1 to 8 give one entry for each value, so the value 3 is the checked entry at index 2.
  item->AddAttributeIntMax(8);
  target->samples = 3;
  EXPECT_TRUE(PropertyCanHavePresets(P(item)));
  TKxPropertyUIValues list(P(item));
  EXPECT_EQ(Values(list), QVariantList({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(CheckedIndex(list), 2);
  EXPECT_TRUE(list.Enabled());
  EXPECT_TRUE(list.Items(0).RadioItem());
  EXPECT_TRUE(list.Items(0).Alignment());
  // The character with code 8 parts the property's name from its value in the caption.
  EXPECT_EQ(list.Caption(), QString("Samples") + QChar(8) + "(3)");

  TKxPropertyObject* wide = Item("Negative");
  wide->AddAttributeIntMin(1);
  // Twelve values are too many where eight were accepted. Without entries the caption carries dots
  // after the name instead of the current value.
  wide->AddAttributeIntMax(12);
  EXPECT_FALSE(PropertyCanHavePresets(P(wide)));
  TKxPropertyUIValues none(P(wide));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_TRUE(none.Caption().startsWith("Negative..."));
}

TEST_F(PropertyPresets, PresetArraysWithUnitsAndUserDefinedEntry) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  item->AddAttributeAllowedSet(QList<double>{0.5, 1, 2});
  target->voltage = 1;
  TKxPropertyUIValues list(P(item));
  // The last caption is read from the list itself, so the comparison fixes its position after the
  // three presets; the next check asks only that it ends in dots.
  const QString userDefined = list.Items(3).Caption();
  EXPECT_EQ(Captions(list), QStringList({"500 mV", "1 V", "2 V", userDefined}));
  EXPECT_TRUE(userDefined.endsWith("..."));
  EXPECT_EQ(CheckedIndex(list), 1);

  // A value that is no preset checks the user-defined entry.
  target->voltage = 3;
  TKxPropertyUIValues other(P(item));
  EXPECT_EQ(CheckedIndex(other), 3);
}

TEST_F(PropertyPresets, ASinglePresetNeedsUserDefinedValues) {
  TKxPropertyObject* allowed = Item("Voltage");
  allowed->AddAttributeAllowedSet(QList<double>{5});
  // One preset plus the user-defined entry makes two choices. Below, without user-defined values,
  // a lone preset leaves nothing to choose, so the list is empty and disabled.
  EXPECT_EQ(TKxPropertyUIValues(P(allowed)).Count(), 2);

  TKxPropertyObject* fixed = Item("Frequency");
  fixed->AddAttributeAllowedSet(QList<double>{5});
  fixed->AddAttributeUserDefinedAllowed(false);
  TKxPropertyUIValues list(P(fixed));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Enabled());
}

TEST_F(PropertyPresets, AliasesAndAlternativeUnitsInCaptions) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  item->AddAttributeAllowedSet(QList<double>{0, 2});
  item->AddAttributeValueAliases(QList<double>{0}, QStringList{"off"});
  // The second display is value x gain + offset: 2 V gives 2 x 0.5 + 0 = 1 V/div, set after a tab.
  // The entry for 0 shows just its alias.
  item->AddAttributeAlternativeRanges({0.5}, {0}, {"V/div"});
  item->AddAttributeUserDefinedAllowed(false);
  TKxPropertyUIValues list(P(item));
  EXPECT_EQ(Captions(list), QStringList({"off", "2 V \t(1 V/div)"}));
  EXPECT_FALSE(list.Items(1).Alignment());
}

// A menu entry's caption is built from the preset list: the hysteresis that the automatic set-up
// left at 17.53418 % shows the two decimals of its item there too.
TEST_F(PropertyPresets, TheCaptionShowsTheValueWithTheDecimalsOfItsItem) {
  TKxPropertyObject* item = Item("Level");
  item->AddAttributeAllowedSet(QList<double>{0.5, 0.25, 0.05});
  item->AddAttributeIntDecimalCount(2);
  // The alternative display starts from the stored fraction: 0.1753418 x 16 = 2.8054688, shown as
  // 2.805. The two decimals limit the percentage only.
  item->AddAttributeAlternativeRanges({16}, {0}, {"V"});
  target->level = 0.1753418;
  const TKxPropertyUIValues list(P(item));
  EXPECT_EQ(list.Caption(),
            QString("Level") + QChar(8) + "(" + ValueWithUnitToUIString("17.53 ", UnitPercent) + " | 2.805 V)");
}

TEST_F(PropertyPresets, EnumerationsAndSets) {
  target->trigger = TTestMode::tmContinuous;
  // The mask 0b110 admits the values 1 and 2, so the element with value 0 gets no entry.
  Item("Trigger")->AddAttributeInterface("s", ComPtr<ISet>(NewObject<TCardinalSet>(0b110)).get());
  // Warning IDs are indexed by enumeration value, not by position in the list: index 2 belongs to
  // tmContinuous, which is entry 1 here.
  Item("Trigger")->AddAttributeWarningIDArray({0, 0, 1049001});
  TKxPropertyUIValues list(P("Trigger"));
  EXPECT_EQ(Captions(list), QStringList({"tmSingle", "tmContinuous"}));
  EXPECT_EQ(CheckedIndex(list), 1);
  EXPECT_EQ(list.Items(1).WarningID(), 1049001u);
  EXPECT_EQ(list.Caption(), QString("Trigger") + QChar(8) + "(tmContinuous)");

  target->modes = 0;
  TKxPropertyUIValues empty(P("Modes"));
  EXPECT_EQ(empty.Count(), 3);
  // In a set each entry carries its own check mark, so an empty set has none, yet still lists its
  // three elements.
  EXPECT_EQ(CheckedIndex(empty), -1);
  EXPECT_TRUE(empty.Caption().endsWith("([])"));
  target->modes = 0b011;
  TKxPropertyUIValues some(P("Modes"));
  EXPECT_TRUE(some.Caption().endsWith("(tmOff, tmSingle)"));
  EXPECT_TRUE(some.Items(1).Checked());
}

TEST_F(PropertyPresets, DataSizesBelowAMillion) {
  TKxPropertyObject* item = Item("Size");
  item->AddAttributeIntMax(1000000);
  target->size = 4096;
  TKxPropertyUIValues list(P(item));
  // The first column starts with the limit itself, then runs through the powers of two from 524288
  // down to 64: fifteen entries, so the break falls on index 15.
  QStringList expected{ValueWithUnitToUIString("1000000", UnitDataSize)};
  for (int64_t v = 524288; v >= 64; v /= 2) expected << Size(double(v));
  int32_t breakAt = int32_t(expected.size());
  // The second column is a falling 5-2-1 series cut to 50 to 1000000. In the first round only
  // 1000000 passes; in the last, with q = 10, only 50.
  for (int64_t q = 1000000; q >= 10; q /= 10)
    for (int64_t v : {5 * q, 2 * q, q})
      if (v <= 1000000 && v >= 50)
        expected << ValueWithUnitToUIString(FloatToEngString(double(v), 6, 3, 0), UnitDataSize);
  const QStringList captions = Captions(list);
  // The final entry, the user-defined one, is left out of the comparison. The assertion stops the
  // test on a mismatch, because the indexes used below rely on this layout.
  ASSERT_EQ(captions.mid(0, captions.size() - 1), expected);
  EXPECT_TRUE(list.Items(breakAt).IsBreak());
  EXPECT_FALSE(list.Items(breakAt + 1).IsBreak());
  EXPECT_EQ(list.Items(CheckedIndex(list)).Value(), QVariant(qlonglong(4096)));
  EXPECT_EQ(expected.last(), ValueWithUnitToUIString(FloatToEngString(50, 6, 3, 0), UnitDataSize));
}

TEST_F(PropertyPresets, DataSizesFromAPowerOfTwo) {
  TKxPropertyObject* item = Item("Size");
  item->AddAttributeIntMax(1048576);
  target->size = 3000;
  TKxPropertyUIValues list(P(item));
  // A limit that is itself a power of two heads the series with a binary prefix, and its half
  // follows.
  EXPECT_EQ(list.Items(0).Caption(), Size(1048576));
  EXPECT_EQ(list.Items(1).Caption(), Size(524288));
  // No preset is 3000, so the user-defined entry is checked.
  EXPECT_EQ(CheckedIndex(list), list.Count() - 1);
}
