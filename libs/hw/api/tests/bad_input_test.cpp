// SPDX-License-Identifier: GPL-3.0-or-later
// Every export answers nonsense with a status: random arguments on live,
// closed and never-issued handles, null buffers with any length.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "api/combined_device_builder.h"
#include "api/tests/api_fixture.h"
#include "combined/combined_qv34.h"
#include "combined/combined_wcmi.h"
#include "api/tests/bad_input_calls.h"
#include "drivers/tests/fx2_scope_public_fixture.h"
#include "drivers/tests/qv3_eeprom_image.h"
#include "libkorvex-hw.h"
#include "network/request_cycle.h"
#include "network/tests/fake_network_instruments.h"
#include "network/tests/generator_description_bytes.h"
#include "network/tests/oscilloscope_description_bytes.h"
#include "network/verifier_by_kind.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "network/tests/kxiss_server_script.h"
#include "network/tests/kxiss_test_support.h"

namespace korvex::hw::testing {
namespace {

std::vector<Call> listAndDeviceCalls() {
  return {
      [](korvex_hw_handle h, Arguments&) { korvex_hw_devicelistitem_get_serial_number(h); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_devicelistitem_get_product_id(h); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_devicelistitem_get_types(h); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_devicelistitem_get_calibration_date(h); },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_devicelistitem_get_name(h, b, n);
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_devicelistitem_get_name_short(h, b, n);
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_devicelistitem_get_name_shortest(h, b, n);
      },
      [](korvex_hw_handle h, Arguments& a) { korvex_hw_devicelistitem_can_open(h, a.small()); },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_devicelistitem_opened_by(h, a.small(), b, n);
      },
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_object_close(korvex_hw_devicelistitem_open_device(h, a.small()));
      },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_object_close(korvex_hw_devicelistitem_open_oscilloscope(h)); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_object_close(korvex_hw_devicelistitem_open_generator(h)); },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        uint32_t* b = a.numberBuffer(n);
        korvex_hw_devicelistitem_get_contained_serial_numbers(h, b, n);
      },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_object_get_interfaces(h); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_object_is_removed(h); },
      [](korvex_hw_handle h, Arguments& a) {
        const korvex_hw_event_callback ignore = [](void*, uint32_t, uint32_t) {};
        korvex_hw_object_set_event_callback(h, a.small() == 0 ? nullptr : ignore, nullptr);
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t size = a.small();
        uint32_t n = 0;
        char* out = a.buffer(n);
        uint32_t* outSize = a.small() < 4 ? &size : nullptr;
        if (outSize != nullptr && out != nullptr) size = n;
        const uint32_t code = a.small() < 4 ? 0x50 + a.small() : a.any();
        korvex_hw_object_io(h, code, a.small() < 4 ? a.text : nullptr, a.small(), out, outSize);
      },
      [](korvex_hw_handle, Arguments& a) { korvex_hw_object_close(korvex_hw_devicelist_get_item_by_index(a.small())); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_object_close(korvex_hw_devicelist_get_item_by_serial_number(h)); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_object_close(korvex_hw_devicelist_get_item_by_product_id(h)); },
      [](korvex_hw_handle, Arguments& a) {
        const uint32_t count = a.any() % 300;
        void** array = korvex_hw_pointerarray_new(count);
        korvex_hw_pointerarray_set(array, a.any() % 300, a.text);
        korvex_hw_pointerarray_set(reinterpret_cast<void**>(a.numbers), a.small(), a.text);
        korvex_hw_pointerarray_delete(array);
      },
      [](korvex_hw_handle, Arguments& a) {
        double samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        korvex_hw_do_adc_spur_compensation(samples, a.small(), static_cast<uint16_t>(a.any()),
                                           static_cast<uint16_t>(a.any()));
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_device_get_name(h, b, n);
        b = a.buffer(n);
        korvex_hw_device_get_name_short(h, b, n);
        b = a.buffer(n);
        korvex_hw_device_get_name_shortest(h, b, n);
        b = a.buffer(n);
        korvex_hw_device_get_ip_address(h, b, n);
      },
      [](korvex_hw_handle h, Arguments&) {
        korvex_hw_device_get_serial_number(h);
        korvex_hw_device_get_product_id(h);
        korvex_hw_device_get_calibration_date(h);
        korvex_hw_device_get_type(h);
        korvex_hw_device_get_ip_port(h);
        korvex_hw_device_has_battery(h);
        korvex_hw_device_get_battery_charge(h);
        korvex_hw_device_get_battery_time_to_empty(h);
        korvex_hw_device_get_battery_time_to_full(h);
        korvex_hw_device_is_battery_charging(h);
        korvex_hw_device_is_battery_charger_connected(h);
        korvex_hw_device_is_battery_broken(h);
      },
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_device_has_battery_ex(h, a.any());
        korvex_hw_device_get_battery_charge_ex(h, a.any());
        korvex_hw_device_get_battery_time_to_empty_ex(h, a.any());
        korvex_hw_device_get_battery_time_to_full_ex(h, a.any());
        korvex_hw_device_is_battery_charging_ex(h, a.any());
        korvex_hw_device_is_battery_charger_connected_ex(h, a.any());
        korvex_hw_device_is_battery_broken_ex(h, a.any());
      },
      [](korvex_hw_handle h, Arguments& a) {
        const auto index = static_cast<uint16_t>(a.small());
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_device_trigger_get_input_count(h);
        korvex_hw_device_trigger_get_input_index_by_id(h, a.small());
        korvex_hw_device_trigger_input_get_id(h, index);
        korvex_hw_device_trigger_input_get_name(h, index, b, n);
        korvex_hw_device_trigger_input_is_available(h, index);
        korvex_hw_device_trigger_input_get_kinds(h, index);
        korvex_hw_device_trigger_input_get_enabled(h, index);
        korvex_hw_device_trigger_input_set_enabled(h, index, a.small() < 4);
        korvex_hw_device_trigger_input_get_kind(h, index);
        korvex_hw_device_trigger_input_set_kind(h, index, uint64_t{a.any()} << a.small());
        korvex_hw_oscilloscope_trigger_input_is_triggered(h, index);
        korvex_hw_oscilloscope_trigger_input_get_kinds_ex(h, index, a.small());
        korvex_hw_oscilloscope_trigger_input_is_available_ex(h, index, a.small());
      },
      [](korvex_hw_handle h, Arguments& a) {
        const auto index = static_cast<uint16_t>(a.small());
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_device_trigger_get_output_count(h);
        korvex_hw_device_trigger_get_output_index_by_id(h, a.small());
        korvex_hw_device_trigger_output_get_id(h, index);
        korvex_hw_device_trigger_output_get_name(h, index, b, n);
        korvex_hw_device_trigger_output_get_enabled(h, index);
        korvex_hw_device_trigger_output_set_enabled(h, index, a.small() < 4);
        korvex_hw_device_trigger_output_get_events(h, index);
        korvex_hw_device_trigger_output_get_event(h, index);
        korvex_hw_device_trigger_output_set_event(h, index, uint64_t{1} << a.small());
        korvex_hw_device_trigger_output_trigger(h, index);
        korvex_hw_device_has_wireless_trigger_module(h);
      },
  };
}

