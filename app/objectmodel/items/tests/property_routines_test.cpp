/*
 * Checks the free functions that read and write properties through their attributes: limits, gain
 * and offset, units, allowed sets, aliases, alternative ranges, defaults and control state,
 * together with stepping and comparison of plain values. Item gives the object on which a test
 * adds attributes, and P gives the interface that the functions take. Attributes are looked up at
 * the time of the call, so an interface fetched earlier sees those added later. Tests of failing
 * readers fill the output variables first, to show that a failure clears them.
 */
#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_list_routines.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/property_values.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/items/tests/property_fixture.h"

#include <limits>

namespace {
using PropertyRoutines = PropertyFixture;

// Probes the values 0 to 31, the width of a 32-bit mask. A set that admits everything therefore
// gives 32 members, and the result is in ascending order.
QList<uint32_t> Members(ISet* set) {
  QList<uint32_t> members;
  for (uint32_t v = 0; v < 32; ++v)
    if (set->InSet(v)) members << v;
  return members;
}
}  // namespace

TEST_F(PropertyRoutines, PercentagePropertyTakesItsScalingFromTheType) {
  IKxProperty* level = P("Level");
  EXPECT_EQ(PropertyGain(level), 100);
  EXPECT_EQ(PropertyOffset(level), 0);
  // The plain limits are in stored units, 0 to 1; the scaled ones below have the gain of 100
  // applied.
  EXPECT_EQ(PropertyMin(level), QVariant(0.0));
  EXPECT_EQ(PropertyMax(level), QVariant(1.0));
  EXPECT_EQ(PropertyMinScaled(level).toDouble(), 0);
  EXPECT_EQ(PropertyMaxScaled(level).toDouble(), 100);
  EXPECT_FALSE(PropertyUnitPrefixAllowed(level));
  EXPECT_EQ(PropertyDecimalCountDef(level), 3);
  EXPECT_EQ(PropertyUnit(level), UnitPercent);
  EXPECT_FALSE(UnitPercent.isEmpty());
  // The expected 50 rests on the level the fixture starts with: a stored 0.5 x 100 + 0.
  EXPECT_DOUBLE_EQ(GetPropertyValueScaled(level).toDouble(), 50);

  IKxProperty* phase = P("Phase");
  // One stored unit is a full turn, so the lower limit of -1 stands for -360 degrees.
  EXPECT_EQ(PropertyGain(phase), 360);
  EXPECT_EQ(PropertyMin(phase), QVariant(-1.0));
  EXPECT_EQ(PropertyUnit(phase), UnitDegree);
  EXPECT_EQ(PropertyUnit(P("Size")), UnitDataSize);
  EXPECT_TRUE(PropertyUnitPrefixAllowed(P("Size")));
}

TEST_F(PropertyRoutines, LimitsComeFromTheDeclaredType) {
  struct Case {
    const char* property;
    QVariant min, max;
  };
  // Integer properties take the limits of their declared type or subrange, and a floating-point
  // one the largest finite doubles. Text and enumerations have no numeric limits and give an
  // invalid variant, not zero.
  const Case cases[] = {
      {"Negative", -10, -1},
      {"Small", 0, 255},
      {"Count", 0u, 4294967295u},
      {"Steps", qlonglong(std::numeric_limits<int64_t>::min()), qlonglong(std::numeric_limits<int64_t>::max())},
      {"Frequency", -1.7976931348623157e308, 1.7976931348623157e308},
      {"Text", QVariant(), QVariant()},
      {"Mode", QVariant(), QVariant()},
  };
  for (const Case& c : cases) {
    IKxProperty* p = P(c.property);
    EXPECT_EQ(PropertyMin(p), c.min) << c.property;
    EXPECT_EQ(PropertyMax(p), c.max) << c.property;
    EXPECT_EQ(PropertyNativeMax(p), c.max) << c.property;
  }
}

TEST_F(PropertyRoutines, LimitAttributesAreFoundByTheEndOfTheirNames) {
  TKxPropertyObject* f = Item("Frequency");
  // The order of these two additions decides the result: the search stops at the first fitting
  // name, so the 5 added second is not reached.
  f->AddAttributeFloatNativeMin(2);
  f->AddAttributeFloatMin(5);
  // "NativeMin" comes first and answers a request for "Min" too.
  EXPECT_EQ(PropertyMin(P(f)).toDouble(), 2);
  EXPECT_EQ(PropertyNativeMin(P(f)).toDouble(), 2);
  // The published companion RangeMin answers for the Range property.
  EXPECT_EQ(PropertyMin(P("Range")).toDouble(), -5);
}

