#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A main window offscreen past its deferred start-up, with the arrival of instruments and
// generators installed, demo instruments opened through the device list, usage traces recorded
// and every message answered by a script.

#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_locations.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/usage_trace.h"
#include "instruments/demo_hw.h"
#include "main/file_loading.h"
#include "main/generator_arrival.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/quick_functions.h"
#include "main/stored_devices.h"
#include "services/app_settings.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <map>
#include <memory>

// Records messages and answers each with the result the script gives its text (else the
// default answer).
class TArrivalPresenter : public TDialogPresenter {
 public:
  QStringList Messages;
  std::function<int32_t(const QString& text)> Answer;
  int32_t ShowMessage(TMessageRequest& request) override {
    Messages << request.Text;
    request.Checked = false;
    return Answer ? Answer(request.Text) : DefaultMessageResult(request.Buttons);
  }
  bool ExecuteDialog(QDialog&) override { return false; }
};

class ArrivalTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    WriteFile(ConfigIni(), "[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n");
    Reset();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    SetDialogPresenter(presenter);
    TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
      traces << (value.isValid() ? name + "(" + value.toString() + ")" : name);
    });
    form = std::make_unique<TLMSMainForm>();
    QElapsedTimer clock;
    clock.start();
    while (form->Initializing() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    traces.clear();
  }
  void TearDown() override {
    ActiveSignals().Clear();
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) instrument->SetSetting4(0);
    GetDeviceList().Items().Clear();
    form.reset();
    QCoreApplication::processEvents();
    TUsageStatistics::SetRecorder(nullptr);
    SetDialogPresenter(nullptr);
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  static void SetIni(const QString& section, const QString& key, const QString& value) {
    TAppIniAccess ini;
    ini->WriteString(section, key, value);
    ini->UpdateFile();
  }
  // A demo instrument of the description ("QV3", "[Scope]\r\nChannelCount=4"), opened through
  // the device list.
  static ComPtr<IInstrument> OpenDemo(const QString& description) {
    const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(description));
    const ComPtr<IInstrument> instrument(static_cast<IInstrument*>(demo.get()));
    GetDeviceList().Items().Add(
        new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(instrument.get()), DeviceLocationDemo()));
    return instrument;
  }
  static bool Measuring(IInstrument* instrument) {
    int64_t count = 0;
    return instrument->GetNextInstrumentSettings()->Get(3, count) == 0 && count != 0;
  }

  std::shared_ptr<TArrivalPresenter> presenter = std::make_shared<TArrivalPresenter>();
  std::unique_ptr<TLMSMainForm> form;
  QStringList traces;
};
