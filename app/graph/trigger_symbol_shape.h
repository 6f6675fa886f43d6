#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a trigger symbol shows, apart from the widget: the trigger's kind, levels and hystereses,
// the band each level spans, the span the symbol covers along its scale and the lines that draw
// it through a trigger painter.

#include "signals/settings/trigger_enums.h"

class TCustomTriggerPainter;
class TShadowLines;

// Levels and hystereses are fractions of the channel's full range.
struct TTriggerValues {
  TTriggerKind Kind = tkRisingEdge;
  double Level = 0, Hysteresis = 0, Level2 = 0, Hysteresis2 = 0;

  // -1 for the kinds whose first band lies below the level, else +1.
  double S1() const;
  // -1 for entering a window, else +1.
  double S2() const { return Kind == tkEnterWindow ? -1 : 1; }
  double H1() const { return S1() * Hysteresis; }
  double H2() const { return S2() * Hysteresis2; }
  // Symbol width in units across the scale.
  int UnitCount() const;
  // The lowest and highest value the symbol shows.
  void ShownRange(double& lo, double& hi) const;
  // By drag index: 0 Level, 1 Hysteresis, 2 Level2, 3 Hysteresis2.
  double Value(int index) const;
};

bool TriggerKindInS1(TTriggerKind kind);
// Rising and falling, in and out, and so on exchanged; the either-way kinds stay.
TTriggerKind MirrorTriggerKind(TTriggerKind kind);
bool IsWindowPairKind(TTriggerKind kind);  // enter or exit window

// The pixel span along the scale: value v at p + v × (q − p), both ends swapped when inverted.
void SymbolAlongSpan(const TTriggerValues& values, double p, double q, bool bInverted, int& loPix, int& hiPix);

// The symbol through the painter; y(v) = Round(origin + v × factor). On screen the second level
// of a window whose bands overlap takes the overlap colours of the shadow lines.
void DrawTriggerSymbol(TCustomTriggerPainter& painter, const TTriggerValues& values, double origin, double factor,
                       bool bScreen, TShadowLines* shadowLines);
