/*
 * Runs EditPropertyUserDefinedValue against a test object and checks what the user is shown, what
 * ends up stored and what is traced. The fixture installs a scripted presenter that answers the
 * dialogs, plus a recorder that turns usage traces into "name=value" strings. A test gives the
 * property its attributes, then sets the answer, then calls the editor, because the script has to
 * be in place before a dialog opens. Numbers, texts and variants go through an edit form, colours
 * through the colour dialog, and a boolean needs an installed editor.
 */
#include "coregui/uibase/property_user_value.h"

#include "core/resources/app_ini.h"
#include "coregui/routines/colour_routines.h"
#include "coregui/routines/edit_form_multi_kind.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/tests/property_fixture.h"
#include "objectmodel/items/type_info.h"
#include "objectmodel/values/expression_front_ends.h"

#include <QColorDialog>
#include <QLineEdit>

namespace {

class TColouredTarget : public TPropsTarget {
 public:
  const TPublishedClass* PublishedClass() const override {
    // The description is built once, on the first call, and shared by later objects. The base's
    // version is named explicitly: an unqualified call would come back here while the static is
    // still being initialised.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TColouredTarget"), TPropsTarget::PublishedClass());
      c.Publish<TColouredTarget>().Property("Colour", TypeInfoColor(), &TColouredTarget::Colour,
                                            &TColouredTarget::SetColour);
      return c;
    }();
    return &cls;
  }
  int32_t Colour() const { return colour; }
  void SetColour(int32_t v) { colour = v; }
  int32_t colour = 0;
};

class PropertyUserValue : public PropertyFixture {
 protected:
  void SetUp() override {
    PropertyFixture::SetUp();
    // Set after the base's SetUp. The recorder captures the fixture, so TearDown has to remove it
    // before the fixture is destroyed.
    TUsageStatistics::SetRecorder(
        [this](TUsageTraceKind, const QString& name, const QVariant& v) { traces << name + u'=' + v.toString(); });
    TAppIniAccess()->EraseSection("Input kinds");
  }
  void TearDown() override { TUsageStatistics::SetRecorder(nullptr); }
  // Answers the edit form with typed, remembering its title and the text it showed.
  void Type(const QString& typed, bool pressOK = true) {
    // The answer runs later, when a dialog opens, so typed and pressOK are copied. Title and text
    // are read before answering, while the form still shows its initial state; a dialog of another
    // type makes the reference cast throw.
    presenter->OnDialog = [this, typed, pressOK](QDialog& dialog) {
      title = dialog.windowTitle();
      shown = dynamic_cast<TEditForm&>(dialog).Edit->text();
      return AnswerEditForm(dialog, typed, pressOK);
    };
  }
  TScopedDialogPresenter presenter;
  QStringList traces;
  QString title, shown;
};

TEST_F(PropertyUserValue, FloatsAreAskedAndSetAsDisplayed) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  item->AddAttributeFloatGain(1000);  // shown in millivolts
  item->AddAttributeFloatMin(0);
  item->AddAttributeFloatMax(10);
  Type("250");
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  // The form opens on 1000, which at a gain of 1000 is a stored 1. The text is evaluated rather
  // than compared, so its number format doesn't matter.
  EXPECT_DOUBLE_EQ(EvaluateToFloat(shown), 1000);
  EXPECT_TRUE(title.startsWith("Voltage [")) << title.toStdString();
  // 250 typed / 1000 gain = 0.25 stored, while the trace keeps the displayed 250.
  EXPECT_DOUBLE_EQ(target->voltage, 0.25);
  EXPECT_EQ(traces, QStringList{"Voltage.UserDefined=250"});
  // Out of the range the form refuses the entry; cancelling keeps the value.
  Type("20000");
  // 20000 displayed is 20 stored, above the maximum of 10, which is displayed as 10000.
  EXPECT_FALSE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_DOUBLE_EQ(target->voltage, 0.25);
  EXPECT_EQ(presenter->Messages.size(), 1);
}

TEST_F(PropertyUserValue, AnEntryBelowTheMinimumOfTheRoundedBoundBecomesTheMinimum) {
  // One decimal rounds the lower bound 0.04 to 0, which the form accepts.
  TKxPropertyObject* item = Item("Frequency");
  item->AddAttributeFloatMin(0.04);
  item->AddAttributeFloatMax(100);
  item->AddAttributeIntDecimalCount(1);
  Type("0");
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_DOUBLE_EQ(target->frequency, 0.04);
}

TEST_F(PropertyUserValue, IntegersAreAskedWithinTheDisplayedRange) {
  TKxPropertyObject* item = Item("Samples");
  item->AddAttributeIntMin(1);
  item->AddAttributeIntMax(100);
  target->samples = 7;
  // The entry is evaluated as an expression: 6*7 gives 42, inside 1 to 100.
  Type("6*7");
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(shown, "7");
  EXPECT_EQ(title, "Samples");
  EXPECT_EQ(target->samples, 42);
  Type("101");
  EXPECT_FALSE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(target->samples, 42);
  EXPECT_EQ(traces, QStringList{"Samples.UserDefined=42"});
}

