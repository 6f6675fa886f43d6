/*
 * Checks the item that stands between a control and one published property of an object. A test
 * registers the item by name, then writes through SetValue, which clamps or converts before the
 * target's field changes, and reads back through the item or the field. Attributes added to the
 * item describe limits, aliases and scaling and are found again by name. Change events are a
 * separate path: they come from Changed, not from writing a value.
 */
#include "objectmodel/items/property_object.h"

#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

namespace {

class PropertyObject : public ::testing::Test {
 protected:
  ComPtr<TTestTarget> target = MakeTarget();

  // The property item of that name, registered on first use.
  TKxPropertyObject* Register(const QString& name) {
    // Tests call this repeatedly with one name and expect the item they configured before, with
    // its attributes still on it.
    target->items->RegisterInterfaceItem(target.get(), name, QString(), -1);
    return dynamic_cast<TKxPropertyObject*>(target->items->InterfaceItemObjectOf(name));
  }
  static QStringList AttributeNames(TKxPropertyObject* p) {
    QStringList names;
    for (int32_t i = 0; i < p->GetCount(); ++i) names << p->GetAttribute(i)->GetItemName();
    return names;
  }
  static QVariant Attribute(TKxPropertyObject* p, const QString& name) {
    ComPtr<IKxAttribute> a = FindAttribute(p, name);
    // An invalid QVariant stands for a missing attribute.
    return a ? a->GetValue() : QVariant();
  }
};

}  // namespace

TEST_F(PropertyObject, DisplayNameFallsBackToTheItemNameAndMarksDialogs) {
  TKxPropertyObject* p = Register("Frequency");
  EXPECT_EQ(p->GetItemDisplayName(), "Frequency");
  // The dots are added to the fallback name alone. A display name set explicitly is shown as it
  // is, so "Choose..." does not get a second set.
  p->SetShowsDialog(true);
  EXPECT_EQ(p->GetItemDisplayName(), "Frequency...");
  p->SetItemDisplayName("Choose...");
  EXPECT_EQ(p->GetItemDisplayName(), "Choose...");
}

TEST_F(PropertyObject, EnabledAndVisibleFireOncePerRealChange) {
  TKxPropertyObject* p = Register("Frequency");
  QStringList events;
  TKxInterfaceItemEventsSinkSingle sink(static_cast<IKxInterfaceItem*>(p));
  sink.OnInterfaceItemEnabledChanged = [&](auto*, bool b) { events << QStringLiteral("enabled %1").arg(b); };
  sink.OnInterfaceItemVisibleChanged = [&](auto*, bool b) { events << QStringLiteral("visible %1").arg(b); };
  // No event, because the item is enabled from the start; the repeated SetEnabled(false) is silent
  // too. SetAdvanced touches neither flag.
  p->SetEnabled(true);
  p->SetEnabled(false);
  p->SetEnabled(false);
  p->SetVisible(false);
  p->SetAdvanced(true);
  EXPECT_EQ(events, QStringList({"enabled 0", "visible 0"}));
}

TEST_F(PropertyObject, ClampsIntegerWritesToTheDeclaredRange) {
  struct Case {
    const char* property;
    QVariant written;
    QVariant stored;
  };
  // Values outside the range move to the nearest bound instead of failing: 300 becomes 255 and -20
  // becomes -10. The large "Count" values are passed as 64-bit numbers, so 5000000000 reaches the
  // clamp whole and ends at 4294967295, the largest 32-bit value, instead of wrapping.
  const Case cases[] = {
      {"Small", 300, 255},
      {"Small", -5, 0},
      {"Small", 17.0, 17},
      {"Small", "12", 12},
      {"Negative", 0, -1},
      {"Negative", -20, -10},
      {"Count", qlonglong(4000000000LL), 4000000000u},
      {"Count", -1, 0u},
      {"Count", qlonglong(5000000000LL), 4294967295u},
      {"Frequency", 1e30, 1e30},  // floats pass unchanged
  };
  for (const Case& c : cases) {
    TKxPropertyObject* p = Register(c.property);
    p->SetValue(c.written);
    EXPECT_TRUE(VarEquals(p->GetValue(), c.stored)) << c.property << " " << c.written.toString().toStdString();
  }
  // A text that is no number cannot be compared with the bounds.
  EXPECT_THROW(Register("Small")->SetValue("abc"), EVariantError);
}

