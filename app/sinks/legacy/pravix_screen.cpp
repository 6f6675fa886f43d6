/*
 * Rebuilds the old screen in a graph from the INI keys of a legacy file. One short-lived object
 * sets the view range, drops unwanted references, adds the traces, and then places the comments
 * and cursors. The trace steps read the reference wishes from the shared import state and write
 * back either a reference output or a cleared wish, so the selection has to run before them.
 * Numbers from the file go through a division that yields NaN for a zero divisor and a range
 * setter that turns NaN into 0 to 1, so damaged values still give a usable scale.
 */
#include "sinks/legacy/pravix_screen.h"

#include "sinks/legacy/pravix_import_state.h"

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/graph_cursors.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/source_scale.h"
#include "signals/outputs.h"
#include "signals/signal_interfaces.h"
#include "sinks/import/legacy_ini.h"
#include "sinks/legacy/pravix_tables.h"

#include <QFont>
#include <QFontMetrics>

#include <cmath>
#include <limits>

namespace {

using pravix::ChannelSection;
using pravix::Key;

// Rounds in the current floating-point mode, by default to the nearest with ties to the even
// number: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

// A range from values of the file: 0 to 1 when they give none.
void SetRange(TCustomMinMax& AControl, double AMin, double AMax) {
  if (std::isfinite(AMin) && std::isfinite(AMax))
    AControl.SetMinMax(AMin, AMax);
  else
    AControl.SetMinMax(0, 1);
}

// The NaN for a zero divisor is a marker that SetRange recognises; it passes unchanged through the
// additions the callers make in between.
double Divide(double a, double b) { return b == 0 ? std::numeric_limits<double>::quiet_NaN() : a / b; }

// Holds references to the state, the graph and the INI file, so it must not outlive them.
class TPravixScreen {
 public:
  // Needs a non-null Ini and a device number from 1 to 4. The default device 0 makes PravixDevice
  // throw std::out_of_range.
  TPravixScreen(TPravixImportState& AState, TDXGraph& AGraph) : State(AState), Graph(AGraph), Ini(*AState.Ini) {
    Device = &PravixDevice(AState.Device);
  }
  void Run() {
    ViewRange();
    // Settings without samples skip this step, so the reference wishes stay as the caller set
    // them.
    if (!State.SettingsOnly) SelectReferences();
    Traces();
    Comments();
    Cursors();
  }

 private:
  void ViewRange();
  void SelectReferences();
  void Traces();
  void XYTrace();
  void YtTraces();
  void ChannelScale(TSinkLine* ALine, int AScale, size_t ASlot);
  void Reference(size_t AFirstSlot, size_t ACount);
  void Comments();
  void Cursors();