TEST_F(PropertyRoutines, ScaledValuesAndRanges) {
  TKxPropertyObject* small = Item("Small");
  small->AddAttributeFloatGain(2);
  small->AddAttributeFloatOffset(1);
  target->small = 5;
  // Reading applies gain, then offset: 5 x 2 + 1 = 11. Writing must undo them in reverse order:
  // (11 - 1) / 2 = 5.
  EXPECT_EQ(GetPropertyValueScaled(P(small)).toDouble(), 11);
  SetPropertyValueScaled(P(small), 11);
  EXPECT_EQ(target->small, 5);

  // A range value scales both of its ends.
  TKxPropertyObject* any = Item("Any");
  // With a gain of 10 the stored range -1 to 2 reads as -10 to 20, and writing -30 to 40 stores -3
  // to 4.
  any->AddAttributeFloatGain(10);
  target->any = VarRangeCreate(-1, 2);
  const QVariant shownRange = GetPropertyValueScaled(P(any));
  EXPECT_EQ(VarRangeLow(shownRange), -10);
  EXPECT_EQ(VarRangeHigh(shownRange), 20);
  SetPropertyValueScaled(P(any), VarRangeCreate(-30, 40));
  EXPECT_EQ(VarRangeLow(target->any), -3);
  EXPECT_EQ(VarRangeHigh(target->any), 4);

  double min = 0, max = 0;
  // The limits 0 and 255 of the stored value go through the same gain and offset: 0 x 2 + 1 = 1
  // and 255 x 2 + 1 = 511.
  PropertyRangeScaled(P(small), min, max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 511);
  PropertyRange(P(small), min, max);  // the limits as declared, before gain and offset
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 255);

  // Halves round to even once the limits are scaled.
  TKxPropertyObject* f = Item("Frequency");
  // The scaled limits are 0.1 x 5 = 0.5 and 0.5 x 5 = 2.5. Both are halves, so they go to the even
  // neighbours 0 and 2.
  f->AddAttributeFloatGain(5);
  f->AddAttributeFloatMin(0.1);
  f->AddAttributeFloatMax(0.5);
  // Starting from -1 shows that both outputs are really written, since 0 is one of the expected
  // results.
  int64_t iMin = -1, iMax = -1;
  PropertyRangeScaledInt64(P(f), iMin, iMax);
  EXPECT_EQ(iMin, 0);
  EXPECT_EQ(iMax, 2);
  // Unscaled double limits beyond the 64-bit range stop at its ends instead of overflowing.
  PropertyRangeScaledInt64(P("Range"), iMin, iMax);
  // The lower end is the companion's limit of -5; only the upper end had to be capped.
  EXPECT_EQ(iMin, -5);
  EXPECT_EQ(iMax, std::numeric_limits<int64_t>::max());
}

TEST_F(PropertyRoutines, AttributeReadersGiveTheirDefaults) {
  IKxProperty* f = P("Frequency");
  // The failing reader must overwrite this -1 with 0, so callers may use the count without testing
  // the result.
  int32_t count = -1;
  EXPECT_FALSE(TryGetPropertyDecimalCount(f, count));
  EXPECT_EQ(count, 0);
  // Without an attribute the default depends on the type: three decimals for a floating-point
  // property, none for an integer one.
  EXPECT_EQ(PropertyDecimalCountDef(f), 3);
  EXPECT_EQ(PropertyDecimalCountDef(P("Small")), 0);
  EXPECT_EQ(PropertyResolution(f), 0);
  EXPECT_TRUE(PropertyUnitPrefixAllowed(f));
  EXPECT_TRUE(PropertyUserDefinedAllowed(f));
  EXPECT_TRUE(PropertyControlRangeSymmetrical(f));
  EXPECT_FALSE(PropertyControlRangeIsLowHigh(f));
  EXPECT_EQ(PropertyControlStepAlgorithm(f), 1);
  // The step has no fixed default: the value handed in by the caller comes back.
  EXPECT_EQ(PropertyControlStep(f, 7), QVariant(7));
  EXPECT_FALSE(PropertyIsPassword(f));
  EXPECT_FALSE(PropertyIsStored(f));
  EXPECT_FALSE(PropertyHasSnippets(f));
  EXPECT_TRUE(PropertySnippets(f).isEmpty());
  EXPECT_TRUE(PropertyUnit(f).isEmpty());
  // A leftover element shows that the failing call empties the list instead of leaving old indexes
  // in it.
  QList<int32_t> images{1};
  EXPECT_FALSE(PropertyPresetImageIndexes(f, images));
  EXPECT_TRUE(images.isEmpty());

  // These attributes go to the item behind f, which was fetched before, and the readers below find
  // them through that same interface.
  TKxPropertyObject* item = Item("Frequency");
  item->AddAttributeIntDecimalCount(2);
  item->AddAttributeIsStored(true);
  item->AddAttributeKxUnit("V");
  item->AddAttributeWarningIDArray({0, KXID_ENCIPHERED});
  item->AddAttributePresetImageIndexes({3, 4});
  // Two decimals give a resolution of 0.01. The value passes through single precision, so the
  // expected number is the widened float and not the double 0.01.
  EXPECT_DOUBLE_EQ(PropertyResolution(f), double(0.01f));
  EXPECT_TRUE(PropertyIsStored(f));
  EXPECT_EQ(PropertyUnit(f), "V");
  EXPECT_EQ(PropertyWarningIDs(f), QList<uint32_t>({0, KXID_ENCIPHERED}));
  EXPECT_TRUE(PropertyPresetImageIndexes(f, images));
  EXPECT_EQ(images, QList<int32_t>({3, 4}));
}

