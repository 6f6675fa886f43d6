// SPDX-License-Identifier: GPL-3.0-or-later
// DFU download: blocks, status polls, progress and the closing zero-length block.
#include <chrono>

#include "loader_fixture.h"

namespace {

constexpr korvex_usb_sim_control kGetStatus = {0xA1, 3, 0, 0, 6};

korvex_usb_sim_control download(uint16_t block, uint16_t length) { return {0x21, 1, block, 0, length}; }

void recordProgress(double fraction, void* user) { static_cast<std::vector<double>*>(user)->push_back(fraction); }

class DfuLoader : public LoaderTest<KORVEX_USB_SIM_DFU> {
 protected:
  std::vector<uint8_t> image = std::vector<uint8_t>(10000, 0x3C);
  std::vector<double> progress;
};

TEST_F(DfuLoader, DownloadsBlocksPollsAndEnds) {
  ASSERT_EQ(korvex_usb_dfu_download(handle, image.data(), image.size(), recordProgress, &progress), 0);
  // Every block reads busy once before it is idle again.
  const std::vector<korvex_usb_sim_control> expected = {
      download(0, 4096), kGetStatus, kGetStatus, download(1, 4096), kGetStatus, kGetStatus,
      download(2, 1808), kGetStatus, kGetStatus, download(3, 0),    kGetStatus};
  EXPECT_EQ(controls(), expected);
  EXPECT_EQ(progress, (std::vector<double>{0.4096, 0.8192, 1.0}));
  EXPECT_EQ(controlData(6), std::vector<uint8_t>(1808, 0x3C));
}

TEST_F(DfuLoader, WaitsThePollTimeOutTheDeviceAsksFor) {
  korvex_usb_sim_dfu_poll_timeout(kPath, 30);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(korvex_usb_dfu_download(handle, image.data(), 100, nullptr, nullptr), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(DfuLoader, ADeviceThatStaysBusyEndsTheDownload) {
  korvex_usb_sim_dfu_stay_busy(kPath, true);
  korvex_usb_sim_dfu_busy_limit(50);
  EXPECT_EQ(korvex_usb_dfu_download(handle, image.data(), image.size(), recordProgress, &progress), -1);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(controls().front(), download(0, 4096));
  EXPECT_EQ(controls().back(), kGetStatus);
}

TEST_F(DfuLoader, ABusyDeviceThatAsksForNoWaitIsPolledAtMostOnceAMillisecond) {
  korvex_usb_sim_dfu_stay_busy(kPath, true);
  korvex_usb_sim_dfu_poll_timeout(kPath, 0);
  korvex_usb_sim_dfu_busy_limit(100);
  EXPECT_EQ(korvex_usb_dfu_download(handle, image.data(), image.size(), recordProgress, &progress), -1);
  EXPECT_LE(korvex_usb_sim_control_count(kPath), 1u + 101u);  // the block, then one request a millisecond
}

TEST_F(DfuLoader, AnErrorStateEndsTheDownloadBeforeItsProgress) {
  korvex_usb_sim_dfu_fail_block(kPath, 1, 0x0E);
  EXPECT_EQ(korvex_usb_dfu_download(handle, image.data(), image.size(), recordProgress, &progress), -1);
  EXPECT_EQ(progress, std::vector<double>{0.4096});
  EXPECT_EQ(controls().back(), kGetStatus);
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 6u);  // block 1 read busy, then in error
}

TEST_F(DfuLoader, FailedTransfers) {
  const struct {
    uint64_t skip;
    bool shortTransfer;
    int32_t status;
  } cases[] = {
      {0, false, -1},                  // a block refused
      {0, true, -1},                   // a block cut short
      {1, true, -14},                  // a status request's own status
      {1, false, -1}, {6, false, -1},  // the closing zero-length block
      {7, true, -14},                  // the last status request
  };
  for (const auto& c : cases) {
    korvex_usb_sim_control_fail(kPath, c.skip, c.shortTransfer);
    EXPECT_EQ(korvex_usb_dfu_download(handle, image.data(), 4096 + 100, nullptr, nullptr), c.status)
        << c.skip << " " << c.shortTransfer;
  }
}

}  // namespace
