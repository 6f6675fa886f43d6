/*
 * Tests the status code and text that the library keeps separately for each thread, plus the
 * version record. setLastStatus and setLastStatusMessage write the status from the library's side,
 * and the exported getters read it back. The status outlives a test, so the tests that change it
 * on the main thread set it to SUCCESS at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "api/last_status.h"
#include "libkorvex-hw.h"

namespace korvex::hw {
namespace {

// Reads the status of a thread that has never touched it.
template <typename Body>
void onFreshThread(Body body) {
  // Joined before returning, so the checks in the body are finished when the caller goes on.
  // Destroying a thread that is still joinable would end the program.
  std::thread thread(body);
  thread.join();
}

TEST(LastStatus, FreshThreadReadsSuccess) {
  onFreshThread([] {
    EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
    EXPECT_STREQ(korvex_hw_get_last_status_str(), "SUCCESS");
  });
}

struct NameCase {
  int32_t code;
  const char* text;
};

TEST(LastStatus, NamesEveryCode) {
  // Several codes share one name: -24, -10001, -10003 and -10007 all read INITIALIZATION_FAILED,
  // so the text can't be turned back into a code. The text for -33 carries the full constant
  // prefix, unlike the other names.
  const NameCase cases[] = {
      {2, "VALUE_MODIFIED"},
      {1, "VALUE_CLIPPED"},
      {0, "SUCCESS"},
      {-1, "UNSUCCESSFUL"},
      {-3, "INVALID_HANDLE"},
      {-17, "INVALID_INPUT"},
      {-18, "INVALID_OUTPUT"},
      {-19, ""},
      {-20, "NOT_AVAILABLE"},
      {-24, "INITIALIZATION_FAILED"},
      {-25, "LIBRARY_NOT_INITIALIZED"},
      {-26, "NO_TRIGGER_ENABLED"},
      {-27, ""},
      {-28, ""},
      {-29, "SYNCHRONIZATION_FAILED"},
      {-30, "INVALID_QV56_COMBINED_DEVICE"},
      {-31, "MEASUREMENT_RUNNING"},
      {-32, "WIRELESSTRIGGERMODULENOTCONNECTED"},
      {-33, "KORVEX_HW_STATUS_WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION"},
      {-34, ""},
      {3, ""},
      {-10000, ""},
      {-10001, "INITIALIZATION_FAILED"},
      {-10003, "INITIALIZATION_FAILED"},
      {-10007, "INITIALIZATION_FAILED"},
      {-10008, ""},
      {INT32_MIN, ""},
      {INT32_MAX, ""},
  };
  for (const auto& c : cases) {
    setLastStatus(c.code);
    // The number is kept exactly as it was set, even at the ends of the int32_t range.
    EXPECT_EQ(korvex_hw_get_last_status(), c.code);
    EXPECT_STREQ(korvex_hw_get_last_status_str(), c.text) << c.code;
  }
  setLastStatus(KORVEX_HW_STATUS_SUCCESS);
}

// The message replaces the name that -32 would otherwise give, while the code stays readable
// beside it.
TEST(LastStatus, MessageWinsUntilTheNextStatus) {
  setLastStatusMessage(KORVEX_HW_STATUS_WIRELESSTRIGGERMODULENOTCONNECTED, "member 1234 has no module");
  EXPECT_EQ(korvex_hw_get_last_status(), -32);
  // Reading changes nothing, however often.
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(korvex_hw_get_last_status_str(), "member 1234 has no module");
  // Setting a plain status drops the message, so an old text can't turn up beside a newer code.
  setLastStatus(KORVEX_HW_STATUS_SUCCESS);
  EXPECT_STREQ(korvex_hw_get_last_status_str(), "SUCCESS");
}

TEST(LastStatus, EmptyMessageReadsAsTheName) {
  setLastStatusMessage(KORVEX_HW_STATUS_INVALID_VALUE, "");
  EXPECT_STREQ(korvex_hw_get_last_status_str(), "INVALID_VALUE");
  setLastStatus(KORVEX_HW_STATUS_SUCCESS);
}

// The main thread sets its status first, so the new thread would see it if storage were shared.
// After the join, both code and message have to have survived the other thread's write.
TEST(LastStatus, ThreadsKeepTheirOwnStatus) {
  setLastStatusMessage(KORVEX_HW_STATUS_INVALID_HANDLE, "main thread");
  onFreshThread([] {
    EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
    setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
    EXPECT_STREQ(korvex_hw_get_last_status_str(), "NOT_SUPPORTED");
  });
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_STREQ(korvex_hw_get_last_status_str(), "main thread");
  setLastStatus(KORVEX_HW_STATUS_SUCCESS);
}

TEST(LibraryVersion, ReadsTheReleaseWithoutInit) {
  const korvex_hw_version* version = korvex_hw_get_version();
  ASSERT_NE(version, nullptr);
  // Both calls return the same address, so callers share one record instead of receiving a new
  // one.
  EXPECT_EQ(version, korvex_hw_get_version());
  EXPECT_EQ(version->major, 1);
  EXPECT_EQ(version->minor, 5);
  EXPECT_EQ(version->patch, 6);
  EXPECT_EQ(version->build, 3);
  EXPECT_STREQ(version->extra, "");
}

}  // namespace
}  // namespace korvex::hw
