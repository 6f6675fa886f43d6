/*
 * Searches, shortens and intersects arrays held in a QVariant, with VarEquals as the test of
 * equality. The intersection walks the first array and keeps what the second also holds: single
 * elements through the search by index, whole rows through a comparison column by column. Matching
 * rows are gathered at the top of the result and VarArrayTruncate cuts off the rest.
 */
#include "core/routines/variant_routines.h"

#include "core/objects/exception.h"
#include "core/routines/variant_array.h"

namespace {

bool IsEmptyValue(const QVariant& v) { return VarIsEmpty(v) || (VarIsArray(v) && VarArrayRef(v).ElementCount() == 0); }

bool RowsEqual(const TVarArray& a, int32_t rowA, const TVarArray& b, int32_t rowB) {
  for (int32_t col = a.LowBound(2); col <= a.HighBound(2); ++col)
    if (!VarEquals(a.Get({rowA, col}), b.Get({rowB, col}))) return false;
  return true;
}

}  // namespace

int32_t VarArrayIndexOf(const QVariant& a, const QVariant& v) {
  if (!VarIsArray(a) || VarArrayDimCount(a) != 1) return -1;
  const TVarArray& array = VarArrayRef(a);
  for (int32_t i = array.LowBound(1); i <= array.HighBound(1); ++i)
    if (VarEquals(array.Get({i}), v)) return i;
  return -1;
}

bool VarArrayContains(const QVariant& a, const QVariant& v) {
  // A two-dimensional array passes this check but gives false, since the search takes one
  // dimension only.
  VarArrayRef(a);  // raises for a non-array
  return VarArrayIndexOf(a, v) >= 0;
}

QVariant VarArrayTruncate(const QVariant& a, int32_t newHigh) {
  const TVarArray& array = VarArrayRef(a);
  const int32_t low = array.LowBound(1);
  // With low 0 and newHigh 1 the count is 2; a newHigh below low gives 0 and so an array without
  // elements.
  const int32_t count = std::max(0, newHigh - low + 1);
  if (array.DimCount() == 1) {
    TVarArray out({{low, count}}, array.ElementType());
    for (int32_t i = low; i < low + count; ++i) out.Put({i}, array.Get({i}));
    return QVariant::fromValue(out);
  }
  const int32_t colLow = array.LowBound(2);
  const int32_t cols = array.HighBound(2) - colLow + 1;
  TVarArray out({{0, newHigh + 1}, {colLow, cols}}, array.ElementType());
  for (int32_t row = 0; row <= newHigh; ++row)
    for (int32_t col = colLow; col < colLow + cols; ++col) out.Put({row, col}, array.Get({row, col}));
  return QVariant::fromValue(out);
}

QVariant VarArrayIntersect(const QVariant& a, const QVariant& b) {
  if (IsEmptyValue(a)) return b;
  if (IsEmptyValue(b)) return a;
  // A value that is neither empty nor an array gets past both tests above and makes VarArrayRef
  // raise.
  const TVarArray& x = VarArrayRef(a);
  const TVarArray& y = VarArrayRef(b);
  if (x.DimCount() != y.DimCount()) return {};
  if (x.DimCount() == 1) {
    QVariantList kept;
    // Each element of a is tested by itself, so its duplicates stay: {1, 2, 2, 3} with {2, 3, 4}
    // gives {2, 2, 3}.
    for (int32_t i = x.LowBound(1); i <= x.HighBound(1); ++i)
      if (VarArrayContains(b, x.Get({i}))) kept << x.Get({i});
    TVarArray out({{x.LowBound(1), int32_t(kept.size())}}, x.ElementType());
    for (int32_t k = 0; k < int32_t(kept.size()); ++k) out.Put({x.LowBound(1) + k}, kept[k]);
    return QVariant::fromValue(out);
  }
  if (x.HighBound(2) != y.HighBound(2)) return {};
  TVarArray out = x;
  // The next row to fill, never beyond the row being read. If rows 1 and 3 of 0 to 3 match, they
  // land in 0 and 1 and kept ends at 2, so the cut is at high bound 1.
  int32_t kept = x.LowBound(1);
  for (int32_t row = x.LowBound(1); row <= x.HighBound(1); ++row) {
    bool found = false;
    for (int32_t other = y.LowBound(1); other <= y.HighBound(1) && !found; ++other) found = RowsEqual(x, row, y, other);
    if (!found) continue;
    for (int32_t col = x.LowBound(2); col <= x.HighBound(2); ++col) out.Put({kept, col}, x.Get({row, col}));
    ++kept;
  }
  return VarArrayTruncate(QVariant::fromValue(out), kept - 1);
}

bool VarIsInteger(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::LongLong: return true;
    default: return false;
  }
}

bool VarIsInterface(const QVariant& v) { return VarIsUnknown(v) || VarIsDispatch(v); }

QVariant IfThenVariant(bool condition, const QVariant& a, const QVariant& b) { return condition ? a : b; }