const std::vector<Call>& everyExport() {
  static const std::vector<Call> calls = [] {
    std::vector<Call> all = listAndDeviceCalls();
    for (auto more : {oscilloscopeCalls(), oscilloscopeChannelCalls(), generatorCalls(), combinedDeviceAndServerCalls(),
                      demoDeviceCalls()}) {
      all.insert(all.end(), more.begin(), more.end());
    }
    return all;
  }();
  return calls;
}

// The view an export takes of its handle.
enum class View { Item, Device, Oscilloscope, Channel, Generator, Server, Events };

struct Probe {
  const char* name;
  View view;
  // The result as a number: 0 is the neutral result of every kind.
  std::function<double(korvex_hw_handle)> call;
  // The status on a live handle of that view.
  int32_t liveStatus = KORVEX_HW_STATUS_SUCCESS;
};

// A text export's result: its length, or 1 when it wrote more than a NUL.
template <typename Export>
std::function<double(korvex_hw_handle)> textProbe(Export text) {
  return [text](korvex_hw_handle h) {
    char buffer[16] = "x";
    const uint32_t length = text(h, buffer, sizeof buffer);
    return length != 0 || (buffer[0] != 'x' && buffer[0] != '\0') ? std::max(length, 1U) : 0U;
  };
}

#define PROBE(view, call)                                                           \
  Probe {                                                                           \
#call, View::view, [](korvex_hw_handle h) { return static_cast<double>(call); } \
  }

