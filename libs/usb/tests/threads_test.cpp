// SPDX-License-Identifier: GPL-3.0-or-later
// The library's own threads, by the names the kernel reports.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "sim_fixture.h"

namespace {

std::vector<std::string> usbThreadNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("usb-", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A stopped thread can linger in /proc for a moment, and a new one takes a
// moment to name itself: wait for the expected set.
template <typename Wanted>
std::vector<std::string> namesOnceThey(Wanted wanted) {
  std::vector<std::string> names;
  waitUntil([&] {
    names = usbThreadNames();
    return wanted(names);
  });
  return names;
}

std::vector<std::string> namesOnceThey(const std::vector<std::string>& expected) {
  return namesOnceThey([&](const std::vector<std::string>& names) { return names == expected; });
}

class Threads : public SimTest {};

TEST_F(Threads, OnePerTaskWhileItRuns) {
  const std::vector<std::string> idle = {"usb-devicelist", "usb-hotplug"};
  EXPECT_EQ(namesOnceThey(idle), idle);
  korvex_usb_handle handle = plugAndOpen(simDevice(kPath));
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(korvex_usb_event_pipe_enable(handle, 0x81), 0);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, 0x86, 4096, 2), 0);
  const std::vector<std::string> others = {"usb-devicelist", "usb-eventpipe", "usb-hotplug", "usb-stream"};
  auto running = namesOnceThey([&](const std::vector<std::string>& names) {
    return names.size() == 5 && names[0].rfind("usb-device", 0) == 0 && names[0] != "usb-devicelist" &&
           std::equal(others.begin(), others.end(), names.begin() + 1);
  });
  ASSERT_EQ(running.size(), 5u);
  EXPECT_NE(running[0], "usb-devicelist");
  EXPECT_EQ(running[0].rfind("usb-device", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(running.begin() + 1, running.end()), others);
  close(handle);
  EXPECT_EQ(namesOnceThey(idle), idle);
  korvex_usb_fini();
  EXPECT_EQ(namesOnceThey(std::vector<std::string>{}), std::vector<std::string>{});
  ASSERT_TRUE(korvex_usb_init());
}

}  // namespace
