#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Library instruments over demo devices for a test, and the main-thread pumping they need.

#include "binding/libkorvex_channel.h"
#include "binding/libkorvex_hw.h"
#include "binding/tests/libkorvex_fixture.h"
#include "core/resources/app_ini.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

inline constexpr uint32_t kDemoQV3 = 13;

class LibKorvexHWTest : public LibKorvexTest {
 protected:
  // A new demo QV3 opened as an instrument, with the download kind asked for.
  ComPtr<TLibKorvexHW> OpenScope(bool asynchronous, uint32_t product = kDemoQV3) {
    ini_->WriteBool("LibKorvex", kLibKorvexAsynchronousDataDownload, asynchronous);
    const uint32_t serial = CreateDemo(product);
    scopes_.push_back(TLibKorvexHW::CreateFromPath("/LibKorvex/Scp" + QString::number(serial)));
    return scopes_.back();
  }

  void TearDown() override {
    for (const ComPtr<TLibKorvexHW>& scope : scopes_) scope->HideNotify();
    scopes_.clear();
    QCoreApplication::processEvents();
  }

  // Switches channels on and measures count blocks.
  static void Measure(TLibKorvexHW* scope, std::initializer_list<int32_t> channels, int64_t count = 1) {
    for (int32_t c : channels) ASSERT_EQ(scope->PutNextValue(scope_setting::Enabled, c, 1), S_OK);
    scope->RequestMeasurements(count);
  }

  static TLibKorvexChannel* Channel(const ComPtr<TLibKorvexHW>& scope, int32_t index) {
    return scope->LibKorvexChannel(index);
  }

  // Pumps the main-thread queue until done holds; false when the time is up.
  static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Held for the test, so that what it writes stays in the store the instruments read.
  TAppIniAccess ini_;
  std::vector<ComPtr<TLibKorvexHW>> scopes_;
};