const std::vector<Probe>& probes() {
  static const std::vector<Probe> all = {
      PROBE(Item, korvex_hw_devicelistitem_get_serial_number(h)),
      PROBE(Item, korvex_hw_devicelistitem_get_types(h)),
      PROBE(Item, korvex_hw_devicelistitem_can_open(h, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE)),
      PROBE(Item, korvex_hw_devicelistitem_is_demo(h)),
      PROBE(Item, korvex_hw_devicelistitem_has_server(h)),
      {"korvex_hw_devicelistitem_get_name", View::Item, textProbe(korvex_hw_devicelistitem_get_name)},
      PROBE(Device, korvex_hw_device_get_serial_number(h)),
      PROBE(Device, korvex_hw_device_get_type(h)),
      PROBE(Device, korvex_hw_device_has_battery(h)),
      PROBE(Device, korvex_hw_device_trigger_get_input_count(h)),
      {"korvex_hw_device_get_name", View::Device, textProbe(korvex_hw_device_get_name)},
      PROBE(Oscilloscope, korvex_hw_oscilloscope_is_running(h)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_is_data_ready(h)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_get_measure_modes(h)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_get_resolution(h)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_get_sample_rate(h)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_set_sample_rate(h, 1e6)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_get_record_length(h)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_verify_record_length(h, 8)),
      PROBE(Oscilloscope, korvex_hw_oscilloscope_trigger_get_timeout(h)),
      PROBE(Channel, korvex_hw_oscilloscope_channel_get_enabled(h, 0)),
      PROBE(Channel, korvex_hw_oscilloscope_channel_get_couplings(h, 0)),
      PROBE(Channel, korvex_hw_oscilloscope_channel_get_range(h, 0)),
      PROBE(Channel, korvex_hw_oscilloscope_channel_get_impedance(h, 0)),
      PROBE(Channel, korvex_hw_oscilloscope_channel_trigger_get_kinds(h, 0)),
      PROBE(Generator, korvex_hw_generator_is_controllable(h)),
      PROBE(Generator, korvex_hw_generator_get_signal_types(h)),
      PROBE(Generator, korvex_hw_generator_get_frequency(h)),
      PROBE(Generator, korvex_hw_generator_verify_frequency(h, 1000)),
      PROBE(Generator, korvex_hw_generator_get_amplitude_max(h)),
      PROBE(Generator, korvex_hw_generator_is_running(h)),
      PROBE(Server, korvex_hw_server_get_status(h)),
      PROBE(Server, korvex_hw_server_get_ip_port(h)),
      PROBE(Server, korvex_hw_server_connect(h, false)),
      {"korvex_hw_server_get_url", View::Server, textProbe(korvex_hw_server_get_url)},
      {"korvex_hw_object_set_event_callback", View::Events,
       [](korvex_hw_handle h) {
         korvex_hw_object_set_event_callback(h, nullptr, nullptr);
         return 0.0;
       }},
  };
  return all;
}

#undef PROBE

