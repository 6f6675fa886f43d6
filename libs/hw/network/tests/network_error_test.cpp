/*
 * Pins down how throwNetworkError maps status numbers to exceptions. Zero and a positive status
 * pass silently, listed negative ones throw a class derived from or equal to Exception with a
 * fixed text, and unlisted ones throw a plain runtime_error.
 */
#include <gtest/gtest.h>

#include <string>

#include "libkorvex-nw.h"
#include "network/network_error.h"

namespace {

using Korvex::Network::throwNetworkError;

TEST(NetworkError, SuccessAndPositiveStatusesDoNotThrow) {
  EXPECT_NO_THROW(throwNetworkError(0));
  EXPECT_NO_THROW(throwNetworkError(1));
}

TEST(NetworkError, EveryKnownStatusThrowsItsClass) {
  struct Case {
    int32_t status;
    const char* text;
  };
  // The table skips -18, which has no class and is covered by the next test.
  const Case cases[] = {
      {-1, "Error unknown"},
      {-2, "Error invalid handle"},
      {-3, "Error NULL pointer"},
      {-4, "Error callback not set"},
      {-5, "Error timeout"},
      {-6, "Error name not resolved"},
      {-7, "Error async connect failed"},
      {-8, "Error string length"},
      {-9, "Error connection refused"},
      {-10, "Error tls"},
      {-11, "Error not supported"},
      {-12, "Error unsuccessful"},
      {-13, "Error connection already started"},
      {-14, "Error connection not started"},
      {-15, "Error connection already stopped"},
      {-16, "Error address already in use"},
      {-17, "Error host not found (authoritative)"},
      {-19, "Error invalid argument"},
  };
  for (const auto& c : cases) {
    try {
      throwNetworkError(c.status);
      // Reached only when the call returned without throwing.
      ADD_FAILURE() << c.status;
    } catch (const Korvex::Network::Exception& e) {
      EXPECT_EQ(e.status, c.status);
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // The loop catches by Exception reference and cannot tell the classes apart, so one status is
  // checked for its exact class.
  EXPECT_THROW(throwNetworkError(-5), Korvex::Network::ErrorTimeoutException);
}

TEST(NetworkError, StatusesWithoutAClassThrowAPlainErrorNamingThem) {
  // -18 is the gap in the table above and -20 lies just past its end.
  for (int32_t status : {-18, -20}) {
    try {
      throwNetworkError(status);
      ADD_FAILURE() << status;
    } catch (const Korvex::Network::Exception&) {
      // This handler comes first, so a status that gains a class fails here instead of being
      // compared as a plain error.
      ADD_FAILURE() << status;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                "libkorvex-nw error " + std::to_string(status) + ": " + korvex_nw_get_status_str(status));
    }
  }
}

TEST(NetworkError, AServerErrorCarriesItsCodeAndNoText) {
  const Korvex::KXIP::ErrorException error(6);
  EXPECT_EQ(error.code, 6);
  EXPECT_STREQ(error.what(), "");
}

}  // namespace
