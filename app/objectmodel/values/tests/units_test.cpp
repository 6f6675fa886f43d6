/*
 * Checks unit texts from parsing into elements with powers, through simplifying and building, to
 * comparing them and joining them to values. Internal unit texts are kept apart from the ones
 * shown to users, and the later tests cover the way between the two. The text tables, the
 * dictionary and the superscript flag are global. The fixture sets the flag and fills the unit
 * texts before each of its tests; the test that installs text tables removes them again.
 */
#include "objectmodel/values/units.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "objectmodel/values/unit_constants.h"

#include "objectmodel/values/tests/utf8_text.h"

#include <gtest/gtest.h>

namespace {

class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts contain superscript powers such as "W²", so the flag must not depend on
    // an earlier test.
    SuperscriptSupported = true;
    InitUnitTexts();
  }
};

TEST_F(Units, ParseIntoElements) {
  const TUnitElementDynArray perSecond = ParseUnit("1/s");
  // An ASSERT, as going on with a wrong size would index past the end of the array.
  ASSERT_EQ(perSecond.size(), 1);
  EXPECT_EQ(perSecond[0].wsUnit, "s");
  EXPECT_EQ(perSecond[0].rPower, -1);

  // A division negates the power of what follows it, SQRT halves it, and the exponent of a
  // parenthesis multiplies each power inside: (e/f)³ gives e 3 and f -3. The 1 in "1/s" leaves no
  // element.
  const TUnitElementDynArray e = ParseUnit(U("a/b*c^-2*SQRT(d)*(e/f)\u00B3"));
  const struct {
    const char* name;
    float power;
  } expected[] = {{"a", 1}, {"b", -1}, {"c", -2}, {"d", 0.5f}, {"e", 3}, {"f", -3}};
  ASSERT_EQ(e.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(e[qsizetype(i)].wsUnit, expected[i].name);
    EXPECT_EQ(e[qsizetype(i)].rPower, expected[i].power) << expected[i].name;
  }
}

TEST_F(Units, RejectInvalidTexts) {
  EXPECT_THROW(ParseUnit("V("), EKXUOperatorMissingBeforeParenthesis);
  // The line above has already shown that the text raises; this only reads the message. The
  // special class is caught as EKXUInvalid, its base.
  try {
    ParseUnit("V(");
  } catch (const EKXUInvalid& e) {
    EXPECT_EQ(e.Message(), "Invalid unit \"V(\": operator missing before \"(\".");
  }
  for (const char* text : {"(V", "V^", "V*", "V^x", "V**A", "V^1.5", "*V"}) {
    EXPECT_THROW(ParseUnit(text), EKXUInvalid) << text;
    // The same texts give the default instead of an exception here, for callers that need some
    // unit in any case.
    EXPECT_EQ(CheckedUnitDef(text, "?"), "?") << text;
  }
  EXPECT_EQ(CheckedUnit("V/s"), "V/s");
  EXPECT_EQ(UnitFromUIString("m/s"), "m/s");
  EXPECT_THROW(UnitFromUIString("m/"), EKXUInvalid);
}

TEST_F(Units, Simplify) {
  const struct {
    const char* text;
    const char* simplified;
  } cases[] = {
      {"1/s", "1/s"},
      {"V*A", "W"},
      {"V*A*s", "J"},
      {"V^2*A^2", "W\u00B2"},
      {"V\u00B2*A\u00B2", "W\u00B2"},
      {"(V/s)*s", "V"},
      {"J/s", "W"},
      {"N*m/s", "W"},
      {"V/s/s", "V/s\u00B2"},
      {"V/(s*A)^2", "V/(s*A)\u00B2"},
      {"V/(s^2*A)", "V/(s\u00B2*A)"},
      {"1/(m*s)", "1/(m*s)"},
      {"SQRT(V*V)", "V"},
      {"SQRT(Hz)", "Hz\u2070\u02D9\u2075"},
      {"[0.05]log\u2081\u2080", "dB"},
      {"V/V", ""},
      {"V(", "V("},  // invalid texts stay as they are
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SimplifyUnit(U(c.text)), U(c.simplified)) << c.text;
}

