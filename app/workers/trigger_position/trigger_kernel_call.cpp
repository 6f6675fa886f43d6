/*
 * Turns a call description whose types are known only at run time into a call of one kernel
 * template instance. The sample type is resolved first, then the position type, then the kind, and
 * the raw-unit thresholds are converted to the sample type on the way. The caller's cache carries
 * the search state from block to block. NextEdgeRises reads that state, so it has to be asked
 * before CallTriggerKernel runs on the same block.
 */
#include "workers/trigger_position/trigger_kernel_call.h"

#include "arrays/data_exceptions.h"
#include "arrays/records.h"
#include "objectmodel/values/math_errors.h"
#include "workers/sections/edge_mid_level_search.h"
#include "workers/trigger/edge_kernels.h"
#include "workers/trigger/peak_kernels.h"
#include "workers/trigger/rising_falling_kernels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

template <class T>
T IntegerThreshold(double ALevel) {
  const int64_t rounded = RoundToInt64(ALevel);  // NaN and values beyond Int64 raise here
  if constexpr (std::is_same_v<T, int64_t>) {
    return rounded;
  } else {
    // On int8 samples a level of 300 becomes 127 and -200 becomes -128. A bare cast would turn 300
    // into 44, a threshold in the midst of the samples.
    constexpr int64_t lo = int64_t(std::numeric_limits<T>::min()), hi = int64_t(std::numeric_limits<T>::max());
    return T(std::clamp(rounded, lo, hi));
  }
}
// The header only declares the template, so other source files link against these instances; a
// further integer type needs its own line here.
template int8_t IntegerThreshold<int8_t>(double);
template int16_t IntegerThreshold<int16_t>(double);
template int32_t IntegerThreshold<int32_t>(double);
template int64_t IntegerThreshold<int64_t>(double);
template uint8_t IntegerThreshold<uint8_t>(double);
template uint16_t IntegerThreshold<uint16_t>(double);
template uint32_t IntegerThreshold<uint32_t>(double);

