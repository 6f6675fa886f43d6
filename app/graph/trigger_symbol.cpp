/*
 * Shows a channel trigger as a child widget of a coupled scale and keeps it in step with the
 * trigger. Changes of settings, source or probe gain arrive through handlers and end in
 * RePosition, which sizes the widget from the same bar range that paintEvent later draws with.
 * SetTrigger detaches the former trigger before it attaches the new one, and both must name the
 * same handlers. PrintTo draws the same symbol into a printed grid, with its own mapping from the
 * scale's visible range.
 */
#include "graph/trigger_symbol.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/coupled_scale.h"
#include "graph/trigger_canvas.h"
#include "graph/trigger_painters.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/events/source_events.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The change mask has one bit per setting ID, so an ID must be below 64; ID 9, for example, is
// mask value 512.
constexpr uint64_t Bit(int settingID) { return uint64_t(1) << settingID; }
constexpr uint64_t kUsedBit = Bit(2);
// Kind, Level, Hysteresis, Level2, Hysteresis2.
constexpr uint64_t kShapeBits = Bit(9) | Bit(11) | Bit(12) | Bit(19) | Bit(20);

TCoupledScale* CoupledParent(const QWidget* symbol) { return qobject_cast<TCoupledScale*>(symbol->parentWidget()); }

}  // namespace

// The order must match the field pointers in Values(), which pairs the two by index.
const uint64_t TTriggerSymbol::kValueIDs[4] = {trigger_setting::Level, trigger_setting::Hysteresis,
                                               trigger_setting::Level2, trigger_setting::Hysteresis2};

// The base class gets no parent, so that AOwner passes through the type check in SetParentScale,
// which throws for anything but a TCoupledScale.
TTriggerSymbol::TTriggerSymbol(QWidget* AOwner)
    : QWidget(nullptr),
      Clock(GetTimeSeconds),
      FShadowLines(std::make_unique<TShadowLines>()),
      FEventSink(std::make_unique<TSourceEventsSingleSink>()),
      FTrigRef(new TObjectRef()),
      FPopupMenu(new QMenu(this)) {
  // The symbol deletes itself here, so it must be created with new, and nothing may touch it after
  // this callback has run.
  FTrigRef->OnObjectHiding = [this](TObjectRef*) { delete this; };
  FEventSink->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) { TriggerChanged(changes); };
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  BeginDragAndDrop = [](TTriggerSymbol* symbol) {
    auto* drag = new QDrag(symbol);
    auto* mime = new QMimeData;
    // The payload is the symbol's address as decimal text, which has a meaning only inside this
    // process. Qt takes over the mime data and the drag, so neither is deleted here.
    mime->setData(TCoupledScale::kTriggerSymbolMimeType, QByteArray::number(quintptr(symbol)));
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
  };
  if (AOwner) SetParentScale(AOwner);
}

TTriggerSymbol::~TTriggerSymbol() {
  FTrigRef->Free();
  // The registered handlers carry a raw pointer to this symbol and must be gone before its memory
  // is.
  DetachTrigger();
}

void TTriggerSymbol::SettingsChangedHandler(void* data, IInterface*, uint64_t mask) {
  static_cast<TTriggerSymbol*>(data)->SettingsChanged(mask);
}

void TTriggerSymbol::ProbeGainChangedHandler(void* data, IInterface*, IInterface*) {
  static_cast<TTriggerSymbol*>(data)->ProbeGainChanged();
}

// FTrig is released last, because Next() and the probe gain query still need it to find where the
// handlers were added. Without a trigger this does nothing.
void TTriggerSymbol::DetachTrigger() {
  if (!FTrig) return;
  if (const auto next = Next()) next->RemoveChangeHandler({this, SettingsChangedHandler});
  FEventSink->Disconnect();
  if (const auto gain = QueryAs<IProbeGainWorkAround>(FTrig))
    gain->RemoveProbeGainChangedHandler({this, ProbeGainChangedHandler});
  FTrig.reset();
}

// Null is accepted and takes the symbol off its scale; UpdateFromParent then has nothing to do.
void TTriggerSymbol::SetParentScale(QWidget* AParent) {
  if (AParent && !qobject_cast<TCoupledScale*>(AParent))
    throw Exception(QStringLiteral("Parent of TTrigger must be TCoupledScale"));
  if (AParent == parentWidget()) return;
  setParent(AParent);
  UpdateFromParent();
}

void TTriggerSymbol::UpdateFromParent() {
  if (const TCoupledScale* scale = CoupledParent(this)) {
    FOrientation = scale->Orientation();
    RePosition();
    DoVisibleSizeChange();
  }
}

ComPtr<IChannelTriggerSettings> TTriggerSymbol::Next() const { return FTrig ? FTrig->GetNextSettings() : nullptr; }

