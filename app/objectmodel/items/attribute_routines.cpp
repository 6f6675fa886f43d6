#include "objectmodel/items/attribute_routines.h"

#include "objectmodel/items/attributes.h"

bool NameEndsWith(const QString& text, const QString& suffix) { return text.endsWith(suffix, Qt::CaseSensitive); }

int32_t IndexOfAttribute(IKxAttributeList* list, const QString& name) {
  if (!list) return -1;
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<IKxAttribute> a = list->GetAttribute(i);
    if (a && NameEndsWith(a->GetItemName(), name)) return i;
  }
  return -1;
}

ComPtr<IKxAttribute> FindAttribute(IKxAttributeList* list, const QString& name) {
  const int32_t i = IndexOfAttribute(list, name);
  return i < 0 ? nullptr : list->GetAttribute(i);
}

void SetAttributeValue(IKxAttributeListWritable* list, const QString& name, const QVariant& value) {
  ComPtr<IKxAttribute> a = FindAttribute(list, name);
  if (!a) {
    ComPtr<TKxAttributeVariant> created(NewObject<TKxAttributeVariant>(name));
    list->Add(created.get());
    a = FindAttribute(list, name);
  }
  a->SetValue(value);
}

bool AttributeHasTypeDefault(PTypeInfo kind, const QString& name) {
  if (EndsWithAny(name, {"Min", "Max", "NativeMin", "NativeMax"})) return IsNumberType(kind);
  if (EndsWithAny(name, {"DecimalCount", "Gain", "Offset"})) return true;
  if (NameEndsWith(name, QStringLiteral("Unit")))
    return kind && (kind->Name == QLatin1String("TPercentage") || kind->Name == QLatin1String("TAngle") ||
                    kind->Name == QLatin1String("TDataSize"));
  if (NameEndsWith(name, QStringLiteral("s"))) return IsEnumerationType(kind);
  return false;
}

bool IsPerObjectAttribute(const QString& name) {
  return EndsWithAny(name, {"Default", "IsStored", "UserInput", "UserInputUnit", "UserInputLow", "UserInputHigh"});
}
