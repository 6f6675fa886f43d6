/*
 * Turns a byte into a mask of lit segments and a digit size into seven polygons. The mask comes
 * from a table built at compile time; the polygons are computed from whole-pixel thickness and gap
 * values. Both use the same order, so bit n of a mask belongs to polygon n.
 */
#include "ui/segment_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t a = 1, b = 2, c = 4, d = 8, e = 16, f = 32, g = 64;

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  auto set = [&t](const char* chars, uint8_t mask) {
    for (; *chars; ++chars) t[uint8_t(*chars)] = mask;
  };
  set("-", g);
  set("0O", a | b | c | d | e | f);
  set("1Il", b | c);
  set("2", a | b | d | e | g);
  set("3", a | b | c | d | g);
  set("4", b | c | f | g);
  set("5Ss", a | c | d | f | g);
  set("6", a | c | d | e | f | g);
  set("7", a | b | c);
  set("8", a | b | c | d | e | f | g);
  set("9", a | b | c | d | f | g);
  set("Aa", a | b | c | e | f | g);
  set("Bb", c | d | e | f | g);
  set("C", a | d | e | f);
  set("c", d | e | g);
  set("Dd", b | c | d | e | g);
  set("Ee", a | d | e | f | g);
  set("Ff", a | e | f | g);
  set("Gg", a | c | d | e | f);
  set("H", b | c | e | f | g);
  set("h", c | e | f | g);
  set("i", c);
  set("Jj", b | c | d);
  set("L", d | e | f);
  set("N", a | b | c | e | f);
  set("n", c | e | g);
  set("o", c | d | e | g);
  set("Pp", a | b | e | f | g);
  set("Rr", e | g);
  set("Tt", d | e | f | g);
  set("U", b | c | d | e | f);
  set("u", c | d | e);
  return t;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

// Rounds halves to even, as the geometry's rounding does, and keeps the result an int.
int RoundInt(double x) { return int(std::clamp(std::nearbyint(x), -1e9, 1e9)); }

}  // namespace

uint8_t SegmentMask(uint8_t character) { return kTable[character]; }

TSegment7Points SegmentPolygons(int W, int H, double r, int gap) {
  // With r 0.15 and H 120 the product is 1.08, so the gap is 1 pixel.
  int G = gap > 0 ? gap : RoundInt(r * 0.12 * H * 0.5);
  if (G <= 0) G = 1;
  if (G == 3) G = 2;
  const int D = RoundInt(G * std::sqrt(2.0));
  const int t = std::max(2, std::min(RoundInt(r * H * 0.5), RoundInt(r * W)));
  // Gives the thickness the parity of D, so the middle bar and its tips stay symmetric: a t of 8
  // or 9 with an odd D becomes 9.
  const int s = (t & ~1) | (D & 1);
  const int k = (D + 1) / 2, k2 = (D + 2) / 2, m = H / 2;
  const int p = k2 + (s - 1) / 2, q = p + G - D;
  // For W 60, H 120 and r 0.15 the middle bar fills rows 56 to 64, and the upper side segments end
  // at row 54, leaving one free row.
  const int yT = m - (s - 1) / 2, yB = m + t / 2;
  const int yU = yT - G - 1, yL = yB + G + 1;
  // An even thickness has no single centre row, so the tips of the middle bar then span two rows.
  const int m2 = D % 2 == 0 ? m + 1 : m;
  return {
      QPolygon({{k, 0}, {W - k - 1, 0}, {W - k - s, s - 1}, {k + s - 1, s - 1}}),
      QPolygon({{W - 1, k}, {W - 1, m - k}, {W - q - 1, yU}, {W - s, yU}, {W - s, k + s - 1}}),
      QPolygon({{W - 1, m + k2}, {W - 1, H - k - 1}, {W - s, H - k - s}, {W - s, yL}, {W - q - 1, yL}}),
      QPolygon({{k + s - 1, H - s}, {W - k - s, H - s}, {W - k - 1, H - 1}, {k, H - 1}}),
      QPolygon({{0, m + k2}, {q, yL}, {s - 1, yL}, {s - 1, H - k - s}, {0, H - k - 1}}),
      QPolygon({{0, k}, {s - 1, k + s - 1}, {s - 1, yU}, {q, yU}, {0, m - k}}),
      QPolygon(
          {{k2, m}, {p, yT}, {W - p - 1, yT}, {W - k2 - 1, m}, {W - k2 - 1, m2}, {W - p - 1, yB}, {p, yB}, {k2, m2}}),
  };
}
