/*
 * Stores multi-dimensional arrays as one flat list inside a QVariant and converts and compares
 * variants by fixed rules. Indices pass through Offset, which checks them and finds the list
 * position, and Put converts the value to the element type before storing it. The conversions
 * share the kind tests VarIsEmpty, VarIsOrdinal, VarIsNumeric and VarIsText. Bad indices, types
 * and values are reported by exceptions, so callers get no error codes.
 */
#include "core/routines/variant_array.h"

#include "core/objects/exception.h"
#include "core/objects/interfaces.h"

#include <cmath>
#include <limits>

namespace {

// Being noreturn, these helpers may end a function that has a result, as in VarToInt64 and
// VarToText.
[[noreturn]] void BadIndex() { throw EVariantError(QStringLiteral("Variant or safe array index out of bounds")); }
[[noreturn]] void BadType() { throw EVariantError(QStringLiteral("Invalid variant type conversion")); }

// Types other than text and double go through VarToInt64, so 2.5 stored in an integer array
// becomes 2. An empty value becomes 0 there, but raises for a double element.
QVariant Converted(const QVariant& value, QMetaType type) {
  if (!type.isValid()) return value;
  if (type.id() == QMetaType::QString) return VarToText(value);
  if (type.id() == QMetaType::Double) {
    bool ok = false;
    double d = value.toDouble(&ok);
    if (!ok) BadType();
    return d;
  }
  QVariant v = QVariant::fromValue(VarToInt64(value));
  if (!v.convert(type)) BadType();
  return v;
}

}  // namespace

TVarArray::TVarArray(std::vector<TVarArrayBound> bounds, QMetaType elementType)
    : bounds_(std::move(bounds)), elementType_(elementType) {
  // Without bounds there are no elements; starting at 1 would give such an array one. A count of 0
  // is allowed and empties the whole array.
  size_t total = bounds_.empty() ? 0 : 1;
  for (const auto& b : bounds_) {
    if (b.count < 0) BadIndex();
    total *= size_t(b.count);
  }
  // Typed elements start at their type's default, such as 0 for numbers, and variant elements
  // start empty.
  const QVariant blank = elementType.isValid() ? QVariant(elementType) : QVariant();
  data_ = QVariantList(qsizetype(total), blank);
}

int32_t TVarArray::LowBound(int32_t dim) const {
  if (dim < 1 || dim > DimCount()) BadIndex();
  return bounds_[size_t(dim - 1)].low;
}

int32_t TVarArray::HighBound(int32_t dim) const {
  if (dim < 1 || dim > DimCount()) BadIndex();
  const auto& b = bounds_[size_t(dim - 1)];
  // An empty dimension ends one below its low bound, so a loop from low to high runs zero times.
  return b.low + b.count - 1;
}

// With counts 3 and 2 and low bounds 0, indices 2 and 1 give 2 * 1 + 1 * 3 = 5, the last of six
// elements. The number of indices is checked first, since the loop reads one bound for each.
size_t TVarArray::Offset(std::initializer_list<int32_t> indices) const {
  if (indices.size() != bounds_.size()) BadIndex();
  size_t offset = 0;
  size_t stride = 1;
  size_t d = 0;
  for (int32_t index : indices) {  // the first index varies fastest, as in safe arrays
    const auto& b = bounds_[d++];
    // Widened first, so that an extreme index minus a low bound cannot overflow 32 bits.
    const int64_t k = int64_t(index) - b.low;
    if (k < 0 || k >= b.count) BadIndex();
    offset += size_t(k) * stride;
    stride *= size_t(b.count);
  }
  return offset;
}

QVariant TVarArray::Get(std::initializer_list<int32_t> indices) const { return data_[qsizetype(Offset(indices))]; }

void TVarArray::Put(std::initializer_list<int32_t> indices, const QVariant& value) {
  // A bad index or value raises before the assignment, so the old element stays.
  data_[qsizetype(Offset(indices))] = Converted(value, elementType_);
}

QVariant VarArrayCreate(std::vector<TVarArrayBound> bounds, QMetaType elementType) {
  return QVariant::fromValue(TVarArray(std::move(bounds), elementType));
}

QVariant VarArrayOfType(const QVariantList& values, QMetaType elementType) {
  TVarArray a({{0, int32_t(values.size())}}, elementType);
  for (int32_t i = 0; i < int32_t(values.size()); ++i) a.Put({i}, values[i]);
  return QVariant::fromValue(a);
}

QVariant VarArrayOf(const QVariantList& values) { return VarArrayOfType(values, QMetaType()); }

bool VarIsArray(const QVariant& v) { return v.metaType() == QMetaType::fromType<TVarArray>(); }

