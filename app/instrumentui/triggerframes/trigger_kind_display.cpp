#include "instrumentui/triggerframes/trigger_kind_display.h"

namespace {

constexpr bool KindInGroup(uint16_t group, TTriggerKind kind) { return (group >> kind) & 1u; }

constexpr uint16_t Group(std::initializer_list<int> codes) {
  uint16_t bits = 0;
  for (const int code : codes) bits |= uint16_t(1u << code);
  return bits;
}

constexpr uint16_t kHysteresisBelowLevel = Group({0, 6, 8, 11, 12, 13});
constexpr uint16_t kSecondLevel = Group({2, 3, 5, 6, 9, 10, 11, 12});
constexpr uint16_t kNoFirstHysteresis = Group({2, 3, 9});
constexpr uint16_t kSecondHysteresis = Group({4, 5, 6, 12});

}  // namespace

const std::array<TTriggerKindDisplay, kTriggerKindCount> kTriggerKindDisplayOrder{{
    {tkRisingEdge, 1048703, 404},
    {tkFallingEdge, 1048704, 405},
    {tkAnyEdge, 1049252, 408},
    {tkInWindow, 1048705, 406},
    {tkOutWindow, 1048706, 407},
    {tkEnterWindow, 1049403, 409},
    {tkExitWindow, 1049404, 410},
    {tkPulsePositive, 1049405, 411},
    {tkPulseNegative, 1049406, 412},
    {tkPulseWidthEither, 1049547, -1},
    {tkRuntPulsePositive, 1049548, -1},
    {tkRuntPulseNegative, 1049549, -1},
    {tkRuntPulseEither, 1049550, -1},
    {tkPeriodRising, 1049715, 413},
    {tkPeriodFalling, 1049716, 414},
}};

int32_t TriggerKindImageIndex(TTriggerKind AKind) {
  for (const TTriggerKindDisplay& entry : kTriggerKindDisplayOrder)
    if (entry.Kind == AKind) return entry.ImageIndex;
  return -1;
}

bool KindHasHysteresisBelowLevel(TTriggerKind AKind) { return KindInGroup(kHysteresisBelowLevel, AKind); }
bool KindHasSecondLevel(TTriggerKind AKind) { return KindInGroup(kSecondLevel, AKind); }
bool KindHasFirstHysteresis(TTriggerKind AKind) { return AKind < kTriggerKindCount && !KindInGroup(kNoFirstHysteresis, AKind); }
bool KindHasSecondHysteresis(TTriggerKind AKind) { return KindInGroup(kSecondHysteresis, AKind); }
