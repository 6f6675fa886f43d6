// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user runs it: once the start-up has ended, the user does what the scenario
// names and then chooses File > Exit. Message boxes are answered with their first button, and
// their texts, the windows opened and the records measured are written to the standard output
// for the test that starts the program and times it.
//
// Usage: lumetra-session-probe meter|graph-windows|everything|records [program parameters...]
//   meter          opens a meter window of a demo instrument's channels (Quick > Meter)
//   graph-windows  shows a demo instrument's channels in a graph with its cursor value window,
//                  and one in a graph of its own window
//   everything     the meter and the graph windows of a demo instrument, and a demo model with a
//                  generator (the Tavrin QV3 of the Welcome page) opened through the device list
//                  with its generator window shown by the main window's generator button
//   records        counts the records that the open instruments measure within 3 s
//   measure        lets a demo instrument measure until a record is in, stops it and ends a
//                  second later
//   stuck-end      says "started" and waits for the user; once the program's loop has ended,
//                  it says "ending" and never ends on its own (an end that hangs)

#include "coregui/resources/small_controls.h"
#include "main/generator_arrival.h"
#include "signals/devices/device_list.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/app_entry.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "main/stored_devices.h"
#include "signals/settings/instrument_interfaces.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <libkorvex-hw.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int32_t kQuickMeterEntry = 5;
constexpr int32_t kQuickYtEntry = 1;
constexpr int kPollMs = 20;
constexpr int kRecordsWindowMs = 3000;
constexpr int kStoppedWaitMs = 1000;
constexpr uint32_t kTavrinQV3 = 13;

QString& SessionScenario() {
  static QString scenario;
  return scenario;
}

void Report(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

void AnswerMessageBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || box->buttons().isEmpty()) return;
  Report(QStringLiteral("message: ") + QString(box->text()).replace(u'\n', u' '));
  box->buttons().first()->click();
}

TLMSMainForm* StartedMainForm() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TLMSMainForm*>(widget); form && form->Activated() && !form->Initializing())
      return form;
  return nullptr;
}

void Exit(TLMSMainForm& form) { form.FindAction(QStringLiteral("FAcExit"))->trigger(); }

void OpenGraphWindows(TLMSMainForm& form, IInstrument* instrument) {
  ExecuteQuickFunction(form, kQuickYtEntry);
  form.View()->GetGraph(0)->SetShowValueWindow(true);
  TDXGraph* own = form.View()->CreateEmptyGraph(-1);
  own->AddSource(QueryAs<ISource>(instrument->GetChannel(0).get()).get());
  own->MoveToOwnForm(nullptr);
}

void ReportWindowsAndExit(TLMSMainForm& form) {
  Report(QStringLiteral("windows open: %1").arg(QApplication::topLevelWidgets().size()));
  Exit(form);
}

// The device list's items of a demo model, once its searcher has listed them.
std::vector<TCustomDeviceListItem*> ItemsOfSerial(uint32_t serial) {
  std::vector<TCustomDeviceListItem*> items;
  auto& list = GetDeviceList().Items();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Item(i)->Number == serial) items.push_back(list.Item(i));
  return items;
}

// As the Welcome page's demo models do: the model joins the device list, the user opens its
// instrument and generator, and the generator button shows the generator window.
void OpenDemoModelWithGeneratorAndExit(TLMSMainForm& form) {
  const uint32_t serial = korvex_hw_devicelist_create_demo_device(kTavrinQV3);
  auto* timer = new QTimer(&form);
  QObject::connect(timer, &QTimer::timeout, &form, [&form, timer, serial] {
    AnswerMessageBox();
    const std::vector<TCustomDeviceListItem*> items = ItemsOfSerial(serial);
    const bool both =
        std::any_of(items.begin(), items.end(), [](auto* i) { return i->Kinds & DeviceKindBit(dkScope); }) &&
        std::any_of(items.begin(), items.end(), [](auto* i) { return i->Kinds & DeviceKindBit(dkGenerator); });
    if (!both) return;
    timer->stop();
    for (TCustomDeviceListItem* item : items) item->Open();
    const std::vector<TKXAction*> buttons = GeneratorActions(form);
    Report(QStringLiteral("generator buttons: %1").arg(buttons.size()));
    for (TKXAction* button : buttons) button->trigger();
    ReportWindowsAndExit(form);
  });
  timer->start(kPollMs);
}

