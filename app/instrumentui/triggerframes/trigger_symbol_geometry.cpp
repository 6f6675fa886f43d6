/*
 * Turns a trigger kind into numbers and names that a frame can draw from, as free functions
 * without shared state. The kind indexes three parallel tables of 15 entries, so their order has
 * to match the numbering of TTriggerKind, and KnownKind guards the lookups. SymbolPointCount
 * supplies the point count that SymbolPointsX and SymbolHitRect take, which keeps sketch and click
 * area the same width. Pixel sizes arrive already scaled from the caller.
 */
#include "instrumentui/triggerframes/trigger_symbol_geometry.h"

#include "core/resources/text_ids.h"

#include <array>
#include <cmath>

namespace {

// Indexed by kind. Entry 4, the any-edge kind, asks for the most rows with 9, while the enter,
// exit and either-runt kinds ask for 7.
constexpr std::array<int, 15> kRowsNeeded{3, 3, 3, 3, 9, 7, 7, 3, 3, 3, 5, 5, 7, 3, 3};
// Each entry is its own inverse: 5 maps to 6 and 6 back to 5, so flipping twice restores the kind.
// Kinds 4, 9 and 12 map to themselves.
constexpr std::array<uint8_t, 15> kOpposite{1, 0, 3, 2, 4, 6, 5, 8, 7, 9, 11, 10, 12, 14, 13};

// Rows: kinds; columns: tcNone .. tcOutside.
constexpr uint32_t kDescriptionIDs[15][5] = {
    {KXID_TRIGGER_DESCRIPTION_RISING_EDGE, 0, 0, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_FALLING_EDGE, 0, 0, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_IN_WINDOW, 0, KXID_TRIGGER_DESCRIPTION_IN_WINDOW_LONGER, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_OUT_WINDOW, 0, KXID_TRIGGER_DESCRIPTION_OUT_WINDOW_LONGER, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_ANY_EDGE, 0, 0, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_ENTER_WINDOW, KXID_TRIGGER_DESCRIPTION_ENTER_WINDOW_SHORTER,
     KXID_TRIGGER_DESCRIPTION_ENTER_WINDOW_LONGER, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_EXIT_WINDOW, KXID_TRIGGER_DESCRIPTION_EXIT_WINDOW_SHORTER,
     KXID_TRIGGER_DESCRIPTION_EXIT_WINDOW_LONGER, 0, 0},
    {0, KXID_TRIGGER_DESCRIPTION_PULSE_POSITIVE_SHORTER, KXID_TRIGGER_DESCRIPTION_PULSE_POSITIVE_LONGER,
     KXID_TRIGGER_DESCRIPTION_PULSE_POSITIVE_INSIDE, KXID_TRIGGER_DESCRIPTION_PULSE_POSITIVE_OUTSIDE},
    {0, KXID_TRIGGER_DESCRIPTION_PULSE_NEGATIVE_SHORTER, KXID_TRIGGER_DESCRIPTION_PULSE_NEGATIVE_LONGER,
     KXID_TRIGGER_DESCRIPTION_PULSE_NEGATIVE_INSIDE, KXID_TRIGGER_DESCRIPTION_PULSE_NEGATIVE_OUTSIDE},
    {0, KXID_TRIGGER_DESCRIPTION_PULSE_EITHER_SHORTER, KXID_TRIGGER_DESCRIPTION_PULSE_EITHER_LONGER, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_RUNT_POSITIVE, 0, 0, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_RUNT_NEGATIVE, 0, 0, 0, 0},
    {KXID_TRIGGER_DESCRIPTION_RUNT_EITHER, 0, 0, 0, 0},
    {0, KXID_TRIGGER_DESCRIPTION_PERIOD_RISING_SHORTER, KXID_TRIGGER_DESCRIPTION_PERIOD_RISING_LONGER,
     KXID_TRIGGER_DESCRIPTION_PERIOD_RISING_INSIDE, KXID_TRIGGER_DESCRIPTION_PERIOD_RISING_OUTSIDE},
    {0, KXID_TRIGGER_DESCRIPTION_PERIOD_FALLING_SHORTER, KXID_TRIGGER_DESCRIPTION_PERIOD_FALLING_LONGER,
     KXID_TRIGGER_DESCRIPTION_PERIOD_FALLING_INSIDE, KXID_TRIGGER_DESCRIPTION_PERIOD_FALLING_OUTSIDE},
};

struct TInputExplanation {
  uint32_t id;
  uint32_t textID;
};
// The identifiers are compared after TriggerExplanation has cut the input's ID to its low 24 bits,
// so entries here must fit in 24 bits.
constexpr std::array<TInputExplanation, 3> kInputDescriptions{
    {{2097152, KXID_TRIGGER_DESCRIPTION_GENERATOR_START},
     {2097153, KXID_TRIGGER_DESCRIPTION_GENERATOR_STOP},
     {2097154, KXID_TRIGGER_DESCRIPTION_GENERATOR_NEW_PERIOD}}};

// Must hold before a kind is used as an index, because the std::array and the plain table do no
// bounds check of their own.
bool KnownKind(TTriggerKind kind) { return kind < kRowsNeeded.size(); }

}  // namespace