TEST_F(PropertyUserValue, ColoursComeFromTheColourDialog) {
  ComPtr<TColouredTarget> coloured(NewObject<TColouredTarget>());
  coloured->colour = RGBColor(10, 20, 30);
  QColor started;
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& colours = dynamic_cast<QColorDialog&>(dialog);
    started = colours.currentColor();
    colours.setCurrentColor(QColor(1, 2, 3));
    colours.accept();
    return true;
  };
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(Item(coloured.get(), "Colour")), nullptr));
  EXPECT_EQ(started, QColor(10, 20, 30));
  EXPECT_EQ(coloured->colour, RGBColor(1, 2, 3));
  // A colour is traced as its plain integer, not as three components.
  EXPECT_EQ(traces, QStringList{QStringLiteral("Colour.UserDefined=%1").arg(RGBColor(1, 2, 3))});
  // An answer of false stands for a cancelled dialog, so the colour set above survives.
  presenter->OnDialog = [](QDialog&) { return false; };
  EXPECT_FALSE(EditPropertyUserDefinedValue(P(Item(coloured.get(), "Colour")), nullptr));
  EXPECT_EQ(coloured->colour, RGBColor(1, 2, 3));
}

TEST_F(PropertyUserValue, AlternativeUnitsOpenTheMultiKindFormOnTheLastTypedUnit) {
  TKxPropertyObject* item = Item("Voltage");
  item->AddAttributeKxUnit("V");
  item->AddAttributeFloatMin(0);
  item->AddAttributeFloatMax(10);
  item->AddAttributeAlternativeRanges({1000}, {0}, {"mV"});
  bool changed = false;
  // Typing 250 in mV stores 250 / 1000 = 0.25 V and makes mV the unit the form opens on next.
  SetPropertyFromText(P(item), "250", changed, "mV", false);
  ASSERT_DOUBLE_EQ(target->voltage, 0.25);
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TEditFormMultiKnd&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Voltage");
    EXPECT_EQ(form.KindCount(), 2);
    // Kind 1 is mV, so its maximum is 10 x 1000 = 10000.
    EXPECT_EQ(form.Kinds[1].rMax, 10000);
    EXPECT_EQ(form.CurrentKind(), 1);
    EXPECT_EQ(form.Edit->text(), "250");
    return AnswerEditForm(dialog, "500");
  };
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_DOUBLE_EQ(target->voltage, 0.5);
  // 500 mV is traced in the property's own unit as 0.5. The earlier SetPropertyFromText call left
  // no trace.
  EXPECT_EQ(traces, QStringList{"Voltage.UserDefined=0.5"});
  // A range of zero width never opens the multi-kind form.
  TKxPropertyObject* open = Item("Phase");
  open->AddAttributeFloatMin(0);
  open->AddAttributeFloatMax(0);
  open->AddAttributeFloatGain(1);
  open->AddAttributeAlternativeRanges({2}, {0}, {"x"});
  presenter->OnDialog = [](QDialog& dialog) {
    EXPECT_EQ(dynamic_cast<TEditFormMultiKnd*>(&dialog), nullptr);
    return AnswerEditForm(dialog, "0");
  };
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(open), nullptr));
  EXPECT_DOUBLE_EQ(target->phase, 0);
}

TEST_F(PropertyUserValue, TextsAreAskedAndPasswordsTracedAsCircles) {
  TKxPropertyObject* item = Item("Text");
  target->text = "old";
  bool masked = false;
  const auto typeMasked = [&](const QString& typed, bool ok) {
    // typed and ok are copied since they are gone by the time the dialog opens; shown and masked
    // are written by reference and outlive the call.
    presenter->OnDialog = [&, typed, ok](QDialog& dialog) {
      shown = dynamic_cast<TEditForm&>(dialog).Edit->text();
      masked = dynamic_cast<TEditForm&>(dialog).Edit->echoMode() == QLineEdit::Password;
      return AnswerEditForm(dialog, typed, ok);
    };
  };
  typeMasked("new text", true);
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(shown, "old");
  EXPECT_FALSE(masked);
  EXPECT_EQ(target->text, "new text");
  item->AddAttributeBool("IsPassword", true);
  typeMasked("pw12", true);
  EXPECT_TRUE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_TRUE(masked);
  EXPECT_EQ(target->text, "pw12");
  // One circle per character: pw12 has four, so the typed password doesn't reach the trace.
  EXPECT_EQ(traces,
            (QStringList{"Text.UserDefined=new text", QStringLiteral("Text.UserDefined=\u25CF\u25CF\u25CF\u25CF")}));
  typeMasked("other", false);
  EXPECT_FALSE(EditPropertyUserDefinedValue(P(item), nullptr));
  EXPECT_EQ(target->text, "pw12");
}

TEST_F(PropertyUserValue, VariantsTakeTheTrimmedText) {
  Type("  12.5 ");
  EXPECT_TRUE(EditPropertyUserDefinedValue(P("Any"), nullptr));
  EXPECT_EQ(title, "Any");
  EXPECT_EQ(target->any.toString(), "12.5");
  EXPECT_EQ(traces, QStringList{"Any.UserDefined=12.5"});
}

TEST_F(PropertyUserValue, OtherKindsAreLeftToAnInstalledEditor) {
  // A boolean has no form of its own here: without an installed editor the call answers false and
  // opens no dialog, as it does for a null property.
  EXPECT_FALSE(EditPropertyUserDefinedValue(P("Active"), nullptr));
  EXPECT_FALSE(EditPropertyUserDefinedValue(nullptr, nullptr));
  EXPECT_EQ(presenter->Dialogs, 0);
  int asked = 0;
  // The comma counts the call and then answers true. The editor refers to the local asked, so it
  // has to be removed before the test returns.
  SetUserDefinedValueEditor([&](IKxProperty*, QWidget*) { return ++asked, true; });
  EXPECT_TRUE(EditPropertyUserDefinedValue(P("Active"), nullptr));
  EXPECT_EQ(asked, 1);
  SetUserDefinedValueEditor(nullptr);
}

}  // namespace