TEST_F(Units, Build) {
  EXPECT_EQ(UnitReciprocal(UnitSecond), UnitHertz);
  EXPECT_EQ(UnitReciprocal(UnitHertz), UnitSecond);
  // Without the flag the text is wrapped as it stands, in parentheses so that the division covers
  // all of it; with the flag it is simplified.
  EXPECT_EQ(UnitReciprocal("V/s"), "1/(V/s)");
  EXPECT_EQ(UnitReciprocal("V/s", true), "s/V");
  EXPECT_EQ(UnitDivide("V", "V"), "");
  EXPECT_EQ(UnitDivide("", "m", true), "1/m");
  EXPECT_EQ(UnitDivide("V", ""), "V");
  EXPECT_EQ(UnitDivide("V*A", "s"), "(V*A)/s");
  EXPECT_EQ(UnitDivide("V*A", "s", true), "W/s");
  // Data size and sample count as the same unit, so they cancel although their texts differ.
  EXPECT_EQ(UnitDivide(UnitDataSize, UnitSample), "");
  // Empty units are skipped, so no stray "*" is left, which would make the text invalid.
  EXPECT_EQ(UnitMultiply({"", "V", "", "A"}), "V*A");
  EXPECT_EQ(UnitMultiply({"V", "A"}, true), "W");
  EXPECT_EQ(UnitMultiply({"", ""}), "");
  EXPECT_EQ(UnitPower("V/s", 2), U("(V/s)\u00B2"));
  // A text already in parentheses gets no second pair.
  EXPECT_EQ(UnitPower("(V/s)", 2), U("(V/s)\u00B2"));
  EXPECT_EQ(UnitPower("V\u00B2", 2), U("(V\u00B2)\u00B2"));
  EXPECT_EQ(UnitPower("V", -1), U("V\u207B\u00B9"));
  EXPECT_EQ(UnitPower("", 2), "");
  EXPECT_EQ(UnitSqrt("Hz"), "SQRT(Hz)");
  EXPECT_EQ(UnitSqrt(""), "");
  EXPECT_EQ(LogUnit("V", 10), U("log\u2081\u2080V"));
  EXPECT_EQ(LogUnit("", 2.718281828459045), "ln");
  EXPECT_EQ(ScaledUnit(1000, "V"), "kV");
  EXPECT_EQ(ScaledUnit(0.001, "V"), "mV");
  // The parentheses make the prefix apply to the whole quotient, not just to V.
  EXPECT_EQ(ScaledUnit(1e-6, "V/s"), U("\u00B5(V/s)"));
  EXPECT_EQ(ScaledUnit(1, "V"), "V");
  // A factor without an SI prefix is written in square brackets, and so is a negative one such as
  // -1000.
  EXPECT_EQ(ScaledUnit(10, "V"), "[10]V");
  // An empty unit becomes "?", so the prefix does not stand alone and read as a unit.
  EXPECT_EQ(ScaledUnit(1000, ""), "k?");
  EXPECT_EQ(ScaledUnit(0.05, LogUnit("", 10)), U("[0.05]log\u2081\u2080"));
  EXPECT_EQ(ScaledUnit(-1000, "V"), "[-1000]V");
  EXPECT_EQ(DecibelUnit("V"), "dB{V}");
  EXPECT_EQ(DecibelUnit(""), "dB");
  EXPECT_EQ(RemoveUnitSuffix(AddUnitSuffix("V")), "V");
  EXPECT_EQ(RemoveUnitSuffix("V"), "V");
  EXPECT_EQ(RemoveUnitSuffix(""), "");
  for (const char* text : {"", "V", "not a unit ((", "?"}) EXPECT_EQ(UnitText(text), text);
  EXPECT_EQ(UnitFieldStrength, U("dB\u00B5V/m{at 10m}"));
  EXPECT_EQ(UnitBitPerSecond, "bit/s");
  EXPECT_EQ(UnitSecondPerDivision, "s/div");
}

// Data size and sample compare equal in either order, and a suffix may stand on either side
// without making a difference.
TEST_F(Units, CompareAndClassify) {
  EXPECT_TRUE(UnitsEqual(UnitDataSize, UnitSample));
  EXPECT_TRUE(UnitsEqual(UnitSample, UnitDataSize));
  EXPECT_TRUE(UnitsDiffer("V", "A"));
  EXPECT_TRUE(UnitsEqualIgnoringSuffix(AddUnitSuffix("V"), "V"));
  EXPECT_TRUE(UnitsEqualIgnoringSuffix("V", AddUnitSuffix("V")));
  EXPECT_TRUE(UnitsEqualIgnoringSuffix(AddUnitSuffix(UnitDataSize), UnitSample));
  EXPECT_FALSE(UnitsEqualIgnoringSuffix(AddUnitSuffix("V"), "A"));
  EXPECT_TRUE(IsEmptyUnit(""));
  EXPECT_TRUE(IsUnknownUnit("?"));
  EXPECT_TRUE(IsKnownUnit("V"));
  EXPECT_TRUE(IsLogarithmicUnit("dBV"));
  EXPECT_TRUE(IsLogarithmicUnit(U("log\u2081\u2080V")));
  EXPECT_FALSE(IsLogarithmicUnit("V"));
  EXPECT_TRUE(IsPowerUnit("W"));
  EXPECT_TRUE(IsPowerUnit(U("V\u00B2/Hz")));
  EXPECT_FALSE(IsPowerUnit("V/Hz"));
  EXPECT_TRUE(IsLinearUnit("V"));
  EXPECT_FALSE(IsLinearUnit(UnitPercent));
  EXPECT_FALSE(IsLinearUnit(UnitDegree));
  EXPECT_FALSE(IsLinearUnit("dBm"));
  EXPECT_TRUE(IsFullyParenthesized("(V/s)"));
  // Starting and ending with a parenthesis is not enough: the first one has to close at the very
  // end, or stripping the pair would break the text.
  EXPECT_FALSE(IsFullyParenthesized("(V)/(s)"));
  EXPECT_FALSE(IsFullyParenthesized("()x"));
  EXPECT_TRUE(HasExponentOrFunction("V^2"));
  EXPECT_TRUE(HasExponentOrFunction("SQRT(V)"));
  // Exponents within parentheses do not count, since a power can be set behind the parenthesis
  // without ambiguity.
  EXPECT_FALSE(HasExponentOrFunction("(V^2)"));
  EXPECT_EQ(IndexOfUnit({"V", "Sa"}, UnitDataSize), 1);
  EXPECT_EQ(IndexOfUnit({"V"}, "A"), -1);
  // "m" fits both mV and mA, so no unit is chosen. "mA" fits one, and an empty prefix finds
  // nothing.
  EXPECT_EQ(IndexOfUnitByPrefix({"mV", "mA", "V"}, "m"), -1);
  EXPECT_EQ(IndexOfUnitByPrefix({"mV", "mA", "V"}, "mA"), 1);
  EXPECT_EQ(IndexOfUnitByPrefix({"mV"}, ""), -1);
}