  TPravixImportState& State;
  TDXGraph& Graph;
  const TMemIniFile& Ini;
  const TPravixDevice* Device;
};

// The visible part as fractions of the record. Offset 128, gain 2 and a record of 512 give 0.25 to
// 0.75. A zero gain or divisor gives 0 to 1.
void TPravixScreen::ViewRange() {
  double offset = 0, gain = 1, divisor = State.RecordLength;
  if (State.Device == 3) {
    const QString section = QLatin1String(Device->Section);
    offset = Ini.ReadInteger(section, Key("Offset"), 0);
    gain = ReadLegacyFloat(Ini, section, Key("Gain"), 1);
    // 1000 post-samples lie between 512 and 1024, so the divisor is 256. A count of zero or less
    // gives 0, which ends in the fallback range.
    const double post = Ini.ReadInteger(Key("Horizontal"), Key("PostSamples"), 512);
    // Half the largest power of two not above the post-samples; one half for 1.
    divisor = post > 0 ? std::ldexp(1.0, int(std::floor(std::log2(post))) - 1) : 0;
  } else {
    offset = Ini.ReadInteger(Key("Horizontal"), Key("Offset"), 0);
    gain = ReadLegacyFloat(Ini, Key("Horizontal"), Key("Gain"), 1);
  }
  const double start = Divide(offset, divisor);
  SetRange(Graph.ScrollBar(), start, start + Divide(1, gain));
}

// Only clears wishes and does not raise new ones. "Both" keeps the first two slots; a mode
// containing "Ref" keeps the slots whose number appears in it, so "Ref12" keeps slots 0 and 1. Any
// other mode, such as the default "None", clears them all.
void TPravixScreen::SelectReferences() {
  const QString mode = Ini.ReadString(Key("Mode"), Key("ReferenceMode"), Key("None"));
  for (size_t i = 0; i < State.Slots.size(); ++i) {
    bool keep = false;
    if (mode.compare(Key("Both"), Qt::CaseInsensitive) == 0)
      keep = i < 2;
    else if (mode.contains(Key("Ref")))
      keep = mode.contains(QString::number(i + 1));
    if (!keep) State.Slots[i].WantReference = false;
  }
}

void TPravixScreen::Traces() {
  if (Ini.ReadString(Key("Mode"), Key("MeasureMode"), Key("None")).compare(Key("XY"), Qt::CaseInsensitive) == 0)
    XYTrace();
  else
    YtTraces();
}

// Sets the scale as fractions of the channel's full range, where 0 is minus full scale and 1 is
// plus. With 10 V, gain 1 and offset 0 the span is 20 and the range 0 to 1; gain 2 gives 0.25 to
// 0.75. Zero sensitivity or gain falls back to 0 to 1.
void TPravixScreen::ChannelScale(TSinkLine* ALine, int AScale, size_t ASlot) {
  TCoupledScale* scale = ALine->GetScale(AScale);
  if (!scale) return;
  const QString section = ChannelSection(ASlot);
  const double s = State.Slots[ASlot].Sensitivity;
  const double offset = ReadLegacyFloat(Ini, section, Key("Offset"), 0);
  const double gain = ReadLegacyFloat(Ini, section, Key("Gain"), 1);
  const double span = 2 * s * gain;
  SetRange(*scale, Divide(-s - offset, span) + 0.5, Divide(s - offset, span) + 0.5);
}

// The memory hold of the last trace feeds the references of ACount slotList from AFirstSlot on.
void TPravixScreen::Reference(size_t AFirstSlot, size_t ACount) {
  ComPtr<ISourceContainer> copy;
  // A trace that cannot be copied has no reference; the channels' samples still load.
  if (Graph.LineCount() > 0) {
    try {
      copy = QueryAs<ISourceContainer>(Graph.CreateRef(Graph.LineCount() - 1).get());
    } catch (const Exception&) {
      copy = nullptr;
    }
  }
  // The copy needs exactly one output per slot, since output k is handed to slot AFirstSlot + k.
  const bool usable = copy && copy->GetOutputCount() == int32_t(ACount);
  for (size_t k = 0; k < ACount; ++k) {
    TPravixSlot& slot = State.Slots[AFirstSlot + k];
    if (usable)
      slot.ReferenceOutput = copy->GetOutput(int32_t(k));
    else
      slot.WantReference = false;
  }
}

void TPravixScreen::XYTrace() {
  auto& slotList = State.Slots;
  if (slotList.size() < 2) {
    for (TPravixSlot& slot : slotList) slot.WantReference = false;
    return;
  }
  // One copy of the XY line serves both channels, so a wish on either slot becomes a wish on both.
  const bool reference = slotList[0].WantReference || slotList[1].WantReference;
  slotList[0].WantReference = slotList[1].WantReference = reference;
  Graph.SetGraphType(gtXY);
  TSinkLine* line = Graph.Add(slotList[0].Source.get(), slotList[1].Source.get(), TAlign::alLeft);
  if (line && line->GetScale(0) && line->GetScale(1)) {
    ChannelScale(line, 0, 0);
    ChannelScale(line, 1, 1);
  }
  if (reference) Reference(0, 2);
}

void TPravixScreen::YtTraces() {
  Graph.SetGraphType(gtTime);
  auto& slotList = State.Slots;
  const double n = double(slotList.size());
  bool positionOffered = false;
  for (size_t i = 0; i < slotList.size(); ++i) {
    TPravixSlot& slot = slotList[i];
    if (!slot.Enabled) {
      slot.WantReference = false;
      continue;
    }
    // The first half of the slots scales on the left, the rest on the right: with four slots the
    // quotients 0.025 and 0.275 round to 0, 0.525 and 0.775 to 1. The added 0.1 avoids the tie at
    // exactly 0.5, which would round to 0 and put the second of two channels on the left.
    const TAlign align = RoundEven((double(i) + 0.1) / n) == 0 ? TAlign::alLeft : TAlign::alRight;
    TSinkLine* line = Graph.Add(slot.Source.get(), align);
    // The first enabled slot whose source offers a current position drives the bottom scale; later
    // ones are not tried.
    if (!positionOffered && QueryAs<ICurrentPosition>(slot.Source)) {
      positionOffered = true;
      if (Graph.BottomScales().ScaleCount() > 0)
        if (auto* scale = dynamic_cast<TSourceScale*>(Graph.BottomScales().Scales(0)))
          scale->SetPositionSource(slot.Source.get());
    }
    if (line && line->GetScale(0)) ChannelScale(line, 0, i);
    if (slot.WantReference) Reference(i, 1);
  }
  // Added after the loop, so that the last line is still a channel's trace whenever Reference
  // copies it.
  if (State.MathOutput) Graph.Add(State.MathOutput.get(), TAlign::alRight);
}

void TPravixScreen::Comments() {
  const QString section = QLatin1String(Device->Section);
  const int32_t w0 = Ini.ReadInteger(section, Key("Previous width"), 0);
  const int32_t h0 = Ini.ReadInteger(section, Key("Previous height"), 0);
  const TRect& r = Graph.DrawRect();
  // The rectangle includes its right and bottom edges, hence the + 1. The 64-bit type keeps the
  // products with file coordinates below from overflowing 32 bits.
  const int64_t rw = int64_t(r.Right) - r.Left + 1, rh = int64_t(r.Bottom) - r.Top + 1;
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  const QFontMetrics metrics(font);
  // Sections count from 1 and the first missing number ends the search. A section without lines is
  // merely skipped.
  for (int m = 1;; ++m) {
    const QString commentSection = QLatin1String(Device->CommentPrefix) + QString::number(m);
    if (!Ini.SectionExists(commentSection)) break;
    QStringList lines;
    for (int k = 1;; ++k) {
      const QString line = Ini.ReadString(commentSection, QStringLiteral("Line %1").arg(k), QString());
      if (line.isEmpty()) break;
      // The first character of a stored line is dropped. A line holding just that character
      // becomes a blank line of the comment, whereas an empty value ends the text.
      lines.append(line.mid(1));
    }
    if (lines.isEmpty()) continue;
    int32_t widest = 0;
    for (const QString& line : lines) widest = std::max<int32_t>(widest, metrics.horizontalAdvance(line));
    const TRect box = PravixCommentBox(Ini.ReadInteger(commentSection, Key("Shape left"), 0),
                                       Ini.ReadInteger(commentSection, Key("Shape top"), 0), widest, metrics.height(),
                                       int32_t(lines.size()), Ini.ReadInteger(commentSection, Key("Shape"), 0));
    const int32_t bw = box.Right - box.Left + 1, bh = box.Bottom - box.Top + 1;
    const bool scalable = w0 != 0 && h0 != 0;
    // Without the old screen size the position stays -1, -1 and no pointer line is drawn.
    int32_t x = -1, y = -1;
    if (scalable) {
      // The left edge is scaled to the new screen, but half the box width is added unscaled,
      // because the text keeps its font size. Left 100 on an old width of 800 and a new one of
      // 1600, with a box 51 wide, gives 200 + 25.
      x = int32_t(rw * box.Left / w0 + r.Left + bw / 2);
      y = int32_t(rh * box.Top / h0 + r.Top + bh / 2);
    }
    TCustomComment* comment = Graph.AddComment(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), x, y, bw + 4, bh + 8);
    // Only the low byte names the edge; 0 means a comment without a pointer line.
    const int32_t edge = Ini.ReadInteger(commentSection, Key("Line start point"), 0) & 0xFF;
    if (edge == 0 || !scalable || !comment) continue;
    const TPoint start = CommentAnchorPoint(box, edge);
    const int64_t ex = start.X + Ini.ReadInteger(commentSection, Key("Line width"), 0);
    const int64_t ey = start.Y + Ini.ReadInteger(commentSection, Key("Line height"), 0);
    double rx = 0, ry = 0;
    Graph.ScreenToRel(int32_t(rw * ex / w0), int32_t(rh * ey / h0), rx, ry);
    Graph.AddCommentLine(comment, rx, ry);
  }
}