const TVarArray& VarArrayRef(const QVariant& v) {
  if (!VarIsArray(v)) throw EVariantError(QStringLiteral("Variant is not an array"));
  // The reference points into v and must not outlive it or the array it holds.
  return *static_cast<const TVarArray*>(v.constData());
}

TVarArray& VarArrayRef(QVariant& v) {
  if (!VarIsArray(v)) throw EVariantError(QStringLiteral("Variant is not an array"));
  // data() detaches a shared value first, so writes here do not reach other copies of the variant.
  return *static_cast<TVarArray*>(v.data());
}

int32_t VarArrayDimCount(const QVariant& v) { return VarIsArray(v) ? VarArrayRef(v).DimCount() : 0; }
int32_t VarArrayHighBound(const QVariant& v, int32_t dim) { return VarArrayRef(v).HighBound(dim); }

bool VarIsEmpty(const QVariant& v) { return !v.isValid(); }

bool VarIsOrdinal(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}

bool VarIsNumeric(const QVariant& v) {
  return VarIsOrdinal(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool VarIsText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

int64_t VarToInt64(const QVariant& v) {
  if (VarIsEmpty(v)) return 0;
  // Values from 2^63 up wrap to negative ones: the largest becomes -1.
  if (v.typeId() == QMetaType::ULongLong) return int64_t(v.toULongLong());
  if (VarIsOrdinal(v)) return v.toLongLong();
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
    const double d = v.toDouble();
    // The limit is 2^63. Casting a double beyond the int64_t range is undefined, so the check must
    // come before the cast.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547758e18) BadType();
    return int64_t(std::nearbyint(d));  // the run-time rounds halves to even
  }
  // Tries decimal, then hexadecimal after a dollar sign, then floating point: 12 gives 12, $1F
  // gives 31 and 2.5 rounds to 2.
  if (VarIsText(v)) {
    const QString s = v.toString().trimmed();
    bool ok = false;
    int64_t n = s.toLongLong(&ok);
    if (!ok && s.startsWith(u'$')) n = s.mid(1).toLongLong(&ok, 16);
    if (!ok) {
      const double d = s.toDouble(&ok);
      if (ok && std::isfinite(d) && std::fabs(d) < 9.2233720368547758e18) return int64_t(std::nearbyint(d));
      throw EConvertError(QStringLiteral("Could not convert variant of type (String) into type (Int64)"));
    }
    return n;
  }
  BadType();
}

int32_t VarToInt32(const QVariant& v) {
  const int64_t n = VarToInt64(v);
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    throw EVariantError(QStringLiteral("Arithmetic overflow converting variant"));
  return int32_t(n);
}

QString VarToText(const QVariant& v) {
  if (VarIsEmpty(v)) return {};
  if (VarIsText(v)) return v.toString();
  // Must come before the numeric test, which also accepts Booleans and would give them in lower
  // case.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (VarIsNumeric(v)) return v.toString();
  BadType();
}

bool VarEquals(const QVariant& a, const QVariant& b) {
  // Empty equals only empty, not 0 or an empty text, although the conversions turn it into those.
  if (VarIsEmpty(a) || VarIsEmpty(b)) return VarIsEmpty(a) && VarIsEmpty(b);
  if (VarIsText(a) && VarIsText(b)) return a.toString() == b.toString();
  if (VarIsNumeric(a) && VarIsNumeric(b)) {
    // Compared as integers because a double cannot tell 2^53 from 2^53 + 1. Unsigned 64-bit values
    // may not fit int64_t and are compared as doubles.
    if (VarIsOrdinal(a) && VarIsOrdinal(b) && a.typeId() != QMetaType::ULongLong && b.typeId() != QMetaType::ULongLong)
      return a.toLongLong() == b.toLongLong();
    return a.toDouble() == b.toDouble();
  }
  if ((VarIsText(a) && VarIsNumeric(b)) || (VarIsNumeric(a) && VarIsText(b))) {
    bool ok = false;
    // The dollar form is not read here, so $1F does not equal 31. A text that gives no number is
    // unequal, with no exception.
    const double d = (VarIsText(a) ? a : b).toString().trimmed().toDouble(&ok);
    return ok && d == (VarIsText(a) ? b : a).toDouble();
  }
  // Bounds and element types must match too, and elements are compared by QVariant's own operator,
  // not by VarEquals.
  if (VarIsArray(a) && VarIsArray(b)) return VarArrayRef(a) == VarArrayRef(b);
  const ComPtr<IInterface> ia = VarToInterface(a);
  const ComPtr<IInterface> ib = VarToInterface(b);
  if (ia || ib) return SameObject(ia.get(), ib.get());
  return a == b;
}
