/*
 * Works in two passes over the shown samples: the first finds the extremes of each source that
 * reports clipping, the second paints the samples that equal them. DrawXYClipMarks picks the
 * sample type from the first source and sets the warning pen around the typed pass. Pixels come
 * from TXYMapping, whose Init must succeed before its buffers or range are read.
 */
#include "graph/xy_clip_marks.h"

#include "arrays/lib_korvex_m.h"
#include "coregui/routines/canvas_drawing.h"

#include <QPainter>

namespace {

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
    if (!Map.Init(In.Trace, R)) return {};
    // The extremes cover First to Last inclusive, so a larger value outside the shown part does
    // not count. FlagsOf never compares a source that has no clipping flag, whose Min and Max stay
    // 0.
    for (int k = 0; k < 3; ++k)
      if (Map.Data[k] && (In.Flags[k] & (kWarnLowClipped | kWarnHighClipped)))
        MinMax(Map.Data[k] + Map.First, uint64_t(Map.Last - Map.First + 1), &Min[k], &Max[k]);
    return Marks();
  }

 private:
  TMarkFlags FlagsOf(int64_t i, int sources) const {
    TMarkFlags f;
    for (int k = 0; k < sources; ++k) {
      if (!Map.Data[k]) continue;
      f.AtLow[k] = (In.Flags[k] & kWarnLowClipped) && Map.Data[k][i] == Min[k];
      f.AtHigh[k] = (In.Flags[k] & kWarnHighClipped) && Map.Data[k][i] == Max[k];
      f.Any = f.Any || f.AtLow[k] || f.AtHigh[k];
    }
    return f;
  }

  // Source and end must both match: one source at its low and another at its low are not joined.
  static bool Joined(const TMarkFlags& a, const TMarkFlags& b) {
    for (int k = 0; k < 3; ++k)
      if ((a.AtLow[k] && b.AtLow[k]) || (a.AtHigh[k] && b.AtHigh[k])) return true;
    return false;
  }

  void SetPixel(TPoint p, bool counts) {
    Canvas.fillRect(QRect(p.X, p.Y, 1, 1), ToQColor(In.Trace.TraceColor));
    if (!counts) return;
    // The leftmost mark wins, then the topmost: (40, 7) replaces (40, 9). Marks left of or above
    // the rectangle are painted but never chosen.
    if ((p.X < Best.X || (p.X == Best.X && p.Y < Best.Y)) && p.X >= R.Left && p.Y >= R.Top) Best = p;
  }

  TPoint Marks() {
    const int sources = Map.Data[2] ? 3 : 2;
    const bool lineMode = In.Trace.DrawStyle != dsDot;
    TPoint prev = Map.Position(Map.First);
    TMarkFlags prevFlags = FlagsOf(Map.First, 2);
    Best = {R.Right, R.Bottom};
    if (lineMode && sources == 2 && prevFlags.Any) SetPixel(prev, false);
    for (int64_t i = Map.First + 1; i <= Map.Last; ++i) {
      const TPoint p = Map.Position(i);
      const TMarkFlags f = FlagsOf(i, sources);
      if (f.Any) {
        if (lineMode && prevFlags.Any && !(p == prev) && Joined(f, prevFlags))
          CanvasLine(Canvas, QPoint(prev.X, prev.Y), QPoint(p.X, p.Y));
        // A run of marked samples on one pixel paints it once.
        if (!(prevFlags.Any && p == prev)) SetPixel(p, true);
      }
      prev = p;
      prevFlags = f;
    }
    // Best still at its starting corner means no mark counted, so the top left corner is given.
    if (Best == TPoint{R.Right, R.Bottom}) Best = {R.Left, R.Top};
    return Best;
  }

  QPainter& Canvas;
  const TRect& R;
  const TXYClipInput& In;
  TXYMapping<T> Map;
  T Min[3] = {}, Max[3] = {};
  TPoint Best;
};

}  // namespace

std::optional<TPoint> DrawXYClipMarks(QPainter& ACanvas, const TRect& ARect, const TXYClipInput& AInput) {
  if (AInput.Trace.SourceCount < 2 || !(AInput.Flags[0] | AInput.Flags[1] | AInput.Flags[2])) return {};
  ACanvas.save();
  ACanvas.setPen(QPen(ToQColor(AInput.WarningColor), ACanvas.pen().widthF(), Qt::SolidLine));
  ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  std::optional<TPoint> best;
  VisitXYSampleType(AInput.Trace.Sources[0] ? AInput.Trace.Sources[0]->dwType : 0,
                    [&](auto sample) { best = TClipPass<decltype(sample)>(ACanvas, ARect, AInput).Run(); });
  ACanvas.restore();
  return best;
}