// Handle 0 and a handle of the wrong kind are no handle of the view; a handle
// that was never issued or is closed finds no object, which only the server
// view reports. Either way the result is neutral.
TEST_F(ApiTest, EachKindOfHandleGivesItsStatusAndANeutralResult) {
  addItem(50, [](ItemSpec& s) {
    s.generator = true;
    s.name = "Scope";
  });
  addItem(51);
  const korvex_hw_handle item = itemHandle(50);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  korvex_hw_handle server = 0;
  // A port on which nothing listens: connecting fails at once.
  const std::string refused = std::make_unique<nw::sim::LoopbackServer>()->url();
  ASSERT_TRUE(korvex_hw_network_servers_add(refused.c_str(), 0xFFFFFFFFu, &server));
  const korvex_hw_handle closed = itemHandle(51);
  korvex_hw_object_close(closed);
  ASSERT_NE(scope, 0u);
  ASSERT_NE(generator, 0u);
  const auto live = [&](View view) {
    switch (view) {
      case View::Item: return item;
      case View::Generator: return generator;
      case View::Server: return server;
      default: return scope;
    }
  };
  const auto wrongKind = [&](View view) {
    switch (view) {
      case View::Oscilloscope:
      case View::Channel: return generator;
      case View::Item:
      case View::Generator: return scope;
      default: return item;
    }
  };
  constexpr korvex_hw_handle kNeverIssued = 0xFFFFFFF0u;
  for (const Probe& probe : probes()) {
    SCOPED_TRACE(probe.name);
    const int32_t unlisted = probe.view == View::Server ? KORVEX_HW_STATUS_INVALID_HANDLE : KORVEX_HW_STATUS_SUCCESS;
    const struct {
      const char* kind;
      korvex_hw_handle handle;
      int32_t status;
    } cases[] = {
        {"0", 0, KORVEX_HW_STATUS_INVALID_HANDLE},
        {"never issued", kNeverIssued, unlisted},
        {"closed", closed, unlisted},
        {"wrong kind", wrongKind(probe.view), KORVEX_HW_STATUS_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
      // A status unlike the expected one, so that the export has to set its own.
      if (c.status == KORVEX_HW_STATUS_INVALID_HANDLE) {
        korvex_hw_object_get_interfaces(item);
      } else {
        korvex_hw_object_close(0);
      }
      EXPECT_EQ(probe.call(c.handle), 0.0) << c.kind;
      EXPECT_EQ(korvex_hw_get_last_status(), c.status) << c.kind;
    }
    probe.call(live(probe.view));
    EXPECT_EQ(korvex_hw_get_last_status(), probe.liveStatus) << "live";
  }
  korvex_hw_object_close(scope);
  korvex_hw_object_close(generator);
  korvex_hw_object_close(server);
  korvex_hw_object_close(item);
}

// The random calls check that nothing crashes or answers outside the statuses.
bool isKnownStatus(int32_t status) { return (status <= 2 && status >= -33) || (status <= -10001 && status >= -10007); }

TEST_F(ApiTest, RandomArgumentsOnEveryKindOfHandleGiveAStatus) {
  auto listed = addItem(50, [](ItemSpec& s) { s.generator = true; });
  addItem(51, [](ItemSpec& s) { s.name = "N"; });
  const korvex_hw_handle item = itemHandle(50);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  const korvex_hw_handle closed = itemHandle(51);
  korvex_hw_object_close(closed);
  ASSERT_NE(scope, 0u);
  ASSERT_NE(generator, 0u);
  // A demo instrument really measures and generates what the calls set up.
  const korvex_hw_handle demoItem = itemHandle(korvex_hw_devicelist_create_demo_device(13));
  const korvex_hw_handle demoScope = korvex_hw_devicelistitem_open_oscilloscope(demoItem);
  const korvex_hw_handle demoGenerator = korvex_hw_devicelistitem_open_generator(demoItem);
  ASSERT_NE(demoScope, 0u);
  ASSERT_NE(demoGenerator, 0u);

  Arguments args;
  const korvex_hw_handle fixed[] = {0, item, scope, generator, closed, 0xFFFFFFFFu, demoItem, demoScope, demoGenerator};
  for (int round = 0; round < 40; ++round) {
    for (size_t i = 0; i < everyExport().size(); ++i) {
      const korvex_hw_handle handles[] = {fixed[args.rng() % std::size(fixed)], args.any()};
      for (const korvex_hw_handle h : handles) {
        everyExport()[i](h, args);
        EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status()))
            << "export " << i << " status " << korvex_hw_get_last_status();
      }
    }
  }
  // The live handles still work afterwards.
  EXPECT_EQ(korvex_hw_devicelistitem_get_serial_number(item), 50u);
  EXPECT_EQ(korvex_hw_object_get_interfaces(scope), 3u);
  EXPECT_EQ(korvex_hw_object_get_interfaces(demoScope), 3u);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(generator);
  korvex_hw_object_close(item);
  korvex_hw_object_close(demoScope);
  korvex_hw_object_close(demoGenerator);
  korvex_hw_object_close(demoItem);
}

