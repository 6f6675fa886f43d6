/*
 * Turns one input part into one output part on a new linear axis. DoProcess strips the scaling,
 * finds the linear root axis, settles ratio and frequency from the mode, and computes the output
 * index range. The virtual GetOutputElementType and ResampleArray then supply the element type and
 * the values, after which axis, flags and scaling are attached. FCacheLinBase and FLastOutputIndex
 * carry over from one call to the next, which lets a stream continue where it stopped. A setter
 * that really changes a value clears both through InvalidateCache. Unusable input is reported by
 * exceptions, which PerformWith turns into an empty result.
 */
#include "processing/resampling/resampling_method.h"

#include "arrays/array_routines.h"
#include "arrays/kx_array.h"
#include "core/resources/text_ids.h"
#include "data/base_index.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/virtual_linear_array.h"
#include "objectmodel/items/enum_texts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct TResampleModeType {
  TKxTypeInfo Info = TKxTypeInfo::Enumeration("TResampleMode", {"rmRatio", "rmSampleFrequency", "rmLinearBase"});
  TResampleModeType() { AddEnumItemStringIDs(&Info, {KXID_RATIO, KXID_SAMPLE_FREQUENCY, KXID_LINEAR}); }
};

// The ceiling of an output index; one beyond 64 bits refuses the input.
int64_t CeilToIndex(double x) {
  const double c = std::ceil(x);
  // The test is written in the negative so that NaN, for which both comparisons are false, is
  // refused as well. Converting such a value to int64_t would be undefined.
  if (!(c >= -0x1p63 && c < 0x1p63)) throw EKXDUnsupportedInputData();
  return int64_t(c);
}

// The positions of the first and last input sample and of the whole positions array.
void ReadPositions(const TKXDataPtr& APositions, int64_t ALow, int64_t AHigh, int64_t& AFirst, int64_t& ALast,
                   TSection64& APart) {
  const ComPtr<IArrayNew> array = APositions->GetArray();
  bool is32 = false;
  if (!array || !IsIndexIntArray(array.get(), is32) || array->GetLength() <= 0 || ALow < array->GetLow() ||
      AHigh > array->GetHigh()) {
    // An empty range, last before first, stands for positions that can't be read or don't cover
    // ALow to AHigh.
    AFirst = 0;
    ALast = -1;
    APart = kEmptyRange;
    return;
  }
  AFirst = ReadIndexItem(array.get(), ALow);
  ALast = ReadIndexItem(array.get(), AHigh);
  APart = {ReadIndexItem(array.get(), array->GetLow()), ReadIndexItem(array.get(), array->GetHigh())};
}

}  // namespace

PTypeInfo TypeInfoResampleMode() {
  static const TResampleModeType type;  // registers the texts once
  return &type.Info;
}

TCustomWorkerResamplingMethod::TCustomWorkerResamplingMethod() { TCustomWorkerResamplingMethod::InvalidateCache(); }

bool TCustomWorkerResamplingMethod::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IWorkerResamplingMethod::IID) {
    *obj = static_cast<IWorkerResamplingMethod*>(this);
    _AddRef();
    return true;
  }
  return TKXDataWorkerSISO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomWorkerResamplingMethod::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TCustomWorkerResamplingMethod;
    TPublishedClass c(QStringLiteral("TCustomWorkerResamplingMethod"));
    // Writes through the published properties go through the setters, so they reset the stream
    // state just as direct calls do.
    c.Publish<T>()
        .Property(
            "Mode", TypeInfoResampleMode(), [](const T& s) { return s.FMode; },
            [](T& s, TResampleMode v) { s.SetMode(v); })
        .Property(
            "Ratio", [](const T& s) { return s.FRatio; }, [](T& s, double v) { s.SetRatio(v); })
        .Property(
            "OutputSampleFrequency", [](const T& s) { return s.FOutputSampleFrequency; },
            [](T& s, double v) { s.SetOutputSampleFrequency(v); });
    return c;
  }();
  return &cls;
}

void TCustomWorkerResamplingMethod::SetMode(TResampleMode AValue) {
  if (AValue == FMode) return;
  FMode = AValue;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("Mode"));
}

void TCustomWorkerResamplingMethod::SetRatio(double AValue) {
  // The negated comparison rejects NaN along with zero and negative values. An equal value must
  // return early: DoProcess calls the setters for every part, and a needless InvalidateCache would
  // restart the output index in mid-stream.
  if (!(AValue > 0) || AValue == FRatio) return;
  FRatio = AValue;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("Ratio"));
}

void TCustomWorkerResamplingMethod::SetOutputSampleFrequency(double AValue) {
  if (!(AValue > 0) || AValue == FOutputSampleFrequency) return;
  FOutputSampleFrequency = AValue;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("OutputSampleFrequency"));
}

void TCustomWorkerResamplingMethod::SetLinearBase(const TKXDataPtr& AValue) {
  if (AValue == FLinearBase) return;
  FLinearBase = AValue;
  InvalidateCache();
}