int SymbolPointCount(TTriggerKind AKind) {
  switch (AKind) {
    case tkPulsePositive:
    case tkPulseNegative: return 5;
    case tkPeriodRising:
    case tkPeriodFalling: return 7;
    default: return 3;
  }
}

int SymbolRowsNeeded(TTriggerKind AKind) { return KnownKind(AKind) ? kRowsNeeded[AKind] : 3; }

// A kind beyond the table comes back unchanged, so flipping it has no effect.
TTriggerKind OppositeTriggerKind(TTriggerKind AKind) {
  return KnownKind(AKind) ? TTriggerKind(kOpposite[AKind]) : AKind;
}

std::vector<int> SymbolPointsX(int absoluteLeft, int pointCount, int scale3, int halfPen) {
  std::vector<int> x(pointCount);
  const int width = pointCount * scale3;
  // With left 10, 5 points, scale3 of 3 and half pen 1 the width is 15 and the points fall at 11,
  // 14, 17, 20 and 23, the last one a full step short of the right end. Rounding keeps a quotient
  // just below a whole number from being cut down a pixel.
  for (int i = 0; i < pointCount; ++i) x[i] = absoluteLeft + halfPen + int(std::round(double(i) / pointCount * width));
  return x;
}

// With left 10, 5 points and scale3 of 3, right is 25 and the rectangle spans columns 6 to 29.
// Rows at the bottom shorten it, since their height is taken off the box.
QRect SymbolHitRect(int absoluteLeft, int pointCount, int scale3, int scale20, int boxHeight, int bottomRowsHeight) {
  const int right = absoluteLeft + pointCount * scale3;
  const int bottom = boxHeight - scale20 - bottomRowsHeight;
  // From edge to edge, both included.
  return QRect(QPoint(absoluteLeft - 4, scale20 - 4), QPoint(right + 4, bottom + 4));
}

