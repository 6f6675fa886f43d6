#include <gtest/gtest.h>

#include <set>
#include <string>

#include "libkorvex-nw.h"

namespace {

TEST(Message, ARequestCopiesItsPayload) {
  uint8_t bytes[] = {1, 2, 3};
  korvex_nw_message* message = nullptr;
  ASSERT_EQ(korvex_nw_message_new_request(0x105, 3, bytes, &message), 0);
  bytes[0] = 9;
  const void* data = nullptr;
  uint32_t size = 0, command = 0;
  bool error = true, empty = true;
  korvex_nw_message_data(message, &data);
  korvex_nw_message_data_size(message, &size);
  korvex_nw_message_command(message, &command);
  korvex_nw_message_is_error(message, &error);
  korvex_nw_message_empty(message, &empty);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(static_cast<const uint8_t*>(data)[0], 1);
  EXPECT_EQ(command, 0x105u);
  EXPECT_FALSE(error);
  EXPECT_FALSE(empty);
  EXPECT_EQ(korvex_nw_message_delete(message), 0);
}

TEST(Message, NullArgumentsAreRefused) {
  korvex_nw_message* message = nullptr;
  EXPECT_EQ(korvex_nw_message_new_request(1, 4, nullptr, &message), KORVEX_NW_ERROR_NULLPTR);
  EXPECT_EQ(korvex_nw_message_new_request(1, 0, nullptr, nullptr), KORVEX_NW_ERROR_NULLPTR);
  ASSERT_EQ(korvex_nw_message_new_request(1, 0, nullptr, &message), 0);
  const void* data = &message;
  korvex_nw_message_data(message, &data);
  EXPECT_EQ(data, nullptr);
  uint32_t command = 0;
  EXPECT_EQ(korvex_nw_message_command(nullptr, &command), KORVEX_NW_ERROR_NULLPTR);
  EXPECT_EQ(korvex_nw_message_command(message, nullptr), KORVEX_NW_ERROR_NULLPTR);
  EXPECT_EQ(korvex_nw_message_delete(nullptr), KORVEX_NW_ERROR_NULLPTR);
  korvex_nw_message_delete(message);
}

TEST(Message, HandlesThatAreNotLiveAreRefused) {
  korvex_nw_message* deleted = nullptr;
  ASSERT_EQ(korvex_nw_message_new_request(1, 0, nullptr, &deleted), 0);
  ASSERT_EQ(korvex_nw_message_delete(deleted), 0);
  alignas(64) static unsigned char madeUp[256];
  for (auto* message : {deleted, reinterpret_cast<korvex_nw_message*>(madeUp)}) {
    uint32_t value = 0;
    bool flag = false;
    uint16_t code = 0;
    const void* data = nullptr;
    EXPECT_EQ(korvex_nw_message_command(message, &value), KORVEX_NW_ERROR_INVALID_HANDLE);
    EXPECT_EQ(korvex_nw_message_data(message, &data), KORVEX_NW_ERROR_INVALID_HANDLE);
    EXPECT_EQ(korvex_nw_message_data_size(message, &value), KORVEX_NW_ERROR_INVALID_HANDLE);
    EXPECT_EQ(korvex_nw_message_is_error(message, &flag), KORVEX_NW_ERROR_INVALID_HANDLE);
    EXPECT_EQ(korvex_nw_message_error_code(message, &code), KORVEX_NW_ERROR_INVALID_HANDLE);
    EXPECT_EQ(korvex_nw_message_empty(message, &flag), KORVEX_NW_ERROR_INVALID_HANDLE);
    EXPECT_EQ(korvex_nw_message_delete(message), KORVEX_NW_ERROR_INVALID_HANDLE);
  }
}

TEST(StatusText, EveryStatusHasOne) {
  std::set<std::string> known;
  for (korvex_nw_status status = -19; status <= 0; ++status) {
    const char* text = korvex_nw_get_status_str(status);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(known.insert(text).second) << status;
  }
  for (korvex_nw_status status : {-20, -1000, 1, INT32_MIN, INT32_MAX}) {
    ASSERT_NE(korvex_nw_get_status_str(status), nullptr);
    EXPECT_STREQ(korvex_nw_get_status_str(status), "Unknown status");
  }
}

}  // namespace
