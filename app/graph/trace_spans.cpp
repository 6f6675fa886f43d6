#include "graph/trace_spans.h"

#include "coregui/routines/canvas_line_batch.h"
#include "coregui/routines/raster_target.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A column's rows clipped to the target's rows; empty ones become {0, 0}.
TColumnRows Clipped(TColumnRows ARows, int32_t AOffset, int32_t ATop, int32_t AEnd) {
  const int32_t first = std::max(ARows.First + AOffset, ATop), end = std::min(ARows.End + AOffset, AEnd);
  return end > first ? TColumnRows{first, end} : TColumnRows{};
}

bool IsEmpty(const TColumnRows& ARows) { return ARows.End <= ARows.First; }

// The rows where exactly one of two spans lies (exclusive or), or where either lies (copy): at
// most two ranges. Where the old and the new picture mostly agree, as between two frames of a
// live signal, only their ends are written.
int32_t ChangedRows(TColumnRows AOld, TColumnRows ANew, bool bXor, TColumnRows (&ARanges)[2]) {
  if (IsEmpty(AOld) || IsEmpty(ANew)) {
    ARanges[0] = IsEmpty(AOld) ? ANew : AOld;
    return IsEmpty(ARanges[0]) ? 0 : 1;
  }
  const bool apart =
      bXor ? AOld.End <= ANew.First || ANew.End <= AOld.First : AOld.End < ANew.First || ANew.End < AOld.First;
  if (apart) {
    ARanges[0] = AOld;
    ARanges[1] = ANew;
    return 2;
  }
  if (!bXor) {
    ARanges[0] = {std::min(AOld.First, ANew.First), std::max(AOld.End, ANew.End)};
    return 1;
  }
  int32_t count = 0;
  const TColumnRows top{std::min(AOld.First, ANew.First), std::max(AOld.First, ANew.First)};
  const TColumnRows bottom{std::min(AOld.End, ANew.End), std::max(AOld.End, ANew.End)};
  if (!IsEmpty(top)) ARanges[count++] = top;
  if (!IsEmpty(bottom)) ARanges[count++] = bottom;
  return count;
}

// Columns go in strips of one cache line's width. A strip whose changes are short (the ends of
// spans that moved a little) is written column by column; the strips with long changes are
// written together row by row, so that the image is walked in memory order.
constexpr int32_t kStripColumns = 16;

}  // namespace

struct TSpanStrip {
  uint32_t First[2][kStripColumns] = {}, Count[2][kStripColumns] = {};  // two ranges per column
  qsizetype Left = 0;                                                   // image column of the strip's first column
  int32_t Columns = 0;
  int64_t Pixels = 0;
  int32_t RowLow = INT32_MAX, RowHigh = INT32_MIN;
  // Rows that every column of the strip changes, SolidLow <= row < SolidHigh: the tall columns
  // of dense noise change whole rows of the strip, which need no per-column test.
  int32_t SolidLow = INT32_MIN, SolidHigh = INT32_MAX;

  void Add(int32_t AColumn, const TColumnRows (&ARanges)[2], int32_t ACount) {
    int32_t longest = -1, longestRows = 0;
    for (int32_t k = 0; k < ACount; ++k) {
      First[k][AColumn] = uint32_t(ARanges[k].First);
      Count[k][AColumn] = uint32_t(ARanges[k].End - ARanges[k].First);
      Pixels += ARanges[k].End - ARanges[k].First;
      RowLow = std::min(RowLow, ARanges[k].First);
      RowHigh = std::max(RowHigh, ARanges[k].End);
      if (ARanges[k].End - ARanges[k].First > longestRows) {
        longest = k;
        longestRows = ARanges[k].End - ARanges[k].First;
      }
    }
    if (longest < 0) {
      SolidHigh = INT32_MIN;
      return;
    }
    SolidLow = std::max(SolidLow, ARanges[longest].First);
    SolidHigh = std::min(SolidHigh, ARanges[longest].End);
  }
  bool Solid(int32_t ARow) const { return ARow >= SolidLow && ARow < SolidHigh; }
  // Down a column costs about one step per pixel, across the strip one per row.
  bool WrittenDown() const { return Pixels <= RowHigh - RowLow; }
};

