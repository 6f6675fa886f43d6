#include "siggen/workers/signal_generator_raw.h"

#include "arrays/kx_array.h"
#include "core/resources/text_ids.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/nested_crop.h"
#include "objectmodel/items/enum_texts.h"
#include "siggen/signal_kernel_table.h"
#include "siggen/signal_phase.h"
#include "siggen/signal_store.h"

#include <limits>
#include <optional>

namespace {

// Holds an array's data pointer for one kernel call and gives it back whatever happens.
class TDataPointerHold {
 public:
  explicit TDataPointerHold(const ComPtr<IArrayNew>& AArray) : array_(AArray), data_(AArray->GetDataPointer()) {}
  ~TDataPointerHold() { array_->ReleaseDataPointer(); }
  TDataPointerHold(const TDataPointerHold&) = delete;
  TDataPointerHold& operator=(const TDataPointerHold&) = delete;
  void* Data(int32_t count) const {
    if (count > 0 && !data_) throw EKXDInvalidData();
    return data_;
  }

 private:
  ComPtr<IArrayNew> array_;
  void* data_;
};

}  // namespace

// What a block is made from, as the input determines it.
struct TSignalBlockSource {
  TSignalBlockRange block;
  double modulation = 0;  // per sample of the sweep, or per unit of the modulation values
  double frequency = 0;   // at the block's first sample
  bool sweep = false;     // a linear input: frequency start + i x delta at absolute index i
  TKXDataPtr modulationData;
  ComPtr<IArrayNew> modulationArray;  // read by the kernel in frequency-modulation mode only
};

PTypeInfo TypeInfoGeneratorInputMode() {
  struct TRegistered {
    TKxTypeInfo info = TKxTypeInfo::Enumeration("TGeneratorInputMode", {"gimNoModulation", "gimFrequencyModulation"});
    TRegistered() { AddEnumItemStringIDs(&info, {KXID_NONE, KXID_FREQUENCY}); }
  };
  static const TRegistered registered;
  return &registered.info;
}

TWorkerSignalGeneratorRaw::TWorkerSignalGeneratorRaw() { TypeInfoGeneratorInputMode(); }

TKXDataPtr TWorkerSignalGeneratorRaw::GetEmptyResult() {
  const TKXDataPtr empty = IsRanged() ? CreateEmptyRanged(FDataType, FRangeMin, FRangeMax, FUnit_, 0)
                                      : CreateEmptyNumericTyped(FDataType, FUnit_, 0);
  return SetDataBase(empty, DefaultLinearBase());
}

void TWorkerSignalGeneratorRaw::SetBase(const TKXDataPtr& ABase) {
  if (SameDataObject(ABase.get(), FBase.get())) return;
  const auto linear = QueryAs<IKXDataLinear>(ABase);
  if (!linear) throw EKXDUnsupportedInputBase();
  FBase = ABase;
  SetBaseLinear(linear);
}

void TWorkerSignalGeneratorRaw::SetBaseLinear(const ComPtr<IKXDataLinear>& ALinear) {
  if (SameDataObject(ALinear.get(), FBaseLinear.get())) return;
  FBaseLinear = ALinear;
  FBaseDelta = ALinear->GetDelta();
  FBaseTimeStamp = ALinear->GetTimeStamp();
  FBlocks.Restart();
}

TSignalBlockSource TWorkerSignalGeneratorRaw::BlockSourceOf(const TKXDataPtr& input) {
  const bool modulated = FInputMode == gimFrequencyModulation;
  TSignalBlockSource s;
  s.block = {FLowIndex, FDataLength};
  s.frequency = FFrequency;

  // The input decides the time base and the block's range; a base-less input is the time base.
  bool fitToInput = true;
  if (!input->GetBase()) {
    SetBase(input);
    fitToInput = false;
  } else if (const auto linear = QueryAs<IKXDataLinear>(input)) {
    SetBase(input->GetBase());
    if (modulated) {
      s.modulation = linear->GetDelta();
      s.frequency = linear->GetStart();
      s.sweep = true;
    }
  } else if (QueryAs<IKXDataNumeric>(input)) {
    if (modulated)
      TryGetPlainDataGainOffset(input, s.modulationData, s.modulation, s.frequency);
    else
      s.modulationData = input;
    SetBase(input->GetBase());
    if (const auto array = s.modulationData ? s.modulationData->GetArray() : nullptr) {
      s.block = FitSignalBlock(s.block.low, s.block.count, FUseInputBaseLow, FUseInputBaseLength, array->GetLow(),
                               array->GetHigh());
      if (modulated) s.modulationArray = array;
    }
  }
  if (TSection64 range; fitToInput && GetIndexRange(input, range))
    s.block =
        FitSignalBlock(s.block.low, s.block.count, FUseInputBaseLow, FUseInputBaseLength, range.nBegin, range.nEnd);
  // The kernel reads one modulation value per sample: the block stays within the values, even
  // where the input's base reaches further.
  if (s.modulationArray)
    s.block = FitSignalBlock(s.block.low, s.block.count, false, false, s.modulationArray->GetLow(),
                             s.modulationArray->GetHigh());
  return s;
}