// A conversion error is replaced by one whose message holds both the rejected value and the
// original text. Other exceptions keep their type, so callers can tell bad input from a failing
// object.
TEST_F(PropertyObject, ConversionErrorsBecomeInvalidValueOthersPassUnchanged) {
  TKxPropertyObject* p = Register("Text");
  try {
    p->SetValue("bad");
    FAIL() << "no exception";
  } catch (const EKXUIPropertyInvalidValue& e) {
    EXPECT_TRUE(e.Message().contains("bad")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("'bad' is not a valid number")) << e.Message().toStdString();
  }
  EXPECT_THROW(p->SetValue("boom"), std::runtime_error);
  EXPECT_EQ(target->text, "");
  // An enumeration ordinal outside its values is refused before it reaches the object.
  TKxPropertyObject* mode = Register("Mode");
  // The highest ordinal used here is 2, tmContinuous; 7 lies outside the enumeration.
  EXPECT_THROW(mode->SetValue(7), EKXUIPropertyInvalidValue);
  mode->SetValue(2);
  EXPECT_EQ(target->mode, TTestMode::tmContinuous);
  EXPECT_EQ(mode->GetKind(), TypeInfoTestMode());
}

TEST_F(PropertyObject, ReadsKindsAndArraysOfThePublishedProperty) {
  TKxPropertyObject* masks = Register("Masks");
  const QVariant v = masks->GetValue();
  ASSERT_TRUE(VarIsArray(v));
  // 4000000000 does not fit a signed 32-bit integer, so the element type has to stay unsigned.
  EXPECT_EQ(VarArrayRef(v).Get({0}).typeId(), QMetaType::UInt);
  EXPECT_EQ(VarArrayRef(v).Get({0}).toUInt(), 4000000000u);
  EXPECT_EQ(VarArrayRef(v).Get({1}).toUInt(), 1u);
  EXPECT_TRUE(masks->IsReadOnly());
  EXPECT_FALSE(Register("Frequency")->IsReadOnly());
  EXPECT_EQ(Register("Level")->GetKind(), TypeInfoPercentage());
}

// Published properties whose names begin with the item's name, here RangeMin and Ranges, show up
// as its attributes. They stand before those added in code, and that order decides lookups.
TEST_F(PropertyObject, CompanionAttributesComeFirstAfterControlState) {
  TKxPropertyObject* range = Register("Range");
  range->AddAttributeFloatMin(0);
  EXPECT_EQ(AttributeNames(range), QStringList({"ControlState", "RangeMin", "Ranges", "Min"}));
  // Lookups by name end find the published companion first.
  EXPECT_EQ(Attribute(range, "Min").toDouble(), -5.0);
  EXPECT_EQ(FindAttribute(range, "s")->GetItemName(), "Ranges");
  EXPECT_EQ(FindAttribute(range, "s")->GetKind(), TypeInfoDoubleArray());

  // The control keeps its per-object state in the writable list behind "ControlState".
  ComPtr<IKxAttributeListWritable> state =
      QueryAs<IKxAttributeListWritable>(VarToInterface(Attribute(range, "ControlState")).get());
  ASSERT_TRUE(state);
  SetAttributeValue(state.get(), "UserInput", "2 V");
  // The state list is searched by name end as well: "Input" finds "UserInput".
  EXPECT_EQ(FindAttribute(state.get(), "Input")->GetValue().toString(), "2 V");
}

