#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' tests against network instrument servers: the hardware library's searcher follows
// the program's device list for the test, and no server wrapper outlives it, since the library
// hands out its handle numbers again.

#include "binding/device_list_searcher.h"
#include "binding/device_locations.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "instrumentmanager/devices/virtual_device_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <thread>

inline bool PumpEventsUntil(const std::function<bool()>& done, int limitMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class TLibraryServersTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeKXStrings();
    VirtualDeviceList();
    FinalizeDeviceLocations();  // wrappers an earlier test left for handle numbers now reused
    library = InstallLibKorvexSearcher(GetDeviceList());
    ASSERT_TRUE(library);
  }
  // After the test closed its instruments and removed its servers: their instruments leave.
  void TearDown() override {
    PumpEventsUntil([] { return korvex_hw_network_servers_get_count() == 0 && !NetworkInstrumentListed(); }, 60000);
    GetDeviceList().Searchers().Remove(library);
    FinalizeDeviceLocations();
    AppEnvironmentTest::TearDown();
  }

  static void CloseInstruments() {
    for (int32_t i = 0; i < GetDeviceList().Items().Count(); ++i) GetDeviceList().Items().Item(i)->Close();
  }
  static bool NetworkInstrumentListed() {
    for (int32_t i = 0; i < GetDeviceList().Items().Count(); ++i)
      if (QueryAs<IDeviceLocationNetwork>(GetDeviceList().Items().Item(i)->Location.get())) return true;
    return false;
  }

  TDeviceListItemSearcherLibKorvex* library = nullptr;
};