namespace {

void WriteDown(const TSpanStrip& AStrip, uchar* ABits, qsizetype AStride, uint32_t AColour, bool bXor) {
  for (int32_t j = 0; j < AStrip.Columns; ++j)
    for (int32_t k = 0; k < 2; ++k) {
      uchar* at = ABits + (AStrip.Left + j) * qsizetype(sizeof(uint32_t)) + AStrip.First[k][j] * AStride;
      for (uint32_t n = AStrip.Count[k][j]; n > 0; --n, at += AStride) {
        auto* pixel = reinterpret_cast<uint32_t*>(at);
        *pixel = bXor ? *pixel ^ AColour : AColour;
      }
    }
}

// The two ranges of a column never overlap, so a row lies in the changes when it lies in either.
template <bool bXor, int32_t kColumns>
void WriteAcross(const TSpanStrip& AStrip, uint32_t* ARow, uint32_t ARowIndex, uint32_t AColour) {
  const int32_t columns = kColumns > 0 ? kColumns : AStrip.Columns;
  uint32_t* __restrict pixels = ARow + AStrip.Left;
  const uint32_t* __restrict first0 = AStrip.First[0];
  const uint32_t* __restrict first1 = AStrip.First[1];
  const uint32_t* __restrict count0 = AStrip.Count[0];
  const uint32_t* __restrict count1 = AStrip.Count[1];
  for (int32_t j = 0; j < columns; ++j) {
    const uint32_t mask =
        0u - (uint32_t(ARowIndex - first0[j] < count0[j]) | uint32_t(ARowIndex - first1[j] < count1[j]));
    if constexpr (bXor)
      pixels[j] ^= AColour & mask;
    else
      pixels[j] = (pixels[j] & ~mask) | (AColour & mask);
  }
}

template <bool bXor, int32_t kColumns>
void WriteSolid(const TSpanStrip& AStrip, uint32_t* ARow, uint32_t AColour) {
  const int32_t columns = kColumns > 0 ? kColumns : AStrip.Columns;
  uint32_t* __restrict pixels = ARow + AStrip.Left;
  for (int32_t j = 0; j < columns; ++j) pixels[j] = bXor ? pixels[j] ^ AColour : AColour;
}

// Row ARow of the strips' changes.
template <bool bXor>
void WriteRow(const TSpanStrip* const* AStrips, size_t ACount, uint32_t* ARow, int32_t y, uint32_t AColour) {
  for (size_t n = 0; n < ACount; ++n) {
    const TSpanStrip& strip = *AStrips[n];
    if (y < strip.RowLow || y >= strip.RowHigh) continue;
    if (strip.Solid(y)) {
      if (strip.Columns == kStripColumns)
        WriteSolid<bXor, kStripColumns>(strip, ARow, AColour);
      else
        WriteSolid<bXor, 0>(strip, ARow, AColour);
    } else if (strip.Columns == kStripColumns) {
      WriteAcross<bXor, kStripColumns>(strip, ARow, uint32_t(y), AColour);
    } else {
      WriteAcross<bXor, 0>(strip, ARow, uint32_t(y), AColour);
    }
  }
}

void RowsOf(const TSpanStrip* const* AStrips, size_t ACount, int32_t& ALow, int32_t& AHigh) {
  for (size_t n = 0; n < ACount; ++n) {
    ALow = std::min(ALow, AStrips[n]->RowLow);
    AHigh = std::max(AHigh, AStrips[n]->RowHigh);
  }
}

template <bool bXor>
void WriteAcross(const std::vector<const TSpanStrip*>& AStrips, uchar* ABits, qsizetype AStride, uint32_t AColour) {
  int32_t low = INT32_MAX, high = INT32_MIN;
  RowsOf(AStrips.data(), AStrips.size(), low, high);
  for (int32_t y = low; y < high; ++y)
    WriteRow<bXor>(AStrips.data(), AStrips.size(), reinterpret_cast<uint32_t*>(ABits + y * AStride), y, AColour);
}

TColumnRows RowsAt(const TDrawArray* AArray, qsizetype AIndex, bool bSmooth) {
  return AArray && AIndex < AArray->size() ? ColumnRowsOf((*AArray)[AIndex], bSmooth) : TColumnRows{};
}

}  // namespace

TColumnRows ColumnRowsOf(const TMinMax& AColumn, bool bSmooth) {
  if (AColumn.Max < AColumn.Min) return {};
  const int32_t end = bSmooth && AColumn.Min != AColumn.Max ? AColumn.Max : int32_t(AColumn.Max) + 1;
  return {AColumn.Min, end};
}

