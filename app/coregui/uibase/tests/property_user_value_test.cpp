#include "coregui/uibase/property_user_value.h"

#include "coregui/uibase/edit_float_dialog.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/tests/property_fixture.h"

namespace {

class PropertyUserValue : public PropertyFixture {
 protected:
  // Answers the number entry with a typed value, remembering what it was asked.
  void Answer(double typed) {
    previous = SetEditFloatPresenter([this, typed](const QString& c, double, double, double& value) {
      caption = c;
      shown = value;
      value = typed;
      return true;
    });
  }
  void TearDown() override { SetEditFloatPresenter(previous); }
  TEditFloatPresenter previous;
  QString caption;
  double shown = 0;
};

TEST_F(PropertyUserValue, NumbersAreAskedAndSetAsDisplayed) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  item->AddAttributeFloat("Gain", 1000);  // shown in millivolts
  item->AddAttributeFloatMin(0);
  QStringList traces;
  TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant& v) {
    traces << name + u'=' + v.toString();
  });
  Answer(250);
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(shown, 1000);
  EXPECT_TRUE(caption.startsWith("Voltage [")) << caption.toStdString();
  EXPECT_DOUBLE_EQ(target->voltage, 0.25);
  EXPECT_EQ(traces, QStringList{"Voltage.UserDefined=250"});
  TUsageStatistics::SetRecorder(nullptr);

  // Below the minimum the entry becomes the minimum.
  Answer(-1);
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(target->voltage, 0);
}

TEST_F(PropertyUserValue, OtherKindsAreLeftToAnInstalledEditor) {
  Answer(1);
  EXPECT_FALSE(EditPropertyUserDefinedValue(P("Text"), nullptr));
  EXPECT_FALSE(EditPropertyUserDefinedValue(nullptr, nullptr));
  int asked = 0;
  SetUserDefinedValueEditor([&](IKxProperty*, QWidget*) { return ++asked, true; });
  EXPECT_TRUE(EditPropertyUserDefinedValue(P("Text"), nullptr));
  EXPECT_EQ(asked, 1);
  SetUserDefinedValueEditor(nullptr);
}

}  // namespace