TEST_F(Units, JoinValuesAndUnits) {
  // The degree sign follows its number without a space. A value that already ends in a prefix or a
  // blank takes the unit directly, and a missing value leaves just the unit.
  EXPECT_EQ(JoinValueAndUnit("45", U("\u00B0")), U("45\u00B0"));
  EXPECT_EQ(JoinValueAndUnit("1.5 k", "V"), "1.5 kV");
  EXPECT_EQ(JoinValueAndUnit("42 ", "V"), "42 V");
  EXPECT_EQ(JoinValueAndUnit("", "V"), "V");
  EXPECT_EQ(JoinValueAndUnit(" ", "V"), "V");
  EXPECT_EQ(JoinValueAndUnit("42", ""), "42");
  EXPECT_EQ(ValueWithUnitToUIString("3 ", "V/s"), "3 V/s");
  // In place, the value from its start on: what stands before it stays.
  for (const char* value : {"42 ", "1.5 k", " ", "-"}) {
    QString text = QStringLiteral("7 |");
    text += QLatin1String(value);
    // 3 is the length of "7 |", the index at which the value starts.
    AppendJoinedUnit(text, 3, "s");
    EXPECT_EQ(text, "7 |" + JoinValueAndUnit(value, "s")) << value;
  }
}

TEST_F(Units, TranslateWholeUnitsForDisplay) {
  UnitDictionary().Add("tst", U("T\u00E9st"));
  EXPECT_EQ(UnitToUIString("tst"), U("T\u00E9st"));
  EXPECT_EQ(UnitToUIString("tst/s"), "tst/s");  // not translated piecewise
  EXPECT_EQ(UnitShownAs("tst"), U("T\u00E9st"));
  EXPECT_EQ(UnitShownAs("tst/s"), "tst/s");
  EXPECT_EQ(UnitFromUIString(U("T\u00E9st")), "tst");
  EXPECT_EQ(ValueWithUnitToUIString("5 ", "tst"), U("5 T\u00E9st"));
  // The search goes by the shown text: "T" finds "Tést", while "t" from the internal name finds
  // nothing.
  EXPECT_EQ(IndexOfUnitByPrefix({"V", "tst"}, "T"), 1);
  EXPECT_EQ(IndexOfUnitByPrefix({"V", "tst"}, "t"), -1);
}

TEST_F(Units, TakeInternalTextsFromTheEnglishTable) {
  EnglishStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings = std::make_unique<TKXIDWideStrings>();
  // The English table supplies the internal text and the UI table the shown one. The unit is thus
  // stored as "lx", displayed as "Lux" and turned back into "lx" when read from the user.
  EnglishStrings->AddItem(KXID_UNIT_LUX, "lx");
  UIStrings->AddItem(KXID_UNIT_LUX, "Lux");
  EXPECT_EQ(UnitFromTextID(KXID_UNIT_LUX), "lx");
  EXPECT_EQ(UnitToUIString("lx"), "Lux");
  EXPECT_EQ(UnitFromUIString("Lux"), "lx");
  EXPECT_EQ(UnitFromTextID(KXID_UNIT_VOLT), "V");  // no table text: the built-in English one
  EnglishStrings.reset();
  UIStrings.reset();
}

// The first entry wins in both directions: "sec" leads back to "s" although "t" was added with it
// later, and "second" is not a way back because "s" already had a text. A failed lookup clears the
// key.
TEST(UnitDictionary, KeepsTheFirstEntryEachWay) {
  TWideStringDictionary d;
  d.Add("s", "sec");
  d.Add("s", "second");
  d.Add("t", "sec");
  QString key = "x";
  EXPECT_TRUE(d.TryGetKey("sec", key));
  EXPECT_EQ(key, "s");
  EXPECT_FALSE(d.TryGetKey("second", key));
  EXPECT_TRUE(key.isEmpty());
}

}  // namespace
