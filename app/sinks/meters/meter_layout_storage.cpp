/*
 * Converts between the meter's chunk tree and plain records. A column is a RIFF chunk of type "COL
 * " inside the meter's chunk and a display is a RIFF chunk of type "DISP" inside its column, so
 * reader and writer walk the same two levels. Their order in the file is the order in the records.
 * The reader repairs values as it goes, while the writer also removes what an earlier save left
 * behind.
 */
#include "sinks/meters/meter_layout_storage.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "graph/values/std_measurements.h"
#include "sinks/meters/segment_meter_display.h"

namespace {
constexpr int32_t kMaxDigits = TMeterDisplaySegment::kMaxDigits;

int32_t ClampDigits(int32_t v) { return v < 1 ? -1 : std::min(v, kMaxDigits); }
// Unlike for digits, 0 is a valid count here: 0 stays 0, while -5 becomes -1.
int32_t ClampDecimals(int32_t v) { return v < 0 ? -1 : std::min(v, kMaxDigits - 1); }

TStoredMeterDisplay ReadDisplay(TIFFStream* AIFF, PChunkItem chunk) {
  TIFFHelper h(AIFF, chunk);
  TStoredMeterDisplay d;
  const uint32_t type = h.ReadDWORD("DITY", 0);
  // Type 2 and everything above 3 fall back to 0, the segment display.
  d.Type = type == 1 || type == 3 ? type : 0;
  d.Kind = StdMeasurementFromStoredCode(int32_t(h.ReadDWORD("MSRM", 3)));
  d.Color = h.ReadLongInt("COLR", -1);
  // An option without a chunk stays unset, which keeps "not stored" apart from a stored -1.
  if (h.Contains("DSDI")) d.Digits = ClampDigits(h.ReadLongInt("DSDI", -1));
  if (h.Contains("DSDE")) d.Decimals = ClampDecimals(h.ReadLongInt("DSDE", -1));
  if (h.Contains("APFX")) d.AutoPrefix = h.ReadDWORD("APFX", 0xFFFFFFFF) != 0;
  // Two doubles take 16 bytes; a shorter value leaves UserRange unset.
  if (h.GetSize("VISR") >= 16) {
    double ends[2] = {0, 0};
    if (h.Read("VISR", ends, sizeof ends)) {
      ends[0] = qFromLittleEndian(ends[0]);
      ends[1] = qFromLittleEndian(ends[1]);
      // Ends that are not numbers are ignored like a short range.
      if (std::isfinite(ends[0]) && std::isfinite(ends[1])) d.UserRange = std::make_pair(ends[0], ends[1]);
    }
  }
  return d;
}
}  // namespace

TStoredMeterLayout ReadStoredMeterLayout(TIFFStream* AIFF, PChunkItem AChunk) {
  TStoredMeterLayout layout;
  TIFFHelper h(AIFF, AChunk);
  if (h.GetSize("RECT") >= 16) {
    int32_t r[4] = {0, 0, 0, 0};
    if (h.Read("RECT", r, sizeof r))
      layout.Rect =
          TRect{qFromLittleEndian(r[0]), qFromLittleEndian(r[1]), qFromLittleEndian(r[2]), qFromLittleEndian(r[3])};
  }
  layout.PixelsPerInch = h.ReadWord("SPPI", 96);
  // A stored density of 0 counts as 96, the same as a missing one.
  if (layout.PixelsPerInch <= 0) layout.PixelsPerInch = 96;
  layout.AlwaysOnTop = h.ReadDWORD("ATOP", 0xFFFFFFFF);
  layout.SingleColumn = h.ReadDWORD("SICL", 0);
  // Stored order matters: columns are later taken from the front, one per connecting source.
  for (PChunkItem col = AIFF->FindStdChunkIn(AChunk, {"RIFF", "COL "}, 1); col;
       col = AIFF->FindStdChunkBelow(col, {"RIFF", "COL "}, 1)) {
    TStoredMeterColumn column;
    column.Row = TIFFHelper(AIFF, col).ReadDWORD("ROW ", 0);
    for (PChunkItem disp = AIFF->FindStdChunkIn(col, {"RIFF", "DISP"}, 1); disp;
         disp = AIFF->FindStdChunkBelow(disp, {"RIFF", "DISP"}, 1))
      column.Displays.push_back(ReadDisplay(AIFF, disp));
    layout.Columns.push_back(std::move(column));
  }
  // A damaged row index cannot ask for more rows than there are stored columns.
  const uint32_t maxRow = layout.Columns.empty() ? 0 : uint32_t(layout.Columns.size() - 1);
  // With three columns, rows 0, 1 and 900 become 0, 1 and 2.
  for (TStoredMeterColumn& column : layout.Columns) column.Row = std::min(column.Row, maxRow);
  return layout;
}

void WriteMeterLayout(TIFFStream* AIFF, PChunkItem AChunk, const TMeterLayoutToSave& layout) {
  TIFFHelper h(AIFF, AChunk);
  // Without a rectangle both chunks go, so a rectangle from an earlier save cannot come back at
  // the next load.
  if (layout.Rect) {
    const int32_t r[4] = {qToLittleEndian(layout.Rect->Left), qToLittleEndian(layout.Rect->Top),
                          qToLittleEndian(layout.Rect->Right), qToLittleEndian(layout.Rect->Bottom)};
    h.Write("RECT", r, sizeof r);
    // The value is stored in 16 bits; without the clamp, 65536 would wrap to 0 in the cast.
    h.WriteWord("SPPI", uint16_t(std::clamp(layout.PixelsPerInch, 1, 65535)));
  } else {
    h.Remove("RECT");
    h.Remove("SPPI");
  }
  h.WriteDWORD("ATOP", layout.AlwaysOnTop);
  h.WriteDWORD("SICL", layout.SingleColumn);
  // Stored columns of an earlier save are replaced as a whole.
  while (PChunkItem old = AIFF->FindStdChunkIn(AChunk, {"RIFF", "COL "}, 1)) AIFF->RemoveChunk(old);
  for (const TStoredMeterColumn& column : layout.Columns) {
    const PChunkItem col = AIFF->AddStdChunkIn(AChunk, "RIFF", "COL ");
    TIFFHelper(AIFF, col).WriteDWORD("ROW ", column.Row);
    for (const TStoredMeterDisplay& d : column.Displays) {
      const PChunkItem disp = AIFF->AddStdChunkIn(col, "RIFF", "DISP");
      TIFFHelper dh(AIFF, disp);
      dh.WriteDWORD("DITY", d.Type);
      dh.WriteDWORD("MSRM", uint32_t(StdMeasurementToStoredCode(d.Kind)));
      dh.WriteLongInt("COLR", d.Color);
      // Unset options write nothing. The display's chunk is new, so they are read back as unset.
      if (d.Digits) dh.WriteLongInt("DSDI", *d.Digits);
      if (d.Decimals) dh.WriteLongInt("DSDE", *d.Decimals);
      if (d.AutoPrefix) dh.WriteDWORD("APFX", *d.AutoPrefix ? 0xFFFFFFFF : 0);
      if (d.UserRange) {
        const double ends[2] = {qToLittleEndian(d.UserRange->first), qToLittleEndian(d.UserRange->second)};
        dh.Write("VISR", ends, sizeof ends);
      }
    }
  }
}
