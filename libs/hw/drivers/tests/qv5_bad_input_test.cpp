// SPDX-License-Identifier: GPL-3.0-or-later
// Random arguments on the handles of a plugged simulated QV5 answer with
// statuses, and its oscilloscope measures a block afterwards.
#include <gtest/gtest.h>

#include "api/tests/bad_input_calls.h"
#include "drivers/tests/fx2_scope_public_fixture.h"
#include "drivers/tests/qv5_generator_fixture.h"
#include "usb/info_block.h"

namespace korvex::hw::usb_testing {
namespace {

// Names the simulated controller; the preparation, the plug and the queued register reply must all
// use the same path.
constexpr const char* kBadInputQv5Path = "9-1";

// Accepts the two closed ranges -33 to 2 and -10007 to -10001. Values just outside, such as 3, -34
// or -10000, count as unknown.
bool isKnownStatus(int32_t status) { return (status <= 2 && status >= -33) || (status <= -10001 && status >= -10007); }

// Goes through the public handle functions and not the driver classes. The closing measurement
// matters as much as the statuses: it shows that ordinary setters bring the oscilloscope back from
// whatever the random calls left.
TEST_F(Fx2ScopePublicTest, RandomArgumentsOnAQv5HandleGiveAStatus) {
  placeholders.push_back(packImage(std::vector<uint8_t>(64, 0x5A)));
  installImage(kImageQV5Fpga, placeholders.back().descriptor());
  // The info block and the board type are in place before the plug, because the device is examined
  // once it appears.
  prepare(kBadInputQv5Path, storedInfoBlock(qv5GeneratorTree()), kInfoBlockAddress);
  korvex_usb_sim_controller_qv5_board(kBadInputQv5Path);
  plug(kBadInputQv5Path, kUsbQv5);
  start(1);
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(31337);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  // A handle of 0 means that opening failed; going on would test calls on no object.
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(generator, 0u) << korvex_hw_get_last_status();
  std::vector<testing::Call> calls = testing::oscilloscopeCalls();
  const std::vector<testing::Call> channelCalls = testing::oscilloscopeChannelCalls();
  // Channel calls are appended to the general ones, so the export number in a failure message
  // counts through both lists.
  calls.insert(calls.end(), channelCalls.begin(), channelCalls.end());
  testing::Arguments args;
  for (int round = 0; round < 20; ++round)
    for (size_t i = 0; i < calls.size(); ++i) {
      calls[i](scope, args);
      // Read directly after the call, as the next library call may replace the last status.
      EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status())) << "export " << i << " " << korvex_hw_get_last_status();
    }
  const std::vector<testing::Call> generatorCalls = testing::generatorCalls();
  for (int round = 0; round < 20; ++round)
    for (size_t i = 0; i < generatorCalls.size(); ++i) {
      generatorCalls[i](generator, args);
      EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status()))
          << "generator export " << i << " " << korvex_hw_get_last_status();
    }
  korvex_hw_object_close(generator);
  // Back to a block of two samples on the first channel, triggered at ring sample 0.
  korvex_hw_oscilloscope_stop(scope);
  korvex_hw_oscilloscope_set_clock_source(scope, KORVEX_HW_CLOCK_SOURCE_INTERNAL);
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  korvex_hw_oscilloscope_set_segment_count(scope, 1);
  korvex_hw_oscilloscope_trigger_set_delay(scope, 0);
  // Leaves channel 0 as the sole enabled one and no channel as trigger source, whatever was
  // enabled at random before.
  for (uint16_t ch = 0; ch < korvex_hw_oscilloscope_get_channel_count(scope); ++ch) {
    korvex_hw_oscilloscope_channel_set_enabled(scope, ch, ch == 0);
    korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, ch, false);
    korvex_hw_oscilloscope_channel_set_coupling(scope, ch, KORVEX_HW_COUPLING_DCV);
  }
  const uint8_t address[4] = {0xF9, 0x03, 0, 0};  // 1024 - 7: sample 0 of a 1024-sample ring
  korvex_usb_sim_controller_register_queue(kBadInputQv5Path, 2, address, 4);
  std::vector<uint8_t> ring;
  // Writing at ring.size() appends, giving the bytes 00 80 F0 FF. With 12 bits held in the upper
  // part of the word, 0x8000 is code 2048, the zero, and 0xFFF0 is code 4095, the top; they are to
  // come out as 0 and 1.
  for (uint16_t word : {0x8000, 0xFFF0}) putLe(ring, ring.size(), word, 2);
  measure(scope, kBadInputQv5Path, ring, {0, 1});
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
  // Taken out last, after the handles are closed, so that the image does not stay installed for
  // other tests.
  removeImage(kImageQV5Fpga);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
