// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated USB stack behind the backend interface.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "backend.h"
#include "sim_device.h"

namespace korvex::usb::sim {

class SimBackend final : public Backend {
 public:
  static SimBackend& instance();
  ~SimBackend() override;

  bool startHotPlug(HotPlugSink sink) override;
  void stopHotPlug() override;
  std::vector<PresentDevice> presentDevices() override;
  std::unique_ptr<Connection> open(const std::string& path, OpenError& error) override;

  void reset();
  void failStart(bool fail);
  bool plug(const korvex_usb_sim_device& config);
  bool unplug(const std::string& path);
  // Returns once every plug and unplug so far has been announced and the
  // device list has delivered the events they caused.
  void flush();
  // While held, the hot-plug thread keeps its notices back.
  void holdNotices(bool hold);
  // Runs once on the scanning thread, right after the next scan took its snapshot.
  void afterNextScan(std::function<void()> action);
  // Needs simMutex() held; null when no device has that path.
  std::shared_ptr<SimDevice> find(const std::string& path);

 private:
  struct Notice {
    bool arrived;
    PresentDevice device;
  };

  void announce();
  void notify(bool arrived, PresentDevice device);  // simMutex() held

  std::map<std::string, std::shared_ptr<SimDevice>> bus_;
  bool failStart_ = false;
  HotPlugSink sink_;
  std::deque<Notice> notices_;
  std::condition_variable noticed_;
  bool announcing_ = false;  // a notice is with the sink
  bool held_ = false;
  std::function<void()> afterNextScan_;
  std::condition_variable announced_;
  bool stop_ = true;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace korvex::usb::sim
