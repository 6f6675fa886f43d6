/*
 * Builds the attribute list through which a contained property appears with another gain and unit.
 * Each request copies the contained list into a private one and replaces single entries there, so
 * the contained property's own list is never altered.
 */
#include "coregui/uibase/property_forwarder_gain_offset.h"

#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/attributes.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/values/units.h"

namespace {

// A copy of another item's attributes in which single attributes can be replaced.
class TDressedAttributeList : public TKxAttributeReferenceList {
 public:
  // A null source gives an empty list, to which Put can still append. Only references are copied,
  // so entries that are not replaced remain the contained property's own attribute objects.
  explicit TDressedAttributeList(IKxAttributeList* source) {
    const int32_t count = source ? source->GetCount() : 0;
    for (int32_t i = 0; i < count; ++i) FItems.append(ComPtr<IInterface>(source->GetAttribute(i)));
  }
  // Takes the place of the attribute of the same name, or is appended.
  void Put(IKxAttribute* attribute) {
    // Takes a reference before the first use, since callers pass a newly created object as a raw
    // pointer.
    const ComPtr<IInterface> held(attribute);
    const QString name = attribute->GetItemName();
    for (ComPtr<IInterface>& item : FItems) {
      if (QueryAs<IKxAttribute>(item.get())->GetItemName() == name) {
        item = held;
        return;
      }
    }
    FItems.append(held);
  }
};

}  // namespace

ComPtr<IKxAttributeList> TKxPropertyForwarderGainOffset::GetAttributeList() {
  ComPtr<IKxAttributeList> contained = TKxPropertyForwarderAlias::GetAttributeList();
  if (FGain == 1.0 && FUnit.isEmpty()) return contained;
  auto* dressed = NewObject<TDressedAttributeList>(contained.get());
  ComPtr<IKxAttributeList> result(static_cast<IKxAttributeList*>(dressed));
  const ComPtr<IKxProperty> property = ContainedProperty();
  if (FGain != 1.0) {
    // The factors multiply: a contained gain of 10 and an own gain of 2 give 20. Without a
    // contained property the base is 1.
    const double gain = property ? PropertyGain(property.get()) : 1.0;
    dressed->Put(NewObject<TKxConstantAttributeFloat>(QStringLiteral("Gain"), gain * FGain));
  }
  // A unit that does not differ from the contained one leaves the contained attribute in place.
  if (!FUnit.isEmpty() && (!property || UnitsDiffer(FUnit, PropertyUnit(property.get()))))
    dressed->Put(NewObject<TKxConstantAttributeKxUnit>(QStringLiteral("Unit"), FUnit));
  return result;
}