void OpenWindowsAndExit(TLMSMainForm& form) {
  const ComPtr<IInstrument> instrument = CreateDemoScope(2);
  SetActiveInstrument(form, instrument.get());
  if (SessionScenario() == QLatin1String("meter")) {
    ExecuteQuickFunction(form, kQuickMeterEntry);
  } else if (SessionScenario() == QLatin1String("everything")) {
    ExecuteQuickFunction(form, kQuickMeterEntry);
    OpenGraphWindows(form, instrument.get());
    return OpenDemoModelWithGeneratorAndExit(form);
  } else {
    OpenGraphWindows(form, instrument.get());
  }
  ReportWindowsAndExit(form);
}

// A record is in when an instrument's time of the last measurement changes.
void CountRecordsAndExit(TLMSMainForm& form) {
  struct TWatch {
    std::vector<ComPtr<IInstrumentInternal>> instruments;
    std::vector<double> times;
    int records = 0;
    QElapsedTimer clock;
  };
  auto watch = std::make_shared<TWatch>();
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
    if (const auto measured = QueryAs<IInstrumentInternal>(instrument.get())) {
      watch->instruments.push_back(measured);
      watch->times.push_back(measured->GetLastMeasurementTime());
    }
  watch->clock.start();
  auto* timer = new QTimer(&form);
  QObject::connect(timer, &QTimer::timeout, &form, [&form, timer, watch] {
    AnswerMessageBox();
    for (size_t i = 0; i < watch->instruments.size(); ++i) {
      const double time = watch->instruments[i]->GetLastMeasurementTime();
      if (time != watch->times[i]) ++watch->records;
      watch->times[i] = time;
    }
    if (watch->clock.elapsed() < kRecordsWindowMs) return;
    timer->stop();
    Report(QStringLiteral("records: %1").arg(watch->records));
    Exit(form);
  });
  timer->start(kPollMs);
}

// The instrument measures until its first record is in, then stops; the program ends a second
// after the stop. Each step is reported before it is taken.
void MeasureStopAndExit(TLMSMainForm& form) {
  const ComPtr<IInstrument> instrument = CreateDemoScope(2);
  SetActiveInstrument(form, instrument.get());
  const auto measured = QueryAs<IInstrumentInternal>(instrument.get());
  const double before = measured->GetLastMeasurementTime();
  Report(QStringLiteral("measuring"));
  instrument->RequestMeasurements(-1);
  auto* timer = new QTimer(&form);
  QObject::connect(timer, &QTimer::timeout, &form, [&form, timer, instrument, measured, before] {
    AnswerMessageBox();
    if (measured->GetLastMeasurementTime() == before) return;
    timer->stop();
    Report(QStringLiteral("stopping"));
    instrument->RequestMeasurements(0);
    QTimer::singleShot(kStoppedWaitMs, &form, [&form] { Exit(form); });
  });
  timer->start(kPollMs);
}

void RunScenarioOnceStarted() {
  AnswerMessageBox();
  TLMSMainForm* form = StartedMainForm();
  if (!form) {
    QTimer::singleShot(kPollMs, RunScenarioOnceStarted);
    return;
  }
  if (SessionScenario() == QLatin1String("stuck-end")) {
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      Report(QStringLiteral("ending"));
      for (;;) ::pause();
    });
    Report(QStringLiteral("started"));
  } else if (SessionScenario() == QLatin1String("records"))
    CountRecordsAndExit(*form);
  else if (SessionScenario() == QLatin1String("measure"))
    MeasureStopAndExit(*form);
  else
    OpenWindowsAndExit(*form);
}

void ScheduleSessionScenario() { QTimer::singleShot(0, RunScenarioOnceStarted); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ScheduleSessionScenario)

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "Usage: lumetra-session-probe meter|graph-windows|everything|records|measure|stuck-end "
                 "[program parameters...]\n");
    return 2;
  }
  SessionScenario() = QString::fromLocal8Bit(argv[1]);
  std::vector<char*> arguments{argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  int count = int(arguments.size());
  arguments.push_back(nullptr);
  return RunLumetra(count, arguments.data());
}
