/*
 * Checks two forwarders that wrap a property published by the fixture's target and present it
 * under changed metadata. The alias replaces name, caption, category and grouping, while the gain
 * forwarder replaces entries in the attribute list. Both are bound to the contained item first and
 * configured afterwards. Reads are then compared with the contained property, to prove that the
 * values and attributes underneath stay native.
 */
#include "coregui/uibase/property_forwarder_gain_offset.h"

#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_presets.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/tests/property_fixture.h"
#include "objectmodel/values/units.h"

namespace {

class PropertyForwarders : public PropertyFixture {
 protected:
  template <class T>
  ComPtr<T> Forwarder(const QString& name) {
    ComPtr<T> forwarder(NewObject<T>(nullptr));
    forwarder->SetContainedPublishedItem(P(name));
    return forwarder;
  }
  // Asks an object for its attribute list interface, so that forwarder and contained property can
  // be compared by list identity as well as by content.
  static ComPtr<IKxAttributeList> Attributes(IInterface* item) { return QueryAs<IKxAttributeList>(item); }
};

TEST_F(PropertyForwarders, AliasTakesItsOwnNamesOrTheContainedOnes) {
  Item("Frequency")->SetItemDisplayName("Sample rate");
  Item("Frequency")->SetCategory(500);
  ComPtr<TKxPropertyForwarderAlias> alias = Forwarder<TKxPropertyForwarderAlias>("Frequency");
  // The prefix does not appear in the name read back next: with no name of its own, the alias
  // still reports plain "Frequency".
  alias->SetItemNamePrefix("Ch1.");
  EXPECT_EQ(alias->GetItemName(), "Frequency");
  EXPECT_EQ(alias->GetItemDisplayName(), "Sample rate");
  EXPECT_EQ(alias->GetCategory(), 500);
  EXPECT_TRUE(alias->GetGroupable());
  alias->SetItemName("Rate");
  alias->SetItemDisplayName("Rate of sampling");
  alias->SetCategory(700);
  alias->SetGroupID(3);
  alias->SetGroupable(false);
  EXPECT_EQ(alias->GetItemName(), "Rate");
  EXPECT_EQ(alias->GetItemDisplayName(), "Rate of sampling");
  EXPECT_EQ(alias->GetCategory(), 700);
  EXPECT_EQ(alias->GetGroupID(), 3u);
  EXPECT_FALSE(alias->GetGroupable());
  // Renaming affects the presentation alone; a write through the alias still lands in the target's
  // frequency.
  alias->SetValue(2000.0);
  EXPECT_EQ(target->frequency, 2000);
}

TEST_F(PropertyForwarders, GainForwarderDressesTheAttributesOnly) {
  Item("Frequency")->AddAttributeKxUnit(UnitHertz);
  ComPtr<TKxPropertyForwarderGainOffset> forwarder = Forwarder<TKxPropertyForwarderGainOffset>("Frequency");
  IKxProperty* contained = P("Frequency");
  // Undressed: the contained list itself.
  EXPECT_EQ(Attributes(forwarder.get()).get(), Attributes(contained).get());

  forwarder->SetGain(0.5);
  forwarder->SetUnit_(UnitHertz);  // the same unit: the contained attribute stays
  EXPECT_NE(Attributes(forwarder.get()).get(), Attributes(contained).get());
  EXPECT_EQ(FindAttribute(Attributes(forwarder.get()).get(), "Unit").get(),
            FindAttribute(Attributes(contained).get(), "Unit").get());
  EXPECT_EQ(PropertyGain(forwarder.get()), 0.5);
  // The native 1000 times the gain of 0.5 reads as 500, while GetValue below keeps returning the
  // unscaled 1000.
  EXPECT_EQ(GetPropertyValueScaled(forwarder.get()).toDouble(), 500);
  EXPECT_EQ(forwarder->GetValue().toDouble(), 1000);

  forwarder->SetUnit_(UnitSecond);
  EXPECT_EQ(PropertyUnit(forwarder.get()), UnitSecond);
  EXPECT_EQ(PropertyUnit(contained), UnitHertz);
  // The count grows by one, not two, because the differing unit takes the place of the contained
  // one.
  EXPECT_EQ(Attributes(forwarder.get())->GetCount(), Attributes(contained)->GetCount() + 1);  // "Gain" appended

  // Each request copies anew: attributes the contained property gains later show through.
  Item("Frequency")->AddAttributeFloat("Offset", 3);
  EXPECT_TRUE(FindAttribute(Attributes(forwarder.get()).get(), "Offset"));
}

TEST_F(PropertyForwarders, GainMultipliesTheContainedGain) {
  Item("Voltage")->AddAttributeFloat("Gain", 4);
  Item("Voltage")->AddAttributeAllowedSet(QList<double>{1, 2});
  ComPtr<TKxPropertyForwarderGainOffset> forwarder = Forwarder<TKxPropertyForwarderGainOffset>("Voltage");
  forwarder->SetGain(0.5);
  // Gains combine by multiplication: the contained 4 times the forwarder's 0.5 gives 2.
  EXPECT_EQ(PropertyGain(forwarder.get()), 2);
  EXPECT_EQ(Attributes(forwarder.get())->GetCount(), Attributes(P("Voltage"))->GetCount());  // replaced in place
  // Listed values show dressed and keep their native values.
  TKxPropertyUIValues list(forwarder.get());
  ASSERT_GE(list.Count(), 2);
  // The second preset is 2 natively, so with the combined gain of 2 its caption starts with 4.
  EXPECT_TRUE(list.Items(1).Caption().startsWith("4")) << list.Items(1).Caption().toStdString();
  EXPECT_EQ(list.Items(1).Value().toDouble(), 2);
}

}  // namespace
