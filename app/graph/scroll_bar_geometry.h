#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of the range scroll bar, apart from the widget: where its buttons and track lie,
// where the slider stands for a visible window, and which part a point hits.

#include "objectmodel/routines/rect_routines.h"

#include <cstdint>

enum TWhichButton : uint8_t {
  wbNone,
  wbLeftBtn,
  wbRightBtn,
  wbLeftBar,
  wbRightBar,
  wbSliderLeftEdge,
  wbSliderRightEdge,
  wbSliderMidSection,
  wbPreTrigger,
  wbLeftEndBtn,
  wbRightEndBtn
};

// From left to right: left end button [0, E), left arrow [E, TL), track [TL, TR), right arrow
// [TR, CW - E), right end button [CW - E, CW).
struct TScrollBarLayout {
  int32_t CW = 0, H = 0;   // client width and height
  int32_t B = 0;           // arrow button width
  int32_t E = 0;           // end button width, 0 without end buttons
  int32_t TL = 0, TR = 0;  // track ends
  int32_t T = 0;           // track width; 0 or less for a bar narrower than its buttons

  static TScrollBarLayout Of(int32_t clientWidth, int32_t clientHeight, bool bEndButtons);
};

inline constexpr int32_t kMinSliderWidth = 7;

// The slider's left and right pixel for the window Min..Max (fractions 0..1), at least 7 pixels
// wide and kept on the track; Top 0, Bottom H.
TRect SliderRectFor(const TScrollBarLayout& layout, double rMin, double rMax);

// First match wins: outside the client area, the marker, the end buttons, the arrows, the track
// beside the slider, the slider's thirds (with the extended mid section), its edges, its middle.
TWhichButton ScrollBarHitTest(const TScrollBarLayout& layout, const TRect& slider, const TRect* marker,
                              bool bExtendedMidSection, int32_t X, int32_t Y);
