/*
 * Converts colours between packed RGB and HSL and derives darker, lighter, contrasting and mixed
 * ones. DarkenColor goes to HSL and back, and ContrastShiftColor chooses its direction by
 * IsLightColor. BlendColors works on the RGB components directly and is the one function here that
 * resolves its inputs through ColorToRGB first.
 */
#include "signals/routines/color_utils.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t Red(TColor c) { return uint8_t(c); }
uint8_t Green(TColor c) { return uint8_t(c >> 8); }
uint8_t Blue(TColor c) { return uint8_t(c >> 16); }
TColor RGB(uint32_t r, uint32_t g, uint32_t b) { return TColor(r | (g << 8) | (b << 16)); }

uint32_t ComponentOf(float v) { return uint32_t(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// One channel of the result: p is the lowest value, q the highest, and t the hue shifted by a
// third of a turn per channel. Wrapping once is enough because t stays within -1/3 to 4/3.
float Hue(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

}  // namespace

TColor RGBFromFloats(float r, float g, float b) { return RGB(ComponentOf(r), ComponentOf(g), ComponentOf(b)); }

THSL ColorToHSL(TColor color) {
  const float r = Red(color) / 255.0f, g = Green(color) / 255.0f, b = Blue(color) / 255.0f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  THSL hsl;
  hsl.L = (max + min) / 2;
  // A grey has no hue, and returning here avoids dividing by a zero d below.
  if (max == min) return hsl;
  const float d = max - min;
  hsl.S = hsl.L > 0.5f ? d / (2 - max - min) : d / (max + min);
  if (max == r)
    hsl.H = (g - b) / d + (g < b ? 6 : 0);
  else if (max == g)
    hsl.H = (b - r) / d + 2;
  else
    hsl.H = (r - g) / d + 4;
  hsl.H /= 6;
  return hsl;
}

TColor HSLToColor(THSL hsl) {
  const float h = std::clamp(hsl.H, 0.0f, 1.0f), s = std::clamp(hsl.S, 0.0f, 1.0f), l = std::clamp(hsl.L, 0.0f, 1.0f);
  if (s == 0) return RGBFromFloats(l, l, l);
  const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
  const float p = 2 * l - q;
  return RGBFromFloats(Hue(p, q, h + 1.0f / 3), Hue(p, q, h), Hue(p, q, h - 1.0f / 3));
}

TColor DarkenColor(TColor color, float x) {
  THSL hsl = ColorToHSL(color);
  const float d = -x;
  // The step is a share of the room left. From lightness 0.8, x = 0.25 gives 0.6 and x = -0.25
  // gives 0.85.
  hsl.L = d > 0 ? hsl.L + (1 - hsl.L) * d : hsl.L + hsl.L * d;
  return HSLToColor(hsl);
}

bool IsLightColor(TColor color) {
  const double r = Red(color), g = Green(color), b = Blue(color);
  // Weighted by component, so pure green (about 195) counts as light and pure blue (about 86) as
  // dark.
  return std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b) > 127.5;
}

TColor ContrastShiftColor(TColor color, float x) {
  return IsLightColor(color) ? DarkenColor(color, x) : LightenColor(color, x);
}

TColor BlendColors(TColor color1, TColor color2, float x) {
  const auto mix = [x](uint8_t c1, uint8_t c2) {
    // An x outside 0..1 extrapolates, and the clamp keeps the result within a byte.
    return uint32_t(std::clamp(std::nearbyint((1 - x) * c1 + x * c2), 0.0f, 255.0f));
  };
  const TColor c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
  return RGB(mix(Red(c1), Red(c2)), mix(Green(c1), Green(c2)), mix(Blue(c1), Blue(c2)));
}
