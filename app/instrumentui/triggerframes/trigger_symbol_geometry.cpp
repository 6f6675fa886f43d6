#include "instrumentui/triggerframes/trigger_symbol_geometry.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<int, 15> kRowsNeeded{3, 3, 3, 3, 9, 7, 7, 3, 3, 3, 5, 5, 7, 3, 3};
constexpr std::array<uint8_t, 15> kOpposite{1, 0, 3, 2, 4, 6, 5, 8, 7, 9, 11, 10, 12, 14, 13};

// Rows: kinds; columns: tcNone .. tcOutside.
constexpr uint32_t kDescriptionIDs[15][5] = {
    {1049517, 0, 0, 0, 0},
    {1049518, 0, 0, 0, 0},
    {1049520, 0, 1049521, 0, 0},
    {1049522, 0, 1049523, 0, 0},
    {1049519, 0, 0, 0, 0},
    {1049524, 1049525, 1049526, 0, 0},
    {1049527, 1049528, 1049529, 0, 0},
    {0, 1049530, 1049531, 1049639, 1049640},
    {0, 1049532, 1049533, 1049641, 1049642},
    {0, 1049551, 1049552, 0, 0},
    {1049553, 0, 0, 0, 0},
    {1049554, 0, 0, 0, 0},
    {1049555, 0, 0, 0, 0},
    {0, 1049718, 1049717, 1049719, 1049720},
    {0, 1049722, 1049721, 1049723, 1049724},
};

struct TInputExplanation {
  uint32_t id;
  uint32_t textID;
};
constexpr std::array<TInputExplanation, 3> kInputDescriptions{{{2097152, 1049541}, {2097153, 1049542}, {2097154, 1049543}}};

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

TTriggerKind OppositeTriggerKind(TTriggerKind AKind) {
  return KnownKind(AKind) ? TTriggerKind(kOpposite[AKind]) : AKind;
}

std::vector<int> SymbolPointsX(int absoluteLeft, int pointCount, int scale3, int halfPen) {
  std::vector<int> x(pointCount);
  const int width = pointCount * scale3;
  for (int i = 0; i < pointCount; ++i)
    x[i] = absoluteLeft + halfPen + int(std::round(double(i) / pointCount * width));
  return x;
}

QRect SymbolHitRect(int absoluteLeft, int pointCount, int scale3, int scale20, int boxHeight, int bottomRowsHeight) {
  const int right = absoluteLeft + pointCount * scale3;
  const int bottom = boxHeight - scale20 - bottomRowsHeight;
  // From edge to edge, both included.
  return QRect(QPoint(absoluteLeft - 4, scale20 - 4), QPoint(right + 4, bottom + 4));
}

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
    const uint32_t inputID = id & 0xFFFFFF;
    if (inputID == 0) return e;
    for (const TInputExplanation& entry : kInputDescriptions)
      if (entry.id == inputID) e.DescriptionID = entry.textID;
    e.PictureName = QStringLiteral("TIID%1").arg(inputID);
    return e;
  }
  const QString name = QStringLiteral("TK%1_TC%2").arg(int(AKind)).arg(int(ACondition));
  if (!hasLevels) {
    if (ACondition == tcNone && AKind == tkRisingEdge) e.DescriptionID = 1049539;
    if (ACondition == tcNone && AKind == tkFallingEdge) e.DescriptionID = 1049540;
    e.PictureName = name + QStringLiteral("_DIGITAL");
    return e;
  }
  if (KnownKind(AKind) && ACondition <= tcOutside) e.DescriptionID = kDescriptionIDs[AKind][ACondition];
  e.PictureName = name;
  return e;
}
