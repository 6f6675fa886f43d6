#include "processing/resampling/hold_kernels.h"

#include "processing/resampling/resampling_method.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Elements of 1, 2, 4 or 8 bytes as one machine word.
template <class T>
struct TFixedElements {
  explicit TFixedElements(int32_t) {}
  const void* At(const void* base, int64_t i) const { return static_cast<const T*>(base) + i; }
  void Copy(void* dst, int64_t j, const void* src, int64_t i) const {
    static_cast<T*>(dst)[j] = static_cast<const T*>(src)[i];
  }
  void Fill(void* dst, int64_t from, int64_t to, const void* value) const {
    T v;
    std::memcpy(&v, value, sizeof(T));
    std::fill(static_cast<T*>(dst) + from, static_cast<T*>(dst) + to, v);
  }
};

// Any other element size, as byte blocks.
struct TBlockElements {
  explicit TBlockElements(int32_t size) : FSize(size) {}
  const void* At(const void* base, int64_t i) const { return static_cast<const uint8_t*>(base) + i * FSize; }
  void Copy(void* dst, int64_t j, const void* src, int64_t i) const {
    std::memcpy(static_cast<uint8_t*>(dst) + j * FSize, At(src, i), size_t(FSize));
  }
  void Fill(void* dst, int64_t from, int64_t to, const void* value) const {
    for (int64_t k = from; k < to; ++k) std::memcpy(static_cast<uint8_t*>(dst) + k * FSize, value, size_t(FSize));
  }
  int32_t FSize;
};

// The ceiling of a value well within 64 bits.
inline int64_t CeilInRange(double x) {
  const auto t = int64_t(x);
  return double(t) < x ? t + 1 : t;
}

// Sample i holds from output ceil((a + i) r) - c up to the next sample's start. Each sample
// writes kRun outputs from its start, at least its whole run: the next sample overwrites the
// excess. Returns where it stopped: the last kRun outputs, or what the capacity cut, are left to
// the exact walk, which finishes every run it starts.
template <int kRun, class E>
void UniformUpRuns(const E& e, const void* src, void* dst, int64_t a, int64_t n, double r, int64_t c, int64_t total,
                   int64_t& i, int64_t& k) {
  // The next sample's index as a double counts exactly within 2^52.
  double next = double(a + i + 1);
  for (; i < n && k + kRun <= total; ++i, next += 1) {
    const void* value = e.At(src, i);
    for (int m = 0; m < kRun; ++m) e.Copy(dst, k + m, value, 0);
    k = CeilInRange(next * r) - c;
  }
}

template <class E>
int64_t Uniform(const E& e, const void* src, void* dst, int64_t a, int64_t n, double r, int64_t cap) {
  const int64_t c = CeilToInt64(r * double(a));
  const int64_t total = std::clamp<int64_t>(CeilToInt64(double(a + n) * r) - c, 0, cap);
  if (n <= 0) return 0;
  // Indexes and positions within 2^52 convert both ways exactly and without saturation.
  constexpr double kExact = 0x1p52;
  const bool inRange = std::abs(double(a)) < kExact && std::abs(double(a + n)) < kExact &&
                       std::abs(double(c)) < kExact && std::abs(double(c + total)) < kExact;
  if (r >= 1) {
    int64_t k = 0, i = 0;
    // A rounded product can lengthen a run by one output; below 2^40 by less than 2^-12.
    const bool small = inRange && std::abs(double(c + total)) < 0x1p40 && std::abs(double(c)) < 0x1p40;
    if (small && r < 1.99) {
      UniformUpRuns<2>(e, src, dst, a, n, r, c, total, i, k);
    } else if (inRange && r <= 2) {
      UniformUpRuns<3>(e, src, dst, a, n, r, c, total, i, k);
    } else if (inRange && r <= 3) {
      UniformUpRuns<4>(e, src, dst, a, n, r, c, total, i, k);
    } else if (inRange && r <= 7) {
      UniformUpRuns<8>(e, src, dst, a, n, r, c, total, i, k);
    }
    for (; i < n && k < total; ++i) {
      const int64_t end = std::min(CeilToInt64(double(a + i + 1) * r) - c, total);
      if (end <= k) continue;
      e.Fill(dst, k, end, e.At(src, i));
      k = end;
    }
    return total;
  }
  // A rounded product can name a sample beyond either end: the end sample holds there.
  const double inv = 1 / r;
  if (inRange && a >= 0 && c >= 0) {
    // Nothing negative: truncation is the floor.
    for (int64_t j = 0; j < total; ++j)
      e.Copy(dst, j, src, std::min<int64_t>(std::max<int64_t>(int64_t(double(c + j) * inv) - a, 0), n - 1));
    return total;
  }
  for (int64_t j = 0; j < total; ++j)
    e.Copy(dst, j, src, std::clamp<int64_t>(FloorToInt64(double(c + j) * inv) - a, 0, n - 1));
  return total;
}

