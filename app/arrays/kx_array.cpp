#include "arrays/kx_array.h"

#include "arrays/explicit_array.h"

#include <cstring>
#include <type_traits>

namespace {

using Creator = ComPtr<IArrayNew> (*)(int64_t count, int64_t low);
struct ClassEntry {
  const TKxTypeInfo* typeInfo;
  Creator create;
};

template <class T>
ClassEntry EntryOf() {
  return {TypeInfoOf<T>(), [](int64_t count, int64_t low) {
            return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayNew<T>(count, low)));
          }};
}

const std::vector<ClassEntry>& Classes() {
#define KX_ENTRY(T) EntryOf<T>(),
  static const std::vector<ClassEntry> classes{KX_FOR_EACH_HOST_TYPE(KX_ENTRY)};
#undef KX_ENTRY
  return classes;
}

ComPtr<IArrayNew> CreateOfHostType(const TKxTypeInfo* typeInfo, int64_t count, int64_t low) {
  for (const ClassEntry& e : Classes())
    if (e.typeInfo == typeInfo) return e.create(count, low);
  throw EKXAUnsupportedData();
}

// A byte copy of interface references holds references it never took: take them.
void AddRefCopiedInterfaces(TKXVarType type, void* items, int64_t count) {
  if (type < vtIKXData || type > vtIUnknown) return;
  auto* p = static_cast<IInterface**>(items);
  for (int64_t i = 0; i < count; ++i)
    if (p[i]) p[i]->_AddRef();
}

}  // namespace

ComPtr<IArrayNew> TKXArray::Create(TKXVarType AElementType, int32_t nElementCount, int64_t nLow) {
  return CreateEx(AElementType, nullptr, nElementCount, nLow);
}

ComPtr<IArrayNew> TKXArray::CreateEx(TKXVarType AElementType, const TKxRecordInfo* pvExtra,
                                     int32_t nElementCount, int64_t nLow) {
  if (AElementType == vtUndefined || AElementType > vtRecord) throw EKXAUnsupportedData();
  const TKxTypeInfo* typeInfo =
      AElementType == vtRecord ? RecordInfoToTypeInfo(pvExtra) : VarTypeToTypeInfo(AElementType);
  if (!typeInfo) throw EKXAUnsupportedData();
  return CreateOfHostType(typeInfo, nElementCount, nLow);
}

ComPtr<IArrayNew> TKXArray::CreateOfRaw(TKXVarType AElementType, const void* pSrcData,
                                        int32_t nElementCount, int64_t nLow) {
  ComPtr<IArrayNew> array = Create(AElementType, nElementCount, nLow);
  const int64_t bytes = int64_t(nElementCount) * VarTypeSize(AElementType);
  if (bytes > 0) {
    const ComPtr<IArrayNewAccessor> accessor = array->GetAccessor();
    std::memmove(accessor->GetDataPointer(), pSrcData, size_t(bytes));
    AddRefCopiedInterfaces(AElementType, accessor->GetDataPointer(), nElementCount);
  }
  return array;
}

ComPtr<IArrayNew> TKXArray::CreateAs(IArrayNew* AArray, int32_t nElementCount, int64_t nLow,
                                     TCreateAsOptions) {
  // Every array kind here is an explicit array or a view over one; the result is always the
  // explicit array of the same element type, which is what callers fill through its address.
  return CreateOfHostType(AArray->GetElementTypeInfo(), nElementCount, nLow);
}

ComPtr<IArrayNew> TKXArray::CreateAs(IArrayNew* AArray, TCreateAsOptions AOptions) {
  if (!AArray) return {};
  return CreateAs(AArray, AArray->GetLength(), AArray->GetLow(), AOptions);
}