namespace {

template <class T>
T Threshold(double ALevel) {
  // Floating samples skip the integer conversion, so a NaN level passes through to the kernel
  // instead of raising.
  if constexpr (std::is_floating_point_v<T>)
    return T(ALevel);
  else
    return IntegerThreshold<T>(ALevel);
}

// The record type the mid-level search writes for each position type.
template <class I>
struct MidLevelRecord;
// The primary template has no definition, so a position type without a specialization fails to
// compile rather than being cast to a wrong record.
template <>
struct MidLevelRecord<int32_t> {
  using type = TIndex32;
};
template <>
struct MidLevelRecord<int64_t> {
  using type = TIndex64;
};
template <>
struct MidLevelRecord<float> {
  using type = TIndexFloat32;
};
template <>
struct MidLevelRecord<double> {
  using type = TIndexFloat64;
};

template <class T, class I>
int32_t CallTyped(const TTriggerKernelCall& c, int32_t& last, TWorkerTriggerPositionsCache& cache) {
  // Data is untyped, so ElementType must name its real element type; nothing here can check it.
  const auto* data = static_cast<const T*>(c.Data);
  constexpr bool kWhole = std::is_integral_v<I>;
  switch (c.Kind) {
    case tpkRising:
    case tpkFalling:
    case tpkTop:
    case tpkBottom:
      // For float and double positions this branch is discarded at compile time, and the call
      // leaves the switch to return 0.
      if constexpr (kWhole) {
        auto* out = static_cast<I*>(c.Positions);
        const T level = Threshold<T>(c.Level), arm = Threshold<T>(c.ArmLevel);
        using D = TTriggerDirection;
        switch (c.Kind) {
          case tpkRising:
            return DoGetTriggerPositions_RisingFalling<D::Up>(data, c.Count, level, arm, c.Position, out, c.MaxCount,
                                                              last, cache.DoGetTriggerPositions_RisingFalling_Cache);
          case tpkFalling:
            return DoGetTriggerPositions_RisingFalling<D::Down>(data, c.Count, level, arm, c.Position, out, c.MaxCount,
                                                                last, cache.DoGetTriggerPositions_RisingFalling_Cache);
          case tpkTop:
            return DoGetTriggerPositions_TopBottom<D::Up>(c.Scaled, data, c.Count, level, arm, out, c.MaxCount, last,
                                                          cache.DoGetTriggerPositions_TopBottom_Cache);
          // Only tpkBottom can arrive here, since the outer cases admit just four kinds.
          default:
            return DoGetTriggerPositions_TopBottom<D::Down>(c.Scaled, data, c.Count, level, arm, out, c.MaxCount, last,
                                                            cache.DoGetTriggerPositions_TopBottom_Cache);
        }
      }
      break;
    case tpkEdge:
      return DoGetTriggerPositions_Edge(data, c.Count, Threshold<T>(c.LowLevel), Threshold<T>(c.HighLevel), c.Position,
                                        c.Inverted, static_cast<I*>(c.Positions), c.MaxCount, last,
                                        cache.DoGetTriggerPositions_Edge_Cache);
    case tpkEdgeMidLevel:
      // MidLevel is converted in this branch alone: the worker leaves it NaN for the other kinds,
      // and converting NaN for integer samples raises. This kernel takes no Position, so that
      // setting has no effect on it.
      return DoGetTriggerPositions_EdgeMidLevel(data, c.Count, Threshold<T>(c.MidLevel), Threshold<T>(c.LowLevel),
                                                Threshold<T>(c.HighLevel), c.Inverted,
                                                static_cast<typename MidLevelRecord<I>::type*>(c.Positions), c.MaxCount,
                                                &last, &cache.DoGetTriggerPositions_EdgeMidLevel_Cache);
    default: break;
  }
  return 0;  // no kernel for this kind and position type: the worker never asks for one
}

template <class T>
int32_t CallForPositions(const TTriggerKernelCall& c, int32_t& last, TWorkerTriggerPositionsCache& cache) {
  switch (c.PositionType) {
    case TTriggerPositionType::Int32: return CallTyped<T, int32_t>(c, last, cache);
    case TTriggerPositionType::Int64: return CallTyped<T, int64_t>(c, last, cache);
    case TTriggerPositionType::Float32: return CallTyped<T, float>(c, last, cache);
    default: return CallTyped<T, double>(c, last, cache);
  }
}

// Calls AFunc with a value of the sample type that AType names.
template <class F>
auto WithSampleType(TKXVarType AType, F&& AFunc) {
  // The zero passed to AFunc is only a tag from which a generic lambda deduces T. AFunc must
  // return the same type for every sample type, because the return type is deduced from all the
  // branches.
  switch (AType) {
    case vtInt8: return AFunc(int8_t{});
    case vtInt16: return AFunc(int16_t{});
    case vtInt32: return AFunc(int32_t{});
    case vtInt64: return AFunc(int64_t{});
    case vtUInt8: return AFunc(uint8_t{});
    case vtUInt16: return AFunc(uint16_t{});
    case vtUInt32: return AFunc(uint32_t{});
    case vtFloat32: return AFunc(float{});
    case vtFloat64: return AFunc(double{});
    default: throw EKXDUnsupportedInputDataType(AType, nullptr);
  }
}

// Whether a fresh edge search fires upward first: it goes away from the side of its first sample
// beyond the band, tested as its kernel tests it. False when no sample leaves the band.
template <class T>
bool FirstEdgeRises(const TTriggerKernelCall& c) {
  const T* x = static_cast<const T*>(c.Data);
  // Converted before the loop, so a threshold that cannot be converted raises even for an empty
  // block.
  const T low = Threshold<T>(c.LowLevel), high = Threshold<T>(c.HighLevel);
  for (int32_t i = 0; i < c.Count; ++i) {
    // The two kernels treat a sample on a threshold differently. With a band of 2 to 8 and samples
    // 5, 2, 9, tpkEdge passes over the 2 and answers false at the 9, while tpkEdgeMidLevel takes
    // the 2 as low and answers true.
    if (c.Kind == tpkEdge) {
      if (x[i] < low) return true;
      if (x[i] > high) return false;
    } else {
      // The high side is tested first, so when both thresholds coincide, a sample equal to them
      // counts as high and the answer is false.
      if (x[i] >= high) return false;
      if (x[i] <= low) return true;
    }
  }
  return false;
}

}  // namespace

int32_t CallTriggerKernel(const TTriggerKernelCall& ACall, int32_t& ALastIndex, TWorkerTriggerPositionsCache& ACache) {
  return WithSampleType(ACall.ElementType, [&]<class T>(T) { return CallForPositions<T>(ACall, ALastIndex, ACache); });
}

bool NextEdgeRises(const TTriggerKernelCall& ACall, const TWorkerTriggerPositionsCache& ACache) {
  if (ACache.bValid) {
    // The stored states speak of the scaled signal; an inverted call reads them upside down.
    if (ACall.Kind == tpkEdge) {
      const uint8_t state = ACache.DoGetTriggerPositions_Edge_Cache.State;
      // Waiting on the low side means the next scaled event rises. With a gain of -2 and no
      // offset, a scaled rise from 1 to 3 is a raw fall from -0.5 to -1.5, hence the negation.
      if (state == estArmLow || state == estFireHigh) return !ACall.Inverted;
      if (state == estArmHigh || state == estFireLow) return ACall.Inverted;
    } else {
      const uint8_t state = ACache.DoGetTriggerPositions_EdgeMidLevel_Cache.State;
      if (state == emlsSearchingLow || state == emlsRising) return !ACall.Inverted;
      if (state == emlsSearchingHigh || state == emlsFalling) return ACall.Inverted;
    }
  }
  // A valid cache whose state names neither side also ends here, and the block's own samples
  // decide. Inverted plays no part in this, because raw samples are compared with raw thresholds.
  return WithSampleType(ACall.ElementType, [&]<class T>(T) { return FirstEdgeRises<T>(ACall); });
}
