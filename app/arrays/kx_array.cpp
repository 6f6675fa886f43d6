#include "arrays/kx_array.h"

#include "arrays/array_routines.h"
#include "arrays/explicit_array.h"
#include "arrays/record_arrays.h"
#include "arrays/text_array.h"
#include "arrays/gain_offset_view.h"

#include <cstring>
#include <type_traits>

namespace {

using Creator = ComPtr<IArrayNew> (*)(int64_t count, int64_t low);
using CopyCreator = ComPtr<IArrayNew> (*)(const void* source, int64_t count, int64_t low);
using Shortener = void (*)(IArrayNew* array, int64_t count);
struct ClassEntry {
  const TKxElementTypeInfo* typeInfo;
  Creator create;
  Creator createUnset;     // zero-filled too for elements that are not plain data
  CopyCreator createCopy;  // for plain data only: the values copied into the block it is made with
  Shortener shorten;       // for plain data only
};

template <class T>
ClassEntry EntryOf() {
  const Creator zeroed = [](int64_t count, int64_t low) {
    return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayNew<T>(count, low)));
  };
  // Numbers, Booleans, positions and sections; records that count references come zeroed all
  // the same (TKxValues::Unset).
  if constexpr (std::is_trivially_copyable_v<T>) {
    const Creator unset = [](int64_t count, int64_t low) {
      return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayNew<T>(TKxValues<T>::Unset(count), low)));
    };
    // Filled before the array exists, the block needs no accessor and no tree lock.
    const CopyCreator copy = [](const void* source, int64_t count, int64_t low) {
      TKxValues<T> values = TKxValues<T>::Unset(count);
      if (count > 0) {
        std::memcpy(values.Data(), source, size_t(count) * sizeof(T));
        TKxElementRefs<T>::AddRef(values.Data(), count);
      }
      return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayNew<T>(std::move(values), low)));
    };
    const Shortener shorten = [](IArrayNew* array, int64_t count) {
      auto* root = dynamic_cast<TArrayNew<T>*>(array);
      if (!root || !root->IsRoot() || count < 0 || count > root->GetLength()) throw EKXAUnsupportedData();
      root->SetLength(count);
    };
    return {TypeInfoOf<T>(), zeroed, unset, copy, shorten};
  } else {
    return {TypeInfoOf<T>(), zeroed, zeroed, nullptr, nullptr};
  }
}

const std::vector<ClassEntry>& Classes() {
#define KX_ENTRY(T, ...) EntryOf<T>(),
  static const std::vector<ClassEntry> classes{KX_FOR_EACH_HOST_TYPE(KX_ENTRY) EntryOf<TKxText>()};
#undef KX_ENTRY
  return classes;
}

const ClassEntry* EntryFor(const TKxElementTypeInfo* typeInfo) {
  for (const ClassEntry& e : Classes())
    if (e.typeInfo == typeInfo) return &e;
  return nullptr;
}

ComPtr<IArrayNew> CreateOfHostType(const TKxElementTypeInfo* typeInfo, int64_t count, int64_t low, bool unset = false) {
  if (const TKxRecordArrayClass* named = RecordTypeToArrayClass(typeInfo)) return named->create(count, low);
  const ClassEntry* e = EntryFor(typeInfo);
  if (!e) throw EKXAUnsupportedData();
  return (unset ? e->createUnset : e->create)(count, low);
}

}  // namespace

ComPtr<IArrayNew> TKXArray::Create(TKXVarType AElementType, int32_t nElementCount, int64_t nLow) {
  return CreateEx(AElementType, nullptr, nElementCount, nLow);
}

ComPtr<IArrayNew> TKXArray::CreateEx(TKXVarType AElementType, const TKxRecordInfo* pvExtra, int32_t nElementCount,
                                     int64_t nLow) {
  if (AElementType == vtUndefined || AElementType > vtRecord) throw EKXAUnsupportedData();
  const TKxElementTypeInfo* typeInfo =
      AElementType == vtRecord ? RecordInfoToTypeInfo(pvExtra) : VarTypeToTypeInfo(AElementType);
  if (!typeInfo) throw EKXAUnsupportedData();
  return CreateOfHostType(typeInfo, nElementCount, nLow);
}

ComPtr<IArrayNew> TKXArray::CreateUnset(TKXVarType AElementType, int32_t nElementCount, int64_t nLow) {
  if (AElementType == vtUndefined || AElementType >= vtRecord) throw EKXAUnsupportedData();
  const TKxElementTypeInfo* typeInfo = VarTypeToTypeInfo(AElementType);
  if (!typeInfo) throw EKXAUnsupportedData();
  return CreateOfHostType(typeInfo, nElementCount, nLow, true);
}

void TKXArray::Shorten(IArrayNew* AArray, int32_t nElementCount) {
  const ClassEntry* e = AArray ? EntryFor(AArray->GetElementTypeInfo()) : nullptr;
  if (!e || !e->shorten) throw EKXAUnsupportedData();
  e->shorten(AArray, nElementCount);
}

ComPtr<IArrayNew> TKXArray::CreateOfRaw(TKXVarType AElementType, const void* pSrcData, int32_t nElementCount,
                                        int64_t nLow) {
  if (AElementType != vtUndefined && AElementType < vtRecord) {
    const TKxElementTypeInfo* typeInfo = VarTypeToTypeInfo(AElementType);
    if (typeInfo && !RecordTypeToArrayClass(typeInfo))
      if (const ClassEntry* e = EntryFor(typeInfo); e && e->createCopy)
        return e->createCopy(pSrcData, nElementCount, nLow);
  }
  ComPtr<IArrayNew> array = Create(AElementType, nElementCount, nLow);
  const int64_t bytes = int64_t(nElementCount) * VarTypeSize(AElementType);
  if (bytes > 0) {
    const ComPtr<IArrayNewAccessor> accessor = array->GetAccessor();
    std::memmove(accessor->GetDataPointer(), pSrcData, size_t(bytes));
    // A byte copy of references holds references it never took.
    AddRefArrayElements(array.get(), 0, -1);
  }
  return array;
}

ComPtr<IArrayNew> TKXArray::CreateAs(IArrayNew* AArray, int32_t nElementCount, int64_t nLow,
                                     TCreateAsOptions AOptions) {
  ComPtr<IArrayNew> array = AArray;
  if (const auto scaled = QueryAs<IArrayNewGainOffset>(array)) {
    if (AOptions & (1 << caoRemoveGainOffset)) {
      AOptions |= 1 << caoMakeExplicit;
    } else {
      // The same scaling around a new raw array of the raw array's kind.
      const ComPtr<IArrayNew> raw = CreateAs(scaled->GetSource().get(), nElementCount, nLow, AOptions);
      return ApplyGainOffset(raw.get(), scaled->GetGain(), scaled->GetOffset(), true);
    }
  }
  if (AOptions & (1 << caoMakeExplicit)) {
    if (const auto implicit = QueryAs<IArrayNewImplicit>(array)) array = implicit->GetExplicit();
  }
  // Every other array is an explicit array, a shifted view or an implicit array of the element
  // type: callers fill the result through its address, so it is always an explicit array.
  return CreateOfHostType(array->GetElementTypeInfo(), nElementCount, nLow);
}

ComPtr<IArrayNew> TKXArray::CreateAs(IArrayNew* AArray, TCreateAsOptions AOptions) {
  if (!AArray) return {};
  return CreateAs(AArray, AArray->GetLength(), AArray->GetLow(), AOptions);
}
