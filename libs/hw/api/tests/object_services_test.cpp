#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

TEST(PointerArray, CountsAreCheckedAndIndexesStayInside) {
  EXPECT_EQ(korvex_hw_pointerarray_new(0), nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_pointerarray_new(256), nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  void** array = korvex_hw_pointerarray_new(255);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  for (uint32_t i = 0; i < 255; ++i) EXPECT_EQ(array[i], nullptr) << i;

  int target = 0;
  korvex_hw_pointerarray_set(array, 254, &target);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(array[254], &target);
  korvex_hw_pointerarray_set(array, 255, &target);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INDEX);
  korvex_hw_pointerarray_set(nullptr, 0, &target);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  void* notAnArray[2] = {};
  korvex_hw_pointerarray_set(notAnArray, 0, &target);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_EQ(notAnArray[0], nullptr);

  korvex_hw_pointerarray_delete(array);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // Deleting twice, or something that is no array, is harmless.
  korvex_hw_pointerarray_delete(array);
  korvex_hw_pointerarray_delete(notAnArray);
  korvex_hw_pointerarray_delete(nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

TEST(SpurCompensation, EvensOutBranchOffsetsAndGains) {
  struct Case {
    std::vector<double> in;
    uint16_t offsetBranches;
    uint16_t gainBranches;
    std::vector<double> out;
  };
  const Case cases[] = {
      {{1, 3, 1, 3}, 2, 0, {2, 2, 2, 2}},
      {{1, -2, -1, 2}, 0, 2, {1, -1, -1, 1}},
      {{1, 5, 2}, 1, 1, {1, 5, 2}},
      {{4, 0, 4, 0, 4}, 2, 0, {2.4, 2.4, 2.4, 2.4, 2.4}},
      // A silent branch is skipped and the next one becomes the reference.
      {{0, 1, -2, 0, -1, 2}, 0, 3, {0, 1, -1, 0, -1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<double> data = c.in;
    korvex_hw_do_adc_spur_compensation(data.data(), data.size(), c.offsetBranches, c.gainBranches);
    for (size_t i = 0; i < data.size(); ++i) EXPECT_NEAR(data[i], c.out[i], 1e-12) << i;
  }
  korvex_hw_do_adc_spur_compensation(nullptr, 4, 2, 2);
  double untouched = 7;
  korvex_hw_do_adc_spur_compensation(&untouched, 0, 2, 2);
  EXPECT_EQ(untouched, 7);
}

TEST_F(ApiTest, ObjectIoChecksItsBuffers) {
  uint32_t serial = 5;
  uint8_t reply[8];
  uint32_t replySize = sizeof reply;
  uint32_t zeroSize = 0;
  struct Case {
    const void* input;
    uint32_t inputSize;
    void* output;
    uint32_t* outputSize;
  };
  const Case cases[] = {
      {nullptr, 4, reply, &replySize},   {&serial, 0, reply, &replySize}, {&serial, 4, reply, nullptr},
      {&serial, 4, nullptr, &replySize}, {&serial, 4, reply, &zeroSize},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(korvex_hw_object_io(0, 0x50, c.input, c.inputSize, c.output, c.outputSize));
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  }
}

TEST_F(ApiTest, LibraryRequests) {
  auto listed = addItem(5);
  const korvex_hw_handle item = itemHandle(5);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u);

  uint32_t serial = 0;
  uint32_t reply = 0;
  uint32_t replySize = sizeof reply;
  EXPECT_FALSE(korvex_hw_object_io(0, 0x50, &serial, 4, &reply, &replySize));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  serial = 99;
  EXPECT_FALSE(korvex_hw_object_io(0, 0x50, &serial, 4, &reply, &replySize));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);

  // Also while the oscilloscope is open, and without touching the status.
  serial = 5;
  replySize = 8;
  korvex_hw_devicelist_get_item_by_index(9);
  EXPECT_TRUE(korvex_hw_object_io(0, 0x50, &serial, 4, &reply, &replySize));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_DEVICE_INDEX);
  EXPECT_EQ(replySize, 4u);
  EXPECT_NE(reply, 0u);
  EXPECT_NE(reply, scope);
  EXPECT_EQ(korvex_hw_object_get_interfaces(reply), KORVEX_HW_INTERFACE_DEVICE | KORVEX_HW_INTERFACE_OSCILLOSCOPE);

  const uint8_t flag[2] = {1, 0};
  EXPECT_FALSE(korvex_hw_object_io(0, 0x10001, flag, 2, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_FALSE(korvex_hw_object_io(0, 0x10001, flag, 1, &reply, &replySize));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_TRUE(korvex_hw_object_io(0, 0x10001, flag + 1, 1, nullptr, nullptr));

  EXPECT_FALSE(korvex_hw_object_io(0, 0x7777, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(korvex_hw_object_io(scope, 0x7777777, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // Items answer no requests; unlisted handles neither.
  EXPECT_FALSE(korvex_hw_object_io(item, 0x51, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_FALSE(korvex_hw_object_io(12345, 0x51, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);

  korvex_hw_object_close(reply);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
}

}  // namespace
}  // namespace korvex::hw::testing