// The flag asks for replacement. Without it a second "Min" changes nothing a lookup can see: 1
// stays although 2 was added. With it the value becomes 2, but only an attribute of the same value
// kind is replaced.
TEST_F(PropertyObject, TheFirstAttributeOfANameWinsUnlessReplacedInPlace) {
  TKxPropertyObject* p = Register("Frequency");
  p->AddAttributeFloatMin(1, false);
  p->AddAttributeFloatMin(2, false);
  EXPECT_EQ(Attribute(p, "Min"), QVariant(1.0));
  p->AddAttributeFloatMin(2, true);
  EXPECT_EQ(Attribute(p, "Min"), QVariant(2.0));
  p->AddAttributeIntMin(5);
  EXPECT_EQ(Attribute(p, "Min"), QVariant(2.0));

  TKxPropertyObject* q = Register("Level");
  q->AddAttributeIntMin(4);
  q->AddAttributeFloatMin(3, true);  // another value kind: not replaced
  EXPECT_EQ(Attribute(q, "Min"), QVariant(qlonglong(4)));
  // An attribute added this way is constant and refuses to be written.
  EXPECT_THROW(FindAttribute(q, "Min")->SetValue(9), Exception);
}

TEST_F(PropertyObject, AliasesAndAlternativeRangesNeedArraysOfEqualLength) {
  TKxPropertyObject* p = Register("Frequency");
  // Three keys against two texts: the call adds nothing at all, not even the key array.
  p->AddAttributeValueAliases(QList<double>{1, 2, 3}, QStringList{"one", "two"});
  EXPECT_FALSE(FindAttribute(p, "AliasKeyArray"));
  p->AddAttributeValueAliases(QList<double>{1, 2}, QList<uint32_t>{KXID_ABOUT, KXID_PRODUCT_NAME});
  EXPECT_EQ(VarArrayRef(Attribute(p, "AliasStringOrIDArray")).Get({1}).toUInt(), KXID_PRODUCT_NAME);

  // Each range is a row holding one entry from each of the three lists. Two ranges give high
  // bounds 1 and 2, and element {1, 2} is the text of the second range.
  p->AddAttributeAlternativeRanges({1, 1000}, {0, 0}, {"V", "mV"});
  const QVariant table = Attribute(p, "AlternativeRangeArray");
  ASSERT_TRUE(VarIsArray(table));
  EXPECT_EQ(VarArrayDimCount(table), 2);
  EXPECT_EQ(VarArrayHighBound(table, 1), 1);
  EXPECT_EQ(VarArrayHighBound(table, 2), 2);
  EXPECT_EQ(VarArrayRef(table).Get({1, 2}).toString(), "mV");
  // The replacing call swaps the whole table, so a single row is left and the high bound is 0.
  p->AddAttributeAlternativeRanges({2}, {0}, {"A"}, true);
  EXPECT_EQ(VarArrayHighBound(Attribute(p, "AlternativeRangeArray"), 1), 0);
}

// Holds nest and pending changes collapse: after two holds, one release keeps the item held, and
// the three changes give one event at the second release. A bracket without a change gives none.
TEST_F(PropertyObject, HoldBracketsGiveOneEventAtTheLastRelease) {
  TKxPropertyObject* p = Register("Frequency");
  TChangeLog log;
  log.Watch(static_cast<IKxProperty*>(p), "F");
  p->HoldChanges();
  p->HoldChanges();
  p->Changed();
  p->Changed();
  p->ReleaseChanges();
  p->Changed();
  EXPECT_TRUE(log.events.isEmpty());
  p->ReleaseChanges();
  EXPECT_EQ(log.events.size(), 1);
  p->HoldChanges();
  p->ReleaseChanges();
  EXPECT_EQ(log.events.size(), 1);
  // SetValue itself fires nothing: the owner reports the change.
  p->SetValue(5.0);
  EXPECT_EQ(log.events.size(), 1);
  // The handler form of Changed, whatever the sender, and held like it.
  p->ChangedWithSender(nullptr);
  EXPECT_EQ(log.events.size(), 2);
  p->HoldChanges();
  p->ChangedWithSender(this);
  EXPECT_EQ(log.events.size(), 2);
  p->ReleaseChanges();
  EXPECT_EQ(log.events.size(), 3);
}

