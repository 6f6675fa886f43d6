/*
 * Gives each named record array its class name and compiles the array template for each listed
 * record. For bus records it also keeps a lookup from element type to class name and constructor,
 * built from the same macro list as the names. A caller passes an element type to
 * RecordTypeToArrayClass and makes arrays through the create pointer of the entry it gets back.
 */
#include "arrays/record_arrays.h"

namespace {

// The class name of each named array: the position records' here, the bus records' from their
// descriptions.
template <class R>
constexpr const char* kArrayClassName = nullptr;
template <>
constexpr const char* kArrayClassName<TIndex32> = "TKXArrayIndex32";
template <>
constexpr const char* kArrayClassName<TIndex64> = "TKXArrayIndex64";
template <>
constexpr const char* kArrayClassName<TIndexFloat32> = "TKXArrayIndexFloat32";
template <>
constexpr const char* kArrayClassName<TIndexFloat64> = "TKXArrayIndexFloat64";
template <>
constexpr const char* kArrayClassName<TSection32> = "TKXArraySection32";
template <>
constexpr const char* kArrayClassName<TSection64> = "TKXArraySection64";
#define KX_BUS_ARRAY_CLASS_NAME(R, description) \
  template <>                                   \
  constexpr const char* kArrayClassName<R> = description.ArrayClass;
KX_FOR_EACH_BUS_RECORD(KX_BUS_ARRAY_CLASS_NAME)
#undef KX_BUS_ARRAY_CLASS_NAME

template <class A>
ComPtr<IArrayNew> CreateNamed(int64_t nLength, int64_t nLow) {
  return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new A(nLength, nLow)));
}

struct BusMessageClass {
  const TKxElementTypeInfo* typeInfo;
  TKxRecordArrayClass arrayClass;
};

}  // namespace

template <class R>
QString TKXRecordArray<R>::ClassName() const {
  // A record with no specialization above would get the primary template's null here, which gives
  // an empty name and no compile error.
  return QLatin1String(kArrayClassName<R>);
}

// The header declares these extern, so a record dropped here but kept there fails at link time.
template class TKXRecordArray<TIndex32>;
template class TKXRecordArray<TIndex64>;
template class TKXRecordArray<TIndexFloat32>;
template class TKXRecordArray<TIndexFloat64>;
template class TKXRecordArray<TSection32>;
template class TKXRecordArray<TSection64>;
#define KX_INSTANTIATE_RECORD_ARRAY(R, ...) template class TKXRecordArray<R>;
KX_FOR_EACH_BUS_RECORD(KX_INSTANTIATE_RECORD_ARRAY)
#undef KX_INSTANTIATE_RECORD_ARRAY

const TKxRecordArrayClass* RecordTypeToArrayClass(const TKxElementTypeInfo* typeInfo) {
#define KX_BUS_CLASS(R, description) \
  BusMessageClass{TypeInfoOf<R>(), {description.ArrayClass, &CreateNamed<TKXRecordArray<R>>}},
  // Built once, on the first call, and kept until the program ends, so returned pointers stay
  // valid.
  static const BusMessageClass kClasses[] = {KX_FOR_EACH_BUS_RECORD(KX_BUS_CLASS)};
#undef KX_BUS_CLASS
  if (!typeInfo) return nullptr;
  // Matches by address: an equal description held in another object is not found.
  for (const BusMessageClass& c : kClasses)
    if (c.typeInfo == typeInfo) return &c.arrayClass;
  return nullptr;
}
