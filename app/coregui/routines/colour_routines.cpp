#include "coregui/routines/colour_routines.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <utility>

#include "coregui/routines/range_error.h"

namespace {

constexpr int kHLSMax = 240;
constexpr int kRGBMax = 255;
constexpr int kUndefinedHue = kHLSMax * 2 / 3;

int Red(TColor c) { return c & 0xFF; }
int Green(TColor c) { return (c >> 8) & 0xFF; }
int Blue(TColor c) { return (c >> 16) & 0xFF; }

int ScaledComponent(int component, double factor) {
  const double v = std::nearbyint(component * factor);
  if (!(v >= 0 && v <= 255)) throw ERangeError();
  return static_cast<int>(v);
}

QPalette::ColorRole RoleOfSystemColor(int index) {
  // The system colour indices that have a palette counterpart; the rest take the window colour.
  static constexpr std::pair<int, QPalette::ColorRole> kRoles[] = {
      {5, QPalette::Base},         {6, QPalette::WindowText},       {8, QPalette::Text},
      {13, QPalette::Highlight},   {14, QPalette::HighlightedText}, {15, QPalette::Button},
      {16, QPalette::Dark},        {18, QPalette::ButtonText},      {20, QPalette::Light},
      {23, QPalette::ToolTipText}, {24, QPalette::ToolTipBase},     {26, QPalette::Link},
  };
  for (const auto& [i, role] : kRoles)
    if (i == index) return role;
  return QPalette::Window;
}

int HueToRGB(int n1, int n2, int hue) {
  if (hue < 0) hue += kHLSMax;
  if (hue > kHLSMax) hue -= kHLSMax;
  if (hue < kHLSMax / 6) return n1 + ((n2 - n1) * hue + kHLSMax / 12) / (kHLSMax / 6);
  if (hue < kHLSMax / 2) return n2;
  if (hue < kHLSMax * 2 / 3) return n1 + ((n2 - n1) * (kHLSMax * 2 / 3 - hue) + kHLSMax / 12) / (kHLSMax / 6);
  return n1;
}

}  // namespace

TColor ColorToRGB(TColor Color) {
  if (Color >= 0) return Color & 0xFFFFFF;
  const QPalette palette = QGuiApplication::palette();
  return FromQColor(palette.color(QPalette::Active, RoleOfSystemColor(Color & 0xFF)));
}

QColor ToQColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  return QColor(Red(c), Green(c), Blue(c));
}

TColor FromQColor(const QColor& Color) { return RGBColor(Color.red(), Color.green(), Color.blue()); }

TColor ScaleColor(TColor Color, double Factor) {
  return RGBColor(ScaledComponent(Red(Color), Factor), ScaledComponent(Green(Color), Factor),
                  ScaledComponent(Blue(Color), Factor));
}

TColor ScaleColorMin(TColor Color, double Factor, TColor Minimum) {
  return RGBColor(std::max(ScaledComponent(Red(Color), Factor), Red(Minimum)),
                  std::max(ScaledComponent(Green(Color), Factor), Green(Minimum)),
                  std::max(ScaledComponent(Blue(Color), Factor), Blue(Minimum)));
}

double ContrastRatio(double L1, double L2) { return (L1 + 0.05) / (L2 + 0.05); }

double DarkerLuminanceFor(double L, double Ratio) { return std::clamp(((L + 0.05) - Ratio * 0.05) / Ratio, 0.0, 1.0); }

double LighterLuminanceFor(double L, double Ratio) { return std::clamp(Ratio * (L + 0.05) - 0.05, 0.0, 1.0); }

void ColorRGBToHLS(TColor Color, int& Hue, int& Luminance, int& Saturation) {
  const int r = Red(Color), g = Green(Color), b = Blue(Color);
  const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
  Luminance = ((cMax + cMin) * kHLSMax + kRGBMax) / (2 * kRGBMax);
  if (cMax == cMin) {
    Saturation = 0;
    Hue = kUndefinedHue;
    return;
  }
  const int spread = cMax - cMin;
  Saturation = Luminance <= kHLSMax / 2
                   ? (spread * kHLSMax + (cMax + cMin) / 2) / (cMax + cMin)
                   : (spread * kHLSMax + (2 * kRGBMax - cMax - cMin) / 2) / (2 * kRGBMax - cMax - cMin);
  const auto delta = [&](int c) { return ((cMax - c) * (kHLSMax / 6) + spread / 2) / spread; };
  if (r == cMax)
    Hue = delta(b) - delta(g);
  else if (g == cMax)
    Hue = kHLSMax / 3 + delta(r) - delta(b);
  else
    Hue = kHLSMax * 2 / 3 + delta(g) - delta(r);
  if (Hue < 0) Hue += kHLSMax;
  if (Hue > kHLSMax) Hue -= kHLSMax;
}

TColor ColorHLSToRGB(int Hue, int Luminance, int Saturation) {
  if (Saturation == 0) {
    const int v = Luminance * kRGBMax / kHLSMax;
    return RGBColor(v, v, v);
  }
  const int magic2 = Luminance <= kHLSMax / 2
                         ? (Luminance * (kHLSMax + Saturation) + kHLSMax / 2) / kHLSMax
                         : Luminance + Saturation - (Luminance * Saturation + kHLSMax / 2) / kHLSMax;
  const int magic1 = 2 * Luminance - magic2;
  const auto channel = [&](int hue) {
    return std::clamp((HueToRGB(magic1, magic2, hue) * kRGBMax + kHLSMax / 2) / kHLSMax, 0, 255);
  };
  return RGBColor(channel(Hue + kHLSMax / 3), channel(Hue), channel(Hue - kHLSMax / 3));
}

TColor EnsureContrastColor(TColor Background, TColor Foreground) {
  int bh, bl, bs, fh, fl, fs;
  ColorRGBToHLS(ColorToRGB(Background), bh, bl, bs);
  ColorRGBToHLS(ColorToRGB(Foreground), fh, fl, fs);
  const double bL = bl / 240.0, fL = fl / 240.0, bS = bs / 240.0, fS = fs / 240.0;
  const double bHue = bh * 360.0 / 240.0, fHue = fh * 360.0 / 240.0;
  if (std::max(ContrastRatio(bL, fL), ContrastRatio(fL, bL)) > 3) return Foreground;
  if (bS >= 0.1 || fS >= 0.1) {
    // Yellowish text on white (or white on yellowish) stays hard to read despite its colourfulness.
    const bool yellowOnLight = bL > 0.95 && fL > 0.1 && fHue > 50 && fHue < 70;
    const bool lightOnYellow = fL > 0.95 && bL > 0.1 && bHue > 50 && bHue < 70;
    const bool bothLight = bL > 0.95 && fL > 0.95;
    const bool bothDark = bL < 0.25 && fL < 0.25;
    if (!(bothLight || bothDark || yellowOnLight || lightOnYellow)) return Foreground;
  }
  const double lightness = bL < fL ? LighterLuminanceFor(bL, 3) : DarkerLuminanceFor(bL, 3);
  return ColorHLSToRGB(fh, static_cast<int>(std::nearbyint(lightness * 240)), fs);
}