void TPravixScreen::Cursors() {
  const QString section = QLatin1String(Device->Section);
  const QString type = Ini.ReadString(section, Key("CursorType"), Key("NoCursors"));
  const bool shown =
      type.compare(Key("Large"), Qt::CaseInsensitive) == 0 || type.compare(Key("Small"), Qt::CaseInsensitive) == 0;
  Graph.SetShowVCursors(shown);
  if (!shown) return;
  if (Graph.VCursorCount() >= 2 && State.RecordLength != 0) {
    const double left = Ini.ReadInteger(section, Key("LeftCursorSampleNrCh1"), 0);
    // Positions are fractions of the record: with 512 samples the default right cursor stands at
    // 511/512.
    const double right = Ini.ReadInteger(section, Key("RightCursorSampleNrCh1"), int32_t(State.RecordLength) - 1);
    Graph.GetVCursor(0)->SetPosition(left / State.RecordLength);
    Graph.GetVCursor(1)->SetPosition(right / State.RecordLength);
  }
  IValueCollection* table = Graph.ValueCollection();
  if (!table) return;
  TStdMeasurements mask = 0;
  const auto& names = PravixMeasurementNames();
  // Bit p stands for name p and is set when at least one channel shows that readout. The channel
  // numbers in these sections count from 0, unlike those of ChannelSection.
  for (size_t p = 0; p < names.size(); ++p)
    for (size_t i = 0; i < State.Slots.size(); ++i)
      if (Ini.ReadInteger(QLatin1String(Device->CursorReadoutPrefix) + QString::number(i), names[p], 0) != 0)
        mask |= TStdMeasurements(1) << p;
  table->SetStdMeasurements(mask);
}

}  // namespace

