/*
 * Over-allocates a byte block and hands out the first address in it that meets the alignment.
 * SetLength does the work for construction, resizing and clearing, and reports each withdrawal or
 * move of the start through DataStartChanged, from which the array of doubles renews its span.
 */
#include "processing/fourier/aligned_array.h"

#include "core/objects/exception.h"

TCustomAlignedArray::TCustomAlignedArray(const char* className, uint32_t elementSize, int32_t nLength,
                                         uint32_t dwAlignment)
    : FAlignment(dwAlignment), FElementSize(elementSize) {
  if (dwAlignment == 0 || (dwAlignment & (dwAlignment - 1)) != 0)
    throw Exception(QString::fromLatin1(className) + QStringLiteral(": alignment must by a power of 2!"));
  SetLength(nLength);
}

// Descendants withdraw their views in their own destructors, while they still exist.
TCustomAlignedArray::~TCustomAlignedArray() = default;

void TCustomAlignedArray::WithdrawStart() {
  if (!FDataStart) return;
  FDataStart = nullptr;
  DataStartChanged();
}

void TCustomAlignedArray::SetLength(int32_t nLength) {
  if (nLength < 0) nLength = 0;
  if (nLength == FLength) return;
  // The old view goes first, while its storage still exists, so that no span is left on freed
  // memory.
  WithdrawStart();
  FLength = nLength;
  if (nLength == 0) {
    FData.reset();
    return;
  }
  // The spare FAlignment bytes cover the shift below, which is at most FAlignment - 1.
  const size_t bytes = size_t(nLength) * FElementSize + FAlignment;
  FData = std::make_unique<uint8_t[]>(bytes);
  const uintptr_t raw = reinterpret_cast<uintptr_t>(FData.get());
  // Rounds up: with alignment 16, a raw address of 0x1009 gives 0x1010, so the data starts 7 bytes
  // in.
  const uintptr_t aligned = (raw + FAlignment - 1) & ~uintptr_t(FAlignment - 1);
  FDataStart = FData.get() + (aligned - raw);
  DataStartChanged();
}

TAlignedArrayDouble::TAlignedArrayDouble(int32_t nLength, uint32_t dwAlignment)
    : TCustomAlignedArray("TAlignedArrayDouble", sizeof(double), 0, dwAlignment) {
  // The base cannot reach this class's view while it is being built.
  SetLength(nLength);
}

TAlignedArrayDouble::~TAlignedArrayDouble() { SetLength(0); }

void TAlignedArrayDouble::DataStartChanged() {
  FDataStartAlias =
      DataStart() ? std::span<double>(static_cast<double*>(DataStart()), size_t(Length())) : std::span<double>();
}
