#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger vocabulary: kinds, conditions, level modes and output events (one byte each; the
// ordinal is also the bit number in masks and sets), their type descriptions with display texts
// and, for kinds, the order in which the user interface lists them.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TTriggerKind : uint8_t {
  tkRisingEdge,
  tkFallingEdge,
  tkInWindow,
  tkOutWindow,
  tkAnyEdge,
  tkEnterWindow,
  tkExitWindow,
  tkPulsePositive,
  tkPulseNegative,
  tkPulseWidthEither,
  tkRuntPulsePositive,
  tkRuntPulseNegative,
  tkRuntPulseEither,
  tkPeriodRising,
  tkPeriodFalling
};
enum TTriggerCondition : uint8_t { tcNone, tcShorterThan, tcLongerThan, tcInside, tcOutside };
enum TTriggerLevelMode : uint8_t { tlmRelative, tlmAbsolute };
enum TTriggerOutputEvent : uint8_t {
  toeGeneratorStart,
  toeGeneratorStop,
  toeGeneratorNewPeriod,
  toeOscilloscopeRunning,
  toeOscilloscopeTriggered
};

using TTriggerKinds = uint16_t;        // bits 0..14
using TTriggerConditions = uint8_t;    // bits 0..4
using TTriggerLevelModes = uint8_t;    // bits 0..1
using TTriggerOutputEvents = uint8_t;  // bits 0..4

PTypeInfo TypeInfoTriggerKind();
PTypeInfo TypeInfoTriggerCondition();
PTypeInfo TypeInfoTriggerLevelMode();
PTypeInfo TypeInfoTriggerOutputEvent();
PTypeInfo TypeInfoTriggerKinds();
PTypeInfo TypeInfoTriggerConditions();
PTypeInfo TypeInfoTriggerLevelModes();
PTypeInfo TypeInfoTriggerOutputEvents();
