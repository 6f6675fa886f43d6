// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's value rows: the digit layout of a range, the step that always lands on the next
// value the device takes, and the row bound to a generator's property.
#include "generator/generator_property_row_connected.h"

#include "binding/tests/libkorvex_fixture.h"
#include "generator/demo_fg.h"
#include "generator/generator_digit_layout.h"
#include "generator/generator_step_search.h"
#include "generator/libkorvex_fg.h"
#include "generator/round_label.h"
#include "generator/tests/test_application.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/values/units.h"
#include "ui/up_down_segment_display.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kRowInf = std::numeric_limits<double>::infinity();

// Finds a property by its item name. The result is null when the object has no item list, has no
// such item, or the item is no property, so a caller that is unsure of the name has to check it.
ComPtr<IKxProperty> GeneratorProperty(IInterface* generator, const char* name) {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(generator);
  const ComPtr<IKxInterfaceItem> item = items ? FindInterfaceItem(items.get(), QLatin1String(name)) : nullptr;
  return item ? QueryAs<IKxProperty>(item.get()) : nullptr;
}

// A device that takes values only on a grid of its step, within a range, and counts its writes.
struct TGridDevice {
  // The step must not be zero, because Answer divides by it, and min must not lie above max, as
  // std::clamp requires.
  double step, min, max;
  double value = 0;
  std::vector<double> writes;

  // Rounds to the nearest grid point and then limits to the range. With a step of 0.25, a request
  // of 1.001 gives 4.004 steps, hence 4 and the value 1.0 again: a fine step gets stuck unless the
  // search goes further.
  double Answer(double asked) const { return std::clamp(std::round(asked / step) * step, min, max); }
  double Write(double asked) {
    writes.push_back(asked);
    return value = Answer(asked);
  }
};

}  // namespace

TEST(GeneratorDigitLayout, DigitsFollowTheRangeTheDecimalsAndThePrefix) {
  struct Case {
    const char* what;
    double value, min, max;
    int32_t decimals;
    bool prefixes;
    // Written as digits, decimals, power of ten and prefix group.
    TGeneratorDigitLayout expected;
  };
  // The digit count is the widest end of the range, with its sign, plus the decimals. -10 takes
  // three places and three decimals make 6; -1 to 100 also gives 6, since 100 is as wide as a
  // signed two-digit number. A prefix only moves the point: 40e6 has 8 digits, plus 3 is 11, and
  // kilohertz turn 3 decimals into 6. For 1e-4 the power is -6, and 4 - 6 is raised to 0.
  const Case cases[] = {
      {"-10 .. 10 with a sign digit", 1, -10, 10, 3, false, {6, 3, 0, 0}},
      {"-1 .. 100 without a sign digit", 1, -1, 100, 3, false, {6, 3, 0, 0}},
      {"12 345 Hz shown in kilohertz", 12345, 0, 40e6, 3, true, {11, 6, 3, 1}},
      {"0 shows no prefix", 0, 0, 40e6, 3, true, {11, 3, 0, 0}},
      {"a millivolt shown in millivolts", 0.005, -12, 12, 3, true, {6, 0, -3, -1}},
      {"integers", 7, 1, 1000, 0, false, {4, 0, 0, 0}},
      {"a reversed range counts as swapped", 1, 10, -10, 3, false, {6, 3, 0, 0}},
      {"no range at all", 1, 0, 0, 3, false, {4, 3, 0, 0}},
      {"infinite ends", 1, -kRowInf, kRowInf, 2, false, {3, 2, 0, 0}},
      {"ends that are no numbers", 1, std::nan(""), std::nan(""), 2, false, {3, 2, 0, 0}},
      {"a tiny value keeps no negative decimals", 1e-4, 0, 1, 4, true, {5, 0, -6, -2}},
  };
  for (const Case& c : cases) {
    const TGeneratorDigitLayout layout = GeneratorDigitLayout(c.value, c.min, c.max, c.decimals, c.prefixes);
    EXPECT_EQ(layout.digitCount, c.expected.digitCount) << c.what;
    EXPECT_EQ(layout.decimalCount, c.expected.decimalCount) << c.what;
    EXPECT_EQ(layout.valuePower, c.expected.valuePower) << c.what;
    EXPECT_EQ(layout.exponentGroup, c.expected.exponentGroup) << c.what;
  }
  // -128 needs three digits and a sign, and there are no decimals, so the count is 4.
  const TGeneratorDigitLayout typeRange = GeneratorDigitLayout(1, -kRowInf, kRowInf, 0, false, -128, 127);
  EXPECT_EQ(typeRange.digitCount, 4) << "the value type's range stands in for infinite ends";
}

