#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Variant arrays with bounds (the automation safe arrays): one or more dimensions, each with its
// own low bound, elements either variants or of one fixed type (VT_ARRAY | VT_UI4 and the like).
// A TVarArray travels inside a QVariant; copies are independent values.

#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <vector>

struct TVarArrayBound {
  int32_t low = 0;
  int32_t count = 0;
  friend bool operator==(const TVarArrayBound&, const TVarArrayBound&) = default;
};

class TVarArray {
 public:
  TVarArray() = default;
  // An invalid elementType means variant elements; any other type converts stored elements.
  explicit TVarArray(std::vector<TVarArrayBound> bounds, QMetaType elementType = QMetaType());

  int32_t DimCount() const { return int32_t(bounds_.size()); }
  // Dimensions are counted from 1, as in the automation conventions.
  int32_t LowBound(int32_t dim = 1) const;
  int32_t HighBound(int32_t dim = 1) const;
  int32_t ElementCount() const { return int32_t(data_.size()); }
  QMetaType ElementType() const { return elementType_; }
  bool HasVariantElements() const { return !elementType_.isValid(); }

  // Raise EVariantError for indices outside the bounds or of the wrong count.
  QVariant Get(std::initializer_list<int32_t> indices) const;
  void Put(std::initializer_list<int32_t> indices, const QVariant& value);

  friend bool operator==(const TVarArray&, const TVarArray&) = default;

 private:
  size_t Offset(std::initializer_list<int32_t> indices) const;
  std::vector<TVarArrayBound> bounds_;
  QMetaType elementType_;
  QVariantList data_;
};
Q_DECLARE_METATYPE(TVarArray)

QVariant VarArrayCreate(std::vector<TVarArrayBound> bounds, QMetaType elementType = QMetaType());
// A one-dimensional, 0-based array of variant elements holding the values.
QVariant VarArrayOf(const QVariantList& values);
// A 0-based one-dimensional array of elements of one type.
QVariant VarArrayOfType(const QVariantList& values, QMetaType elementType);

bool VarIsArray(const QVariant& v);
// The array inside v; raises EVariantError when v holds none.
const TVarArray& VarArrayRef(const QVariant& v);
TVarArray& VarArrayRef(QVariant& v);
int32_t VarArrayDimCount(const QVariant& v);  // 0 for a non-array
int32_t VarArrayHighBound(const QVariant& v, int32_t dim);

// Variant kinds and conversions with the run-time's rules.
bool VarIsEmpty(const QVariant& v);
bool VarIsOrdinal(const QVariant& v);  // any integer kind or Boolean
bool VarIsNumeric(const QVariant& v);  // ordinal or floating point
bool VarIsText(const QVariant& v);
// Raise EConvertError or EVariantError when the value cannot become the asked-for kind.
int64_t VarToInt64(const QVariant& v);
int32_t VarToInt32(const QVariant& v);
QString VarToText(const QVariant& v);
// Variant equality: numbers by value, texts exactly, a text and a number by the number the text gives.
bool VarEquals(const QVariant& a, const QVariant& b);
