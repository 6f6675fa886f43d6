#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The gain/offset view class, one per raw element type and output precision; included by the
// files that instantiate it.

#include "arrays/array_convert.h"
#include "arrays/array_templates.h"
#include "arrays/converting_view.h"
#include "arrays/gain_offset_view.h"
#include "arrays/lib_korvex_m.h"
#include "libkorvex-m.h"

#include <algorithm>
#include <type_traits>

// The number inside a raw element: index records hold one, and a buffer of them is a buffer of
// that number's type.
template <class T>
struct TKxRawNumber {
  using type = T;
};
template <>
struct TKxRawNumber<TIndex32> {
  using type = int32_t;
};
template <>
struct TKxRawNumber<TIndex64> {
  using type = int64_t;
};
template <>
struct TKxRawNumber<TIndexFloat32> {
  using type = float;
};
template <>
struct TKxRawNumber<TIndexFloat64> {
  using type = double;
};

template <class T>
double RawSampleValue(const T& item) {
  if constexpr (std::is_same_v<typename TKxRawNumber<T>::type, T>)
    return double(item);
  else
    return double(reinterpret_cast<const typename TKxRawNumber<T>::type&>(item));
}

// One pass over count raw samples: the math library's vector kernels for the common raw types,
// the typed converter (double precision, narrowed once) for the rest.
template <class Raw, class TOut>
void ScaleSamples(const Raw* src, TOut* dst, int64_t count, TOut gain, TOut offset) {
  // Until the library has started, its dispatch tables hold only the generic kernels.
  StartLibKorvexM();
  const uint64_t n = uint64_t(count);
  if constexpr (std::is_same_v<TOut, float>) {
    if constexpr (std::is_same_v<Raw, uint8_t>)
      korvex_m_convert_u8f32(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, uint16_t>)
      korvex_m_convert_u16f32(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, uint32_t>)
      korvex_m_convert_u32f32(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, int16_t>)
      korvex_m_convert_i16f32(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, float>)
      korvex_m_mulc_addc_f32(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, double>)
      korvex_m_convert_f64f32(src, dst, n, gain, offset);
    else
      ConvertTypedSamples(src, dst, count, double(gain), double(offset));
  } else {
    if constexpr (std::is_same_v<Raw, uint8_t>)
      korvex_m_convert_u8f64(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, uint16_t>)
      korvex_m_convert_u16f64(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, uint32_t>)
      korvex_m_convert_u32f64(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, int16_t>)
      korvex_m_convert_i16f64(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, float>)
      korvex_m_convert_f32f64(src, dst, n, gain, offset);
    else if constexpr (std::is_same_v<Raw, double>)
      korvex_m_mulc_addc_f64(src, dst, n, gain, offset);
    else
      ConvertTypedSamples(src, dst, count, gain, offset);
  }
}

// The view of raw element type T with output TOut (float or double).
template <class T, class TOut>
class TArrayGainOffsetTo : public TCustomArrayConvert<T, TOut>, public virtual IArrayNewGainOffset {
  using Base = TCustomArrayConvert<T, TOut>;

 public:
  TArrayGainOffsetTo(ComPtr<IArrayNewT<T>> ASource, TOut AGain, TOut AOffset)
      : Base(std::move(ASource)), FGain(AGain), FOffset(AOffset) {}
  static ComPtr<IArrayNewT<TOut>> Create(IArrayNew* ASource, TOut AGain, TOut AOffset) {
    return Base::template Build<TArrayGainOffsetTo>(ASource, AGain, AOffset);
  }
  // "TArrayGainOffsetToFloat32FromUInt8" and its kin.
  static QString StaticClassName() {
    return QStringLiteral("TArrayGainOffsetTo%1From%2")
        .arg(VarTypeName(TypeInfoOf<TOut>()->code), VarTypeName(TypeInfoOf<T>()->code));
  }
  QString ClassName() const override { return StaticClassName(); }

  // Double-precision multiply, then add, each rounded; one final narrowing.
  TOut GetItem(int64_t nIndex) override {
    this->CheckIndex(nIndex);
    const double product = RawSampleValue(this->FSource->GetItem(nIndex)) * double(FGain);
    return TOut(product + double(FOffset));
  }
  ComPtr<IArrayNew> GetSource() override { return this->FSource; }
  double GetGain() override { return FGain; }
  double GetOffset() override { return FOffset; }

 protected:
  explicit TArrayGainOffsetTo(const TKxSliceTreeItem* relative) : Base(relative) {}
  TKxSliceTreeItem* CreateRelative() const override { return new TArrayGainOffsetTo(this); }
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IArrayNewGainOffset::IID) return Base::GetOwnInterface(iid, obj);
    *obj = static_cast<IArrayNewGainOffset*>(this);
    this->_AddRef();
    return true;
  }
  void SliceInserted() override {
    Base::SliceInserted();
    const auto* parent = static_cast<const TArrayGainOffsetTo*>(this->Parent());
    FGain = parent->FGain;
    FOffset = parent->FOffset;
  }
  void FillExplicit(TOut* items, int64_t count) override {
    const auto source = this->SourceOverExtent();
    const int64_t available = source->GetHigh() - this->FLow + 1;
    const ComPtr<IArrayNewAccessor> accessor = source->GetAccessor();
    using Raw = typename TKxRawNumber<T>::type;
    ScaleSamples(static_cast<const Raw*>(accessor->GetDataPointer()), items, std::min(count, available), FGain,
                 FOffset);
  }

 private:
  TOut FGain = 1;
  TOut FOffset = 0;
};

template <class T>
using TArrayGainOffsetToFloat32From = TArrayGainOffsetTo<T, float>;
template <class T>
using TArrayGainOffsetToFloat64From = TArrayGainOffsetTo<T, double>;

// The raw element types that have a view.
// clang-format off
#define KX_FOR_EACH_GAIN_OFFSET_SOURCE(X) \
  X(uint8_t)                              \
  X(uint16_t)                             \
  X(uint32_t)                             \
  X(uint64_t)                             \
  X(int8_t)                               \
  X(int16_t)                              \
  X(int32_t)                              \
  X(int64_t)                              \
  X(float)                                \
  X(double)                               \
  X(TIndex32)                             \
  X(TIndex64)                             \
  X(TIndexFloat32)                        \
  X(TIndexFloat64)
// clang-format on

// Builds the view of output TOut for AArray's element type: a table keyed by element type
// descriptor. Raises "Cannot convert %s to <name>." for element types without a view.
template <class TOut>
ComPtr<IArrayNewT<TOut>> BuildGainOffsetView(IArrayNew* AArray, TOut AGain, TOut AOffset, const char* outputName) {
  if (!AArray) throw EKXDInvalidData();
  using Creator = ComPtr<IArrayNewT<TOut>> (*)(IArrayNew*, TOut, TOut);
  struct Entry {
    const TKxElementTypeInfo* typeInfo;
    Creator create;
  };
#define KX_ENTRY(T) Entry{TypeInfoOf<T>(), &TArrayGainOffsetTo<T, TOut>::Create},
  static const Entry entries[] = {KX_FOR_EACH_GAIN_OFFSET_SOURCE(KX_ENTRY)};
#undef KX_ENTRY
  const TKxElementTypeInfo* typeInfo = AArray->GetElementTypeInfo();
  for (const Entry& e : entries)
    if (e.typeInfo == typeInfo) return e.create(AArray, AGain, AOffset);
  throw Exception(QStringLiteral("Cannot convert %1 to %2.")
                      .arg(QLatin1String(typeInfo ? typeInfo->name : ""), QLatin1String(outputName)));
}
