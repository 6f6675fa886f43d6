/*
 * Fills the drawing record in three stages. First come the sample pointer, type and value range,
 * taken either from the integer codes behind the source's block or from the source itself. Then
 * the source's axis data are copied, and last a data collector's fill state trims the range or
 * marks a gap. The last stage depends on the first, since it moves the pointer by the size of the
 * chosen sample type.
 */
#include "graph/graph_source_data.h"

#include "core/routines/raw_data_types.h"
#include "signals/custom_source.h"
#include "signals/signal_interfaces.h"

#include "arrays/view_interfaces.h"
#include "data/kx_data.h"
#include "workers/bridges/source2.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The sample type flag of an integer code type of up to 32 bits, with its lowest and highest
// code; false for any other element type.
template <class T>
bool CodeType(uint32_t AFlag, uint32_t& AType, double& ALowest, double& AHighest) {
  AType = AFlag;
  // A double holds every integer of up to 32 bits exactly, so the limits lose nothing.
  ALowest = double(std::numeric_limits<T>::min());
  AHighest = double(std::numeric_limits<T>::max());
  return true;
}

bool IntegerCodeType(TKXVarType AElement, uint32_t& AType, double& ALowest, double& AHighest) {
  switch (AElement) {
    case vtInt8: return CodeType<int8_t>(dtInt8, AType, ALowest, AHighest);
    case vtUInt8: return CodeType<uint8_t>(dtUInt8, AType, ALowest, AHighest);
    case vtInt16: return CodeType<int16_t>(dtInt16, AType, ALowest, AHighest);
    case vtUInt16: return CodeType<uint16_t>(dtUInt16, AType, ALowest, AHighest);
    case vtInt32: return CodeType<int32_t>(dtInt32, AType, ALowest, AHighest);
    case vtUInt32: return CodeType<uint32_t>(dtUInt32, AType, ALowest, AHighest);
    default: return false;
  }
}

// A block's array under its gain and offset: a scaled data set's plain array, or the array
// behind a gain/offset view.
struct TScaledArray {
  ComPtr<IArrayNew> Array;
  double Gain = 1, Offset = 0;
};

// Looks for a scaled data set first, then for a gain/offset view. Anything else, a plain array
// included, gives an empty Array, which TakeRawCodes refuses.
TScaledArray ScaledArrayOf(const TKXDataPtr& AData) {
  if (const ComPtr<IKXDataScaled> scaled = QueryAs<IKXDataScaled>(AData))
    if (const TKXDataPtr plain = scaled->GetPlainData())
      return {plain->GetArray(), scaled->GetGain(), scaled->GetOffset()};
  const ComPtr<IArrayNew> values = AData ? AData->GetArray() : nullptr;
  if (const ComPtr<IArrayNewGainOffset> view = QueryAs<IArrayNewGainOffset>(values.get()))
    return {view->GetSource(), view->GetGain(), view->GetOffset()};
  return {};
}

// The block's integer codes of the size, with the values of the type's lowest and highest code.
bool TakeRawCodes(TCustomSource* ASource, int64_t ASize, TSourceData& AData) {
  const ComPtr<ISource2> holder = QueryAs<ISource2>(ASource);
  const TScaledArray scaled = ScaledArrayOf(holder ? holder->GetData() : nullptr);
  const ComPtr<IArrayNew>& codes = scaled.Array;
  // The codes must match the source sample for sample, because DataSize was already set from the
  // source.
  if (!codes || codes->GetLength() != ASize) return false;
  uint32_t type = 0;
  double lowest = 0, highest = 0;
  if (!IntegerCodeType(codes->GetElementType(), type, lowest, highest)) return false;
  // The record gets a bare pointer without a reference, so it is valid only as long as the
  // source's data keep the array.
  AData.pData = codes->GetDataPointer();
  AData.dwType = type;
  // For Int16 codes with gain 0.001 and offset 0 this gives -32.768 and 32.767. MinVal goes with
  // the lowest code, so under a negative gain it is the larger of the two.
  AData.MinVal = lowest * scaled.Gain + scaled.Offset;
  AData.MaxVal = highest * scaled.Gain + scaled.Offset;
  return AData.pData != nullptr;
}

}  // namespace

void GetSourceData(TCustomSource* ASource, uint32_t AWarningFlags, TSourceData& AData, bool ARawCodes) {
  AData = TSourceData{};
  if (!ASource) return;
  const int64_t size = ASource->GetDataSize();
  AData.DataSize = size;
  // The order of the tests matters: GetDataPointer is asked only when no codes were taken. The
  // block then sets all four fields, replacing anything a failed TakeRawCodes left in them.
  if (!ARawCodes || size <= 0 || !TakeRawCodes(ASource, size, AData)) {
    AData.pData = ASource->GetDataPointer();
    AData.dwType = ASource->GetDataTypeSI();
    AData.MinVal = ASource->GetMinVal();
    AData.MaxVal = ASource->GetMaxVal();
  }
  AData.MinClipped = (AWarningFlags & 8) != 0;
  AData.MaxClipped = (AWarningFlags & 16) != 0;
  AData.SampleFrequency = ASource->GetSampleFrequency();
  AData.BinsPerHz = ASource->GetBinsPerHz();
  AData.Domain = ASource->GetDomain();
  AData.PreSamples = ASource->GetPreSamples();
  AData.StartVal = ASource->GetStartVal();
  const ComPtr<IDataCollector> collector = QueryAs<IDataCollector>(ASource);
  if (!collector) return;
  // A collector never shows more than its buffer holds.
  const int64_t collected = std::clamp<int64_t>(collector->GetSamplesInBuffer(), 0, std::max<int64_t>(size, 0));
  // collected lies between 0 and size; the inner max keeps the upper bound from dropping below the
  // lower one, which std::clamp does not allow. With size 1000 and 300 collected, right to left
  // shows 300 samples, lowers PreSamples by 700 and moves the pointer 700 samples on.
  if (collector->GetFillMode() == fmRightToLeft) {
    AData.DataSize = collected;
    AData.PreSamples += collected - size;
    if (AData.pData)
      AData.pData = static_cast<const char*>(AData.pData) + (size - collected) * DataTypeSize(AData.dwType);
  } else if (collector->GetFullOption() == foOverwrite && collector->GetWrapped()) {
    // DataSize stays the whole buffer here, as all of it holds samples.
    AData.GapPosition = collected;
  } else {
    AData.DataSize = collected;
  }
}