void TTriggerSymbol::SetTrigger(IChannelTrigger* Value) {
  DetachTrigger();
  FTrig = Value;
  FTrigRef->SetIFace(Value);
  if (!FTrig) return;
  if (const auto next = Next()) next->AddChangeHandler({this, SettingsChangedHandler});
  FEventSink->Connect(Value);
  if (const auto gain = QueryAs<IProbeGainWorkAround>(FTrig)) {
    gain->AddProbeGainChangedHandler({this, ProbeGainChangedHandler});
    FInverted = gain->GetProbeGain() < 0;
  }
  // With all bits set, visibility and position are brought up to date as if every setting had
  // changed. FInverted has to be set before this, since the position depends on it.
  SettingsChanged(~uint64_t(0));
  TriggerChanged(255);
  if (const TCoupledScale* scale = CoupledParent(this)) {
    FOrientation = scale->Orientation();
    DoVisibleSizeChange();
  }
}

void TTriggerSymbol::SetAllowShowing(bool Value) {
  if (Value == FAllowShowing) return;
  FAllowShowing = Value;
  const auto next = Next();
  setVisible(Value && next && next->GetUsed());
}

void TTriggerSymbol::SetInverted(bool Value) {
  if (Value == FInverted) return;
  FInverted = Value;
  RePosition();
}

void TTriggerSymbol::DoVisibleSizeChange() {
  if (OnVisibleSizeChange) OnVisibleSizeChange(this);
}

// Visibility comes first, so that a symbol which the same mask switches on is also positioned.
// isHidden() is true only for a symbol hidden explicitly, so one in a window not yet shown is
// still placed.
void TTriggerSymbol::SettingsChanged(uint64_t Mask) {
  if (Mask & kUsedBit) {
    const auto next = Next();
    setVisible(FAllowShowing && next && next->GetUsed());
  }
  if (!isHidden() && (Mask & kShapeBits)) RePosition();
}

void TTriggerSymbol::TriggerChanged(uint32_t dwChanges) {
  if (dwChanges & 1) RePosition();
}

void TTriggerSymbol::ProbeGainChanged() {
  if (const auto gain = QueryAs<IProbeGainWorkAround>(FTrig)) SetInverted(gain->GetProbeGain() < 0);
}

void TTriggerSymbol::changeEvent(QEvent* event) { QWidget::changeEvent(event); }

void TTriggerSymbol::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  DoVisibleSizeChange();
}

void TTriggerSymbol::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  DoVisibleSizeChange();
}

// A value that cannot be read keeps the initial value of its field. The kind has its own try
// block, so a failure there does not stop the levels from being read.
TTriggerValues TTriggerSymbol::Values() const {
  TTriggerValues v;
  const auto next = Next();
  if (!next) return v;
  try {
    v.Kind = next->GetKind();
  } catch (const Exception&) {
    // An unreadable kind shows as a rising edge.
  }
  double* fields[4] = {&v.Level, &v.Hysteresis, &v.Level2, &v.Hysteresis2};
  for (int i = 0; i < 4; ++i) {
    int64_t n = 0;
    if (Succeeded(next->Get(kValueIDs[i], n))) *fields[i] = double(n) / kFraction;
  }
  return v;
}

// Gives the positions of the channel's minimum in p and its maximum in q, in the parent's
// coordinates. With a scale of 0 to 10 on a bar from 200 to 0 and a channel of -5 to 5, p becomes
// 300 and q 100, so both may lie beyond the bar. A scale without span leaves the bar's own ends.
bool TTriggerSymbol::GetBarRange(double& p, double& q) const {
  const TCoupledScale* scale = CoupledParent(this);
  if (!scale) return false;
  p = scale->nMinBarPos();
  q = scale->nMaxBarPos();
  if (FInverted) std::swap(p, q);
  if (const auto channel = QueryAs<ISource>(FTrig)) {
    const double span = scale->MaxVal() - scale->MinVal();
    if (span != 0) {
      // Both results need the old ends, and q is overwritten before p is computed.
      const double p0 = p, q0 = q;
      q = p0 + (channel->GetMaxVal() - scale->MinVal()) * (q0 - p0) / span;
      p = p0 + (channel->GetMinVal() - scale->MinVal()) * (q0 - p0) / span;
    }
  }
  return true;
}

void TTriggerSymbol::RePosition() {
  double p = 0, q = 0;
  if (!FTrig || !GetBarRange(p, q)) return;
  // Requested even if the geometry stays the same, since a change of kind can alter the picture
  // alone.
  update();
  const int M = std::max(1, ScaleForDpi(3));
  const int U = ScaleForDpi(3);
  const TTriggerValues v = Values();
  int loPix = 0, hiPix = 0;
  SymbolAlongSpan(v, p, q, FInverted, loPix, hiPix);
  const int oldThickness = Thickness();
  // M leaves room for strokes that reach past the symbol's ends. With M 3, hiPix 40 and loPix 100,
  // the widget covers rows 37 to 104.
  if (FOrientation == ooVertical)
    setGeometry(x(), hiPix - M, v.UnitCount() * U, loPix - hiPix + 2 * M + 2);
  else
    setGeometry(loPix - M, y(), hiPix - loPix + 2 * M + 1, v.UnitCount() * U);
  // A mere move along the scale is not reported.
  if (Thickness() != oldThickness) DoVisibleSizeChange();
}

