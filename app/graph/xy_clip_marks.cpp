#include "graph/xy_clip_marks.h"

#include "arrays/lib_korvex_m.h"
#include "core/routines/raw_data_types.h"
#include "coregui/routines/canvas_drawing.h"

#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

constexpr double kCoordLimit = 2147483647.0;

// Halves to even; what does not fit 32 bits, NaN included, goes to the limit of its sign.
int32_t Coordinate(double x) {
  const double r = std::nearbyint(x);
  if (r >= -kCoordLimit && r <= kCoordLimit) return int32_t(r);
  return std::signbit(x) ? -2147483647 : 2147483647;
}

// Sample units of a relative position within the source's value range.
template <class T>
double SampleUnits(double rel, const TSourceData& ASource) {
  if constexpr (std::is_integral_v<T>) {
    const double codes = double(std::numeric_limits<std::make_unsigned_t<T>>::max());
    return rel * codes + double(std::numeric_limits<T>::min());
  } else {
    return ASource.MinVal + rel * (ASource.MaxVal - ASource.MinVal);
  }
}

struct TAxisMap {
  float Scale = 0;
  float Offset = 0;
};

bool FitsSingle(double x) { return std::isfinite(x) && std::fabs(x) <= FLT_MAX; }

// Lo lands on Origin, Hi on Origin + Extent (Extent negative for the vertical axis).
TAxisMap MapAxis(double Lo, double Hi, double Origin, double Extent) {
  double span = Hi - Lo;
  double scale = Extent / span, offset = Origin + Extent * -Lo / span;
  if (!(FitsSingle(scale) && FitsSingle(offset))) {
    span = 0.001;
    scale = Extent / span;
    offset = Origin + Extent * -Lo / span;
  }
  return {float(scale), float(offset)};
}

struct TMarkFlags {
  bool AtLow[3] = {};
  bool AtHigh[3] = {};
  bool Any = false;
};

template <class T>
class TClipPass {
 public:
  TClipPass(QPainter& ACanvas, const TRect& ARect, const TXYClipInput& AInput)
      : Canvas(ACanvas), R(ARect), In(AInput) {}

  std::optional<TPoint> Run() {
    const TSourceData& s0 = *In.Sources[0];
    const TSourceData& s1 = *In.Sources[1];
    if (!In.Scales[0] || !In.Scales[1] || !s0.pData || !s1.pData || s0.DataSize != s1.DataSize) return {};
    const double fa = s0.SampleFrequency, fb = s1.SampleFrequency;
    if (!(std::fabs(fa - fb) <= std::max(std::min(std::fabs(fa), std::fabs(fb)) * 1e-12, 1e-12))) return {};
    const int64_t n = s0.DataSize;
    if (n <= 0) return {};  // an empty record shows no sample
    First = std::clamp<double>(std::nearbyint(In.Record.rLow * double(n - 1)), 0, double(n - 1));
    Last = std::clamp<double>(std::nearbyint(In.Record.rHigh * double(n - 1)), 0, double(n - 1));
    if (!(First <= Last)) return {};
    Data[0] = static_cast<const T*>(s0.pData);
    Data[1] = static_cast<const T*>(s1.pData);
    const TSourceData* s2 = In.SourceCount == 3 ? In.Sources[2] : nullptr;
    // A colour source that does not cover the shown part takes no part.
    if (s2 && s2->pData && s2->DataSize > Last) Data[2] = static_cast<const T*>(s2->pData);
    if (!MapAxes(s0, s1)) return {};
    for (int k = 0; k < 3; ++k)
      if (Data[k] && (In.Flags[k] & (kWarnLowClipped | kWarnHighClipped)))
        MinMax(Data[k] + First, uint64_t(Last - First + 1), &Min[k], &Max[k]);
    return Marks();
  }

 private:
  // False when an axis source has no value range, so no position can be found.
  bool MapAxes(const TSourceData& s0, const TSourceData& s1) {
    double lo[2], hi[2];
    const TSourceData* sources[2] = {&s0, &s1};
    for (int k = 0; k < 2; ++k) {
      const TSourceData& s = *sources[k];
      const TDrawScale& scale = *In.Scales[k];
      const double range = s.MaxVal - s.MinVal, span = scale.MaxVal - scale.MinVal;
      if (!(range != 0 && std::isfinite(range))) return false;
      lo[k] = SampleUnits<T>((scale.MinVal - s.MinVal + scale.Bounds.rLow * span) / range, s);
      hi[k] = SampleUnits<T>((scale.MinVal - s.MinVal + scale.Bounds.rHigh * span) / range, s);
    }
    const double w = double(R.Right) - R.Left - 1, h = double(R.Bottom) - R.Top - 1;
    MapX = MapAxis(lo[1], hi[1], R.Left, w);
    MapY = MapAxis(lo[0], hi[0], double(R.Bottom) - 1, -h);
    return true;
  }

