/*
 * Finds published properties and methods by name along the class chain and moves their values in
 * and out as variants. A read goes from the lookup to the entry's Get, which calls the typed
 * getter and wraps the result with ToVariant; a write goes through Set, where FromVariant or
 * EnumOrdinalFromVariant converts the value before the typed setter runs. A value that fails to
 * convert therefore raises before the object is touched. The Find and Has functions report a
 * missing name by their result, while reading and writing raise.
 */
#include "objectmodel/items/published_class.h"

#include "core/objects/exception.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/set_text.h"

#include <cmath>
#include <limits>

namespace {

// Names that differ in length never match, since case folds one code unit at a time: every new
// property item probes its class chain for ten companion names, mostly absent.
template <class Entry>
const Entry* FindByName(const std::vector<Entry>& entries, const QString& name) {
  // The first entry added wins among duplicates. The result points into the vector, so adding
  // another entry later can invalidate it.
  for (const Entry& e : entries)
    if (e.Name.size() == name.size() && e.Name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

// An empty variant has no type name, hence the substitute; a failed text reads "... type (QString)
// into type (Double)".
[[noreturn]] void CannotConvert(const QVariant& v, const char* to) {
  throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                          .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "Empty"), QString::fromLatin1(to)));
}

// The element type is passed along separately because an empty list has no element to show it.
template <class E>
QVariant ArrayOf(const std::vector<E>& values, QMetaType elementType) {
  QVariantList list;
  list.reserve(qsizetype(values.size()));
  for (const E& e : values) list.append(QVariant::fromValue(e));
  return VarArrayOfType(list, elementType);
}

}  // namespace

const TPublishedProperty* TPublishedClass::FindProperty(const QString& name) const {
  if (const TPublishedProperty* p = FindByName(FProperties, name)) return p;
  return FParent ? FParent->FindProperty(name) : nullptr;
}

// A property that a class declares again under its parent's name is listed twice, whereas
// FindProperty returns just the derived one.
void TPublishedClass::ListProperties(std::vector<const TPublishedProperty*>& properties) const {
  if (FParent) FParent->ListProperties(properties);
  for (const TPublishedProperty& p : FProperties) properties.push_back(&p);
}

const TPublishedMethod* TPublishedClass::FindMethod(const QString& name) const {
  if (const TPublishedMethod* m = FindByName(FMethods, name)) return m;
  return FParent ? FParent->FindMethod(name) : nullptr;
}

QString PublishedClassName(const TPublishedObject* object) {
  if (!object || !object->PublishedClass()) return QStringLiteral("nil");
  return object->PublishedClass()->ClassName();
}

const TPublishedProperty* FindPublishedProperty(const TPublishedObject* object, const QString& name) {
  if (!object || !object->PublishedClass()) return nullptr;
  return object->PublishedClass()->FindProperty(name);
}

bool HasPublishedProperty(const TPublishedObject* object, const QString& name) {
  return FindPublishedProperty(object, name) != nullptr;
}

bool HasPublishedMethod(const TPublishedObject* object, const QString& name) {
  return object && object->PublishedClass() && object->PublishedClass()->FindMethod(name);
}

// The reference points into the class description, not into the object, and stays valid as long as
// that description is unchanged.
static const TPublishedProperty& PublishedPropertyOrRaise(const TPublishedObject* object, const QString& name) {
  const TPublishedProperty* p = FindPublishedProperty(object, name);
  if (!p) throw Exception(QStringLiteral("Property %1 not found in %2").arg(name, PublishedClassName(object)));
  return *p;
}

QVariant GetPublishedPropertyValue(const TPublishedObject* object, const QString& name, bool preferStrings) {
  const TPublishedProperty& p = PublishedPropertyOrRaise(object, name);
  QVariant v = p.Get(*object);
  if (preferStrings && p.Kind) {
    // Booleans count as enumerations here but stay booleans even when names are preferred.
    if (p.Kind->Kind == TTypeKind::tkEnumeration && !IsBooleanType(p.Kind)) return EnumName(p.Kind, VarToInt32(v));
    // Read as 64 bits first, since a mask with bit 31 set does not fit a signed 32-bit integer.
    if (p.Kind->Kind == TTypeKind::tkSet) return SetToText(p.Kind->ElementType, uint32_t(VarToInt64(v)), false);
  }
  return v;
}