TEST(GeneratorStepSearch, AStepFinerThanTheDeviceLandsOnItsNextValue) {
  struct Case {
    const char* what;
    double old, requested;
    std::optional<double> expected;
  };
  // The grid is 0.25 wide and ends at -2 and 2. From 1.0 the neighbours are 1.25 and 0.75. At
  // either end there is no further value in the direction of the step, and a request equal to the
  // old value has no direction, so nothing is found.
  const Case cases[] = {
      {"up", 1.0, 1.001, 1.25},
      {"down", 1.0, 0.999, 0.75},
      {"at the top", 2.0, 2.001, std::nullopt},
      {"at the bottom", -2.0, -2.001, std::nullopt},
      {"no step at all", 1.0, 1.0, std::nullopt},
  };
  for (const Case& c : cases) {
    TGridDevice device{0.25, -2, 2};
    // The search learns what the device would take from the callback alone, which answers without
    // recording a write.
    const std::optional<double> found = SearchAcceptedStep(c.old, c.requested, device.min, device.max,
                                                           [&device](double v) { return device.Answer(v); });
    // Stops on a mismatch, so the expected value read below is present whenever one was found.
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.what;
    if (found) {
      // The search may return any request that leads to the wanted value. 1.13, for example, is
      // 4.52 steps, rounds to 5 and gives 1.25, so the device's answer is compared and not the
      // number found.
      EXPECT_DOUBLE_EQ(device.Answer(*found), *c.expected) << c.what;
    }
  }
}

TEST(GeneratorPropertyRow, AFrequencyShowsItsPrefixAndDigits) {
  EnsureGeneratorTestApplication();
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  generator->GetCurrent()->SetSignalType(gstSine);
  generator->GetCurrent()->SetFrequency(12345);
  TGeneratorPropertyRowConnected row;
  // The row is declared after the generator and so is destroyed before it, while the bound
  // property still exists.
  row.SetKxProperty(GeneratorProperty(generator.get(), "Frequency").get());
  EXPECT_EQ(row.Display()->ValuePower(), 3);
  // A pulse generator's frequency has six decimals; in kilohertz three more.
  EXPECT_EQ(row.Display()->DecimalCount(), 9);
  EXPECT_EQ(row.UnitPrefix(), QStringLiteral("k"));
  EXPECT_EQ(row.UnitLabel()->text(), QStringLiteral("k") + UnitToUIString(PropertyUnit(row.KxProperty().get())));
  EXPECT_FALSE(row.Description().isEmpty());

  // The row is not told of this change; it has to hear of it through the property. At 2 Hz the
  // prefix goes and the power returns to 0.
  generator->GetCurrent()->SetFrequency(2);
  EXPECT_EQ(row.UnitPrefix(), QString()) << "the row follows the property's changes";
  EXPECT_EQ(row.Display()->ValuePower(), 0);
}

