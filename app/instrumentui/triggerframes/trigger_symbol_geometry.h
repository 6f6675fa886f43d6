#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of the trigger properties frame's symbol: how many points a kind's sketch has, where
// its points and its double-click rectangle lie, where the value rows stand beside it, and which
// description and explanation picture go with a kind and condition.

#include "signals/settings/trigger_enums.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

int SymbolPointCount(TTriggerKind AKind);
// The value rows the sketch of a kind needs beside it.
int SymbolRowsNeeded(TTriggerKind AKind);
// Rising and falling, in and out, enter and exit... swapped; symmetric kinds stay.
TTriggerKind OppositeTriggerKind(TTriggerKind AKind);

// X of each point: AbsoluteLeft + half the pen + i / n of the width (n points, scale3 apart).
std::vector<int> SymbolPointsX(int absoluteLeft, int pointCount, int scale3, int halfPen);

// The symbol's rectangle grown by 4 pixels on every side; a double click inside it (edges
// included) flips the kind. Its top stays at scale(20) whatever rows lie above the symbol.
QRect SymbolHitRect(int absoluteLeft, int pointCount, int scale3, int scale20, int boxHeight, int bottomRowsHeight);

// Vertical centres of the rows beside a symbol from top to bottom; rows a kind does not place stay
// empty.
struct TTriggerRowCentres {
  std::optional<int> Level1, Level2, Hysteresis1, Hysteresis2, HysteresisLevel1, HysteresisLevel2, HysteresisLock;
};
TTriggerRowCentres TriggerRowCentres(TTriggerKind AKind, int top, int bottom, int scale2);

// The text ID (0 for none) and the picture name (empty for none) that explain a trigger.
struct TTriggerExplanation {
  uint32_t DescriptionID = 0;
  QString PictureName;
};
// A trigger input without kinds is explained by its identifier, a trigger without levels or
// hystereses by the digital texts, any other by its kind and condition.
TTriggerExplanation TriggerExplanation(bool hasKinds, uint32_t id, bool hasLevels, TTriggerKind AKind,
                                       TTriggerCondition ACondition);
