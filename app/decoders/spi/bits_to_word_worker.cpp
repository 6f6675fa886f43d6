/*
 * Packs bits and their sample positions into words, each with a section that runs from its first
 * bit to just before the next word. DoProcess checks the input, puts bits held from the previous
 * part before the new ones, sizes the output and has AssembleWords fill it. The held vectors
 * decide where the next part's first word begins, so the parts of a stream must arrive in order.
 * InvalidateCache empties them and thereby restarts the grouping.
 */
#include "decoders/spi/bits_to_word_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/empty_data.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Needs at least one bit, as positions[0] is read at once, and room for n / size words. With size
// 4 the bits 1, 0, 1, 1 give 11 when the first bit is the highest and 13 when it is the lowest. At
// positions 10, 20, 30, 40 with a fifth bit at 50 the section is 10 to 49; without the fifth bit
// it ends at 39. Bits left over at the end reach no output.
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

// The narrowest of three unsigned types that holds the word: 8 bits take one byte, 12 take two and
// 24 take four.
TKXVarType WordTypeOf(int32_t size) { return size <= 8 ? vtUInt8 : size <= 16 ? vtUInt16 : vtUInt32; }

}  // namespace

const TPublishedClass* TWorkerBitsToWord::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerBitsToWord;
    // Carrying across parts is not published as a property; it is set from code through
    // SetCarryAcrossParts.
    TPublishedClass c(QStringLiteral("TWorkerBitsToWord"));
    c.Publish<T>()
        .Property("BitOrder", TypeInfoBitOrder(), &T::BitOrder, &T::SetBitOrder)
        .Property("WordSize", &T::WordSize, &T::SetWordSize);
    return c;
  }();
  return &cls;
}

void TWorkerBitsToWord::SetBitOrder(TBitOrder value) {
  // Setting the same value again must not reach InvalidateCache, which would drop the bits held in
  // the middle of a stream.
  if (value == FBitOrder) return;
  FBitOrder = value;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("BitOrder"));
}

void TWorkerBitsToWord::SetWordSize(int32_t value) {
  // The lower limit of 2 also matters to DoProcess, which passes one bit beyond the last word and
  // relies on that bit never completing another.
  if (value < 2 || value > 32 || value == FWordSize) return;
  FWordSize = value;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("WordSize"));
}

void TWorkerBitsToWord::SetCarryAcrossParts(bool value) {
  if (value == FCarry) return;
  FCarry = value;
  InvalidateCache();
}

void TWorkerBitsToWord::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FHeldBits.clear();
  FHeldPositions.clear();
}