void WriteColumnSpans(const TRasterTarget& ATarget, const TDrawArray* AOld, const TDrawArray* ANew, bool bSmooth,
                      TColumnSpanBatch* ABatch) {
  QImage& image = *ATarget.Image;
  const QRect& bounds = ATarget.Bounds;
  const int32_t ox = ATarget.Origin.x(), oy = ATarget.Origin.y();
  const qsizetype columns = std::max(AOld ? AOld->size() : 0, ANew ? ANew->size() : 0);
  const qsizetype from = std::max<qsizetype>(0, bounds.left() - ox);
  const qsizetype to = std::min<qsizetype>(columns, qsizetype(bounds.right()) + 1 - ox);
  if (from >= to) return;
  const qsizetype stride = image.bytesPerLine();
  uchar* bits = image.bits();
  std::vector<TSpanStrip> strips(size_t((to - from + kStripColumns - 1) / kStripColumns));
  std::vector<const TSpanStrip*> across;
  for (size_t n = 0; n < strips.size(); ++n) {
    TSpanStrip& strip = strips[n];
    const qsizetype left = from + qsizetype(n) * kStripColumns;
    strip.Left = left + ox;
    strip.Columns = int32_t(std::min<qsizetype>(kStripColumns, to - left));
    for (int32_t j = 0; j < strip.Columns; ++j) {
      const qsizetype i = left + j;
      const TColumnRows old = Clipped(RowsAt(AOld, i, bSmooth), oy, bounds.top(), bounds.bottom() + 1);
      const TColumnRows fresh = Clipped(RowsAt(ANew, i, bSmooth), oy, bounds.top(), bounds.bottom() + 1);
      TColumnRows ranges[2];
      strip.Add(j, ranges, ChangedRows(old, fresh, ATarget.Xor, ranges));
    }
    if (strip.Pixels == 0) continue;
    if (strip.WrittenDown())
      WriteDown(strip, bits, stride, ATarget.Colour, ATarget.Xor);
    else
      across.push_back(&strip);
  }
  if (across.empty()) return;
  if (ABatch && ATarget.Xor) {
    ABatch->Hold(image, across, ATarget.Colour);
    return;
  }
  if (ATarget.Xor)
    WriteAcross<true>(across, bits, stride, ATarget.Colour);
  else
    WriteAcross<false>(across, bits, stride, ATarget.Colour);
}

struct TColumnSpanBatch::THeld {
  QImage* Image = nullptr;
  const uchar* Pixels = nullptr;  // the image's pixels when the writes were held
  struct TTrace {
    uint32_t Colour;
    size_t First, Count;  // its strips in Strips
  };
  std::vector<TTrace> Traces;
  std::vector<TSpanStrip> Strips;
  std::vector<const TSpanStrip*> Order;
};

TColumnSpanBatch::TColumnSpanBatch() : FHeld(std::make_unique<THeld>()) {}

TColumnSpanBatch::~TColumnSpanBatch() = default;

void TColumnSpanBatch::Hold(QImage& AImage, const std::vector<const TSpanStrip*>& AStrips, uint32_t AColour) {
  THeld& held = *FHeld;
  if (held.Image && (held.Image != &AImage || held.Pixels != AImage.constBits())) Flush();
  held.Image = &AImage;
  held.Pixels = AImage.constBits();
  held.Traces.push_back({AColour, held.Strips.size(), AStrips.size()});
  for (const TSpanStrip* strip : AStrips) held.Strips.push_back(*strip);
}

void TColumnSpanBatch::Flush() {
  THeld& held = *FHeld;
  // An image given other pixels since (a new size) no longer shows what the writes belong to.
  if (held.Image && held.Pixels == held.Image->constBits()) {
    held.Order.clear();
    for (const TSpanStrip& strip : held.Strips) held.Order.push_back(&strip);
    int32_t low = INT32_MAX, high = INT32_MIN;
    RowsOf(held.Order.data(), held.Order.size(), low, high);
    uchar* bits = held.Image->bits();
    const qsizetype stride = held.Image->bytesPerLine();
    for (int32_t y = low; y < high; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits + y * stride);
      for (const THeld::TTrace& trace : held.Traces)
        WriteRow<true>(held.Order.data() + trace.First, trace.Count, row, y, trace.Colour);
    }
  }
  held.Image = nullptr;
  held.Pixels = nullptr;
  held.Traces.clear();
  held.Strips.clear();
}

void PaintColumnSpans(QPainter& ACanvas, const TDrawArray* AOld, const TDrawArray* ANew, bool bSmooth) {
  TCanvasLineBatch batch;
  for (const TDrawArray* array : {AOld, ANew}) {
    if (!array) continue;
    for (qsizetype i = 0; i < array->size(); ++i) {
      const TColumnRows rows = ColumnRowsOf((*array)[i], bSmooth);
      if (rows.End > rows.First) batch.Add(QPoint(int(i), rows.First), QPoint(int(i), rows.End));
    }
  }
  batch.Flush(ACanvas);
}
