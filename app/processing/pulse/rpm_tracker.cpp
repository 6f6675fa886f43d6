#include "processing/pulse/rpm_tracker.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kRegular = 0, kIrregular = 1, kGap = 2;

}  // namespace

// The working values of one block: its samples, the output and the last output index written.
struct TRPMTracker::TBlock {
  const double* p;
  int64_t n;
  double* out;
  const TRPMSettings& s;
  int64_t v = -1;  // last output sample written
  double w = 0;    // current RPM value
  int64_t c = 0;   // crossings so far

  // The output index of a crossing position; none for a position that is no number.
  bool Index(double position, int64_t& x) const {
    if (!std::isfinite(position)) return false;
    x = int64_t(std::clamp(std::trunc(position), -1.0, double(n - 1)));
    return true;
  }
  void Fill(int64_t to, double value) {
    for (int64_t i = v + 1; i <= to; ++i) out[i] = value;
    v = std::max(v, to);
  }
  // Value r at index x: a ramp from w at v, or r throughout while w is 0.
  void Place(double r, double position) {
    int64_t x;
    if (Index(position, x) && x > v) {
      if (w == 0) {
        Fill(x, r);
      } else {
        const double slope = (r - w) / double(x - v);
        for (int64_t i = v + 1; i <= x; ++i) out[i] = w + double(i - v) * slope;
        v = x;
      }
    }
    w = r;
  }
};

void TRPMTracker::Process(const double* p, int64_t n, int64_t dataSize, const TRPMSettings& settings, bool inStream,
                          double* out) {
  if (n <= 0 || !p || dataSize < n) return;  // nothing read: the stream's state stays as it was
  TBlock b{p, n, out, settings};
  b.c = FSlopeCount & ~int64_t(1);
  const double low = settings.Level - settings.Hysteresis / 2, high = settings.Level + settings.Hysteresis / 2;
  if (!inStream) {
    FSlopeCount = 0;
    FLastSlopeIndexUsed = -1;
    FLocked = false;
    FSearchState = ssNone;
  } else {
    b.w = FRPM;
  }
  const auto crossing = [&](int64_t u) {
    const double position =
        double(FLastIndex) + (settings.Level - FLastValue) * double(u - FLastIndex) / (p[u] - FLastValue);
    S(FSlopeCount++) = position;
  };
  // A sample that is no number reaches no threshold: it keeps the state, so the scan always moves on.
  int64_t u = 0;
  TSearchState state = FSearchState;
  bool scanned = false;  // the scan reached the end inside a transition or a level
  while (!scanned) {
    switch (state) {
      case ssNone:
        while (u < n && !(p[u] < low)) ++u;
        scanned = u == n;  // never below the band: nothing to lock onto
        if (!scanned) state = ss1;
        break;
      case ss1:
        while (u < n && !(p[u] >= low)) ++u;
        if (u == n) {
          scanned = true;
          break;
        }
        // At u = 0 the transition began at the block boundary: the last sample below is carried.
        if (u > 0) {
          FLastIndex = u - 1;
          FLastValue = p[u - 1];
        }
        state = ss2;
        break;
      case ss2:
        while (u < n && !(p[u] >= high) && !(p[u] < low)) ++u;
        if (u == n) {
          scanned = true;
          break;
        }
        if (p[u] < low) {
          ++u;
          state = ss1;
          break;
        }
        crossing(u);
        state = ss3;
        break;
      case ss3:
        while (u < n && !(p[u] < high)) ++u;
        if (u == n) {
          scanned = true;
          break;
        }
        if (u > 0) {
          FLastIndex = u - 1;
          FLastValue = p[u - 1];
        }
        state = ss4;
        break;
      case ss4:
        while (u < n && !(p[u] < low) && !(p[u] >= high)) ++u;
        if (u == n) {
          scanned = true;
          break;
        }
        if (p[u] >= high) {
          ++u;
          state = ss3;
          break;
        }
        crossing(u);
        b.c = FSlopeCount;
        PeriodStep(b);
        state = ss1;
        break;
    }
  }
  FSearchState = state;
  // Periods end at falling crossings: the newest period belongs to the last even count.
  b.c = FSlopeCount & ~int64_t(1);
  if (FLocked) LockedEnd(b);
  b.Fill(n - 1, b.w);
  FRPM = b.w;
  if (state == ss1 || state == ss3) {
    FLastIndex = dataSize - 1;
    FLastValue = p[dataSize - 1];
  }
  FLastIndex -= dataSize;
  for (double& s : FSlopeIndices) s -= double(dataSize);
  if (FLastSlopeIndexUsed > 65550) {
    FSlopeCount -= 65536;
    FLastSlopeIndexUsed -= 65536;
  }
}