// Each builder writes the attribute of its name; the lookups by item find it, or nothing.
TEST_F(PropertyRoutines, AttributeBuildersWriteTheirNamedAttributes) {
  TKxPropertyObject* item = Item("Frequency");
  IKxProperty* f = P(item);
  // Starts out valid so that the failed lookup below is seen to reset it.
  QVariant value = 1;
  EXPECT_FALSE(FindItemAttribute(f, "NativeMin"));
  EXPECT_FALSE(TryGetInterfaceItemAttributeValue(f, "NativeMin", value));
  EXPECT_FALSE(value.isValid());
  // A null item counts as having no attributes; the lookup returns nothing and does not fail.
  EXPECT_FALSE(FindItemAttribute(nullptr, "NativeMin"));

  item->AddAttributeIntNativeMin(-5);
  // 1 << 40 does not fit in 32 bits, so this value comes back whole only if builder and reader
  // keep 64 bits.
  item->AddAttributeIntNativeMax(int64_t(1) << 40);
  item->AddAttributeControlRangeSymmetrical(false);
  item->AddAttributeControlRangeIsLowHigh(true);
  item->AddAttributeBoolArray("Flags", {true, false, true});
  item->AddAttributeInt64Array("Sizes", {INT64_MAX});
  struct Case {
    const char* name;
    QVariant value;  // the first element for arrays
  };
  for (const Case& c :
       {Case{"NativeMin", qlonglong(-5)}, Case{"NativeMax", qlonglong(1) << 40}, Case{"ControlRangeSymmetrical", false},
        Case{"ControlRangeIsLowHig", true}, Case{"Flags", true}, Case{"Sizes", qlonglong(INT64_MAX)}}) {
    // The lookup must hit the attribute with exactly this name, which the comparison with
    // GetItemName confirms. The assertion comes first because a null result would be dereferenced
    // next.
    ComPtr<IKxAttribute> a = FindItemAttribute(f, c.name);
    ASSERT_TRUE(a) << c.name;
    EXPECT_EQ(a->GetItemName(), c.name);
    ASSERT_TRUE(TryGetInterfaceItemAttributeValue(f, c.name, value)) << c.name;
    EXPECT_EQ(VarIsArray(value) ? VarArrayRef(value).Get({0}) : value, c.value) << c.name;
  }
  // Dimensions are counted from 1 and elements from 0, so three flags have the high bound 2.
  EXPECT_EQ(VarArrayHighBound(FindItemAttribute(f, "Flags")->GetValue(), 1), 2);
  EXPECT_FALSE(PropertyControlRangeSymmetrical(f));
  EXPECT_TRUE(PropertyControlRangeIsLowHigh(f));
}

TEST_F(PropertyRoutines, TypeTests) {
  EXPECT_TRUE(PropertyIsInteger(P("Steps")));
  EXPECT_TRUE(PropertyIsNumeric(P("Frequency")));
  EXPECT_FALSE(PropertyIsInteger(P("Frequency")));
  EXPECT_TRUE(PropertyIsEnumeration(P("Mode")));
  EXPECT_TRUE(PropertyIsSet(P("Modes")));
  EXPECT_TRUE(PropertyIsString(P("Text")));
  // The name does not matter: this property holds a plain number. Being a range is decided by the
  // value held, as the change of Any at the end shows.
  EXPECT_FALSE(PropertyIsRange(P("Range")));
  EXPECT_TRUE(PropertyIsBoolean(P("Active")));
  // A boolean is kept apart from the enumerations, so code that branches on the type need not test
  // for it first.
  EXPECT_FALSE(PropertyIsEnumeration(P("Active")));
  EXPECT_TRUE(PropertyIsVariant(P("Any")));
  target->any = VarRangeCreate(-1, 1);
  EXPECT_TRUE(PropertyIsRange(P("Any")));
}

