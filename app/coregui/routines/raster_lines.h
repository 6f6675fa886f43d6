#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Short lines written straight into the pixels under a painter, each exactly as CanvasLine draws
// it: a curve of a million samples that mostly move a few pixels costs a few stores per sample
// instead of a painter line each. The pixels of every line up to kReach pixels across and down
// are taken once from the painter itself, so the two never disagree; longer lines, and lines
// that do not lie inside the painter's bounds whole, are left to the painter. A curve in one
// colour may mark its pixels in a coverage map instead, a byte per pixel: a quarter of the memory
// the stores touch, and the map says where the curve lies when it is laid onto another picture.

#include "coregui/routines/raster_target.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

class QImage;
class QPainter;

class TRasterLines {
 public:
  static constexpr int32_t kReach = 16;

  // None unless the painter is a raster target that copies the colour, with a pen of one pixel
  // and square caps (the pen the pixels were taken with). With ACoverage, an 8-bit picture of the
  // painter's image's size, the lines set their pixels there to kCovered and leave the image;
  // none when it is of another size or format.
  static std::optional<TRasterLines> Of(QPainter& Canvas, QImage* ACoverage = nullptr);
  static constexpr uint8_t kCovered = 0xFF;

  // The pen's colour changed; it must stay opaque. A coverage map has no colours.
  void SetColour(QRgb AColour) { FColour = AColour; }

  // The line from (x0, y0) up to, not including, (x1, y1) in painter coordinates, as CanvasLine
  // draws it; false, with nothing written, when it is too long or does not lie inside.
  bool Write(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    const int32_t shape = ShapeOf(x0, y0, x1, y1);
    if (shape < 0) return false;
    const TShape line = FShapes[shape];
    const qsizetype at = (qsizetype(y0) + FOriginY) * FStride + (x0 + FOriginX);
    if (FCoverage)
      Store(FOffsets.data() + line.First, line.Groups, FPixels + at, kCovered);
    else
      Store(FOffsets.data() + line.First, line.Groups, reinterpret_cast<uint32_t*>(FPixels) + at, FColour);
    return true;
  }

  // The lines joining the ACount points AX, AY in turn, as Write would take them one by one but
  // found four at a time. Returns how many it left to the painter; AOthers takes the index of
  // each one's end point.
  int32_t WritePolyline(const int32_t* AX, const int32_t* AY, int32_t ACount, int32_t* AOthers) const;

  static constexpr int32_t kSide = 2 * kReach + 1, kGroup = 4;
  static constexpr int32_t kBlock = 1024;  // lines found before their stores
  struct TShape {
    uint32_t First = 0;  // its first offset, of Groups times kGroup
    int32_t Groups = 0;
  };

 private:
  TRasterLines(const TRasterTarget& ATarget, QImage* ACoverage);

  // (x, y) in painter coordinates lies inside the bounds.
  bool Inside(int32_t x, int32_t y) const {
    return uint32_t(x) - uint32_t(FLeft) < FWidth && uint32_t(y) - uint32_t(FTop) < FHeight;
  }

  // The line's entry in the shapes; -1 when it is too long or does not lie inside.
  int32_t ShapeOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    if (!Inside(x0, y0) || !Inside(x1, y1)) return -1;
    const uint32_t across = uint32_t(x1 - x0 + kReach), down = uint32_t(y1 - y0 + kReach);  // inside: no overflow
    if (across > uint32_t(2 * kReach) || down > uint32_t(2 * kReach)) return -1;
    return int32_t(down) * kSide + int32_t(across);
  }

  // Stores in groups of four, the unused ones repeating the line's first pixel: a loop over
  // each line's own count would mispredict its end at almost every line. All is read before the
  // stores, which could otherwise alias it.
  template <class TPixel>
  static void Store(const int32_t* AOffsets, int32_t AGroups, TPixel* AAt, TPixel AValue) {
    for (int32_t group = 0; group < AGroups; ++group, AOffsets += kGroup) {
      int32_t o[kGroup];
      for (int32_t k = 0; k < kGroup; ++k) o[k] = AOffsets[k];
      for (int32_t k = 0; k < kGroup; ++k) AAt[o[k]] = AValue;
    }
  }

  // The stores of ACount lines found by WritePolyline, each its shape (-1 for the painter's) and
  // first pixel; a line the painter takes is listed in AOthers as AStart plus its index. Returns
  // how many were.
  template <class TPixel>
  int32_t StoreLines(const uint64_t* ALines, int32_t ACount, TPixel* AImage, TPixel AValue, int32_t AStart,
                     int32_t* AOthers) const;

  const TShape* FShapes = nullptr;  // kSide × kSide lines, by their step down, then across
  std::vector<int32_t> FOffsets;    // of each pixel from the line's first, in this image
  // The first group of FOffsets of every shape, found from the shape alone.
  std::vector<int32_t> FFirstGroups;
  uint8_t* FPixels = nullptr;  // of the image, or of the coverage map
  bool FCoverage = false;
  qsizetype FStride = 0;               // in pixels
  int32_t FOriginX = 0, FOriginY = 0;  // the painter's (0, 0) in image pixels
  int32_t FLeft = 0, FTop = 0;         // the bounds in painter coordinates
  uint32_t FWidth = 0, FHeight = 0;
  QRgb FColour = 0;
};