void TCustomWorkerResamplingMethod::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCacheLinBase = nullptr;
  // With -1 here, the next part in a stream starts at output 0.
  FLastOutputIndex = -1;
}

TKXDataPtr TCustomWorkerResamplingMethod::GetEmptyResult() {
  return CreateEmptyNumericTyped(vtFloat32, kUnknownUnit, 0);
}

TKXDataPtr TCustomWorkerResamplingMethod::PerformWith(const ComPtr<TCustomWorkerResamplingMethod>& AMethod,
                                                      const TKXDataPtr& AInput, double ARatio) {
  if (ARatio == 1) return AInput;
  try {
    AMethod->SetMode(rmRatio);
    AMethod->SetRatio(ARatio);
    return AMethod->Process(AInput);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void TCustomWorkerResamplingMethod::DoProcess() {
  TKXDataPtr& output = GetOutput(0);
  // Cleared first, so that an exception further down leaves no result of an earlier call in the
  // output.
  output = nullptr;
  const TKXDataPtr input = GetInput(0);

  ComPtr<IKXDataScaled> scaled;
  double gain = 1, offset = 0;
  QString unit;
  const TKXDataPtr plain = GetPlainDataScaling(input, scaled, gain, offset, unit);
  // ResampleArray may reset gain and offset, but the value range at the end still needs the
  // scaling of the input.
  const double inputGain = gain, inputOffset = offset;
  if (!plain || !plain->GetArray() || (!FIsAnyDataTypeSupported && !IsNumericData(plain)))
    throw EKXDUnsupportedInputData();
  const TKXDataPtr rootBase = GetRootBase(plain, false);
  const auto root = QueryAs<IKXDataLinear>(rootBase);
  if (!root || !std::isfinite(root->GetDelta()) || root->GetDelta() == 0) throw EKXDUnsupportedInputData();
  const double delta = root->GetDelta();

  switch (FMode) {
    case rmRatio:
      // Input spacing 0.5 with ratio 2 gives frequency 4, hence an output spacing of 0.25. An
      // input part with another spacing changes the frequency, which drops the cached axis and the
      // stream position.
      SetOutputSampleFrequency(FRatio / delta);
      SetLinearBase(nullptr);
      break;
    case rmSampleFrequency:
      SetRatio(FOutputSampleFrequency * delta);
      SetLinearBase(nullptr);
      break;
    case rmLinearBase: {
      const auto fixed = QueryAs<IKXDataLinear>(FLinearBase);
      if (!fixed || !std::isfinite(fixed->GetDelta()) || fixed->GetDelta() == 0) throw EKXDUnsupportedInputData();
      SetOutputSampleFrequency(1 / fixed->GetDelta());
      // The ratio follows from both spacings: input at 0.5 on a fixed axis at 0.25 gives 4 x 0.5 =
      // 2.
      SetRatio(FOutputSampleFrequency * delta);
      break;
    }
  }

  const TKXDataPtr b = plain->GetBase();
  const bool onRange = IsRangeSection(b);
  const uint8_t kind = GetDataIndexKind(onRange ? b->GetBase() : b);
  if (kind > 2) throw EKXDUnsupportedInputData();
  // At ratio 1 equally spaced samples already lie where the output needs them, so the input passes
  // through with its scaling, and at most its axis is exchanged. Positioned input still has to be
  // resampled at ratio 1 to fill the places between its positions.
  if (kind == 0 && FRatio == 1) {
    output = FMode == rmLinearBase ? SetDataBase(input, FLinearBase) : input;
    return;
  }

  const ComPtr<IArrayNew> in = plain->GetArray();
  const TKXVarType type = GetOutputElementType(in->GetElementType(), gain, offset);
  if (type == vtUndefined) throw EKXDUnsupportedInputDataType(in->GetElementType(), in->GetRecordInfo());

  int64_t low = in->GetLow(), high = in->GetHigh();
  TSection64 part = kEmptyRange;
  TKXDataPtr positions;
  if (kind == 0) {
    // A part straight on its axis covers the axis's own range: no levels to map it through.
    const ComPtr<IArrayNew> axisArray = b == rootBase && !onRange ? b->GetArray() : nullptr;
    if (axisArray)
      part = {axisArray->GetLow(), axisArray->GetHigh()};
    else
      GetBaseIndexRange(b, part, rootBase);
  } else {
    positions = b;
    TSection64 section;
    if (TryGetRangeSection(b->GetBase(), section)) {
      // From here on low and high are positions on the root axis, no longer indexes into the input
      // array. A section states the covered range itself, which may reach beyond the first and
      // last sample.
      low = section.nBegin;
      high = section.nEnd;
      part = section;
    } else if (high < low) {
      low = 0;
      high = -1;
      part = kEmptyRange;
    } else {
      // The array indexes go in by value and the positions come back by reference, so the same two
      // variables can serve for both.
      ReadPositions(positions, low, high, low, high, part);
    }
  }

  // In a stream the output continues right after the last index written, so parts join without gap
  // or overlap. At ratio 1.5, samples 0 to 2 end before ceil(3 x 1.5) = 5 and fill outputs 0 to 4;
  // samples 3 to 5 then fill 5 to 8.
  const int64_t first = InStream() ? FLastOutputIndex + 1 : CeilToIndex(double(low) * FRatio);
  int64_t span = 0;
  if (__builtin_sub_overflow(CeilToIndex(double(high + 1) * FRatio), first, &span)) throw EKXDUnsupportedInputData();
  // One part's output is one array, whose length is 32-bit.
  const int64_t count = std::max<int64_t>(span, 1);
  if (count > std::numeric_limits<int32_t>::max()) throw EKXDUnsupportedInputData();

  const auto ranged = QueryAs<IKXDataRanged>(plain);
  ComPtr<TKXDataNumeric> result;
  if (ranged) {
    const auto r = NewData<TKXDataRanged>();
    r->SetMin(ranged->GetMin());
    r->SetMax(ranged->GetMax());
    result = r;
  } else {
    result = NewData<TKXDataNumeric>();
  }

  TKXDataPtr base;
  if (FMode == rmLinearBase) {
    base = FLinearBase;
  } else if (FRatio != 1) {
    // One axis object serves all parts until the cache is invalidated. It keeps the root's start,
    // so that input sample 0 and output 0 share an x value.
    if (!FCacheLinBase) {
      const auto axis = NewData<TKXDataLinear>(true);
      axis->SetTimeStamp(root->GetTimeStamp());
      axis->SetStart(root->GetStart());
      axis->SetUnit(root->GetUnit());
      axis->SetDelta(1 / FOutputSampleFrequency);
      FCacheLinBase = axis;
    }
    base = FCacheLinBase;
  } else {
    base = rootBase;
  }
  result->SetFlags((plain->GetFlags() & kDataFinal) | kDataContinuous | (InStream() ? kDataContinuation : 0));
  result->SetTimeStamp(plain->GetTimeStamp());

  const int64_t length =
      std::clamp<int64_t>(OutputCapacity(in->GetLow(), in->GetLength(), first, bool(positions), count), 1, count);
  // A reused array may hold old values, so it is taken only if the method writes every element it
  // counts, and never for vtRecord and the types above it.
  ComPtr<IArrayNew> values =
      WritesEveryOutput(bool(positions)) && type < vtRecord
          ? FReusedOutputs.Take(type, int32_t(length), first)
          : TKXArray::CreateEx(type, type == in->GetElementType() ? in->GetRecordInfo() : nullptr, int32_t(length),
                               first);
  // This call may change gain and offset, so the decision about scaling the result has to come
  // after it. The clamp keeps the slice below within the array.
  const int64_t n =
      std::clamp<int64_t>(ResampleArray(in.get(), positions, values.get(), gain, offset), 0, values->GetLength());
  if (n < values->GetLength()) values = values->Slice(values->GetLow(), int32_t(n));
  result->SetArray(values);
  // Taken after the cut: the next part of the stream must follow the samples really written, not
  // the capacity.
  FLastOutputIndex = values->GetHigh();

  if (part.nBegin < low || part.nEnd > high) {
    // The input covers part of its axis: the output axis covers the same part. A whole linear
    // axis, whose bounds are no samples', stays whole.
    const bool wholeAxis =
        part.nBegin <= TKXVirtualArrayLinearFloat64::kLow && part.nEnd >= TKXVirtualArrayLinearFloat64::kHigh;
    // With ratio 2, a part from 0 to 99 and input from 10 to 19, the axis is cropped to 0 to 199
    // while the values occupy 20 to 39.
    const double from = std::ceil(double(part.nBegin) * FRatio);
    const double to = std::ceil(double(part.nEnd - part.nBegin + 1) * FRatio) + from - 1;
    if (!wholeAxis && from >= -0x1p63 && to < 0x1p63) base = CropDataFromTo(base, int64_t(from), int64_t(to), 1, 0, 0);
  } else {
    base = CropData(base, values->GetLow(), values->GetLength(), 1, 0, 0);
  }
  result->SetBase(base);

  // A scaling the kernel left in place is put around the result, whose values and value range are
  // both still unscaled.
  if (gain != 1 || offset != 0) {
    output = ScaleData(result, gain, offset, unit);
    return;
  }
  result->SetUnit(unit);
  // The values are physical here, but minimum and maximum were copied from the unscaled input and
  // must follow: a maximum of 100 with gain 0.5 and offset 1 becomes 51. The cast holds because
  // ranged input made the result a TKXDataRanged above.
  if (scaled && ranged) {
    auto* r = static_cast<TKXDataRanged*>(result.get());
    r->SetMin(r->GetMin() * inputGain + inputOffset);
    r->SetMax(r->GetMax() * inputGain + inputOffset);
  }
  output = result;
}