// With a widest line of 99 and three lines of height 14, the plain box is 100 by 47. Shape 0 makes
// it 120 by 56 and shape 4 150 by 56.
TRect PravixCommentBox(int32_t ALeft, int32_t ATop, int32_t AWidestLine, int32_t ALineHeight, int32_t ALineCount,
                       int32_t AShape) {
  int32_t w = AWidestLine + 1;
  int32_t h = ALineCount * (ALineHeight + 1) + 2;
  if (AShape == 0 || AShape == 2) {
    w = RoundEven(w * 1.2);
    h = RoundEven(h * 1.2);
  } else if (AShape == 4) {
    w = RoundEven(w * 1.5);
    h = RoundEven(h * 1.2);
  }
  return TRect{ALeft, ATop, ALeft + w, ATop + h};
}

// For a box from 10 to 110 across, the right anchor lies at 108 and the middle at 59.
TPoint CommentAnchorPoint(const TRect& ABox, int32_t AEdge) {
  const int32_t midX = (ABox.Left + ABox.Right - 2) / 2, midY = (ABox.Top + ABox.Bottom - 2) / 2;
  switch (AEdge) {
    case 1: return {ABox.Left, midY};
    case 2: return {midX, ABox.Top};
    case 3: return {ABox.Right - 2, midY};
    case 4: return {midX, ABox.Bottom - 2};
    default: return {ABox.Left, ABox.Top};
  }
}

void ImportPravixScreen(TPravixImportState& AState, TDXGraph& AGraph) { TPravixScreen(AState, AGraph).Run(); }