// A combination of two demo instruments, with the QV3/QV4 or the wireless
// combination's behaviour over them (their modules never answer), takes
// random calls as every other handle.
TEST_F(ApiTest, RandomArgumentsOnACombinedHandleGiveAStatus) {
  for (const CombinedFactory& factory : {CombinedFactory(&HardwareOscilloscopeCombinedQV34::create),
                                         CombinedFactory(&HardwareOscilloscopeCombinedWCMI::create)}) {
    CombinedDeviceSupport support;
    support.isCableCombinable = [](const AbstractHardwareOscilloscope& h) { return h.getDeviceInfo().productId == 13; };
    support.cableFactory = factory;
    struct Restore {
      CombinedDeviceSupport previous;
      ~Restore() { setCombinedDeviceSupport(std::move(previous)); }
    } restore{setCombinedDeviceSupport(std::move(support))};
    korvex_hw_handle members[2] = {};
    for (korvex_hw_handle& member : members) {
      const korvex_hw_handle item = itemHandle(korvex_hw_devicelist_create_demo_device(13));
      member = korvex_hw_devicelistitem_open_oscilloscope(item);
      korvex_hw_object_close(item);
    }
    const korvex_hw_handle combined = korvex_hw_devicelist_create_and_open_combined_device(members, 2);
    ASSERT_NE(combined, 0u) << korvex_hw_get_last_status();
    const korvex_hw_handle combinedItem = itemHandle(korvex_hw_device_get_serial_number(combined));

    Arguments args;
    const korvex_hw_handle fixed[] = {combined, combinedItem, members[0]};
    for (int round = 0; round < 40; ++round) {
      for (size_t i = 0; i < everyExport().size(); ++i) {
        everyExport()[i](fixed[args.rng() % std::size(fixed)], args);
        EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status()))
            << "export " << i << " status " << korvex_hw_get_last_status();
      }
    }
    EXPECT_EQ(korvex_hw_object_get_interfaces(combined), 3u);
    for (const korvex_hw_handle h : {combined, combinedItem, members[0], members[1]}) korvex_hw_object_close(h);
  }
}

// Servers connected, disconnected and removed, their list items and the
// fake instruments opened from them take random calls as every other handle.
TEST_F(ApiTest, RandomArgumentsOnNetworkHandlesGiveAStatus) {
  test::FakeNetworkInstruments fakes;
  setRequestTimeoutOverrideForTesting(0.2);
  test::ScriptedKXISSServer remote(
      std::vector<test::DeviceRecord>{{.serialNumber = 8001, .types = 0b11, .availableTypes = 0b11},
                                      {.serialNumber = 8002, .productId = 2, .members = {{.serialNumber = 81}}}});
  remote.on(KXISSDevObjectIo, nw::sim::Reply::error(6));
  korvex_hw_handle live = 0;
  korvex_hw_handle disconnected = 0;
  korvex_hw_handle removed = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add(remote.url().c_str(), 0xFFFFFFFFu, &live));
  ASSERT_TRUE(korvex_hw_server_connect(live, false));
  const std::string refused = std::make_unique<nw::sim::LoopbackServer>()->url();
  ASSERT_TRUE(korvex_hw_network_servers_add(refused.c_str(), 0xFFFFFFFFu, &disconnected));
  ASSERT_TRUE(korvex_hw_network_servers_add("removed:1", 0xFFFFFFFFu, &removed));
  ASSERT_TRUE(korvex_hw_server_remove(removed, true));
  const korvex_hw_handle item = itemHandle(8001);
  const korvex_hw_handle combined = itemHandle(8002);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(scope, 0u);
  ASSERT_NE(generator, 0u);

  // What each answers before the random calls.
  EXPECT_EQ(korvex_hw_server_get_status(disconnected), KORVEX_HW_SERVER_STATUS_DISCONNECTED);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
  // The handle list lets a removed server go on its event thread.
  EXPECT_TRUE(eventually([&] {
    korvex_hw_server_get_status(removed);
    return korvex_hw_get_last_status() == KORVEX_HW_STATUS_INVALID_HANDLE;
  }));
  EXPECT_EQ(korvex_hw_devicelistitem_get_server(item), live);
  korvex_hw_object_close(live);
  EXPECT_EQ(korvex_hw_devicelistitem_get_ip_address(disconnected, nullptr, 0), 0u);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_devicelist_remove_device(8001, true);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(combined, 82), 0u);
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
  EXPECT_FALSE(korvex_hw_object_io(scope, 0x50, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  const char* noTexts[2] = {nullptr, nullptr};
  uint8_t joined = 0;
  uint32_t size = 1;
  EXPECT_FALSE(korvex_hw_object_io(live, 0x90005, noTexts, sizeof noTexts, &joined, &size));
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_INVALID_VALUE);

  Arguments args;
  const korvex_hw_handle fixed[] = {live, disconnected, removed, item, combined, scope, generator};
  for (int round = 0; round < 10; ++round) {
    for (size_t i = 0; i < everyExport().size(); ++i) {
      everyExport()[i](fixed[args.rng() % std::size(fixed)], args);
      EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status()))
          << "export " << i << " status " << korvex_hw_get_last_status();
    }
  }
  for (const korvex_hw_handle h : fixed) korvex_hw_object_close(h);
  setRequestTimeoutOverrideForTesting(0);
}

