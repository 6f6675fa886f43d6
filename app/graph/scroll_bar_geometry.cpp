/*
 * Splits the bar into buttons and track, places the slider on the track and maps a point back to a
 * part. The layout comes first, since the slider needs its track and the hit test needs both.
 */
#include "graph/scroll_bar_geometry.h"

#include <algorithm>
#include <cmath>

TScrollBarLayout TScrollBarLayout::Of(int32_t clientWidth, int32_t clientHeight, bool bEndButtons) {
  TScrollBarLayout l;
  l.CW = clientWidth;
  l.H = clientHeight;
  l.B = clientHeight;
  l.E = bEndButtons ? clientHeight / 2 : 0;
  // With a client of 200 by 16 and end buttons, B = 16 and E = 8, so TL = 24, TR = 176 and T =
  // 152.
  l.TL = l.B + l.E;
  l.TR = l.CW - l.B - l.E;
  l.T = l.CW - 2 * (l.B + l.E);
  return l;
}

TRect SliderRectFor(const TScrollBarLayout& layout, double rMin, double rMax) {
  const int32_t T = layout.T;
  int32_t l = int32_t(std::lrint(rMin * T));
  int32_t r = int32_t(std::lrint(rMax * T));
  if (r - l < kMinSliderWidth) {
    // Widens around the middle, then pushes back onto the track: l = r = 152 with T = 152 gives
    // 148, clamped to 145, and r = 152. The inner max keeps the clamp's upper bound above its
    // lower one.
    l = std::clamp((l + r - kMinSliderWidth) / 2, 0, std::max(T - kMinSliderWidth, 1));
    r = std::min(l + kMinSliderWidth, T);
  }
  return TRect{layout.TL + l, 0, layout.TL + r, layout.H};
}

TWhichButton ScrollBarHitTest(const TScrollBarLayout& layout, const TRect& slider, const TRect* marker,
                              bool bExtendedMidSection, int32_t X, int32_t Y) {
  if (X < 0 || Y < 0 || X > layout.CW || Y > layout.H) return wbNone;
  if (marker && PointInRectXY(X, Y, *marker)) return wbPreTrigger;
  if (X < layout.E) return wbLeftEndBtn;
  if (X > layout.CW - layout.E) return wbRightEndBtn;
  if (X < layout.TL) return wbLeftBtn;
  if (X > layout.TR) return wbRightBtn;
  if (X < slider.Left) return wbLeftBar;
  if (X > slider.Right) return wbRightBar;
  if (bExtendedMidSection) {
    const int32_t h = (slider.Bottom - slider.Top) / 3;
    if (Y <= slider.Top + h || Y >= slider.Bottom - h) return wbSliderMidSection;
  }
  // A slider 7 pixels wide gets grips of 2, one of 60 gets 7, so a middle to drag remains.
  const int32_t g = std::min((slider.Right - slider.Left) / 3, 7);
  if (X <= slider.Left + g) return wbSliderLeftEdge;
  if (X >= slider.Right - g) return wbSliderRightEdge;
  return wbSliderMidSection;
}
