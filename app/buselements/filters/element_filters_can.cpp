/*
 * Selects CAN frames by identifier kind or by J1939 group. Both scans read the elements as
 * TCANMessage, which holds only because CheckInput compares the record info. With FullCheck on, a
 * frame with an error flag counts as no match.
 */
#include "buselements/filters/element_filters_can.h"

#include "arrays/data_exceptions.h"
#include "arrays/host_types.h"
#include "arrays/records.h"
#include "buselements/filters/j1939_pgn_match.h"

#include <algorithm>

namespace {

// The twelve CAN error flags: bits 0 to 9, 14 and 15.
constexpr uint32_t kCANErrorMask = 0xC3FF;

}  // namespace

void TCustomElementFilterCAN::CheckInput() {
  // Being a record is not enough: a LIN message array is vtRecord as well and differs only in its
  // record info.
  if (FElementType != vtRecord || !FRecordInfo || FRecordInfo != GetBusMessageRecordInfo(TypeInfoOf<TCANMessage>()))
    throw EKXDUnsupportedInputDataType(FElementType, FRecordInfo);
}

void TElementFilterCANIDE::FilterElements(const void* data, const void*, int64_t count) {
  const auto* frames = static_cast<const TCANMessage*>(data);
  // A zero mask lets the error test below hold for any flags.
  const uint32_t errorMask = FullCheck() ? kCANErrorMask : 0;
  for (int64_t i = 0; i < count; ++i) {
    const TCANMessage& frame = frames[i];
    const bool match = (frame.bIDE != 0) == FIDE && (frame.dwFlags & errorMask) == 0;
    // Inversion covers the whole condition, so with FullCheck it also selects faulty frames of the
    // requested kind.
    if (match != FInvert) SelectElement(i);
  }
}

void TElementFilterJ1939PGN::FilterElements(const void* data, const void*, int64_t count) {
  const auto* frames = static_cast<const TCANMessage*>(data);
  // Surplus groups have no output to go to, and surplus outputs receive no frames.
  const size_t n = std::min(size_t(FOutputCount), FPGNs.size());
  const bool fullCheck = FullCheck();
  for (int64_t i = 0; i < count; ++i) {
    const TCANMessage& frame = frames[i];
    if (fullCheck && (frame.bIDE == 0 || (frame.dwFlags & kCANErrorMask) != 0)) continue;
    const uint32_t pgn = J1939IdentifierPGN(frame.dwID);
    for (size_t k = 0; k < n; ++k) {
      if (J1939PGNMatches(pgn, FPGNs[k])) {
        SelectElementFor(i, int32_t(k));
        // Stopping here keeps a frame out of later outputs, even if its group is listed twice.
        break;
      }
    }
  }
}
