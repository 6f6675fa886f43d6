/*
 * Runs the scan shared by the simple element filters. Filter classifies the base, reads the plain
 * elements' type and record information, lets CheckInput object, and then opens raw pointers to
 * the elements, the base and the index arrays. The derived FilterElements reports passing
 * positions through SelectElementFor, which writes them and counts them per output. After a scan
 * that ends normally each array is sliced to its count. The scan state lives in members, so one
 * filter object can serve only one Filter call at a time.
 */
#include "buselements/filters/element_filter.h"

#include "data/array_services.h"
#include "data/data_queries.h"

#include <exception>
#include <optional>

bool TCustomElementFilter::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IElementFilter::IID) {
    *obj = static_cast<IElementFilter*>(this);
    // The caller receives a counted reference and has to release it.
    _AddRef();
    return true;
  }
  return TInterfacedObject::GetOwnInterface(iid, obj);
}

namespace {

// btLinear is not returned here, as it stands for data without a base; an array type not listed
// gives btUnknown, and Filter then selects nothing.
TCustomElementFilterSimple::TBaseType BaseTypeOfArray(TKXVarType type) {
  using B = TCustomElementFilterSimple;
  switch (type) {
    case vtIndex32: return B::btIndex32;
    case vtIndex64: return B::btIndex64;
    case vtSection32: return B::btSection32;
    case vtSection64: return B::btSection64;
    case vtSectionFloat32: return B::btSectionFloat32;
    case vtSectionFloat64: return B::btSectionFloat64;
    default: return B::btUnknown;
  }
}

// A missing array stays null; otherwise the slice begins at the array's own low index and has
// length 0.
ComPtr<IArrayNew> EmptySliceOf(const ComPtr<IArrayNew>& array) {
  return array ? array->Slice(array->GetLow(), 0) : array;
}

// T must be able to hold n - 1: uint8_t can number at most 256 elements, 0 to 255.
template <class T>
void NumberPositions(IArrayNew* array) {
  const int64_t n = data_arrays::ArrayCount(array);
  if (n == 0) return;
  const data_arrays::TArrayData data(array);
  T* positions = data.As<T>();
  for (int64_t i = 0; i < n; ++i) positions[i] = T(i);
}

}  // namespace

// Numbers each array over its whole length, so the caller must have sized it to the element count;
// arrays of other types are left alone.
void TCustomElementFilterSimple::SelectAll(TElementSelections& ASelections) {
  for (const ComPtr<IArrayNew>& selection : ASelections) {
    if (!selection) continue;
    switch (selection->GetElementType()) {
      case vtUInt8: NumberPositions<uint8_t>(selection.get()); break;
      case vtUInt16: NumberPositions<uint16_t>(selection.get()); break;
      case vtUInt32: NumberPositions<uint32_t>(selection.get()); break;
      default: break;
    }
  }
}

void TCustomElementFilterSimple::SelectNone(TElementSelections& ASelections) {
  for (ComPtr<IArrayNew>& selection : ASelections) selection = EmptySliceOf(selection);
}

bool TCustomElementFilterSimple::Filter(const TKXDataPtr& AInput, TElementSelections& ASelections) {
  FOutputCount = int32_t(ASelections.size());
  bool result = FOutputCount > 0;
  const TKXDataPtr baseData = AInput ? AInput->GetBase() : nullptr;
  const ComPtr<IArrayNew> baseArray = baseData ? baseData->GetArray() : nullptr;
  FBaseType = btLinear;
  if (baseData) {
    if (!baseArray)
      result = false;
    else
      FBaseType = BaseTypeOfArray(baseArray->GetElementType());
  }
  if (!AInput || !result || FBaseType == btUnknown) {
    SelectNone(ASelections);
    // An unknown base type still counts as filtered, with empty selections; a null input does not.
    return result && AInput;
  }

  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = GetPlainData(AInput, scaled);
  const ComPtr<IArrayNew> elements = plain ? plain->GetArray() : nullptr;
  FElementType = elements ? elements->GetElementType() : vtUndefined;
  FRecordInfo = elements ? elements->GetRecordInfo() : nullptr;
  // Called after the element type and record information are set, so that an override can judge by
  // them.
  CheckInput();
  if (FOutputCount < OutputCountMin() || FOutputCount > OutputCountMax()) {
    FRecordInfo = nullptr;
    return false;
  }

  // Index 0 exists, because a call without outputs has already returned.
  FSelectionType = ASelections[0] ? ASelections[0]->GetElementType() : vtUndefined;
  FSelections.assign(size_t(FOutputCount), nullptr);
  FSelectionLengths.assign(size_t(FOutputCount), 0);
  std::exception_ptr error;
  {
    // The holders release every data pointer when the scan ends, also by an exception.
    std::vector<std::optional<data_arrays::TArrayData>> selectionData(static_cast<size_t>(FOutputCount));
    for (int32_t i = 0; i < FOutputCount; ++i) {
      if (!ASelections[size_t(i)] || ASelections[size_t(i)]->GetElementType() != FSelectionType) {
        // SelectElementFor takes back its count for this type, so all lengths stay 0 and every
        // array ends up empty, not just the odd one.
        FSelectionType = vtUndefined;  // a mixed or missing array: nothing is recorded
        continue;
      }
      if (data_arrays::ArrayCount(ASelections[size_t(i)].get()) > 0) {
        selectionData[size_t(i)].emplace(ASelections[size_t(i)].get());
        FSelections[size_t(i)] = selectionData[size_t(i)]->Pointer();
      }
    }
    const int64_t count = data_arrays::ArrayCount(elements.get());
    std::optional<data_arrays::TArrayData> elementData, baseEntries;
    if (count > 0) elementData.emplace(elements.get());
    const uint8_t* base = nullptr;
    if (elements && baseArray && data_arrays::ArrayCount(baseArray.get()) > 0) {
      baseEntries.emplace(baseArray.get());
      base = baseEntries->As<uint8_t>();
      // Moves the base to the entry of the first element, counted in bytes: with lows 0 and 10 and
      // 8-byte entries it advances by 80.
      if (baseArray->GetLow() < elements->GetLow())
        base += (elements->GetLow() - baseArray->GetLow()) * baseArray->GetElementSize();
    }
    if (elementData && elementData->Pointer()) {
      // Every array must hold at least count positions: a short one would be written past.
      for (int32_t i = 0; i < FOutputCount; ++i)
        if (FSelections[size_t(i)] && data_arrays::ArrayCount(ASelections[size_t(i)].get()) < count)
          FSelectionType = vtUndefined;
      // The exception is held back so that the data pointers are released and FilterFinished runs
      // before it goes on to the caller.
      try {
        FilterElements(elementData->Pointer(), base, count);
      } catch (...) {
        error = std::current_exception();
      }
    }
  }
  FilterFinished();
  if (error) {
    FSelections.clear();
    FRecordInfo = nullptr;
    std::rethrow_exception(error);
  }
  // These pointers lead into arrays whose data holders are already gone, so they must not survive
  // the call.
  FSelections.clear();
  FRecordInfo = nullptr;
  for (int32_t i = 0; i < FOutputCount; ++i) {
    ComPtr<IArrayNew>& selection = ASelections[size_t(i)];
    // An array sized for 1000 positions with 37 recorded becomes a slice of 37 from its low index.
    if (selection) selection = selection->Slice(selection->GetLow(), int32_t(FSelectionLengths[size_t(i)]));
  }
  return true;
}
