#include "decoders/spi/bits_to_word_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/empty_data.h"

#include <cmath>

namespace {

template <class P, class W>
int64_t AssembleWords(const int16_t* bits, const P* positions, int64_t n, int32_t size, bool lsbFirst, W* words,
                      P* sections) {
  int64_t count = 0;
  W word = 0;
  int32_t j = 0;
  P begin = positions[0];
  for (int64_t i = 0; i < n; ++i) {
    // Without a branch: data bits are as good as random.
    word |= W(W(bits[i] != 0) << (lsbFirst ? j : size - 1 - j));
    if (++j < size) continue;
    words[count] = word;
    // A word that ends with the last bit ends one position before it.
    const P next = positions[i + 1 < n ? i + 1 : i];
    sections[2 * count] = begin;
    sections[2 * count + 1] = P(next - 1);
    begin = next;
    ++count;
    word = 0;
    j = 0;
  }
  return count;
}

TKXVarType WordTypeOf(int32_t size) { return size <= 8 ? vtUInt8 : size <= 16 ? vtUInt16 : vtUInt32; }

}  // namespace

const TPublishedClass* TWorkerBitsToWord::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerBitsToWord;
    TPublishedClass c(QStringLiteral("TWorkerBitsToWord"));
    c.Publish<T>()
        .Property("BitOrder", TypeInfoBitOrder(), &T::BitOrder, &T::SetBitOrder)
        .Property("WordSize", &T::WordSize, &T::SetWordSize);
    return c;
  }();
  return &cls;
}

void TWorkerBitsToWord::SetBitOrder(TBitOrder value) {
  if (value == FBitOrder) return;
  FBitOrder = value;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("BitOrder"));
}

void TWorkerBitsToWord::SetWordSize(int32_t value) {
  if (value < 2 || value > 32 || value == FWordSize) return;
  FWordSize = value;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("WordSize"));
}

TKXDataPtr TWorkerBitsToWord::GetEmptyResult() {
  const TKXDataPtr range = CreateSectionData(0, 0, nullptr, kDataFinal, 0, 0);
  const TKXDataPtr sections = CreateEmptySectionData(range, kDataFinal, 0, 0, true);
  const ComPtr<IKXDataFactory> words = CreateDataFactory(CreateEmptyTypedData(vtUInt8, 0));
  words->SetNumeric(true);
  words->SetRanged(true);
  words->SetMin(0);
  words->SetMax(255);
  words->SetBase(sections);
  words->SetFlags(kDataFinal);
  return words->Build();
}

void TWorkerBitsToWord::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  const ComPtr<IArrayNew> bits = input ? input->GetArray() : nullptr;
  const TKXDataPtr index = input ? input->GetBase() : nullptr;
  const ComPtr<IArrayNew> positions = index ? index->GetArray() : nullptr;
  if (!bits || bits->GetElementType() != vtBool16 || !positions ||
      (positions->GetElementType() != vtIndex32 && positions->GetElementType() != vtIndex64))
    throw EKXDUnsupportedInputData();
  const bool is32 = positions->GetElementType() == vtIndex32;
  const int64_t n = data_arrays::ArrayCount(bits.get());
  if (n != data_arrays::ArrayCount(positions.get())) throw EKXDUnsupportedInputData();
  const TKXVarType wordType = WordTypeOf(FWordSize);
  const int64_t capacity = n / FWordSize;
  const ComPtr<IArrayNew> words = TKXArray::Create(wordType, data_arrays::CheckedCount(capacity), 0);
  const ComPtr<IArrayNew> sections = TKXArray::Create(is32 ? vtSection32 : vtSection64, data_arrays::CheckedCount(capacity), 0);
  if (capacity > 0) {
    const data_arrays::TArrayData in(bits.get()), at(positions.get()), out(words.get()), sec(sections.get());
    const bool lsb = FBitOrder == boLSBFirst;
    const auto run = [&](auto* w) {
      if (is32)
        AssembleWords(in.As<int16_t>(), at.As<int32_t>(), n, FWordSize, lsb, w, sec.As<int32_t>());
      else
        AssembleWords(in.As<int16_t>(), at.As<int64_t>(), n, FWordSize, lsb, w, sec.As<int64_t>());
    };
    if (wordType == vtUInt8)
      run(out.As<uint8_t>());
    else if (wordType == vtUInt16)
      run(out.As<uint16_t>());
    else
      run(out.As<uint32_t>());
  }
  uint32_t flags = input->GetFlags() & (kDataContinuation | kDataFinal);
  if (!InStream()) flags &= ~kDataContinuation;
  const ComPtr<IKXDataFactory> sectionData = CreateDataFactory(nullptr);
  sectionData->SetArray(sections);
  sectionData->SetBase(index->GetBase());
  sectionData->SetFlags(flags);
  const ComPtr<IKXDataFactory> result = CreateDataFactory(nullptr);
  result->SetArray(words);
  result->SetNumeric(true);
  result->SetUnit(QString());
  result->SetRanged(true);
  result->SetMin(0);
  result->SetMax(std::ldexp(1.0, FWordSize) - 1);
  result->SetBase(sectionData->Build());
  result->SetFlags(flags);
  GetOutput(0) = result->Build();
}
