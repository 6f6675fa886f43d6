#include "coregui/uibase/property_user_value.h"

#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_float_dialog.h"
#include "coregui/uibase/edit_form.h"

#include <QLineEdit>

#include <memory>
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
  EXPECT_FALSE(EditPropertyUserDefinedValue(P("Active"), nullptr));
  EXPECT_FALSE(EditPropertyUserDefinedValue(nullptr, nullptr));
  int asked = 0;
  SetUserDefinedValueEditor([&](IKxProperty*, QWidget*) { return ++asked, true; });
  EXPECT_TRUE(EditPropertyUserDefinedValue(P("Active"), nullptr));
  EXPECT_EQ(asked, 1);
  SetUserDefinedValueEditor(nullptr);
}

// Types a text into the edit form and presses OK, or cancels.
struct TTextAnswer : TDialogPresenter {
  QString typed, shown;
  bool ok = true, masked = false;
  int32_t ShowMessage(TMessageRequest&) override { return mrOk; }
  bool ExecuteDialog(QDialog& dialog) override {
    auto& form = dynamic_cast<TEditForm&>(dialog);
    shown = form.Edit->text();
    masked = form.Edit->echoMode() == QLineEdit::Password;
    form.Edit->setText(typed);
    return ok;
  }
};

TEST_F(PropertyUserValue, TextsAreAskedAndPasswordsTracedAsCircles) {
  auto answer = std::make_shared<TTextAnswer>();
  SetDialogPresenter(answer);
  QStringList traces;
  TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant& v) {
    traces << name + u'=' + v.toString();
  });
  TKxPropertyObject* item = Item("Text");
  target->text = "old";
  answer->typed = "new text";
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(answer->shown, "old");
  EXPECT_FALSE(answer->masked);
  EXPECT_EQ(target->text, "new text");
  item->AddAttributeBool("IsPassword", true);
  answer->typed = "pw12";
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_TRUE(answer->masked);
  EXPECT_EQ(target->text, "pw12");
  EXPECT_EQ(traces, (QStringList{"Text.UserDefined=new text", QStringLiteral("Text.UserDefined=\u25CF\u25CF\u25CF\u25CF")}));
  answer->ok = false;
  EXPECT_FALSE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(target->text, "pw12");
  TUsageStatistics::SetRecorder(nullptr);
  SetDialogPresenter(nullptr);
}

}  // namespace
