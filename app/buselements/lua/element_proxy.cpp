/*
 * Builds the descriptors through which scripts read an element proxy: the value kinds, and the
 * class tables that tie property names to getters. Each descriptor is a function-local static,
 * made on the first call and shared by the later ones, so its address stays good while the program
 * runs. The value proxy's class is built on the base class, and its text form is derived from
 * whatever GetValue returns.
 */
#include "buselements/lua/element_proxy.h"

#include "buselements/lua/lua_direct_getter.h"
#include "core/objects/shared_records.h"

PTypeInfo TypeInfoTriState() {
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration(QStringLiteral("TTriState"),
                               {QStringLiteral("tsUndefined"), QStringLiteral("tsFalse"), QStringLiteral("tsTrue")});
  return &info;
}

PTypeInfo TypeInfoByteString() {
  static const TKxTypeInfo info = TKxTypeInfo::Simple(TTypeKind::tkLString, QStringLiteral("RawByteString"));
  return &info;
}

PTypeInfo TypeInfoWord() {
  static const TKxTypeInfo info = TKxTypeInfo::Integer(QStringLiteral("Word"), 0, 65535);
  return &info;
}

PTypeInfo TypeInfoRowId() {
  static const TKxTypeInfo info = TKxTypeInfo::Int64(QStringLiteral("TRowId"), 0, -1);
  return &info;
}

PTypeInfo TypeInfoSubObject() {
  static const TKxTypeInfo info = TKxTypeInfo::Simple(TTypeKind::tkClass, QStringLiteral("TObject"));
  return &info;
}

// The address travels as a plain 64-bit number that SubObjectOf turns back, so the variant owns
// nothing and the object must outlive it; null becomes 0 and comes back as null.
QVariant SubObjectVariant(const TPublishedObject* object) {
  return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<quintptr>(object)));
}

const TPublishedObject* SubObjectOf(const QVariant& value) {
  return reinterpret_cast<const TPublishedObject*>(static_cast<quintptr>(value.toULongLong()));
}

const TPublishedClass& TCustomElementProxy::BaseClass() {
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TCustomElementProxy"));
    c.Publish<TCustomElementProxy>().Property(QStringLiteral("Alias"), &TCustomElementProxy::Alias);
    // The getter is handed the element's address, not the proxy; the cast holds only for objects
    // that really are proxies.
    c.AddProperty(
        {QStringLiteral("_Valid"),
         TypeInfoBoolean(),
         TLuaDirectGetter(
             [](const TPublishedObject& o) { return static_cast<const TCustomElementProxy&>(o).GetElement(); },
             TLuaDirectGetter::TBooleanRead([](const void* element) { return element != nullptr; })),
         {}});
    return c;
  }();
  return cls;
}

const TPublishedClass* TCustomElementProxy::PublishedClass() const { return &BaseClass(); }

QString TCustomElementProxyValue::GetValueAsString() const {
  const QVariant value = GetValue();
  // Tested before the general conversion, which would write a Boolean in lower case.
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // Fifteen significant digits hide binary rounding: 0.30000000000000004 reads as 0.3.
  if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
  // An empty variant ends here as an empty text.
  return value.toString();
}

const TPublishedClass* TCustomElementProxyValue::PublishedClass() const {
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TCustomElementProxyValue"), &BaseClass());
    c.Publish<TCustomElementProxyValue>()
        .Property(QStringLiteral("Value"), &TCustomElementProxyValue::GetValue)
        .Property(QStringLiteral("ValueAsString"), &TCustomElementProxyValue::GetValueAsString);
    return c;
  }();
  return &cls;
}