void SetPublishedPropertyValue(TPublishedObject* object, const QString& name, const QVariant& value) {
  const TPublishedProperty& p = PublishedPropertyOrRaise(object, name);
  // Calling an empty std::function would raise std::bad_function_call, which names no property.
  if (!p.Set) throw Exception(QStringLiteral("Property %1 is read-only").arg(name));
  // Keeps the low 32 bits: a 64-bit -1 becomes 0xFFFFFFFF, which the range check of the uint32_t
  // conversion would otherwise refuse.
  if (IsSetType(p.Kind) && (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong)) {
    p.Set(*object, QVariant(uint32_t(VarToInt64(value))));
    return;
  }
  p.Set(*object, value);
}

namespace published_detail {

QVariant ToVariant(bool v) { return QVariant(v); }
QVariant ToVariant(int32_t v) { return QVariant(v); }
QVariant ToVariant(uint32_t v) { return QVariant(v); }
// int64_t is long on some platforms, for which the QVariant constructors are ambiguous; the cast
// picks one.
QVariant ToVariant(int64_t v) { return QVariant(qlonglong(v)); }
QVariant ToVariant(double v) { return QVariant(v); }
QVariant ToVariant(const QString& v) { return QVariant(v); }
QVariant ToVariant(const QVariant& v) { return v; }
QVariant ToVariant(const ComPtr<IInterface>& v) { return VarFromUnknown(v.get()); }
QVariant ToVariant(const std::vector<int32_t>& v) { return ArrayOf(v, QMetaType::fromType<int32_t>()); }
QVariant ToVariant(const std::vector<uint32_t>& v) { return ArrayOf(v, QMetaType::fromType<uint32_t>()); }
QVariant ToVariant(const std::vector<double>& v) { return ArrayOf(v, QMetaType::fromType<double>()); }
QVariant ToVariant(const std::vector<QString>& v) { return ArrayOf(v, QMetaType::fromType<QString>()); }

// The words True and False are tried before the number, in any case and with blanks around them;
// other text must convert to an integer, so "2" gives true and "0" false.
void FromVariant(const QVariant& in, bool& out) {
  if (in.typeId() == QMetaType::Bool) {
    out = in.toBool();
  } else if (VarIsText(in)) {
    const QString s = in.toString().trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
      out = true;
    else if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
      out = false;
    else
      out = VarToInt64(in) != 0;
  } else {
    out = VarToInt64(in) != 0;
  }
}

void FromVariant(const QVariant& in, int32_t& out) { out = VarToInt32(in); }

void FromVariant(const QVariant& in, uint32_t& out) {
  // Checked at 64 bits before narrowing: 4294967296 would otherwise wrap to 0.
  const int64_t n = VarToInt64(in);
  if (n < 0 || n > int64_t(std::numeric_limits<uint32_t>::max())) CannotConvert(in, "Cardinal");
  out = uint32_t(n);
}

void FromVariant(const QVariant& in, int64_t& out) { out = VarToInt64(in); }

void FromVariant(const QVariant& in, double& out) {
  if (VarIsEmpty(in)) {
    out = 0;
    return;
  }
  // Stays false for a variant that is neither number nor text, so one check below covers that case
  // and failed parsing. Text is read in the C locale: "1.5" converts, "1,5" raises.
  bool ok = false;
  if (VarIsNumeric(in)) {
    out = in.toDouble(&ok);
  } else if (VarIsText(in)) {
    out = in.toString().trimmed().toDouble(&ok);
  }
  if (!ok) CannotConvert(in, "Double");
}

void FromVariant(const QVariant& in, QString& out) { out = VarToText(in); }
void FromVariant(const QVariant& in, QVariant& out) { out = in; }

void FromVariant(const QVariant& in, ComPtr<IInterface>& out) {
  // An empty variant releases the held interface; other values that are not interfaces raise.
  if (VarIsEmpty(in)) {
    out.reset();
    return;
  }
  if (!VarIsUnknown(in) && !VarIsDispatch(in)) CannotConvert(in, "IInterface");
  out = VarToInterface(in);
}

// Text is tried as a name first and then as a number. Without a kind, as for an enumeration
// published without one, neither names nor limits are checked and the integer passes as it is.
int32_t EnumOrdinalFromVariant(const QVariant& in, PTypeInfo kind) {
  if (VarIsText(in) && kind) {
    const int32_t i = EnumOrdinalOf(kind, in.toString().trimmed());
    if (i >= 0) return i;
  }
  const int32_t n = VarToInt32(in);
  // An ordinal outside the declared values would leave the object in a state no code expects.
  if (kind && (n < kind->MinValue || n > kind->MaxValue))
    throw EConvertError(QStringLiteral("Invalid property value %1 for %2").arg(n).arg(kind->Name));
  return n;
}

}  // namespace published_detail
