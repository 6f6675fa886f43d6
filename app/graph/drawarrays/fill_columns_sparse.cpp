#include "graph/drawarrays/fill_columns_sparse.h"

#include <algorithm>
#include <cmath>

namespace {

// The line path keeps its slopes in single precision and its rows in 16 bits, as the pixels
// of a drawn line depend on both.
int16_t RowPlus(int16_t ARow, double AOffset) { return int16_t(int64_t(ARow) + int64_t(std::nearbyint(AOffset))); }

template <class T>
class TLineJoin {
 public:
  explicit TLineJoin(TColumnContext<T>& ACtx) : ctx(ACtx), s(ACtx.State), New(ACtx.New()) {}

  void Run();

 private:
  bool In(int64_t c) const { return ctx.InColumns(c); }
  void StoreFlags(int64_t c) {
    if (!In(c)) return;
    s.Out.MinClipped[c] = ctx.Top;
    s.Out.MaxClipped[c] = ctx.Bottom;
  }
  void StartBetweenSamples();
  void Join(int64_t kPrev, int16_t yPrev, float slopePrev);
  // Takes sample i as the next point at column AColumn and joins it to the one before.
  void JoinSample(int64_t i, int64_t AColumn, bool AClampToLastColumn);

  TColumnContext<T>& ctx;
  const TDrawArrayState& s;
  TMinMax* New;
  int64_t k = 0;
  float slope = 0;
};

template <class T>
void TLineJoin<T>::StartBetweenSamples() {
  const int64_t kPrev = TruncSaturated(s.P(s.i0));
  k = TruncSaturated(s.P(s.i0 + 1));
  const int16_t yPrev = ctx.y;
  if (s.i0 + 1 >= s.DataSize) return;
  ctx.Take(s.i0 + 1);
  if (k <= 0) {
    ctx.SetPoint(s.c0);
    return;
  }
  // Column positions may be saturated far outside the view: differences are taken in double.
  slope = k != kPrev ? float(double(ctx.y - yPrev) / (double(k) - double(kPrev))) : 0.0f;
  const float half = slope / 2;
  if (In(s.c0)) New[s.c0].Min = New[s.c0].Max = RowPlus(yPrev, (double(s.c0) - double(kPrev)) * slope + half);
  k = std::min(k, s.c1);
  if (k <= s.c0) return;
  if (slope == 0) {
    ctx.SetPoints(s.c0 + 1, k);
    return;
  }
  for (int64_t c = s.c0 + 1; c < k; ++c) {
    const int16_t h = RowPlus(yPrev, (double(c) - double(kPrev)) * slope + half);
    if (slope > 0) {
      New[c].Min = New[c - 1].Max;
      New[c].Max = h;
    } else {
      New[c].Max = New[c - 1].Min;
      New[c].Min = h;
    }
  }
  if (slope > 0) {
    New[k].Min = New[k - 1].Max;
    New[k].Max = ctx.y;
  } else {
    New[k].Max = New[k - 1].Min;
    New[k].Min = ctx.y;
  }
  StoreFlags(k);
}

template <class T>
void TLineJoin<T>::Join(int64_t kPrev, int16_t yPrev, float slopePrev) {
  const int16_t y = ctx.y;
  if (k == kPrev) {
    if (y < yPrev) {
      if (In(k)) New[k].Min = y;
      slope = -1;
    } else if (y > yPrev) {
      if (In(k)) New[k].Max = y;
      slope = 1;
    } else {
      slope = 0;
    }
    return;
  }
  slope = float(double(y - yPrev) / (double(k) - double(kPrev)));
  const float half = slope / 2;
  if (slope == 0) {
    ctx.SetPoints(kPrev + 1, k);
    return;
  }
  const bool down = slope > 0;  // down the screen
  // The first column after the previous point continues from where that one ended.
  if (In(kPrev) && In(kPrev + 1)) {
    TMinMax& prev = New[kPrev];
    if (down ? slopePrev >= 0 : slopePrev <= 0) {
      int16_t& end = down ? prev.Max : prev.Min;
      end = RowPlus(end, half);
      (down ? New[kPrev + 1].Min : New[kPrev + 1].Max) = end;
    } else {
      (down ? New[kPrev + 1].Min : New[kPrev + 1].Max) = down ? prev.Min : prev.Max;
    }
  } else if (In(kPrev)) {
    int16_t& end = down ? New[kPrev].Max : New[kPrev].Min;
    if (down ? slopePrev >= 0 : slopePrev <= 0) end = RowPlus(end, half);
  }
  for (int64_t c = std::max(kPrev + 1, s.c0), last = std::min(k - 1, s.c1); c <= last; ++c) {
    const int16_t h = RowPlus(yPrev, (double(c) - double(kPrev)) * slope + half);
    (down ? New[c].Max : New[c].Min) = h;
    if (In(c + 1)) (down ? New[c + 1].Min : New[c + 1].Max) = h;
  }
  if (In(k)) (down ? New[k].Max : New[k].Min) = y;
  StoreFlags(k);
}

template <class T>
void TLineJoin<T>::JoinSample(int64_t i, int64_t AColumn, bool AClampToLastColumn) {
  const int64_t kPrev = k;
  const int16_t yPrev = ctx.y;
  const float slopePrev = slope;
  k = AColumn;
  ctx.Take(i);
  if (AClampToLastColumn && k != kPrev && k > s.c1) k = s.c1;
  Join(kPrev, yPrev, slopePrev);
}

template <class T>
void TLineJoin<T>::Run() {
  ctx.ClearFlags(s.c0, s.c1);
  ctx.Take(s.i0);
  k = s.c0;
  int64_t next = s.i0 + 1;
  if (s.S0 == std::trunc(s.S0)) {
    ctx.SetPoint(s.c0);
  } else {
    // The view starts between two samples: the line is cut at the left edge.
    next = s.i0 + 2;
    StartBetweenSamples();
  }
  for (int64_t i = next; i <= s.i1; ++i) JoinSample(i, TruncSaturated(s.P(i)) - 1, false);
  // The sample right of the view carries the line to the right edge.
  if (s.i1 < s.DataSize - 1) JoinSample(s.i1 + 1, TruncSaturated(s.P(s.i1 + 1)), true);
  if (s.i0 == s.DataSize - 1 && s.i1 == s.DataSize - 1)
    EmptyColumns(s.Out, s.c0, s.c1);
  else
    EmptyColumns(s.Out, std::max(k + 1, s.c0), s.c1);
}

}  // namespace