// Network instruments built from a server's descriptions, while their server
// answers every request and after their connections are lost: each call then
// fails at once instead of waiting for a reply.
TEST_F(ApiTest, RandomArgumentsOnNetworkInstrumentsGiveAStatus) {
  test::ScriptedKXISSServer remote(
      std::vector<test::DeviceRecord>{{.serialNumber = 8101, .types = 0b11, .availableTypes = 0b11}});
  const uint32_t fx2 = createVerifierByKind(0x1002, OscilloscopeInfo{})->getVersion();
  const std::vector<uint8_t> noCombination;
  // Verifications get their value back, everything else an empty reply.
  for (uint32_t code = KXISSScpVerifyRecordLength; code <= KXISSGenAmplitudeRangeChanged; ++code) {
    remote.on(code, [](const nw::sim::Request& r) {
      return r.payload.size() >= 8 ? nw::sim::Reply::data({r.payload.begin(), r.payload.begin() + 8})
                                   : nw::sim::Reply::empty();
    });
  }
  remote.on(KXISSScpGetInfo,
            nw::sim::Reply::data(test::scopeInfoReply(
                test::WireBytes().raw(test::twoChannelDescription()).raw(test::verifierBlock(0x1002, fx2, {})),
                &noCombination)));
  remote.on(KXISSGenGetInfo, nw::sim::Reply::data(test::generatorInfoReply(test::generatorDescription(),
                                                                           test::verifierBlock(0x2003, 5, {}))));
  remote.on(KXISSDevObjectIo, nw::sim::Reply::error(6));
  korvex_hw_handle server = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add(remote.url().c_str(), 0xFFFFFFFFu, &server));
  ASSERT_TRUE(korvex_hw_server_connect(server, false));
  const korvex_hw_handle item = itemHandle(8101);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(scope, 0u);
  ASSERT_NE(generator, 0u);

  std::vector<Call> calls = oscilloscopeCalls();
  for (auto more : {oscilloscopeChannelCalls(), generatorCalls()}) calls.insert(calls.end(), more.begin(), more.end());
  Arguments args;
  const auto round = [&] {
    for (size_t i = 0; i < calls.size(); ++i) {
      calls[i](args.rng() % 2 == 0 ? scope : generator, args);
      EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status()))
          << "call " << i << " status " << korvex_hw_get_last_status();
    }
  };
  for (int i = 0; i < 10; ++i) round();
  for (std::size_t connection = 1; connection < remote.connectionCount(); ++connection) remote.close(connection);
  EXPECT_TRUE(eventually([&] { return korvex_hw_object_is_removed(scope) && korvex_hw_object_is_removed(generator); }));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) round();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  for (const korvex_hw_handle h : {scope, generator, item, server}) korvex_hw_object_close(h);
}

using SimulatedFx2BadInputTest = usb_testing::Fx2ScopePublicTest;