void TRPMTracker::PeriodStep(TBlock& b) {
  const int64_t c = b.c;
  if (c < 7) {
    if (c == 6)
      for (int64_t k = 2; k <= 5; ++k) P(k) = S(k) - S(k - 2);
    return;
  }
  P(c - 2) = S(c - 2) - S(c - 4);
  P(c - 1) = S(c - 1) - S(c - 3);
  const double K = b.s.K;
  if (!FLocked) {
    double m = P(c - 6);
    for (int64_t k = c - 5; k < c; ++k) m = std::min(m, P(k));
    bool regular = true;
    for (int64_t k = c - 6; k < c && regular; ++k) {
      regular = P(k) <= 1.2 * m;
      if (regular) Type(k) = kRegular;
    }
    if (!(regular && K / m <= b.s.MaxRPM)) return;
    int64_t run = 6;
    if (c > 16)
      for (int64_t k = c - 7; k >= c - 16 && P(k) <= 1.2 * m; --k, ++run) Type(k) = kRegular;
    const int64_t j0 = c - run;
    int64_t x;
    if (S(j0) - 4 * P(j0) >= 0 && b.Index(S(j0) - P(j0), x))
      b.Fill(x, 0);
    else
      b.v = -1;  // the first value reaches back to the block's start
    FT = P(c - 1);
    FLastSlopeIndexUsed = j0 - 1;
    FLocked = true;
  } else {
    for (int64_t k = c - 2; k < c; ++k) {
      const double period = P(k);
      if (period >= 1.25 * FT)
        Type(k) = period > 6 * FT ? kGap : kIrregular;
      else if (period <= 0.8 * FT)
        Type(k) = kIrregular;
      else {
        Type(k) = kRegular;
        FT = period;  // the reference follows the regular periods
      }
    }
  }
  Emit(b);
}

void TRPMTracker::Emit(TBlock& b) {
  const int64_t c = b.c;
  const double K = b.s.K;
  const int64_t before = b.s.IgnoreBeforeGapPeriodCount, after = b.s.IgnoreAfterGapPeriodCount;
  int64_t j = FLastSlopeIndexUsed + 1;
  while (j < c - 2) {
    const uint8_t type = Type(j);
    if (type == kRegular) {
      if (j + before + 1 > c - 1) break;
      bool allRegular = true;
      for (int64_t k = j + 1; k <= j + before + 1; ++k) allRegular = allRegular && Type(k) == kRegular;
      const double at = S(j);
      double r;
      if (allRegular) {
        r = 2 * K / (P(j) + P(j + 1));
      } else {
        r = K / P(j);
        j += before;  // the periods just before a gap are skipped
      }
      b.Place(r, at);
      ++j;
    } else if (type == kIrregular) {
      if (c - j < after + 5) break;
      int32_t count = 1;
      // Steps to the next period; false when the newest one is reached (left unexamined).
      const auto step = [&] { return ++j < c - 1; };
      while (step()) {
        const uint8_t t = Type(j);
        if (t == kIrregular) {
          ++count;
        } else if (t == kGap) {
          count = 104;
          break;
        } else {
          for (int64_t q = 0; q < after; ++q) {
            if (!step()) break;
            if (Type(j) != kRegular) count = 204;
          }
          break;
        }
      }
      if (j > c - 1) j = c - 1;
      if (count > 4) {
        FLocked = false;
        ++j;
        break;
      }
      b.Place(K / P(j), S(j - 1));
    } else {
      FLocked = false;
      ++j;
      break;
    }
  }
  FLastSlopeIndexUsed = j - 1;
}

void TRPMTracker::LockedEnd(TBlock& b) {
  const int64_t c = b.c;
  const int64_t i1 = FLastSlopeIndexUsed + 1;
  int64_t x;
  if (FLastSlopeIndexUsed + b.s.IgnoreBeforeGapPeriodCount < c - 1 && Type(i1) == kRegular) {
    b.w = b.s.K / P(i1);
    if (b.Index(S(i1), x)) b.Fill(x, b.w);
    FLastSlopeIndexUsed = i1;
  }
  while (FLastSlopeIndexUsed + 1 <= c - 1 && Type(FLastSlopeIndexUsed + 1) == kRegular) ++FLastSlopeIndexUsed;
  if (FLastSlopeIndexUsed >= 0 && b.Index(S(FLastSlopeIndexUsed), x)) b.Fill(x, b.w);
  bool lost = double(b.n) - S(c - 1) > 6 * FT;
  for (int64_t k = FLastSlopeIndexUsed + 1; k <= c - 1 && !lost; ++k) lost = Type(k) == kGap;
  if (lost) {
    FLocked = false;
    b.w = 0;
  }
}