template <class T>
void FillColumnsSteps(TColumnContext<T>& ACtx) {
  const TDrawArrayState& s = ACtx.State;
  // Each sample holds its row up to the column left of the next sample; the column where the
  // row changes (the riser) spans both rows.
  auto step = [&](int64_t i, int64_t b, int64_t e) {
    const int16_t yPrev = ACtx.y;
    const bool topPrev = ACtx.Top, bottomPrev = ACtx.Bottom;
    ACtx.Take(i);
    if (ACtx.InColumns(b)) {
      s.Out.New[b] = TMinMax{std::min(ACtx.y, yPrev), std::max(ACtx.y, yPrev)};
      s.Out.MinClipped[b] = topPrev || ACtx.Top;
      s.Out.MaxClipped[b] = bottomPrev || ACtx.Bottom;
    }
    ACtx.SetPoints(b + 1, e);
  };
  ACtx.Take(s.i0);
  int64_t e = s.c0 - 1;
  for (int64_t i = s.i0; i < s.i1; ++i) {
    const int64_t b = e + 1;
    e = TruncSaturated(s.P(i + 1)) - 1;
    step(i, b, e);
  }
  step(s.i1, e + 1, s.c1);
}

template <class T>
void FillColumnsLines(TColumnContext<T>& ACtx) {
  TLineJoin<T>(ACtx).Run();
}

#define KX_SPARSE(T)                                     \
  template void FillColumnsSteps<T>(TColumnContext<T>&); \
  template void FillColumnsLines<T>(TColumnContext<T>&);
KX_SPARSE(int8_t)
KX_SPARSE(int16_t)
KX_SPARSE(int32_t)
KX_SPARSE(int64_t)
KX_SPARSE(uint8_t)
KX_SPARSE(uint16_t)
KX_SPARSE(uint32_t)
KX_SPARSE(float)
KX_SPARSE(double)
#undef KX_SPARSE