// Places each row as a weighted mean of top and bottom in integer arithmetic, so fractions are cut
// off. A kind without a case gets a result with every field empty.
TTriggerRowCentres TriggerRowCentres(TTriggerKind AKind, int top, int bottom, int scale2) {
  const int T = top, B = bottom;
  TTriggerRowCentres r;
  switch (AKind) {
    case tkAnyEdge:
      r.HysteresisLevel1 = T;
      r.Hysteresis1 = (3 * T + B) / 4;
      r.Level1 = (T + B) / 2;
      r.Hysteresis2 = (T + 3 * B) / 4;
      r.HysteresisLevel2 = B;
      // Halfway between Hysteresis1 and Level1, then raised by scale2: for top 0 and bottom 80
      // those rows are at 20 and 40, and the lock is at 30 less scale2.
      r.HysteresisLock = (5 * T + 3 * B) / 8 - scale2;
      break;
    case tkInWindow:
    case tkOutWindow:
    case tkPulseWidthEither:
      r.Level1 = T;
      r.Level2 = B;
      break;
    case tkRuntPulsePositive:
    case tkRuntPulseNegative:
      r.Level1 = T;
      r.Level2 = B;
      r.HysteresisLevel1 = (T + B) / 2;
      // The hysteresis row sits between the middle level and the level on its own side: for 0 and
      // 80 it is at 60 for the positive runt and at 20 for the negative one.
      r.Hysteresis1 = AKind == tkRuntPulsePositive ? (T + 3 * B) / 4 : (3 * T + B) / 4;
      break;
    case tkRisingEdge:
    case tkPulseNegative:
    case tkPeriodRising:
      r.Level1 = T;
      r.HysteresisLevel1 = B;
      r.Hysteresis1 = (T + B) / 2;
      break;
    case tkFallingEdge:
    case tkPulsePositive:
    case tkPeriodFalling:
      r.Level1 = B;
      r.HysteresisLevel1 = T;
      r.Hysteresis1 = (T + B) / 2;
      break;
    case tkEnterWindow:
      // Seven rows at even sixths: for 0 and 60 the order is HysteresisLevel1 0, Hysteresis1 10,
      // Level1 20, lock 30, Level2 40, Hysteresis2 50, HysteresisLevel2 60. The exit case below
      // swaps the levels with their hysteresis levels and keeps the other three.
      r.Level1 = (2 * T + B) / 3;
      r.HysteresisLevel1 = T;
      r.Level2 = (T + 2 * B) / 3;
      r.HysteresisLevel2 = B;
      r.Hysteresis1 = (5 * T + B) / 6;
      r.Hysteresis2 = (T + 5 * B) / 6;
      r.HysteresisLock = (T + B) / 2;
      break;
    case tkExitWindow:
    case tkRuntPulseEither:
      r.Level1 = T;
      r.HysteresisLevel1 = (2 * T + B) / 3;
      r.Level2 = B;
      r.HysteresisLevel2 = (T + 2 * B) / 3;
      r.Hysteresis1 = (5 * T + B) / 6;
      r.Hysteresis2 = (T + 5 * B) / 6;
      r.HysteresisLock = (T + B) / 2;
      break;
  }
  return r;
}

TTriggerExplanation TriggerExplanation(bool hasKinds, uint32_t id, bool hasLevels, TTriggerKind AKind,
                                       TTriggerCondition ACondition) {
  TTriggerExplanation e;
  if (!hasKinds) {
    // The top byte is dropped before the lookup and before the picture is named, so IDs that
    // differ just there share one explanation. An input with no table entry still gets a picture
    // name, with DescriptionID left at 0.
    const uint32_t inputID = id & 0xFFFFFF;
    if (inputID == 0) return e;
    for (const TInputExplanation& entry : kInputDescriptions)
      if (entry.id == inputID) e.DescriptionID = entry.textID;
    e.PictureName = QStringLiteral("TIID%1").arg(inputID);
    return e;
  }
  const QString name = QStringLiteral("TK%1_TC%2").arg(int(AKind)).arg(int(ACondition));
  if (!hasLevels) {
    // Without levels, text exists for a plain rising or falling edge; other combinations keep ID 0
    // but still receive a picture name ending in _DIGITAL.
    if (ACondition == tcNone && AKind == tkRisingEdge) e.DescriptionID = KXID_TRIGGER_DESCRIPTION_DIGITAL_RISING;
    if (ACondition == tcNone && AKind == tkFallingEdge) e.DescriptionID = KXID_TRIGGER_DESCRIPTION_DIGITAL_FALLING;
    e.PictureName = name + QStringLiteral("_DIGITAL");
    return e;
  }
  // Both indexes are checked, as the table has 15 rows and 5 columns. A zero cell means that the
  // pair has no text, yet the picture name is set all the same.
  if (KnownKind(AKind) && ACondition <= tcOutside) e.DescriptionID = kDescriptionIDs[AKind][ACondition];
  e.PictureName = name;
  return e;
}