  TPoint Position(int64_t i) const {
    return {Coordinate(double(MapX.Offset) + double(Data[1][i]) * double(MapX.Scale)),
            Coordinate(double(MapY.Offset) + double(Data[0][i]) * double(MapY.Scale))};
  }

  TMarkFlags FlagsOf(int64_t i, int sources) const {
    TMarkFlags f;
    for (int k = 0; k < sources; ++k) {
      if (!Data[k]) continue;
      f.AtLow[k] = (In.Flags[k] & kWarnLowClipped) && Data[k][i] == Min[k];
      f.AtHigh[k] = (In.Flags[k] & kWarnHighClipped) && Data[k][i] == Max[k];
      f.Any = f.Any || f.AtLow[k] || f.AtHigh[k];
    }
    return f;
  }

  void SetPixel(TPoint p, bool counts) {
    Canvas.fillRect(QRect(p.X, p.Y, 1, 1), ToQColor(In.TraceColor));
    if (!counts) return;
    if ((p.X < Best.X || (p.X == Best.X && p.Y < Best.Y)) && p.X >= R.Left && p.Y >= R.Top) Best = p;
  }

  TPoint Marks() {
    const int sources = Data[2] ? 3 : 2;
    const bool lineMode = In.DrawStyle != dsDot;
    TPoint prev = Position(First);
    TMarkFlags prevFlags = FlagsOf(First, 2);
    Best = {R.Right, R.Bottom};
    if (lineMode && sources == 2 && prevFlags.Any) SetPixel(prev, false);
    for (int64_t i = First + 1; i <= Last; ++i) {
      const TPoint p = Position(i);
      const TMarkFlags f = FlagsOf(i, sources);
      if (f.Any) {
        const bool samePixel = prevFlags.Any && p == prev;
        if (lineMode && prevFlags.Any && !(p == prev) && Joined(f, prevFlags))
          CanvasLine(Canvas, QPoint(prev.X, prev.Y), QPoint(p.X, p.Y));
        if (!samePixel) SetPixel(p, true);
      }
      prev = p;
      prevFlags = f;
    }
    if (Best == TPoint{R.Right, R.Bottom}) Best = {R.Left, R.Top};
    return Best;
  }

  static bool Joined(const TMarkFlags& a, const TMarkFlags& b) {
    for (int k = 0; k < 3; ++k)
      if ((a.AtLow[k] && b.AtLow[k]) || (a.AtHigh[k] && b.AtHigh[k])) return true;
    return false;
  }

  QPainter& Canvas;
  const TRect& R;
  const TXYClipInput& In;
  int64_t First = 0, Last = 0;
  const T* Data[3] = {};
  T Min[3] = {}, Max[3] = {};
  TAxisMap MapX, MapY;
  TPoint Best;
};

template <class T>
std::optional<TPoint> RunPass(QPainter& ACanvas, const TRect& ARect, const TXYClipInput& AInput) {
  return TClipPass<T>(ACanvas, ARect, AInput).Run();
}

}  // namespace

std::optional<TPoint> DrawXYClipMarks(QPainter& ACanvas, const TRect& ARect, const TXYClipInput& AInput) {
  if (AInput.SourceCount < 2 || !AInput.Sources[0] || !AInput.Sources[1]) return {};
  if (!(AInput.Flags[0] | AInput.Flags[1] | AInput.Flags[2])) return {};
  ACanvas.save();
  ACanvas.setPen(QPen(ToQColor(AInput.WarningColor), ACanvas.pen().widthF(), Qt::SolidLine));
  ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  std::optional<TPoint> best;
  switch (AInput.Sources[0]->dwType) {
    case dtInt8: best = RunPass<int8_t>(ACanvas, ARect, AInput); break;
    case dtInt16: best = RunPass<int16_t>(ACanvas, ARect, AInput); break;
    case dtInt32: best = RunPass<int32_t>(ACanvas, ARect, AInput); break;
    case dtUInt8: best = RunPass<uint8_t>(ACanvas, ARect, AInput); break;
    case dtUInt16: best = RunPass<uint16_t>(ACanvas, ARect, AInput); break;
    case dtUInt32: best = RunPass<uint32_t>(ACanvas, ARect, AInput); break;
    case dtFloat32: best = RunPass<float>(ACanvas, ARect, AInput); break;
    case dtFloat64: best = RunPass<double>(ACanvas, ARect, AInput); break;
    default: break;  // 64-bit integers are not drawn
  }
  ACanvas.restore();
  return best;
}
