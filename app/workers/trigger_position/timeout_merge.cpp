#include "workers/trigger_position/timeout_merge.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

template <class P>
auto& ValueOf(P& p) {
  if constexpr (std::is_same_v<P, TIndexFloat32> || std::is_same_v<P, TIndexFloat64>)
    return p.rIndex;
  else
    return p.nIndex;
}

template <class P>
constexpr bool kFloatPositions =
    std::is_floating_point_v<std::remove_reference_t<decltype(ValueOf(std::declval<P&>()))>>;

// Whether a gap of more than ATimeout samples lies between ALast and the position.
template <class P>
bool GapExceeds(P& APosition, int64_t ALast, int64_t ATimeout) {
  if constexpr (kFloatPositions<P>)
    return double(ValueOf(APosition)) - double(ALast) > double(ATimeout);
  else
    return int64_t(ValueOf(APosition)) - ALast > ATimeout;
}

// The whole index a float position counts as for the next gap (halves to even).
template <class P>
int64_t WholeValue(P& APosition) {
  if constexpr (kFloatPositions<P>)
    return int64_t(std::nearbyint(double(ValueOf(APosition))));
  else
    return int64_t(ValueOf(APosition));
}

template <class P>
void Store(P& APosition, int64_t AValue) {
  using V = std::remove_reference_t<decltype(ValueOf(APosition))>;
  ValueOf(APosition) = V(AValue);
}

}  // namespace

template <class P>
void MergeTimeoutPositions(P* APositions, int32_t ACapacity, int32_t& ACount, int64_t ATimeout, int64_t ASectionEnd,
                           int64_t& ALastPosition, bool* ATimeOuts) {
  const auto mark = [ATimeOuts](int32_t at, bool timeOut) {
    if (ATimeOuts) ATimeOuts[at] = timeOut;
  };
  int32_t read = 0, unreadEnd = std::clamp(ACount, 0, ACapacity), write = 0;
  int64_t last = ALastPosition;
  while (write < ACapacity && read < unreadEnd) {
    if (GapExceeds(APositions[read], last, ATimeout)) {
      if (write == read) {
        // Open room for the inserted position by moving the unread ones to the array's end; a
        // full array drops its last ones, which the insertion pushes past the capacity anyway.
        const int32_t keep = std::min(unreadEnd - read, ACapacity - write - 1);
        std::move_backward(APositions + read, APositions + read + keep, APositions + ACapacity);
        read = ACapacity - keep;
        unreadEnd = ACapacity;
      }
      last += ATimeout;
      Store(APositions[write], last);
      mark(write, true);
    } else {
      if (write != read) APositions[write] = APositions[read];
      last = WholeValue(APositions[write]);
      mark(write, false);
      ++read;
    }
    ++write;
  }
  while (write < ACapacity && ASectionEnd - last > ATimeout) {
    last += ATimeout;
    mark(write, true);
    Store(APositions[write++], last);
  }
  ACount = write;
  ALastPosition = last;
}

#define LUMETRA_TIMEOUT_MERGE_INSTANCE(P) \
  template void MergeTimeoutPositions<P>(P*, int32_t, int32_t&, int64_t, int64_t, int64_t&, bool*);
LUMETRA_TIMEOUT_MERGE_INSTANCE(TIndex32)
LUMETRA_TIMEOUT_MERGE_INSTANCE(TIndex64)
LUMETRA_TIMEOUT_MERGE_INSTANCE(TIndexFloat32)
LUMETRA_TIMEOUT_MERGE_INSTANCE(TIndexFloat64)
