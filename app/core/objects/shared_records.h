/*
 * Defines plain records, small enumerations, list aliases and callback signatures that other code
 * passes around; the behaviour here is limited to comparing bounds and turning an enumerator into
 * a bit. Numeric fields and flags start at zero or false. The device records nest into one fixed
 * binary layout, which the assertions below pin at compile time, so their fields cannot be
 * reordered or resized freely.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Records, enumerations, array types and event types shared by the signal, instrument,
// graph and file code.

#include "core/objects/four_chars.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <functional>

// Neither the order of the ends nor their finiteness is enforced here; IsValidBounds tests
// finiteness. Equality is exact, without tolerance, and bounds holding a NaN are unequal even to
// themselves.
struct TBounds {
  double rLow = 0;
  double rHigh = 0;
  friend bool operator==(const TBounds& a, const TBounds& b) { return a.rLow == b.rLow && a.rHigh == b.rHigh; }
};

struct TComplexDouble {
  double Re = 0;
  double Im = 0;
};

struct TFloatPoint {
  double rX = 0;
  double rY = 0;
};

struct TMinMax {
  int16_t Min = 0;
  int16_t Max = 0;
};

struct TMeasurement {
  int32_t nStdNum = 0;
  QUuid GUID;
  QString Caption;
};

struct TKorvexDateTime {
  uint16_t wYear = 0, wMonth = 0, wDay = 0, wHour = 0, wMin = 0;
};

struct TSubDeviceInfo {
  QString Name;
  uint32_t SerialNumber = 0;
};

struct TNativeSupports {
  uint32_t dwSupportsCurrentGet = 0, dwSupportsCurrentSet = 0, dwSupportsNextGet = 0, dwSupportsNextSet = 0;
};

struct THardwareBase {
  uint32_t dwSize = 0, dwVersion = 0, dwType = 0;
};

// The text fields are fixed arrays, so the record holds its characters itself and contains no
// pointers. QString members would break the layout asserted below.
struct TDeviceBase {
  THardwareBase Base;
  QUuid GUID;
  uint32_t dwKind = 0, dwSerialNumber = 0, dwInterfaceType = 0;
  char sName[64] = {};
  char sNameShort[8] = {};
  char16_t wsAddress[256] = {};
  TKorvexDateTime CalDate;
};

struct TDeviceInstrument {
  TDeviceBase DeviceBase;
  uint32_t dwChannelCount = 0;
  TNativeSupports NativeSupportsHW, NativeSupportsTR;
};
// The drivers' record layout: its size is stored in the record itself.
static_assert(sizeof(QUuid) == 16);
// The offsets follow from the field sizes: 12 bytes of THardwareBase, 16 of GUID and three 4-byte
// fields put sName at 40; 64 and 8 characters lead to 112, and 256 two-byte characters to 624.
static_assert(offsetof(TDeviceBase, GUID) == 12 && offsetof(TDeviceBase, dwKind) == 28 &&
              offsetof(TDeviceBase, sName) == 40 && offsetof(TDeviceBase, sNameShort) == 104 &&
              offsetof(TDeviceBase, wsAddress) == 112 && offsetof(TDeviceBase, CalDate) == 624);
// CalDate takes 10 bytes and ends at 634; two bytes of padding bring the next 4-byte field to 636.
// The two 16-byte support records then end at 672.
static_assert(offsetof(TDeviceInstrument, dwChannelCount) == 636 &&
              offsetof(TDeviceInstrument, NativeSupportsHW) == 640 &&
              offsetof(TDeviceInstrument, NativeSupportsTR) == 656);
static_assert(sizeof(TDeviceInstrument) == 672);

struct TKXFileInfo {
  QString wsFileName;
  QString wsDescription;
  QString wsReference;  // the reference text given on the command line
  uint32_t dwSaveOptions = 0;
  bool bIsHiddenFile = false;
};

// The undefined state is zero, so a zeroed value means undefined. tsTrue is 2, so a bool cannot
// simply be cast to this type.
enum TTriState : uint8_t { tsUndefined, tsFalse, tsTrue };
enum THWTR : uint8_t { htHW, htTR };
enum TDomain : uint8_t { dmTime, dmFrequency, dmBin };
// The ordinals serve as bit positions in TStdMeasurements, so moving an entry changes the meaning
// of existing masks.
enum TStdMeasurement : uint8_t {
  smLeft,
  smRight,
  smRightMinLeft,
  smTop,
  smBottom,
  smTopMinBottom,
  smSlope,
  smMomentary,
  smMax,
  smMin,
  smMaxMinMin,
  smRMS,
  smMean,
  smVariance,
  smStdDev,
  smFrequency,
  smPeriod,
  smDutyCycle,
  smDutyCycleInverted,
  smPulseWidthPositive,
  smPulseWidthNegative,
  smTHD,
  smCrest,
  smRiseTime,
  smFallTime,
  smSlewRate,
  smPower,
  smDBm,
  smPeriodCount,
  smPulseCount,
  smPulseCountNegative,
  smEdgeCountRising,
  smEdgeCountFalling
};
// Relies on smEdgeCountFalling staying the last entry: its ordinal is 32, so the count is 33.
inline constexpr int kStdMeasurementCount = smEdgeCountFalling + 1;
enum TObjectOrientation : uint8_t { ooHorizontal, ooVertical };
enum TObjectPosition : uint8_t { opLeft, opRight, opBottom };
enum TAxisType : uint8_t { atLinear, atLog };
enum TTabPos : uint8_t { tpNone, tpBegin, tpEnd };
enum TSettingsGroupEx : uint8_t { sgCur, sgNext, sgDevice };
using TSettingsGroup = TSettingsGroupEx;  // only sgCur and sgNext are used
enum TValidateType : uint8_t { vtNone, vtInteger, vtFloat };

// Sets of small enumerations, one bit per ordinal.
using TStdMeasurements = uint64_t;
using TTabPosSet = uint8_t;
// The one is 64 bits wide because smEdgeCountFalling needs bit 32, beyond a 32-bit integer.
// Ordinals must stay below 64. As an example, tpEnd has ordinal 2 and gives 4.
template <typename E>
constexpr uint64_t SetOf(E value) {
  return uint64_t{1} << static_cast<unsigned>(value);
}

using TBooleanArray = QList<bool>;
using TWideStringArray = QList<QString>;
using TIntArray = QList<int32_t>;
using TLongIntArray = QList<int32_t>;
using TByteArray = QList<uint8_t>;
using TDoubleArray = QList<double>;
using TOwnFloatArray = QList<double>;
using TByteDynArrayArray = QList<QList<uint8_t>>;
using TInt64DynArrayArray = QList<QList<int64_t>>;
using TBoundsArray = QList<TBounds>;
using TSubDeviceInfoDynArray = QList<TSubDeviceInfo>;
using TFloatPointDynArray = QList<TFloatPoint>;
// Unbounded views over raw memory.
using TDoubleArrayHuge = double*;
using TComplexDoubleArrayHuge = TComplexDouble*;

// Events are bound to their object by the callable; Sender is the notifying object.
using TNotifyDouble = std::function<void(void* Sender, double d)>;
using TNotifyBool = std::function<void(void* Sender, bool b)>;
using TNotifyDoubleModifyBoolean = std::function<void(void* Sender, double d, bool& b)>;
using TNotifyIndex = std::function<void(void* Sender, int32_t nIndex)>;
using TNotifyIndexChanges = std::function<void(void* Sender, uint32_t nIndex, uint32_t dwChanges)>;
using TNotify2Index = std::function<void(void* Sender, int32_t nIndex1, int32_t nIndex2)>;
using TNotifyIUnknown = std::function<void(void* Sender, void* AObject)>;
using TNotifyIUnknownIndex = std::function<void(void* Sender, void* AObject, int32_t nIndex)>;
using TNotifyIUnknownBool = std::function<void(void* Sender, void* AObject, bool b)>;
using TValidateAllEvent = std::function<QString(void* Sender)>;
