/*
 * Turns an arbitrary waveform into the samples kept for the device and gives callers direct access
 * to a single-precision copy of it. SetDataArbitrary keeps the set, writes its length through the
 * settings and, while the arbitrary signal type is selected, passes it to SetData, which derives
 * the prepared data. SettingsChanging makes the same hand-over when the signal type becomes
 * arbitrary later. LockData works on a separate copy built on demand, and an edited copy returns
 * through SetDataArbitrary. Each successful LockData needs an UnlockData, which releases the data
 * pointer.
 */
#include "generator/valid_fg_kxdata.h"

#include "arrays/array_routines.h"
#include "arrays/kx_array.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/sample_conversion.h"
#include "data/data_convert.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/linear_expansion.h"
#include "generator/fg_settings.h"
#include "generator/finite_waveform.h"
#include "processing/resampling/constant_resampling.h"
#include "workers/bridges/source_data_copy.h"

namespace {

constexpr int64_t kSignalTypeArbitrary = int64_t(1) << gstArbitrary;
constexpr uint32_t kSingleCopyFlags = 5;

// The samples of the data: the index range of an unbounded time base would count the whole axis.
int64_t IndexRangeCount(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  return array ? array->GetLength() : 0;
}

// Integer samples are always finite; floating-point arrays are scanned.
void RefuseNonFiniteWaveform(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  if (!array) return;
  const TKXVarType type = array->GetElementType();
  if (type != vtFloat32 && type != vtFloat64) return;
  const void* samples = array->GetDataPointer();
  const bool finite = type == vtFloat32 ? AllFinite(static_cast<const float*>(samples), array->GetLength())
                                        : AllFinite(static_cast<const double*>(samples), array->GetLength());
  // Released before the error is raised, because the exception would otherwise leave the data
  // pointer held.
  array->ReleaseDataPointer();
  if (!finite) RaiseNonFiniteWaveform();
}

// The data normalised to peak 1 on a linear base, before resampling and conversion.
TKXDataPtr NormalisedOnLinearBase(const TKXDataPtr& data) {
  TKXDataPtr normalised = NormalizeDataPeak(data, 0);
  if (!normalised) normalised = data;
  return ExpandToLinearBase(normalised, 0.0, true, true);
}

// Sample and hold to a new length, counted in samples: the data are held on an index base (one
// sample per step), whatever time base they had.
TKXDataPtr HeldToLength(const TKXDataPtr& data, int64_t length, int64_t count) {
  const ComPtr<IKXDataFactory> indexBase = CreateDataFactory(nullptr);
  indexBase->SetStart(0);
  indexBase->SetDelta(1);
  const ComPtr<IKXDataFactory> onIndexBase = CreateDataFactory(data);
  onIndexBase->SetBase(indexBase->Build());
  // The factor is new length over old: 1000 samples held to 1500 give 1.5. The division is done in
  // double, since integer division would yield 1 here.
  return TWorkerResamplingMethodConstant::Perform(onIndexBase->Build(), double(length) / double(count));
}

}  // namespace

TValidFGKXData::TValidFGKXData(QString path, TTriggerOutputClass outputClass)
    : TValidFG(std::move(path), outputClass) {}

TValidFGKXData::~TValidFGKXData() = default;

bool TValidFGKXData::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IAWG::IID) return Provide<IAWG>(this, obj);
  if (iid == IAwgOld::IID) return Provide<IAwgOld>(this, obj);
  return TValidFG::GetOwnInterface(iid, obj);
}

void TValidFGKXData::SetDataArbitrary(const TKXDataPtr& Value) {
  // Cleared even when the same set comes in again, so the next switch to the arbitrary type takes
  // the user's waveform.
  FInternalDataAboutToBeUsed = false;
  if (Value == FDataArbitrary) return;
  RefuseNonFiniteWaveform(Value);
  FDataArbitrary = Value;
  // This copy was derived from the former waveform; LockData builds a new one when it finds none.
  FDataArbitrarySingle = nullptr;
  CurrentSettings()->Put(fgs::DataSizeArbitrary, IndexRangeCount(Value));
  DataArbitraryChanged();
  if (GeneratorValue(fgs::SignalType) == kSignalTypeArbitrary) SetData(FDataArbitrary);
}

void TValidFGKXData::DataArbitraryChanged() { CurrentSettings()->Changed(fgs::kArbitraryWaveformBit); }

void TValidFGKXData::SetData(const TKXDataPtr& Value) {
  // Marks data set while another signal type is active. SettingsChanging then keeps them on the
  // switch to arbitrary instead of replacing them with FDataArbitrary.
  if (Value != FDataArbitrary && GeneratorValue(fgs::SignalType) != kSignalTypeArbitrary)
    FInternalDataAboutToBeUsed = true;
  if (Value == FDataLast) return;
  const int64_t inputSize = IndexRangeCount(Value);
  int64_t size = inputSize;
  TKXDataPtr prepared;
  if (inputSize > 0) {
    prepared = NormalisedOnLinearBase(Value);
    // Resamples when the check clipped the size: 5000 samples on a device that takes 4096 are held
    // to 4096. With a mode-dependent size the data keep their length here.
    if (!IsDataSizeModeDependent() && CheckDataSizeArbitrary(size) == 1 && size != inputSize)
      prepared = HeldToLength(prepared, size, inputSize);
    prepared = ConvertDataType(prepared, vtFloat32);
    // Scanned again because normalising, resampling and converting compute new samples. The
    // members are assigned after this point, so an error leaves the former data in place.
    RefuseNonFiniteWaveform(prepared);
  }
  FDataLast = Value;
  FDataSize = size;
  FData = prepared;
  CurrentSettings()->Changed(fgs::kWaveformDataBit);
}

