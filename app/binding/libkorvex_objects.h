#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabulary every part of the binding shares: the library's error, the status check that
// raises it, opening a device by serial number, the library's values as texts and codes, and
// the switches of the INI section "LibKorvex".

#include "arrays/element_types.h"
#include "core/objects/exception.h"
#include "core/objects/interfaces.h"

#include <libkorvex-hw.h>

#include <QByteArray>
#include <QString>

#include <cstdint>

// Carries the library's status text as its message.
class ELibKorvexError : public Exception {
 public:
  static ELibKorvexError CreateErr(const QString& msg, int16_t errorCode) { return {msg, errorCode}; }
  int16_t ErrorCode() const { return FErrorCode; }

 private:
  ELibKorvexError(const QString& msg, int16_t errorCode) : Exception(msg), FErrorCode(errorCode) {}
  int16_t FErrorCode;
};

// The two branch counts the EMI analysis needs to take the converters' spurs out.
class ILibKorvexADCSpurCompensationHook : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{A11BFFF7-8AF3-466E-96BA-02207662E118}");
  virtual uint16_t ADCOffsetBranchCount() = 0;
  virtual uint16_t ADCGainBranchCount() = 0;

 protected:
  ~ILibKorvexADCSpurCompensationHook() = default;
};

// Raises ELibKorvexError when the calling thread's last status is an error.
void CheckLibKorvexLastStatus();
// Negative as a signed 16-bit number; the warnings 1 and 2 are no errors.
bool IsLibKorvexError(int32_t status);
bool TryGetLibKorvexHandle(IInterface* object, uint32_t& handle);
// Opens the oscilloscope (1) or generator (2) of the listed item with that serial number; the
// caller owns the handle. Raises Exception when nothing opens; no item handle stays open.
uint32_t OpenLibKorvexDevice(uint32_t serialNumber, uint32_t deviceType);
QString DeviceTypeToStr(uint32_t deviceType);
TKXVarType RawDataTypeToVarType(uint32_t rawDataType);
// Packed so that versions compare as numbers.
uint64_t VersionRecordToNumber(const korvex_hw_version& version);
QString GetLibKorvexVersionStr();
QString BytesToHexStr(const QByteArray& bytes);
QString VersionWordToBuildStr(uint32_t word);
QString VersionWordsToStr(uint32_t word);
QString BcdVersionToStr(uint16_t word);
bool SetLibKorvexPresamplesValid(uint32_t handle, bool value);
uint32_t LibKorvexTriggerHoldOffCountMax(uint32_t handle, uint32_t measureMode);

// Boolean keys of the INI section "LibKorvex", read afresh at each use.
inline constexpr const char* kLibKorvexAsynchronousDataDownload = "AsynchronousDataDownload";  // default true
inline constexpr const char* kLibKorvexForceFanOn = "ForceFanOn";                              // default false
inline constexpr const char* kLibKorvexShowUnableToStartWithSettingsMessage =
    "ShowUnableToStartWithSettingsMessage";                                                // default true
inline constexpr const char* kLibKorvexExtendedInstrumentInfo = "ExtendedInstrumentInfo";  // default false
inline constexpr const char* kLibKorvexHwDebugForm = "HwDebugForm";                        // default false
bool ReadLibKorvexSetting(const QString& key, bool defaultValue);
