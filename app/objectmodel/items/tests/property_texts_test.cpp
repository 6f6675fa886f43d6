/*
 * Checks the conversion between property values and the texts a user reads and types, in both
 * directions. A typed text is parsed, its unit resolved against the property's own unit or an
 * alternative one, and the value checked against the limits before it is stored. The text is
 * remembered beside the value and shown again as typed while the value stays the same; a value
 * changed elsewhere makes it stale, and a formatted text takes its place. Many tests therefore
 * write through a text, then change the target directly and read again.
 */
#include "objectmodel/items/property_texts.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/items/tests/property_fixture.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"

namespace {

class PropertyTexts : public PropertyFixture {
 protected:
  // Adds the unit attribute at each call, so a test calls it once and keeps the result.
  IKxProperty* Volts() {
    TKxPropertyObject* item = Item("Voltage");
    item->AddAttributeKxUnit("V");
    return P(item);
  }
  static QString Shown(IKxProperty* p) { return PropertyToUIString(p, 0); }
};

// Formats a number as the display does. The unit is appended without a further space, as in
// Eng(2000) + "V".
QString Eng(double v) { return FloatToEngOrBinaryString(v, 6, 3, 0); }

}  // namespace

TEST_F(PropertyTexts, TypedNumbersAreShownAsTypedUntilTheValueChanges) {
  IKxProperty* v = Volts();
  bool changed = true;
  SetPropertyFromText(v, "1.5k", changed, "?", true);
  EXPECT_EQ(target->voltage, 1500);
  // The flag is about the text, not the value: the value has moved to 1500, but the typed text
  // stands as it is. After "=1.5k" below it is set, because a formatted text replaces the typed
  // one.
  EXPECT_FALSE(changed);
  EXPECT_EQ(Shown(v), "1.5kV");
  QString text, unit;
  bool fromUserInput = false;
  PropertyValueToTextAndUnit(v, 0, text, unit, fromUserInput);
  EXPECT_TRUE(fromUserInput);
  EXPECT_EQ(unit, "V");

  // Writing past the text routines leaves 1.5k remembered for 1500. As the value is now 2000, the
  // remembered text no longer counts.
  target->voltage = 2000;
  EXPECT_EQ(Shown(v), Eng(2000) + "V");
  EXPECT_FALSE(TryGetUserInputText(v, text, unit));

  // A leading "=" evaluates without remembering.
  SetPropertyFromText(v, "=1.5k", changed, "?", true);
  EXPECT_EQ(target->voltage, 1500);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Shown(v), Eng(1500) + "V");
}

TEST_F(PropertyTexts, UnitsOfTypedNumbers) {
  IKxProperty* v = Volts();
  SetPropertyFromUIString(v, "1500 mV");
  EXPECT_DOUBLE_EQ(target->voltage, 1.5);
  SetPropertyFromUIString(v, "3 V");
  EXPECT_DOUBLE_EQ(target->voltage, 3);
  // An ampere fits neither the unit nor an alternative, and the exception comes before anything is
  // stored, so the 3 stays.
  EXPECT_THROW(SetPropertyFromUIString(v, "2 A"), EKXUIPropertyInvalidUnit);
  EXPECT_DOUBLE_EQ(target->voltage, 3);

  // An alternative range takes its own unit.
  Item("Voltage")->AddAttributeAlternativeRanges({0.5}, {0}, {"A"});
  SetPropertyFromUIString(v, "2 A");
  // Typing in an alternative unit inverts its gain: 2 A / 0.5 = 4 V.
  EXPECT_DOUBLE_EQ(target->voltage, 4);
  EXPECT_EQ(Shown(v), "2 A");  // the remembered text with its unit
  target->voltage = 4.5;
  // With no text remembered for 4.5, both displays are formatted from the value: 4.5 V and 4.5 x
  // 0.5 = 2.25 A.
  EXPECT_EQ(Shown(v), Eng(4.5) + "V | " + Eng(2.25) + "A");
}

TEST_F(PropertyTexts, AlternativeUnitsInvertAnOffsetDisplay) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  // The property's own offset takes no part in the alternative unit. If it did, (v + 1) x 2 + 10 =
  // 3 would give -4.5 instead of the expected -3.5.
  item->AddAttributeFloatOffset(1);
  item->AddAttributeAlternativeRanges({2}, {10}, {"A"});
  // 3 A stands for the native value (3 - 10) / 2 = -3.5.
  SetPropertyFromUIString(P(item), "3 A");
  EXPECT_DOUBLE_EQ(target->voltage, -3.5);
}

TEST_F(PropertyTexts, IntegerTexts) {
  TKxPropertyObject* item = Item("Samples");
  item->AddAttributeKxUnit("s");
  IKxProperty* p = P(item);
  SetPropertyFromUIString(p, "2 s");
  EXPECT_EQ(target->samples, 2);
  // A foreign unit and an unusable number raise different exceptions: 3 ms has the right unit, but
  // 0.003 is no integer. Both leave the value at 2.
  EXPECT_THROW(SetPropertyFromUIString(p, "3 A"), EKXUIPropertyInvalidUnit);
  EXPECT_THROW(SetPropertyFromUIString(p, "3 ms"), EConvertError);
  EXPECT_EQ(target->samples, 2);
}

