/*
 * Checks how hardware exceptions become the status numbers and texts that a caller reads. An
 * exception travels as a std::exception_ptr, so one table can hold unrelated types. openFailureOf
 * sorts it into a kind, a code and a found version, and openFailureStatus turns kind and code into
 * the status of an open, while startFailureStatus maps the same exception for a start. Texts are
 * read back through the stored last status, so a status must be stored right before its text is
 * read.
 */
#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/last_status.h"
#include "devicemodel/device_list_item.h"
#include "devicemodel/hardware_exceptions.h"
#include "libkorvex-hw.h"

namespace korvex::hw {
namespace {

// The status an item's open reports after building its hardware failed with error.
int32_t openStatusAfter(const std::exception_ptr& error) {
  // Only kind and code go into the status. The found version stays behind in the OpenFailure for
  // whoever wants to report it.
  const OpenFailure failure = openFailureOf(error);
  return openFailureStatus(failure.kind, failure.code);
}

// The status text a caller reads after an export stored status.
std::string statusTextOf(int32_t status) {
  // The text getter takes no argument and reads the stored status, so the store has to come first.
  // Returning a std::string makes EXPECT_EQ compare characters and not pointers.
  setLastStatus(status);
  return korvex_hw_get_last_status_str();
}

// One exception with the results expected of it. Open and start have separate statuses because the
// same exception can be specific for one and general for the other.
struct FailureCase {
  std::exception_ptr error;
  // Null marks a thrown object that is no std::exception and so has no text to compare.
  const char* what;
  int32_t openStatus;
  const char* openStatusText;
  int32_t startStatus;
};

// Runs each row through both mappings. EInvalidEeprom gives -23 on open but the general failure on
// start, while ECombiSyncMeasurementFailed is general on open and has its own status on start. A
// new exception type needs a row here with both statuses.
TEST(HardwareExceptions, EachFailureHasItsTextAndStatuses) {
  const Version required(1, 2, 5, 0);
  const Version found(1, 2, 3, 0);
  constexpr int32_t kFailed = KORVEX_HW_STATUS_UNSUCCESSFUL;
  const FailureCase cases[] = {
      {std::make_exception_ptr(I2CNoAckError("I2C no ack")), "I2C no ack", kFailed, "UNSUCCESSFUL", kFailed},
      {std::make_exception_ptr(I2CBitError("I2C bit error")), "I2C bit error", kFailed, "UNSUCCESSFUL", kFailed},
      {std::make_exception_ptr(I2CUnknownError("I2C unknown error")), "I2C unknown error", kFailed, "UNSUCCESSFUL",
       kFailed},
      {std::make_exception_ptr(FX2ResultError()), "", kFailed, "UNSUCCESSFUL", kFailed},
      {std::make_exception_ptr(EInvalidEeprom("Eeprom read")), "Eeprom read", -23, "INVALID_EEPROM", kFailed},
      {std::make_exception_ptr(EInvalidEeprom("Invalid EEPROM header!")), "Invalid EEPROM header!", -23,
       "INVALID_EEPROM", kFailed},
      {std::make_exception_ptr(EInvalidFirmwareVersion(required, found)), "EInvalidFirmwareVersion", -21,
       "INVALID_FIRMWARE", kFailed},
      {std::make_exception_ptr(ENoCalibration()), "ENoCalibration", kFailed, "UNSUCCESSFUL", kFailed},
      {std::make_exception_ptr(EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed")),
       "FPGA configuration failed", -10001, "INITIALIZATION_FAILED", kFailed},
      {std::make_exception_ptr(EInitializationErrorResetBusyBeesFailed("Failed to reset BusyBees")),
       "Failed to reset BusyBees", -10002, "INITIALIZATION_FAILED", kFailed},
      {std::make_exception_ptr(EInitializationErrorInvalidPCBVersion("Invalid PCB version")), "Invalid PCB version",
       -10003, "INITIALIZATION_FAILED", kFailed},
      {std::make_exception_ptr(EInitializationErrorFX2GetInfoFailed("FX2 getInfo failed")), "FX2 getInfo failed",
       -10004, "INITIALIZATION_FAILED", kFailed},
      {std::make_exception_ptr(EInitializationErrorEventPipeEnableFailed("Event pipe enable failed")),
       "Event pipe enable failed", -10005, "INITIALIZATION_FAILED", kFailed},
      {std::make_exception_ptr(EInitializationErrorFPGAMagicValueMismatch("FPGA magic value mismatch")),
       "FPGA magic value mismatch", -10006, "INITIALIZATION_FAILED", kFailed},
      {std::make_exception_ptr(EInitializationErrorBusyBeeFlashingFailed("Failed to flash BusyBee")),
       "Failed to flash BusyBee", -10007, "INITIALIZATION_FAILED", kFailed},
      {std::make_exception_ptr(EInvalidQV56CombinedDevice("Invalid QV56 combi device!")), "Invalid QV56 combi device!",
       -30, "INVALID_QV56_COMBINED_DEVICE", kFailed},
      {std::make_exception_ptr(ECombiSyncMeasurementFailed("Failed to start sync measurement!!!")),
       "Failed to start sync measurement!!!", kFailed, "UNSUCCESSFUL", KORVEX_HW_STATUS_SYNCHRONIZATION_FAILED},
      {std::make_exception_ptr(ECombiSyncMeasurementFailed("Sync measurement timeout!!!")),
       "Sync measurement timeout!!!", kFailed, "UNSUCCESSFUL", KORVEX_HW_STATUS_SYNCHRONIZATION_FAILED},
      {std::make_exception_ptr(ECombiSyncMeasurementFailed("Failed to find edge location!!!")),
       "Failed to find edge location!!!", kFailed, "UNSUCCESSFUL", KORVEX_HW_STATUS_SYNCHRONIZATION_FAILED},
      {std::make_exception_ptr(std::logic_error("anything else")), "anything else", kFailed, "UNSUCCESSFUL", kFailed},
      {std::make_exception_ptr(42), nullptr, kFailed, "UNSUCCESSFUL", kFailed},
  };
  for (const FailureCase& c : cases) {
    // The trace names the failing row. A null text is replaced first, because it cannot be printed
    // as a string.
    SCOPED_TRACE(c.what == nullptr ? "not a std::exception" : c.what);
    if (c.what != nullptr) {
      try {
        // Rethrowing is the way to reach the object behind an exception_ptr. Catching it as
        // std::exception also shows that the type derives from that base, since anything else
        // would leave the test as an uncaught exception. The row that holds the int 42 skips this
        // block for that reason.
        std::rethrow_exception(c.error);
      } catch (const std::exception& e) {
        ASSERT_NE(e.what(), nullptr);
        EXPECT_STREQ(e.what(), c.what);
      }
    }
    // Kept in a variable because the number, its text and the reserved statuses are all checked
    // against the same result.
    const int32_t openStatus = openStatusAfter(c.error);
    EXPECT_EQ(openStatus, c.openStatus);
    EXPECT_EQ(statusTextOf(openStatus), c.openStatusText);
    EXPECT_EQ(startFailureStatus(c.error), c.startStatus);
    // The statuses reserved for the exported I2C functions are never the
    // result of one of these failures.
    for (const int32_t status : {openStatus, startFailureStatus(c.error)}) {
      EXPECT_NE(status, KORVEX_HW_STATUS_BIT_ERROR);
      EXPECT_NE(status, KORVEX_HW_STATUS_NO_ACKNOWLEDGE);
    }
  }
}

// The version found on the device must survive the sorting with its numbers and its extra text, so
// both are compared. A copy that kept only the numbers would lose "beta 7".
TEST(HardwareExceptions, InvalidFirmwareKeepsTheFoundVersionWhole) {
  const Version required(1, 2, 5, 0, "release");
  const Version found(1, 2, 3, 0, "beta 7");
  const OpenFailure failure = openFailureOf(std::make_exception_ptr(EInvalidFirmwareVersion(required, found)));
  EXPECT_EQ(failure.kind, OpenError::InvalidFirmware);
  EXPECT_EQ(failure.foundVersion.toUInt64(), found.toUInt64());
  EXPECT_EQ(failure.foundVersion.extra(), "beta 7");
  try {
    // Thrown directly and caught by its base, which shows that what() still gives the derived name
    // and that both versions can be read through EInvalidVersion.
    throw EInvalidFirmwareVersion(required, found);
  } catch (const EInvalidVersion& e) {
    EXPECT_STREQ(e.what(), "EInvalidFirmwareVersion");
    EXPECT_EQ(e.required().toUInt64(), required.toUInt64());
    EXPECT_EQ(e.required().extra(), "release");
    EXPECT_EQ(e.found().toUInt64(), found.toUInt64());
  }
}

// The vector's order matters: the first cause must carry 10001 and each following one the next
// number, up to 10007 for the seventh. A cause added in the middle would shift the codes expected
// of those after it.
TEST(HardwareExceptions, InitializationCausesAreCaughtAsOneFamilyWithTheirCodes) {
  const std::vector<std::exception_ptr> causes = {
      std::make_exception_ptr(EInitializationErrorFPGAConfigurationFailed("a")),
      std::make_exception_ptr(EInitializationErrorResetBusyBeesFailed("b")),
      std::make_exception_ptr(EInitializationErrorInvalidPCBVersion("c")),
      std::make_exception_ptr(EInitializationErrorFX2GetInfoFailed("d")),
      std::make_exception_ptr(EInitializationErrorEventPipeEnableFailed("e")),
      std::make_exception_ptr(EInitializationErrorFPGAMagicValueMismatch("f")),
      std::make_exception_ptr(EInitializationErrorBusyBeeFlashingFailed("g")),
  };
  int32_t expectedCode = 10001;
  for (const std::exception_ptr& cause : causes) {
    try {
      std::rethrow_exception(cause);
    } catch (const EInitializationError& e) {
      EXPECT_EQ(e.code(), expectedCode);
      const OpenFailure failure = openFailureOf(cause);
      EXPECT_EQ(failure.kind, OpenError::InitializationFailed);
      // The failure keeps the code positive. The sign changes later in openFailureStatus, which
      // makes -10001 out of 10001.
      EXPECT_EQ(failure.code, static_cast<uint32_t>(expectedCode));
    } catch (...) {
      // Catching everything else here reports the cause that is outside the family and lets the
      // loop go on to the rest.
      ADD_FAILURE() << "cause " << expectedCode << " escaped its family";
    }
    // Counted up outside the try block, so a cause that fails its check does not shift the code
    // expected of the next one.
    ++expectedCode;
  }
}

// openFailureOf does not turn ENoFirmware into a kind but lets it pass through as an exception.
// Code that calls it must therefore be ready for a throw.
TEST(HardwareExceptions, MissingFirmwareIsNoOpenFailure) {
  try {
    openFailureOf(std::make_exception_ptr(ENoFirmware("No firmware")));
    // Reached only if openFailureOf returned normally.
    ADD_FAILURE() << "ENoFirmware was sorted as an open failure";
  } catch (const ENoFirmware& e) {
    EXPECT_STREQ(e.what(), "No firmware");
  }
}

// A null exception_ptr must not be given to std::rethrow_exception, so both mappings have to
// handle it as a case of its own. The result is the general failure, never success.
TEST(HardwareExceptions, NoErrorAtAllIsStillAFailure) {
  EXPECT_EQ(openFailureOf(nullptr).kind, OpenError::Other);
  EXPECT_EQ(startFailureStatus(nullptr), KORVEX_HW_STATUS_UNSUCCESSFUL);
}

// A kind and code as they are kept after sorting, with the status and text they must lead to. No
// exception is involved, so combinations that no exception produces can be tried too.
struct KindCase {
  OpenError kind;
  uint32_t code;
  int32_t status;
  const char* text;
};

// The code counts only for InitializationFailed: 10005 beside InvalidFirmware changes nothing.
// There, 10001 becomes -10001, while 10000 and 0 fall back to the family's general status. 10008
// is still negated to -10008 but has no text. Read as a signed number, 0x80000000 is the smallest
// int32_t, whose negation does not fit. The kind 77, which is no named enumerator here, ends as
// the general failure.
TEST(HardwareExceptions, OpenStatusFollowsTheKeptKindAndCode) {
  const KindCase cases[] = {
      {OpenError::InitializationFailed, 10001, -10001, "INITIALIZATION_FAILED"},
      {OpenError::InitializationFailed, 10007, -10007, "INITIALIZATION_FAILED"},
      {OpenError::InitializationFailed, 10008, -10008, ""},
      {OpenError::InitializationFailed, 10000, KORVEX_HW_STATUS_INITIALIZATION_FAILED, "INITIALIZATION_FAILED"},
      {OpenError::InitializationFailed, 0, KORVEX_HW_STATUS_INITIALIZATION_FAILED, "INITIALIZATION_FAILED"},
      // A negative code kept as unsigned must not overflow on negation.
      {OpenError::InitializationFailed, 0xFFFFFFFFu, KORVEX_HW_STATUS_INITIALIZATION_FAILED, "INITIALIZATION_FAILED"},
      {OpenError::InitializationFailed, 0x80000000u, KORVEX_HW_STATUS_INITIALIZATION_FAILED, "INITIALIZATION_FAILED"},
      {OpenError::InvalidFirmware, 10005, KORVEX_HW_STATUS_INVALID_FIRMWARE, "INVALID_FIRMWARE"},
      {OpenError::InvalidEeprom, 0, KORVEX_HW_STATUS_INVALID_EEPROM, "INVALID_EEPROM"},
      {OpenError::InvalidCombinedDevice, 0, KORVEX_HW_STATUS_INVALID_QV56_COMBINED_DEVICE,
       "INVALID_QV56_COMBINED_DEVICE"},
      {OpenError::Other, 10001, KORVEX_HW_STATUS_UNSUCCESSFUL, "UNSUCCESSFUL"},
      {OpenError::None, 0, KORVEX_HW_STATUS_UNSUCCESSFUL, "UNSUCCESSFUL"},
      {static_cast<OpenError>(77), 0, KORVEX_HW_STATUS_UNSUCCESSFUL, "UNSUCCESSFUL"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<uint32_t>(c.kind) << " code " << c.code);
    EXPECT_EQ(openFailureStatus(c.kind, c.code), c.status);
    // Uses the expected status and not the computed one, so a wrong mapping does not also show up
    // as a wrong text.
    EXPECT_EQ(statusTextOf(c.status), c.text);
  }
}

// Exceptions are copied when stored in an exception_ptr, and may outlive the strings and versions
// they were built from. Each copy must therefore own its data.
TEST(HardwareExceptions, CopiesOwnTheirTextAndVersions) {
  std::exception_ptr copied;
  {
    std::string text = "Invalid EEPROM header!";
    const EInvalidEeprom original(text);
    // Overwrites the characters with the same length. An exception that merely pointed at the
    // caller's string would now show a row of x.
    text.assign(text.size(), 'x');
    // Makes a copy of original. Both original and text are gone at the end of this block, before
    // the copy is rethrown and read.
    copied = std::make_exception_ptr(original);
  }
  try {
    std::rethrow_exception(copied);
  } catch (const EInvalidEeprom& e) {
    EXPECT_STREQ(e.what(), "Invalid EEPROM header!");
  }

  // The optional allows the original to be destroyed at a chosen moment, while the copy made from
  // it is still in scope.
  std::optional<EInvalidFirmwareVersion> original(std::in_place, Version(2, 0, 1, 0, "needed"),
                                                  Version(1, 9, 0, 4, "present"));
  const EInvalidFirmwareVersion copy(*original);
  // Ends the original's life before the copy is read, so shared or borrowed version data would
  // show up here.
  original.reset();
  EXPECT_EQ(copy.required().extra(), "needed");
  EXPECT_EQ(copy.found().extra(), "present");
  EXPECT_EQ(copy.found().build(), 4);
}

}  // namespace
}  // namespace korvex::hw