TEST_F(PropertyRoutines, AllowedSets) {
  // Without a restricting attribute, an enumeration, a boolean and a set allow each of their
  // elements.
  EXPECT_EQ(Members(PropertyAllowedSet(P("Trigger")).get()), QList<uint32_t>({0, 1, 2}));
  EXPECT_EQ(Members(PropertyAllowedSet(P("Active")).get()), QList<uint32_t>({0, 1}));
  EXPECT_EQ(Members(PropertyAllowedSet(P("Modes")).get()), QList<uint32_t>({0, 1, 2}));
  // A type without elements restricts nothing, so all 32 probed values are members.
  EXPECT_EQ(Members(PropertyAllowedSet(P("Frequency")).get()).size(), 32);
  EXPECT_EQ(Members(CardinalSetOfType(TypeInfoCardinal()).get()).size(), 32);

  // Mode has the published companion Modes as its "s" attribute: a mask.
  target->modes = 0b101;
  // The mask is the current value of Modes: bits 0 and 2 of 0b101 allow the values 0 and 2.
  EXPECT_EQ(Members(PropertyAllowedSet(P("Mode")).get()), QList<uint32_t>({0, 2}));
  // An interface that is a set answers by itself.
  Item("Trigger")->AddAttributeInterface("s", ComPtr<ISet>(NewObject<TCardinalSet>(0b10)).get());
  // The same property allowed 0, 1 and 2 above; the attached mask 0b10 now leaves only the value
  // 1.
  EXPECT_EQ(Members(PropertyAllowedSet(P("Trigger")).get()), QList<uint32_t>({1}));

  // An array of presets is the list of allowed values.
  EXPECT_EQ(PropertyAllowedValues(P("Range")), QVariantList({1.0, 2.0, 5.0}));
  EXPECT_TRUE(PropertyAllowedValues(P("Frequency")).isEmpty());
}

TEST_F(PropertyRoutines, AliasesNeedArraysOfEqualLength) {
  TKxPropertyObject* f = Item("Frequency");
  // Two keys against one text cannot be paired, so the reader refuses both arrays and empties its
  // outputs instead of pairing the part that fits.
  f->AddAttributeIntArray("AliasKeyArray", {1, 2});
  f->AddAttributeWideStringArray("AliasStringOrIDArray", {"one"});
  QVariant keys = 1, aliases = 1;
  EXPECT_FALSE(TryGetPropertyAliases(P(f), keys, aliases));
  EXPECT_TRUE(VarIsEmpty(keys));

  TKxPropertyObject* s = Item("Small");
  // This builder takes keys and texts together and writes both arrays; the text at index 1 belongs
  // to the key 2.
  s->AddAttributeValueAliases(QList<int32_t>{1, 2}, QStringList{"one", "two"});
  ASSERT_TRUE(TryGetPropertyAliases(P(s), keys, aliases));
  EXPECT_EQ(VarArrayRef(aliases).Get({1}), QVariant("two"));
}

TEST_F(PropertyRoutines, AlternativeRangesReadRowsOrNothing) {
  TKxPropertyObject* f = Item("Frequency");
  // Entries with the same index form one alternative: the second has gain 0.5, offset 2 and unit
  // V/div.
  f->AddAttributeAlternativeRanges({1, 0.5}, {0, 2}, {"V", "V/div"});
  QList<double> gains, offsets;
  QStringList units;
  ASSERT_TRUE(TryGetPropertyAlternativeRanges(P(f), gains, offsets, units));
  EXPECT_EQ(gains, QList<double>({1, 0.5}));
  EXPECT_EQ(offsets, QList<double>({0, 2}));
  EXPECT_EQ(units, QStringList({"V", "V/div"}));

  // A two by four table with a text where a number is needed. One bad cell refuses the table as a
  // whole, and the lists, still filled by the successful read above, are cleared.
  QVariant table = VarArrayCreate({{0, 1}, {0, 3}});
  VarArrayRef(table).Put({0, 0}, "not a number");
  Item("Small")->AddAttributeVariant("AlternativeRangeArray", table);
  EXPECT_FALSE(TryGetPropertyAlternativeRanges(P("Small"), gains, offsets, units));
  EXPECT_TRUE(gains.isEmpty() && offsets.isEmpty() && units.isEmpty());
}

