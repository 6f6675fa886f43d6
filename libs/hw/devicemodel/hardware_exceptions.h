// SPDX-License-Identifier: GPL-3.0-or-later
// The failures of the hardware layer. They are thrown by value and never leave
// the library: a device-list item turns them into its open error, an exported
// function into the thread's status.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "api/version.h"

namespace korvex::hw {

enum class OpenError : uint32_t;

class I2CNoAckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class I2CBitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class I2CUnknownError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInvalidEeprom : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ENoFirmware : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInvalidQV56CombinedDevice : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ECombiSyncMeasurementFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Carries the initialisation failure code (10001 to 10007) that opening the
// instrument reports, negated, as its status.
class EInitializationError : public std::runtime_error {
 public:
  EInitializationError(const std::string& message, int32_t code) : std::runtime_error(message), code_(code) {}
  int32_t code() const noexcept { return code_; }

 private:
  int32_t code_;
};

// Each cause has its own type and always its own code, so a thrower cannot
// pair a cause with another cause's code.
template <int32_t Code>
class EInitializationErrorWithCode : public EInitializationError {
 public:
  static constexpr int32_t kCode = Code;
  explicit EInitializationErrorWithCode(const std::string& message) : EInitializationError(message, Code) {}
};

using EInitializationErrorFPGAConfigurationFailed = EInitializationErrorWithCode<10001>;
using EInitializationErrorResetBusyBeesFailed = EInitializationErrorWithCode<10002>;
using EInitializationErrorInvalidPCBVersion = EInitializationErrorWithCode<10003>;
using EInitializationErrorFX2GetInfoFailed = EInitializationErrorWithCode<10004>;
using EInitializationErrorEventPipeEnableFailed = EInitializationErrorWithCode<10005>;
using EInitializationErrorFPGAMagicValueMismatch = EInitializationErrorWithCode<10006>;
using EInitializationErrorBusyBeeFlashingFailed = EInitializationErrorWithCode<10007>;

// A controller command answered with a non-zero result; its text is empty.
class FX2ResultError : public std::exception {
 public:
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Both versions are kept whole, extra texts included: the device list shows
// the found one for an instrument it cannot open.
class EInvalidVersion : public std::exception {
 public:
  const Version& required() const noexcept { return required_; }
  const Version& found() const noexcept { return found_; }
  const char* what() const noexcept override;

 protected:
  EInvalidVersion(const Version& required, const Version& found) : required_(required), found_(found) {}

 private:
  Version required_;
  Version found_;
};

class EInvalidFirmwareVersion : public EInvalidVersion {
 public:
  EInvalidFirmwareVersion(const Version& required, const Version& found) : EInvalidVersion(required, found) {}
  const char* what() const noexcept override;
};

// Every failure while reading an instrument's calibration becomes this one.
class ENoCalibration : public std::exception {
 public:
  const char* what() const noexcept override;
};

// Why building an item's hardware failed, as the item keeps it.
struct OpenFailure {
  OpenError kind;
  uint32_t code = 0;     // the initialisation failure code
  Version foundVersion;  // the firmware found, for an invalid firmware
};

// Sorts a failure of building an item's hardware. The caller retries with
// reloaded firmware before sorting an EInvalidFirmwareVersion. ENoFirmware is
// rethrown: a device without firmware gets no item at all.
OpenFailure openFailureOf(const std::exception_ptr& error);
// The status of opening an item whose hardware was not built.
int32_t openFailureStatus(OpenError kind, uint32_t code) noexcept;
// The status of an oscilloscope start that failed with error; every other
// export reports any of these failures as UNSUCCESSFUL.
int32_t startFailureStatus(const std::exception_ptr& error) noexcept;

}  // namespace korvex::hw