void TValidFGKXData::SettingsChanging(TCustomSettings* sender) {
  if (sender->PendingChanges() & SettingBit(fgs::SignalType)) {
    const int64_t type = GeneratorValue(fgs::SignalType);
    if (type == kSignalTypeArbitrary && FSignalTypePrevious != kSignalTypeArbitrary) {
      if (FInternalDataAboutToBeUsed)
        FInternalDataAboutToBeUsed = false;
      else
        SetData(FDataArbitrary);
    }
    FSignalTypePrevious = type;
  }
  TValidFG::SettingsChanging(sender);
}

void TValidFGKXData::BuildDataArbitrarySingle() {
  ComPtr<IKXDataFactory> factory;
  if (FDataArbitrary) {
    TKXDataPtr single = ConvertDataType(NormalisedOnLinearBase(FDataArbitrary), vtFloat32);
    const ComPtr<IArrayNew> array = single ? single->GetArray() : nullptr;
    if (array && (IsDataSizeModeDependent() || array->GetLength() == FDataArbitrarySize)) {
      factory = CreateDataFactory(single);
      // The samples are copied so that writes through the pointer from LockData do not reach an
      // array shared with the source set.
      factory->SetArray(CopyArray(array.get(), 0));
    } else if (array) {
      single = HeldToLength(single, FDataArbitrarySize, array->GetLength());
      factory = CreateDataFactory(single);
      if (const ComPtr<IArrayNew> resampled = single ? single->GetArray() : nullptr)
        factory->SetArray(CopyArray(resampled.get(), 0));
    } else {
      factory = CreateDataFactory(single);
    }
    factory->SetBase(nullptr);
    factory->SetLinear(false);
  } else {
    // Without a waveform the caller still gets a writable single-precision array of the current
    // size, with the range -1 to 1.
    factory = CreateDataFactory(nullptr);
    factory->SetArray(TKXArray::Create(vtFloat32, int32_t(FDataArbitrarySize), 0));
    factory->SetNumeric(true);
    factory->SetRanged(true);
    factory->SetMin(-1);
    factory->SetMax(1);
    factory->SetUnit(UIString(KXID_UNIT_VOLT));
  }
  factory->SetFlags(kSingleCopyFlags);
  FDataArbitrarySingle = factory->Build();
}

float* TValidFGKXData::LockData(uint32_t& count) {
  if (const ComPtr<IArrayNew> array = FDataArbitrarySingle ? FDataArbitrarySingle->GetArray() : nullptr) {
    // The cached copy may have been built for another size. With 1000 samples cached, a size of
    // 800 keeps the first 800, while 1200 drops the copy so that it is rebuilt from the whole
    // waveform.
    if (FDataArbitrarySize < array->GetLength())
      FDataArbitrarySingle = CropData(FDataArbitrarySingle, array->GetLow(), FDataArbitrarySize, 0, 0, 0);
    else if (FDataArbitrarySize > array->GetLength())
      FDataArbitrarySingle = nullptr;
  }
  if (!FDataArbitrarySingle && FDataArbitrarySize > 0) BuildDataArbitrarySingle();
  FLockedArray = FDataArbitrarySingle ? FDataArbitrarySingle->GetArray() : nullptr;
  if (!FLockedArray || FLockedArray->GetElementType() != vtFloat32) {
    FLockedArray = nullptr;
    count = 0;
    return nullptr;
  }
  count = uint32_t(FLockedArray->GetLength());
  FLockedSamples = static_cast<float*>(FLockedArray->GetDataPointer());
  return FLockedSamples;
}

void TValidFGKXData::UnlockData(bool dataWasChanged) {
  // Moving the array out ends the lock, so an UnlockData without a matching lock returns at once.
  const ComPtr<IArrayNew> array = std::move(FLockedArray);
  if (!array) return;
  // Edited samples are brought back to peak 1 in place, which has to happen while the data pointer
  // is still held.
  if (dataWasChanged) NormalizeToPeak(FLockedSamples, FLockedSamples, array->GetLength(), 0);
  FLockedSamples = nullptr;
  array->ReleaseDataPointer();
  if (!dataWasChanged) return;
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(FDataArbitrarySingle);
  factory->SetArray(CopyArray(array.get(), 0));
  // The edit arrives as a newly built set, so it passes the identity check in SetDataArbitrary and
  // goes through the same checks and preparation as any other waveform.
  SetDataArbitrary(factory->Build());
}

bool TValidFGKXData::LoadGeneratorData(const TKXDataPtr& AData) {
  SetDataArbitrary(AData);
  return true;
}
