/*
 * Removes stuff bits from one array of bits or from each frame in an array of frames. DestuffBits
 * applies the rule in a single pass, Destuff wraps it around an array and trims the result, and
 * DoProcess chooses between the two input forms. Runs are not followed across calls: each array is
 * judged as a complete frame, and for plain bits just the output index continues from part to
 * part.
 */
#include "decoders/levels/destuff_bits_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/empty_data.h"

#include <vector>

// With a maximum of 2, the bits 1 1 0 1 0 become 1 1 1 0: the 0 after two ones is dropped. Output
// never exceeds n, as each input bit is written at most once.
int64_t DestuffBits(const int16_t* in, int64_t n, int16_t* out, int32_t AMaxConsecutive, bool AStrict) {
  if (n <= 0) return 0;
  const auto same = [](int16_t x, int16_t y) { return (x != 0) == (y != 0); };
  // The frame's trailing run of equal bits is not stuffed.
  int64_t trailing = n - 1;
  for (int64_t i = n - 2; i >= 0; --i)
    if (!same(in[i], in[n - 1])) {
      // First index of the trailing run: 2 for the bits 1 0 1 1.
      trailing = i + 1;
      break;
    }
  out[0] = in[0];
  int64_t written = 1, run = 1;
  bool skip = false;
  for (int64_t i = 1; i < n; ++i) {
    if (skip)
      skip = false;
    else
      out[written++] = in[i];
    // Runs are counted on the input, so a dropped stuff bit still starts a new run and counts
    // towards the next one.
    if (!same(in[i], in[i - 1])) {
      run = 1;
      continue;
    }
    ++run;
    if (run == AMaxConsecutive) {
      // Bit i + 1 would be the stuff bit. If the bit after it already lies in the trailing run,
      // the rest is copied whole: 1 1 0 0 0 with a maximum of 2 stays as it is.
      if (i + 2 >= trailing) {
        for (int64_t j = i + 1; j < n; ++j) out[written++] = in[j];
        return written;
      }
      skip = true;
    } else if (run > AMaxConsecutive) {
      // The expected stuff bit had the same value: a violation.
      for (int64_t j = i + 1; j < n; ++j) {
        if (same(in[j], in[i]))
          out[written++] = in[j];
        else if (AStrict)
          return 0;
      }
      return written;
    }
  }
  return written;
}

TKXDataPtr TWorkerDestuffBits::Perform(const TKXDataPtr& AInput, int32_t nMaxConsecutiveBitCount, bool bStrict) {
  const ComPtr<TWorkerDestuffBits> worker = NewData<TWorkerDestuffBits>();
  worker->SetMaxConsecutiveBitCount(nMaxConsecutiveBitCount);
  worker->SetStrict(bStrict);
  return worker->Process(AInput);
}

void TWorkerDestuffBits::SetMaxConsecutiveBitCount(int32_t value) {
  // DestuffBits tests a run only after counting its second bit, so a maximum of 1 could never be
  // met exactly.
  if (value >= 2) FMaxConsecutiveBitCount = value;
}

TKXDataPtr TWorkerDestuffBits::GetEmptyResult() { return CreateEmptyTypedData(vtBool16, 0); }

void TWorkerDestuffBits::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FLastHigh = -1;
}

ComPtr<IArrayNew> TWorkerDestuffBits::Destuff(IArrayNew* ABits, int64_t nLow) const {
  const int64_t n = data_arrays::ArrayCount(ABits);
  const ComPtr<IArrayNew> result = TKXArray::Create(vtBool16, data_arrays::CheckedCount(n), nLow);
  if (n == 0) return result;
  int64_t written = 0;
  {
    const data_arrays::TArrayData in(ABits), out(result.get());
    if (!in.Pointer()) throw EKXDUnsupportedInputData();
    written = DestuffBits(in.As<int16_t>(), n, out.As<int16_t>(), FMaxConsecutiveBitCount, FStrict);
  }
  return written == n ? result : result->Slice(nLow, int32_t(written));
}

void TWorkerDestuffBits::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!input) return;
  const ComPtr<IArrayNew> array = input->GetArray();
  const TKXVarType type = array ? array->GetElementType() : vtUndefined;
  if (type != vtBool16 && type != vtIKXArray) throw EKXDUnsupportedInputDataType(type, nullptr);
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(input);
  if (type == vtBool16) {
    // Output indices continue across parts: five bits at 0 to 4 are followed by a part starting at
    // 5.
    const ComPtr<IArrayNew> bits = Destuff(array.get(), FLastHigh + 1);
    factory->SetArray(bits);
    if (!(input->GetFlags() & kDataFinal)) FLastHigh = bits->GetHigh();
  } else {
    const auto in = TypedArray<ComPtr<IArrayNew>>(array);
    std::vector<ComPtr<IArrayNew>> destuffed;
    for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
      const ComPtr<IArrayNew> element = in->GetItem(i);
      // An unsuitable element raises an error instead of being skipped, so output frames keep the
      // indices of their input frames.
      if (!element || element->GetElementType() != vtBool16)
        throw EKXDUnsupportedInputDataType(element ? element->GetElementType() : vtUndefined, nullptr);
      destuffed.push_back(Destuff(element.get(), 0));
    }
    // These pointers are borrowed; destuffed must keep the arrays alive until the frame array has
    // been created.
    std::vector<IArrayNew*> items;
    for (const ComPtr<IArrayNew>& bits : destuffed) items.push_back(bits.get());
    const ComPtr<IArrayNew> frames = TKXArray::CreateOfRaw(
        vtIKXArray, items.data(), data_arrays::CheckedCount(int64_t(items.size())), array->GetLow());
    factory->SetArray(frames);
  }
  if (!InStream()) factory->SetFlags(factory->GetFlags() & ~kDataContinuation);
  GetOutput(0) = factory->Build();
}