void TTriggerSymbol::DrawSymbol(TCustomTriggerPainter& painter, double origin, double factor, bool bScreen) {
  DrawTriggerSymbol(painter, Values(), origin, factor, bScreen, FShadowLines.get());
}

void TTriggerSymbol::paintEvent(QPaintEvent*) {
  double p = 0, q = 0;
  if (!FTrig || !GetBarRange(p, q)) return;
  QPainter qpainter(this);
  TPainterTriggerCanvas canvas(qpainter);
  FShadowLines->Canvas = &canvas;
  TTriggerPainterScreen painter;
  painter.Canvas = &canvas;
  painter.ShadowLines = FShadowLines.get();
  const bool horizontal = FOrientation == ooHorizontal;
  painter.SwitchXY = horizontal;
  painter.AbsoluteLeft = 0;
  painter.Width = horizontal ? height() : width();
  canvas.Pen.Color = FShadowLines->Colors[scCorner];
  canvas.Brush.Color = FShadowLines->Colors[scNormal];
  try {
    // Subtracting the widget's position turns parent coordinates into its own: p 300, q 100 and
    // y() 37 give origin 263 and factor -200. The factor's sign carries the direction of the
    // scale.
    DrawSymbol(painter, horizontal ? p - x() : p - y(), q - p, true);
  } catch (const Exception&) {
    // A trigger that cannot be read draws nothing.
  }
  // The canvas lives on this function's stack while the shadow lines outlive it.
  FShadowLines->Canvas = nullptr;
}

void TTriggerSymbol::PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect, TColor SymbolColor) {
  const TCoupledScale* scale = CoupledParent(this);
  if (!scale || !FTrig) return;
  // This also preserves the caller's antialiasing hint, which the trigger canvas switches off.
  ACanvas.save();
  // A QRect made from two points includes both corners, hence the 1 taken off right and bottom.
  ACanvas.setClipRect(
      QRect(QPoint(BoundingRect.Left, BoundingRect.Top), QPoint(BoundingRect.Right - 1, BoundingRect.Bottom - 1)),
      Qt::IntersectClip);
  const bool vertical = FOrientation == ooVertical;
  double a = vertical ? GridRect.Bottom : GridRect.Left;
  double b = vertical ? GridRect.Top : GridRect.Right;
  if (const auto channel = QueryAs<ISource>(FTrig)) {
    // The grid shows only the visible part of the scale, so the mapping uses that range instead of
    // the full one in GetBarRange.
    const double span = scale->MaxVisible() - scale->MinVisible();
    if (span != 0) {
      const double a0 = a, b0 = b;
      b = a0 + (channel->GetMaxVal() - scale->MinVisible()) * (b0 - a0) / span;
      a = a0 + (channel->GetMinVal() - scale->MinVisible()) * (b0 - a0) / span;
    }
  }
  if (FInverted) std::swap(a, b);
  const int width = BoundingRect.Right - BoundingRect.Left + 1, height = BoundingRect.Bottom - BoundingRect.Top + 1;
  const int dx = int(std::lrint(width * 0.05)), dy = int(std::lrint(height * 0.05));
  const TRect R{BoundingRect.Left + dx, BoundingRect.Top + dy, BoundingRect.Right - dx, BoundingRect.Bottom - dy};
  TPainterTriggerCanvas canvas(ACanvas);
  TTriggerPainterPrint painter;
  painter.Canvas = &canvas;
  painter.SwitchXY = !vertical;
  painter.AbsoluteLeft = vertical ? R.Left : R.Top;
  painter.Width = vertical ? R.Right - R.Left + 1 : R.Bottom - R.Top + 1;
  // An odd width has a middle pixel, on which the symbol can be centred.
  if (painter.Width % 2 == 0) --painter.Width;
  // The pen takes nine tenths of one unit's share, made odd as well: width 41 and 3 units give
  // 12.3, rounded to 12 and lowered to 11. The minimum is applied last because a rounded 0 would
  // have become -1.
  int penWidth = int(std::lrint(painter.Width * 0.9 / Values().UnitCount()));
  if (penWidth % 2 == 0) --penWidth;
  penWidth = std::max(penWidth, 1);
  canvas.Pen = {SymbolColor, penWidth, TCanvasPenStyle::Solid};
  canvas.Brush = {SymbolColor, TCanvasBrushStyle::Solid};
  try {
    DrawSymbol(painter, a, b - a, false);
  } catch (const Exception&) {
    // A trigger that cannot be read prints nothing.
  }
  ACanvas.restore();
}