TEST(GeneratorPropertyRow, ARowTakesTheSchemeColoursAndHalvesThemWhenDisabled) {
  EnsureGeneratorTestApplication();
  TGeneratorPropertyRow row;
  // All four colours differ, so a colour used in the wrong role cannot pass unnoticed.
  const TLCDColors colours{RGBColor(1, 2, 3), RGBColor(200, 210, 220), RGBColor(90, 91, 92), RGBColor(10, 11, 12)};
  row.SetLCDColors(colours);
  // The description is drawn inverted, as a tag filled with the lit colour and lettered in the
  // background colour.
  EXPECT_EQ(row.DescriptionLabel()->Color(), colours.On);
  EXPECT_EQ(row.DescriptionLabel()->FontColor(), colours.BackGround);
  EXPECT_EQ(row.Display()->OffColor(), colours.Off);
  row.setEnabled(false);
  EXPECT_EQ(row.DescriptionLabel()->Color(), colours.Half);
  EXPECT_EQ(row.UnitLabel()->palette().color(QPalette::WindowText), ToQColor(colours.Half));

  // The unit is given as U+00B0, the degree sign, and shown as U+02DA, the ring above, so the
  // label's text differs from the unit that was set.
  row.SetUnit(QString(QChar(0x00B0)));
  EXPECT_EQ(row.UnitLabel()->text(), QString(QChar(0x02DA)));
  int clicks = 0;
  row.OnDescriptionClick = [&clicks](TGeneratorPropertyRow*) { ++clicks; };
  // Calling the handler directly bypasses Qt, which would not deliver a mouse click to a disabled
  // widget, so it is the row's own check that is tested.
  row.DescriptionLabel()->OnClick();
  EXPECT_EQ(clicks, 0) << "a disabled row ignores its tag";
  row.setEnabled(true);
  row.DescriptionLabel()->OnClick();
  EXPECT_EQ(clicks, 1);
}

namespace {

// The API table holds plain function pointers, which cannot capture anything, so the recorded
// values live in a static that the replacement function can reach.
std::vector<double>& RecordedOffsets() {
  static std::vector<double> offsets;
  return offsets;
}

// Records the value and passes it to the library, so the device still changes. It calls the
// library function by name, because the table entry points back here while the override is in
// place.
double RecordedSetOffset(korvex_hw_handle h, double v) {
  RecordedOffsets().push_back(v);
  return korvex_hw_generator_set_offset(h, v);
}

class GeneratorRowStepTest : public LibKorvexTest {
 protected:
  void SetUp() override { EnsureGeneratorTestApplication(); }
};

}  // namespace

TEST_F(GeneratorRowStepTest, AFineStepOnTheHardwareWritesOnlyTheValueItLandsOn) {
  const uint32_t serial = CreateDemo(22);
  const ComPtr<TLibKorvexFG> generator(NewObject<TLibKorvexFG>(QStringLiteral("/LibKorvex/Gen%1").arg(serial)));
  const ComPtr<IKxProperty> offset = GeneratorProperty(generator.get(), "Offset");
  ASSERT_TRUE(offset);
  TGeneratorPropertyRowConnected row;
  row.SetKxProperty(offset.get());
  // The dry run gives the row a way to learn what the settings would accept without writing trial
  // values to the device.
  row.SetDryRun(GeneratorSettingsDryRun(generator->CurrentSettings(), offset.get()));
  const double old = generator->GetCurrent()->GetOffset();

  TLibKorvexApi& api = LibKorvex();
  TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_offset)> recording{api.generator_set_offset,
                                                                                 &RecordedSetOffset};
  // The list outlives a single test, so it is emptied just before the request whose writes are
  // counted.
  RecordedOffsets().clear();
  // A step of 1e-9 is finer than the offset the device can set, so the row has to search for the
  // next accepted value, and the result lies beyond the request itself.
  row.RequestValue(old + 1e-9);
  const double now = generator->GetCurrent()->GetOffset();
  EXPECT_GT(now, old + 1e-9) << "the step lands beyond the device's present value";
  EXPECT_NEAR(korvex_hw_generator_get_offset(generator->Handle()), now, 1e-9);
  ASSERT_EQ(RecordedOffsets().size(), 1u) << "the device saw trial values";
  // The one value written is already the final one, so the device is not left to round a raw
  // request.
  EXPECT_NEAR(RecordedOffsets().front(), now, 1e-9);
}