template <class E, class P>
int64_t Indexed(const E& e, const void* src, const P* pos, void* dst, int64_t n, int64_t last, int64_t start,
                double r, const void* held, int64_t cap) {
  const int64_t result =
      n > 0 || held ? std::clamp<int64_t>(CeilToInt64(double(last + 1) * r) - start, 0, cap) : 0;
  int64_t o = 0;
  // Positions that do not ascend write nothing backwards: o only grows.
  const auto holdUpTo = [&](int64_t end, const void* value) {
    end = std::min(end, result);
    if (end <= o) return;
    e.Fill(dst, o, end, value);
    o = end;
  };
  if (n > 0) {
    if (held) holdUpTo(CeilToInt64(double(pos[0]) * r) - start, held);
    if (r >= 1) {
      for (int64_t i = 0; i + 1 < n; ++i) holdUpTo(CeilToInt64(double(pos[i + 1]) * r) - start, e.At(src, i));
    } else {
      const int64_t end = std::min(CeilToInt64(double(pos[n - 1]) * r) - start, result);
      const double inv = 1 / r;
      int64_t j = 0;
      for (int64_t p = std::max<int64_t>(o, 0); p < end; ++p) {
        const int64_t t = FloorToInt64(double(start + p) * inv);
        while (j + 1 < n && pos[j + 1] <= t) ++j;  // stops at the last position
        e.Copy(dst, p, src, j);
      }
      o = std::max(o, end);
    }
    held = e.At(src, n - 1);
  }
  if (held) holdUpTo(result, held);
  return result;
}

template <class E>
int64_t IndexedOn(const E& e, const void* src, const void* pos, bool pos32, void* dst, int64_t n, int64_t last,
                  int64_t start, double r, const void* held, int64_t cap) {
  return pos32 ? Indexed(e, src, static_cast<const int32_t*>(pos), dst, n, last, start, r, held, cap)
               : Indexed(e, src, static_cast<const int64_t*>(pos), dst, n, last, start, r, held, cap);
}

template <class F>
int64_t BySize(int32_t size, const F& kernel) {
  switch (size) {
    case 1: return kernel(TFixedElements<uint8_t>(size));
    case 2: return kernel(TFixedElements<uint16_t>(size));
    case 4: return kernel(TFixedElements<uint32_t>(size));
    case 8: return kernel(TFixedElements<uint64_t>(size));
    default: return size > 0 ? kernel(TBlockElements(size)) : 0;
  }
}

}  // namespace

int64_t HoldResampleUniform(const void* ASource, void* ADest, int32_t AElementSize, int64_t a, int64_t n, double r,
                            int64_t ADestLength) {
  return BySize(AElementSize, [&](const auto& e) { return Uniform(e, ASource, ADest, a, n, r, ADestLength); });
}

int64_t HoldResampleIndexed(const void* ASource, const void* APositions, bool APositions32, void* ADest,
                            int32_t AElementSize, int64_t n, int64_t ALast, int64_t AStart, double r,
                            const void* AHeld, int64_t ADestLength) {
  return BySize(AElementSize, [&](const auto& e) {
    return IndexedOn(e, ASource, APositions, APositions32, ADest, n, ALast, AStart, r, AHeld, ADestLength);
  });
}