void TWorkerSignalGeneratorRaw::DoProcess() {
  TSignalBlockSource s = BlockSourceOf(GetInput(0));
  // The block and the index after it must exist; LowIndex moves on to the latter.
  constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();
  if (s.block.count > 0 && s.block.low > kHighest - s.block.count)
    throw EKXDIndexOutOfBounds(s.block.low, std::numeric_limits<int64_t>::min(), kHighest - s.block.count);
  const TKXVarType modulationType = s.modulationArray ? s.modulationArray->GetElementType() : vtUndefined;
  if (!IsSignalModulationType(modulationType))
    throw EKXDUnsupportedInputDataType(modulationType, s.modulationArray->GetRecordInfo());

  // From cycles per unit of the base axis to cycles per sample.
  s.modulation *= FBaseDelta;
  s.frequency *= FBaseDelta;
  const TSignalBlockRange& block = s.block;

  ComPtr<TKXDataNumeric> output;
  ComPtr<TKXDataRanged> ranged;
  if (IsRanged()) {
    ranged = NewData<TKXDataRanged>();
    output = ranged;
  } else {
    output = NewData<TKXDataNumeric>();
  }
  output->SetBase(FBase);
  uint32_t flags = FDataFlagsExtra | kDataContinuous;
  if (s.modulationData)
    flags |= s.modulationData->GetFlags() & (kDataContinuation | kDataFinal);
  else if (FBlocks.Continues(block.low))
    flags |= kDataContinuation;
  output->SetFlags(flags);
  // Unsigned arithmetic: a time stamp far out wraps instead of overflowing.
  output->SetTimeStamp(
      int64_t(uint64_t(FBaseTimeStamp) + uint64_t(RoundToInt64(double(block.low) * FBaseDelta * 1e9))));
  const ComPtr<IArrayNew> array = TKXArray::Create(FDataType, block.count, block.low);
  output->SetArray(array);
  output->SetUnit(FUnit_);

  const TSignalKernel kernel = SignalKernelFor(modulationType, FDataType);
  double rangeMin = FRangeMin, rangeMax = FRangeMax;
  double phase = 0;
  if (s.sweep) {
    const TSignalSweep sweep = SweepForBlock(s.frequency, s.modulation, FPhase, block.low);
    s.frequency = sweep.frequency;
    phase = sweep.phase;
  } else {
    phase = FPhase + double(block.low) * s.frequency;
  }
  if (FInStream)
    phase = FCache.dPhase;
  else if (FSignalType == sgstSine)
    phase *= kTwoPi;  // the sine kernels count in radians

  {
    const TDataPointerHold outputHold(array);
    std::optional<TDataPointerHold> modulationHold;
    const void* values = nullptr;
    if (s.modulationArray) {
      modulationHold.emplace(s.modulationArray);
      if (block.count > 0)
        values = ModulationForBlock(modulationHold->Data(block.count), modulationType, s.modulationArray->GetLow(),
                                    block.low);
    }
    kernel(values, outputHold.Data(block.count), block.count, &rangeMin, &rangeMax, FSignalType, s.modulation,
           s.frequency, &phase, FAmplitude, FOffset, FSymmetry, FNoiseAmplitude);
    FCache.dPhase = phase;
    FBlocks.BlockDone(block);
    if (FAutoIncrementLow) FLowIndex = block.low + block.count;
  }
  if (ranged) {
    ranged->SetMin(rangeMin);
    ranged->SetMax(rangeMax);
  }
  GetOutput(0) = output;
}