// The FX2 drivers' own checks: random settings and reads on simulated QV4 and
// PD3 handles answer with statuses, and each handle measures afterwards.
TEST_F(SimulatedFx2BadInputTest, RandomArgumentsOnQv4AndPd3HandlesGiveAStatus) {
  plugQv4AndPd3();
  const struct {
    const char* name;
    const char* path;
  } scopes[] = {{"QV4", usb_testing::kQv4Path}, {"PD3", usb_testing::kPd3Path}};
  for (const auto& instrument : scopes) {
    const korvex_hw_handle item = itemNamed(instrument.name);
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    ASSERT_NE(scope, 0u) << instrument.name;
    Arguments args;
    for (int round = 0; round < 20; ++round) {
      for (size_t i = 0; i < everyExport().size(); ++i) {
        everyExport()[i](scope, args);
        EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status()))
            << instrument.name << " export " << i << " status " << korvex_hw_get_last_status();
      }
    }
    // Back to a plain block measurement on the first channel.
    korvex_hw_oscilloscope_stop(scope);
    korvex_hw_oscilloscope_set_clock_source(scope, KORVEX_HW_CLOCK_SOURCE_INTERNAL);
    korvex_hw_oscilloscope_set_resolution(scope, std::string(instrument.name) == "QV4" ? 12 : 10);
    for (uint16_t ch = 0; ch < korvex_hw_oscilloscope_get_channel_count(scope); ++ch) {
      korvex_hw_oscilloscope_channel_set_enabled(scope, ch, false);
      korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, ch, false);
    }
    korvex_hw_oscilloscope_channel_set_coupling(scope, 0, KORVEX_HW_COUPLING_DCV);
    std::vector<uint8_t> ring;
    const std::vector<uint16_t> words = std::string(instrument.name) == "QV4" ? std::vector<uint16_t>{0x8000, 0xFFF0}
                                                                              : std::vector<uint16_t>{512, 1023};
    for (uint16_t word : words) usb_testing::putLe(ring, ring.size(), word, 2);
    measure(scope, instrument.path, ring, {0, 1});
    korvex_hw_object_close(scope);
    korvex_hw_object_close(item);
  }
}

// The QV3's oscilloscope and generator: random calls on both answer with
// statuses, and an ordinary generator apply works afterwards.
TEST_F(SimulatedFx2BadInputTest, RandomArgumentsOnQv3HandlesGiveAStatus) {
  const std::vector<uint8_t> eeprom = usb_testing::qv3Image();
  prepare("7-1", eeprom, 0);
  plug("7-1", 9);
  start(1);
  const korvex_hw_handle item = itemNamed("QV3");
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(scope, 0u);
  ASSERT_NE(generator, 0u);
  Arguments args;
  for (int round = 0; round < 20; ++round)
    for (size_t i = 0; i < everyExport().size(); ++i)
      for (const korvex_hw_handle h : {scope, generator}) {
        everyExport()[i](h, args);
        EXPECT_TRUE(isKnownStatus(korvex_hw_get_last_status()))
            << "QV3 export " << i << " status " << korvex_hw_get_last_status();
      }
  // Random calls may have left the oscilloscope streaming, which takes the shared controller
  // from the generator until the stream's end is told on the USB event thread.
  korvex_hw_oscilloscope_stop(scope);
  for (int wait = 0; wait < 500 && !korvex_hw_generator_is_controllable(generator); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(korvex_hw_generator_is_controllable(generator));
  korvex_hw_generator_stop(generator);
  korvex_hw_generator_set_mode(generator, KORVEX_HW_GENERATORMODE_CONTINUOUS);
  korvex_hw_generator_set_signal_type(generator, KORVEX_HW_SIGNALTYPE_SINE);
  korvex_hw_generator_set_frequency(generator, 1000);
  korvex_hw_generator_set_amplitude_range(generator, 1.2);
  korvex_hw_generator_set_amplitude(generator, 1);
  EXPECT_TRUE(korvex_hw_generator_set_output_enable(generator, true)) << korvex_hw_get_last_status();
  EXPECT_TRUE(korvex_hw_generator_start(generator)) << korvex_hw_get_last_status();
  EXPECT_TRUE(korvex_hw_generator_is_running(generator));
  for (korvex_hw_handle handle : {generator, scope, item}) korvex_hw_object_close(handle);
}

}  // namespace
}  // namespace korvex::hw::testing
