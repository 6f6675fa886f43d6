// SPDX-License-Identifier: GPL-3.0-or-later
// The application's first road, in a console: a demo oscilloscope with two channels measures
// once, and a value table connected to both channels prints its measurements as the clipboard
// would take them.

#include "demo_texts.h"
#include "graph/values/value_collection.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "objectmodel/values/unit_constants.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

namespace {

constexpr int kMeasurementTimeoutMs = 10000;

int Run() {
  LoadDemoTexts();
  ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
  ComPtr<TValueCollection> table(NewObject<TValueCollection>(nullptr));
  table->SetMeasurementDataRange(mdrAllSamples);
  table->SetStdMeasurements(SetOf(smMax) | SetOf(smMin) | SetOf(smMaxMinMin) | SetOf(smMean) | SetOf(smRMS) |
                            SetOf(smFrequency) | SetOf(smPeriod) | SetOf(smDutyCycle));
  // Connecting a value table enables the channel it measures.
  for (int32_t channel = 0; channel < 2; ++channel) table->ConnectSource(hw->DemoChannel(channel));

  hw->RequestMeasurements(1);
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < kMeasurementTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const bool measured = !hw->Running();
  if (measured) {
    QStringList lines;
    table->GetClipboardText(lines);
    std::printf("%s\n", qPrintable(lines.join(u'\n')));
  } else {
    std::fprintf(stderr, "The demo instrument did not measure within %d ms.\n", kMeasurementTimeoutMs);
  }
  table->HideNotify();
  hw->HideNotify();
  return measured ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "The demo failed: %s\n", e.what());
    return 1;
  }
}