TEST_F(PropertyRoutines, DefaultsResetAndCanReset) {
  TKxPropertyObject* f = Item("Frequency");
  // Without a default there is nothing to go back to, so the reset reports false.
  EXPECT_FALSE(ResetPropertyToDefault(P(f)));
  EXPECT_FALSE(PropertyCanReset(P(f)));
  f->AddAttributeDefault(50.0);
  EXPECT_TRUE(PropertyHasDefault(P(f)));
  // A reset is offered while the value differs from the default. Once 50 has been stored the two
  // agree, and the offer disappears.
  EXPECT_TRUE(PropertyCanReset(P(f)));
  EXPECT_TRUE(ResetPropertyToDefault(P(f)));
  EXPECT_EQ(target->frequency, 50);
  EXPECT_FALSE(PropertyCanReset(P(f)));

  TKxPropertyObject* s = Item("Small");
  s->AddAttributeDefault(QVariant());  // an empty default is no default
  EXPECT_FALSE(PropertyHasDefault(P(s)));
  TKxPropertyObject* n = Item("Negative");
  n->AddAttributeDefault(-1);
  n->AddAttributeBool("IsResettable", true);
  EXPECT_TRUE(PropertyCanReset(P(n)));
}

TEST(PropertyStepping, StepsToTheNextMultipleOfTheDecade) {
  struct Case {
    double value;
    bool up;
    double step, expected;
  };
  // The increment is the larger of the step and the decade of the value, and the result is the
  // next multiple of it. For 250 the decade is 100, so up gives 300; for 0.04 the step of 0.1 is
  // larger, so up gives 0.1. Zero has no decade, so with a step of 0 it stays put.
  const Case cases[] = {
      {0.3, true, 0.1, 0.4}, {0.3, false, 0.1, 0.2}, {0.04, true, 0.1, 0.1}, {250, true, 1, 300},
      {0, false, 0.1, -0.1}, {0, true, 0, 0},        {-250, false, 1, -300},
  };
  // Multiples of 0.1 have no exact binary form, hence the comparison within 1e-12.
  for (const Case& c : cases)
    EXPECT_NEAR(StepValue(c.value, c.up, c.step), c.expected, 1e-12) << c.value << (c.up ? " up " : " down ") << c.step;
}

TEST(PropertyComparison, FloatsWithinTheTolerance) {
  struct Case {
    QVariant a, b;
    double tolerance;
    bool equal;
  };
  // A tolerance of 0 selects a default that accepts 1.00005 against 1.0 but not 1.0002. It does
  // not cover 0.0 against 1e-9, however small the difference, nor an integer against a double: 1
  // and 1.00001 differ.
  const Case cases[] = {
      {1.0, 1.00005, 0, true},
      {1.0, 1.0002, 0, false},
      {7, 7, 0, true},
      {0.0, 1e-9, 0, false},
      {1.0, 1.5, 0.6, true},
      {1, 1.00001, 0, false},
      {VarRangeCreate(1, 2), VarRangeCreate(1, 2), 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PropertyValuesEqual(c.a, c.b, c.tolerance), c.equal) << c.a.toString().toStdString();
}

TEST_F(PropertyRoutines, ControlStateValues) {
  TKxPropertyObject* f = Item("Frequency");
  // The last argument decides whether a missing entry is created. Without it a lookup leaves the
  // item as it was; with it a new entry starts out with an empty value.
  EXPECT_FALSE(PropertyControlState(f->OwnUnknown(), "UserInput", false));
  ComPtr<IKxAttribute> created = PropertyControlState(f->OwnUnknown(), "UserInput", true);
  ASSERT_TRUE(created);
  EXPECT_TRUE(VarIsEmpty(created->GetValue()));

  QStringList events;
  TKxChangedEventSinkSingle sink(created.get());
  sink.OnChangedHandler = [&](auto*) { events << "changed"; };
  // While the state is held, writes take effect but raise no event. The release then sends a
  // single one for both writes, and the value written last is the one that stays.
  HoldControlState(f->OwnUnknown(), "UserInput");
  SetControlStateValue(f->OwnUnknown(), "UserInput", "1.5k");
  SetControlStateValue(f->OwnUnknown(), "UserInput", "2k");
  EXPECT_TRUE(events.isEmpty());
  ReleaseControlState(f->OwnUnknown(), "UserInput");
  EXPECT_EQ(events, QStringList({"changed"}));
  QVariant v;
  ASSERT_TRUE(TryGetControlStateValue(f->OwnUnknown(), "UserInput", v));
  EXPECT_EQ(v, QVariant("2k"));
  // The text and its unit are separate entries, so writing the first does not bring the second
  // into being.
  EXPECT_FALSE(TryGetControlStateValue(f->OwnUnknown(), "UserInputUnit", v));
}