// Construction fails when the property path cannot be resolved. The message names the last part of
// the path, "Nothing", not the whole path.
TEST_F(PropertyObject, MissingPropertyNamesTheOwnerInItsMessage) {
  target->items->RegisterInterfaceItem(target.get(), "Frequency", QString(), 0);
  try {
    NewObject<TKxPropertyObject>(target.get(), "Trigger.Nothing", QString(), target->items->OwnUnknown(), 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The owner shows as its name with its number.
    EXPECT_TRUE(e.Message().startsWith("TKxPropertyObject: Property Nothing for Scope")) << e.what();
    EXPECT_TRUE(e.Message().endsWith(" not found in target object TTestTarget.")) << e.what();
  }
}

TEST_F(PropertyObject, DisplayedValueIsValueTimesGainPlusOffset) {
  struct Case {
    const char* property;
    double gain;  // 0: no attribute
    double offset;
    QVariant native;
    QVariant shown;
  };
  // For the first row 5 * 2 + 1 = 11 is shown, and writing 11 back gives (11 - 1) / 2 = 5. "Level"
  // is scaled by its type: 0.25 shows as 25 without any attribute.
  const Case cases[] = {
      {"Small", 2, 1, 5, 11.0},
      {"Small", 0, 0, 5, 5},        // integers stay integers without scaling
      {"Level", 0, 0, 0.25, 25.0},  // TPercentage shows per cent
      {"Frequency", 0, -3, 10.0, 7.0},
  };
  for (const Case& c : cases) {
    // "Small" occurs twice. Without clearing, the second case would find the gain and offset of
    // the first.
    target->items->Clear();
    TKxPropertyObject* p = Register(c.property);
    if (c.gain != 0) p->AddAttributeFloatGain(c.gain);
    if (c.offset != 0) p->AddAttributeFloatOffset(c.offset);
    p->SetValue(c.native);
    const QVariant shown = GetPropertyValueScaled(p);
    // The type is compared apart from the value, because an unscaled integer must not turn into a
    // double.
    EXPECT_EQ(shown.typeId(), c.shown.typeId()) << c.property;
    EXPECT_TRUE(VarEquals(shown, c.shown)) << c.property;
    SetPropertyValueScaled(p, c.shown);
    EXPECT_TRUE(VarEquals(p->GetValue(), c.native)) << c.property;
  }
}

// The two enumerations have separate type infos, and kinds count as equal only when it is the same
// type info. Boolean types are not treated as enumerations.
TEST_F(PropertyObject, KindsAreComparedByIdentity) {
  EXPECT_EQ(Register("Mode")->GetKind(), TypeInfoTestMode());
  EXPECT_NE(Register("Mode")->GetKind(), TypeInfoTestModeCopy());
  EXPECT_TRUE(IsEnumerationType(TypeInfoTestModeCopy()));
  EXPECT_FALSE(IsEnumerationType(TypeInfoBoolean()));
  EXPECT_TRUE(IsBooleanType(TypeInfoWordBool()));
}

TEST_F(PropertyObject, SetsAndEnumerationsTravelAsNumbersOrNames) {
  TKxPropertyObject* modes = Register("Modes");
  // 5 is binary 101, so bits 0 and 2 are set, which are tmOff and tmContinuous.
  modes->SetValue(qlonglong(5));  // a 64-bit number becomes the 32-bit mask
  EXPECT_EQ(target->modes, 5u);
  EXPECT_EQ(GetPublishedPropertyValue(target.get(), "Modes", true).toString(), "tmOff,tmContinuous");
  target->mode = TTestMode::tmSingle;
  EXPECT_EQ(GetPublishedPropertyValue(target.get(), "Mode", false).toInt(), 1);
  // The last argument selects names instead of numbers, and the lower-case "mode" shows that the
  // property name is matched without regard to case.
  EXPECT_EQ(GetPublishedPropertyValue(target.get(), "mode", true).toString(), "tmSingle");
  Register("Mode")->SetValue("tmContinuous");
  EXPECT_EQ(target->mode, TTestMode::tmContinuous);
}

// With gain 0 each value would be shown as the bare offset, so a shown 3 has no value to go back
// to. The write is refused before the target is touched, and the frequency stays at 1000.
TEST_F(PropertyObject, AZeroGainCannotBeUndone) {
  TKxPropertyObject* p = Register("Frequency");
  p->AddAttributeFloatGain(0);
  EXPECT_THROW(SetPropertyValueScaled(p, 3.0), EKXUIPropertyInvalidValue);
  EXPECT_EQ(target->frequency, 1000);
}