TKXDataPtr TWorkerBitsToWord::GetEmptyResult() {
  // Layered like a real result, with words over sections, but with no elements in either.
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
  // Bits must be Bool16 values over a 32- or 64-bit index, and the check on the counts below
  // requires one position per bit.
  if (!bits || bits->GetElementType() != vtBool16 || !positions ||
      (positions->GetElementType() != vtIndex32 && positions->GetElementType() != vtIndex64))
    throw EKXDUnsupportedInputData();
  const bool is32 = positions->GetElementType() == vtIndex32;
  const int64_t fresh = data_arrays::ArrayCount(bits.get());
  if (fresh != data_arrays::ArrayCount(positions.get())) throw EKXDUnsupportedInputData();
  const uint32_t part = input->GetFlags();
  // Held bits belong to the stream that left them. Without carrying, outside a stream or at a part
  // that continues nothing, the grouping starts afresh.
  if (!FCarry || !InStream() || !(part & kDataContinuation)) FHeldBits.clear(), FHeldPositions.clear();
  const int64_t held = int64_t(FHeldBits.size()), n = held + fresh;
  // A word's end is the position before the next bit: while a stream goes on, a word that ends
  // with the part's last bit waits for the next part's first bit.
  const bool carry = FCarry && !(part & kDataFinal);
  int64_t capacity = n / FWordSize;
  // With 8-bit words and 16 bits at hand, only one word is written and the other 8 bits wait,
  // since the end of the second word is not known yet. With 20 bits both words are written and 4
  // bits wait.
  if (carry && capacity > 0 && capacity * FWordSize == n) --capacity;
  const int64_t used = capacity * FWordSize;
  const TKXVarType wordType = WordTypeOf(FWordSize);
  const ComPtr<IArrayNew> words = TKXArray::Create(wordType, data_arrays::CheckedCount(capacity), 0);
  const ComPtr<IArrayNew> sections =
      TKXArray::Create(is32 ? vtSection32 : vtSection64, data_arrays::CheckedCount(capacity), 0);
  // With no bits at all there is no first position to read, and nothing held that could be lost.
  if (n > 0) {
    const data_arrays::TArrayData in(bits.get()), at(positions.get()), out(words.get()), sec(sections.get());
    const bool lsb = FBitOrder == boLSBFirst;
    // The second argument is a null pointer that only carries the position type; it is never read.
    const auto run = [&](auto* w, auto* positionType) {
      using P = std::remove_pointer_t<decltype(positionType)>;
      const int16_t* b = in.As<int16_t>();
      const P* p = at.As<P>();
      std::vector<int16_t> joinedBits;
      std::vector<P> joinedPositions;
      if (held > 0) {
        joinedBits.assign(FHeldBits.begin(), FHeldBits.end());
        joinedBits.insert(joinedBits.end(), b, b + fresh);
        // Positions are held as 64-bit values whatever the index width and return to the width of
        // the current part here.
        for (int64_t v : FHeldPositions) joinedPositions.push_back(P(v));
        joinedPositions.insert(joinedPositions.end(), p, p + fresh);
        b = joinedBits.data();
        p = joinedPositions.data();
      }
      // The bit after the last word, where there is one, gives that word's end.
      if (capacity > 0) AssembleWords(b, p, FCarry ? std::min(n, used + 1) : n, FWordSize, lsb, w, sec.As<P>());
      if (carry) {
        // b and p point to the input or to the joined copies, never into the held vectors, so
        // these can be overwritten while the rest is copied.
        FHeldBits.assign(b + used, b + n);
        FHeldPositions.assign(p + used, p + n);
      }
    };
    const auto withPositions = [&](auto* w) {
      is32 ? run(w, static_cast<int32_t*>(nullptr)) : run(w, static_cast<int64_t*>(nullptr));
    };
    if (wordType == vtUInt8)
      withPositions(out.As<uint8_t>());
    else if (wordType == vtUInt16)
      withPositions(out.As<uint16_t>());
    else
      withPositions(out.As<uint32_t>());
  }
  // After the final part nothing may wait, so an incomplete last word is dropped.
  if (!carry) FHeldBits.clear(), FHeldPositions.clear();
  uint32_t flags = input->GetFlags() & (kDataContinuation | kDataFinal);
  // Outside a stream the result stands alone, even when the input was marked as a continuation.
  if (!InStream()) flags &= ~kDataContinuation;
  const ComPtr<IKXDataFactory> sectionData = CreateDataFactory(nullptr);
  sectionData->SetArray(sections);
  // The sections take the place of the bit index, so they rest directly on the base that the index
  // had.
  sectionData->SetBase(index->GetBase());
  sectionData->SetFlags(flags);
  const ComPtr<IKXDataFactory> result = CreateDataFactory(nullptr);
  result->SetArray(words);
  result->SetNumeric(true);
  result->SetUnit(QString());
  result->SetRanged(true);
  result->SetMin(0);
  // 8 bits give 255 and 32 bits give 4294967295, both exact in a double.
  result->SetMax(std::ldexp(1.0, FWordSize) - 1);
  result->SetBase(sectionData->Build());
  result->SetFlags(flags);
  GetOutput(0) = result->Build();
}