TEST_F(PropertyTexts, ValuesOutsideTheScaledLimitsAreRefused) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeFloatMin(0);
  item->AddAttributeFloatMax(10);
  // Limits are given in stored units and compared after scaling: 0 to 10 becomes 0 to 20. So 20 is
  // the last number accepted, stored as 10, while 21 is refused.
  item->AddAttributeFloatGain(2);
  SetPropertyFromUIString(P(item), "20");
  EXPECT_DOUBLE_EQ(target->voltage, 10);
  EXPECT_THROW(SetPropertyFromUIString(P(item), "21"), EKXUIPropertyInvalidValue);
  EXPECT_THROW(SetPropertyFromUIString(P(item), "-1"), EKXUIPropertyInvalidValue);
  EXPECT_DOUBLE_EQ(target->voltage, 10);
}

TEST_F(PropertyTexts, EnumerationBooleanAndSetTexts) {
  EXPECT_EQ(Shown(P("Trigger")), "tmSingle");
  target->active = true;
  // The two words are compared with each other and not with fixed texts, so the test does not
  // depend on their wording.
  const QString yes = Shown(P("Active"));
  target->active = false;
  const QString no = Shown(P("Active"));
  EXPECT_FALSE(yes.isEmpty());
  EXPECT_NE(yes, no);
  target->modes = 0;
  // Brackets appear only for the empty set; otherwise the element names stand alone, joined by
  // commas.
  EXPECT_EQ(Shown(P("Modes")), "[]");
  target->modes = 0b101;
  EXPECT_EQ(Shown(P("Modes")), "tmOff, tmContinuous");
  SetPropertyFromUIString(P("Trigger"), "tmContinuous");
  EXPECT_EQ(target->trigger, TTestMode::tmContinuous);
}

TEST_F(PropertyTexts, PasswordsAreMasked) {
  TKxPropertyObject* item = Item("Text");
  item->AddAttributeIsPassword(true);
  target->text = "secret";
  // One masking character stands for each of the six letters.
  EXPECT_EQ(Shown(P(item)), QString(6, QChar(0x25CF)));
  EXPECT_EQ(PropertyValueToText(P(item), kPropertyTextPasswordInClear), "secret");
  bool changed = false;
  // Typed by a user, the mask is refused as a value. The value-text route below accepts it and
  // changes nothing, so a dialog can hand back what it was showing without overwriting the
  // password.
  EXPECT_THROW(SetPropertyFromText(P(item), QString(6, QChar(0x25CF)), changed, "?", true), EKXUIPropertyInvalidValue);
  // The masked display given back as the value text keeps the password.
  SetPropertyFromValueText(P(item), QString(6, QChar(0x25CF)), "?");
  EXPECT_EQ(target->text, "secret");
  SetPropertyFromUIString(P(item), "other");
  EXPECT_EQ(target->text, "other");
}

TEST_F(PropertyTexts, AliasesReplaceMatchingValues) {
  TKxPropertyObject* item = Item("Samples");
  item->AddAttributeValueAliases(QList<int32_t>{0, 1}, QStringList{"off", "single"});
  target->samples = 1;
  EXPECT_EQ(Shown(P(item)), "single");
  // No alias has the key 5, so the number itself is shown.
  target->samples = 5;
  EXPECT_EQ(Shown(P(item)), "5");
}

TEST_F(PropertyTexts, RangeTexts) {
  QString low, high;
  ParseRangeText("-20 .. 40", low, high);
  EXPECT_EQ(low, "-20");
  EXPECT_EQ(high, "40");
  // Only two dots part the bounds; a hyphen does not, as it also serves as the minus sign.
  EXPECT_THROW(ParseRangeText("-20 - 40", low, high), EConvertError);
  // The space before the low bound is dropped, while the one after the high bound is kept.
  EXPECT_EQ(RangeToText(" -20", "40 "), "-20 .. 40 ");

  IKxProperty* any = P("Any");
  target->any = VarRangeCreate(-20, 40);
  EXPECT_TRUE(Shown(any).startsWith(Eng(-20).trimmed()));
  bool changed = false;
  // With the last argument true, the bound whose text was left alone follows the edited one. The
  // low text still shows -20 and the high one becomes 30, so the low bound is stored as -30, and
  // the flag reports that the texts need refreshing.
  SetPropertyRangeFromTexts(any, Eng(-20), "30", changed, true, true);
  EXPECT_EQ(VarRangeLow(target->any), -30);
  EXPECT_EQ(VarRangeHigh(target->any), 30);
  EXPECT_TRUE(changed);
  PropertyRangeToTexts(any, low, high);
  EXPECT_EQ(low, "-30");
  EXPECT_EQ(high, "30");

  target->any = VarRangeCreate(-20, 40);
  // With the last argument false the bounds are independent, and -20 stays.
  SetPropertyRangeFromTexts(any, Eng(-20), "30", changed, true, false);
  EXPECT_EQ(VarRangeLow(target->any), -20);
  EXPECT_EQ(VarRangeHigh(target->any), 30);

  // Typed as one text.
  SetPropertyFromUIString(any, "-1 .. 2k");
  EXPECT_EQ(VarRangeLow(target->any), -1);
  EXPECT_EQ(VarRangeHigh(target->any), 2000);
  PropertyRangeToTexts(any, low, high);
  // Each bound remembers its own typed text, so 2k comes back and not a formatted 2000.
  EXPECT_EQ(high, "2k");
}

