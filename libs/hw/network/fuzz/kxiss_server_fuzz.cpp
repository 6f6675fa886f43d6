// An instrument server whose replies and notifications the input chooses:
// the info and device-list replies, then any server message with any payload,
// reaching a KXISSServer that lists its instruments. Nothing may crash, and
// the device list stays within the server's bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "../tests/kxiss_server_script.h"
#include "api/event_loop.h"
#include "devicemodel/device_list.h"
#include "libkorvex-nw.h"
#include "network/kxiss_server.h"
#include "network/request_cycle.h"

namespace {

using namespace korvex::hw;
using korvex::nw::sim::Reply;

constexpr std::array<uint32_t, 9> kServerMessages = {
    KXISSSrvHello,       KXISSSrvGetInfo,     KXISSSrvHasWiFi,       KXISSSrvHasWebUI,         KXISSSrvDeviceAdded,
    KXISSSrvDeviceRemoved, KXISSSrvGetDeviceList, KXISSSrvDeviceOpenChanged, KXISSSrvWiFiGetStatus};
constexpr std::size_t kMostListed = 256;

std::vector<uint8_t> payloadFrom(FuzzedDataProvider& input) {
  return input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 512));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool started = [] {
    korvex_nw_init();
    setRequestTimeoutOverrideForTesting(0.2);
    return true;
  }();
  (void)started;
  FuzzedDataProvider input(data, size);
  test::ScriptedKXISSServer remote;
  // The first replies are the input's, or the scripted good ones.
  if (input.ConsumeBool()) remote.on(KXISSSrvGetInfo, Reply::data(payloadFrom(input)));
  if (input.ConsumeBool()) remote.on(KXISSSrvGetDeviceList, Reply::data(payloadFrom(input)));
  EventLoop loop;
  loop.start();
  {
    DeviceList list{loop};
    {
      const auto server = std::make_shared<KXISSServer>(remote.url(), list);
      server->connect(input.ConsumeBool());
      while (input.remaining_bytes() > 0) {
        const uint32_t command = input.PickValueInArray(kServerMessages);
        remote.notify(0, command, payloadFrom(input));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (list.getCount() > kMostListed) std::abort();
      server->disconnect(true);
    }
    list.removeAll();
  }
  loop.stop();
  return 0;
}
