/*
 * Answers which levels and hystereses a kind has from 16-bit masks built at compile time, one bit
 * per kind code, and holds the table that the kind list is built from.
 */
#include "instrumentui/triggerframes/trigger_kind_display.h"

#include "core/resources/text_ids.h"

namespace {

constexpr bool KindInGroup(uint16_t group, TTriggerKind kind) { return (group >> kind) & 1u; }

constexpr uint16_t Group(std::initializer_list<int> codes) {
  uint16_t bits = 0;
  for (const int code : codes) bits |= uint16_t(1u << code);
  return bits;
}

constexpr uint16_t kHysteresisBelowLevel = Group({0, 6, 8, 11, 12, 13});
constexpr uint16_t kSecondLevel = Group({2, 3, 5, 6, 9, 10, 11, 12});
// Bits 4 + 8 + 512 give 524; for kind 3, 524 >> 3 is 65, whose low bit is 1.
constexpr uint16_t kNoFirstHysteresis = Group({2, 3, 9});
constexpr uint16_t kSecondHysteresis = Group({4, 5, 6, 12});

}  // namespace

// The row order is free of the kind codes. A missing row would still compile and leave a zeroed
// entry at the end.
const std::array<TTriggerKindDisplay, kTriggerKindCount> kTriggerKindDisplayOrder{{
    {tkRisingEdge, KXID_RISING_EDGE, 404},
    {tkFallingEdge, KXID_FALLING_EDGE, 405},
    {tkAnyEdge, KXID_ANY_EDGE, 408},
    {tkInWindow, KXID_INSIDE_WINDOW, 406},
    {tkOutWindow, KXID_OUTSIDE_WINDOW, 407},
    {tkEnterWindow, KXID_ENTERING_WINDOW, 409},
    {tkExitWindow, KXID_EXITING_WINDOW, 410},
    {tkPulsePositive, KXID_POSITIVE_PULSE, 411},
    {tkPulseNegative, KXID_NEGATIVE_PULSE, 412},
    {tkPulseWidthEither, KXID_PULSE_WIDTH_EITHER_POLARITY, -1},
    {tkRuntPulsePositive, KXID_POSITIVE_RUNT_PULSE, -1},
    {tkRuntPulseNegative, KXID_NEGATIVE_RUNT_PULSE, -1},
    {tkRuntPulseEither, KXID_RUNT_PULSE_EITHER_POLARITY, -1},
    {tkPeriodRising, KXID_RISING_PERIOD, 413},
    {tkPeriodFalling, KXID_FALLING_PERIOD, 414},
}};

bool KindHasHysteresisBelowLevel(TTriggerKind AKind) { return KindInGroup(kHysteresisBelowLevel, AKind); }
bool KindHasSecondLevel(TTriggerKind AKind) { return KindInGroup(kSecondLevel, AKind); }
// The negated test needs the range check: a code past the last kind has no bit in the mask and
// would otherwise count as having a hysteresis.
bool KindHasFirstHysteresis(TTriggerKind AKind) {
  return AKind < kTriggerKindCount && !KindInGroup(kNoFirstHysteresis, AKind);
}
bool KindHasSecondHysteresis(TTriggerKind AKind) { return KindInGroup(kSecondHysteresis, AKind); }