TEST_F(PropertyTexts, DecorationsAndGeneralFormat) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  item->AddAttributeValuePostfix(" rms");
  // Postfix and unit go, but the prefix stays, because it is part of the number: without the k,
  // 1.5 kV would be read as 1.5.
  EXPECT_EQ(StripPropertyDecorations(P(item), "1.5 kV rms"), "1.5 k");

  struct Case {
    double value;
    const char* text;
  };
  // Eight significant digits are kept. Eight-digit 12345678 still fits as it is, while nine digits
  // are rounded and need an exponent. Small numbers stay plain at 0.00001 and have an exponent at
  // 1.5E-7.
  const Case cases[] = {{0, "0"},
                        {1.5, "1.5"},
                        {100, "100"},
                        {12345678, "12345678"},
                        {123456789, "1.2345679E8"},
                        {0.00001, "0.00001"},
                        {1.5e-7, "1.5E-7"},
                        {-2.25, "-2.25"}};
  for (const Case& c : cases) EXPECT_EQ(FloatToGeneralString(c.value, 8), c.text);
  // Without unit prefixes (percentages) the value shows in general format.
  target->level = 0.125;
  // The stored 0.125 is shown as 0.125 x 100 = 12.5, with a trailing space ready for the unit.
  EXPECT_EQ(PropertyValueToText(P("Level"), 0), "12.5 ");
}

// A menu caption shows a trigger hysteresis with the two decimals its item carries, however many
// the automatic set-up gave it; its alternative unit keeps its own digits.
TEST_F(PropertyTexts, MenusShowAPercentageWithTheDecimalsOfItsItem) {
  TKxPropertyObject* item = Item("Level");
  item->AddAttributeIntDecimalCount(2);
  item->AddAttributeAlternativeRanges({8}, {0}, {"V"});
  // The percentage is rounded from 29.155273 to 29.16, but the alternative is worked out from the
  // unrounded value: 0.29155273 x 8 = 2.33242, shown as 2.332 V.
  target->level = 0.29155273;
  EXPECT_EQ(PropertyToUIString(P(item), kPropertyTextUseDecimalCount),
            ValueWithUnitToUIString("29.16 ", UnitPercent) + " | 2.332 V");
  // Two decimals are an upper limit: 5 % is not padded to 5.00. The alternative is 0.05 x 8 = 0.4
  // V, shown with a prefix.
  target->level = 0.05;
  EXPECT_EQ(PropertyToUIString(P(item), kPropertyTextUseDecimalCount),
            ValueWithUnitToUIString("5 ", UnitPercent) + " | 400 mV");
  // Without the flag the value shows all its digits.
  target->level = 0.29155273;
  EXPECT_EQ(PropertyToUIString(P(item), 0), ValueWithUnitToUIString("29.155273 ", UnitPercent) + " | 2.332 V");
}

TEST_F(PropertyTexts, ValueTextsWithASeparateUnit) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  item->AddAttributeAlternativeRanges({0.5}, {0}, {"V/div"});
  IKxProperty* v = P(item);
  bool changed = false;
  // Here the unit is passed beside the number and selects the alternative range: 3 / 0.5 = 6.
  SetPropertyFromValueText(v, "3", changed, "V/div");
  EXPECT_DOUBLE_EQ(target->voltage, 6);
  QString unit;
  ASSERT_TRUE(TryGetUserInputUnit(v, unit));
  EXPECT_EQ(unit, "V/div");
  QString text;
  ASSERT_TRUE(TryGetUserInputText(v, text, unit));
  EXPECT_EQ(text, "3");
  EXPECT_EQ(PropertyValueToText(v, 0), "3");

  // The same text in the property's own unit is a new value.
  SetPropertyFromValueText(v, "3", changed, "V");
  // The unit is part of what was typed, so an equal text alone must not pass for unchanged input:
  // 3 V is 3, where 3 V/div was 6.
  EXPECT_DOUBLE_EQ(target->voltage, 3);
  EXPECT_EQ(UserInputUnit(v), "V");
}
