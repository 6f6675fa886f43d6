// SPDX-License-Identifier: GPL-3.0-or-later
// Works the generator window of a simulated generator that drives the demo instrument, as a user
// does: F2 switches the output on, clicks on the upper third of a digit step the frequency, the
// amplitude and the offset. Then the instrument's first channel measures one record. The record
// goes to a file and, with what the window's rows show and what the clicks asked for, into a JSON
// for numpy to fit.
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/tasks/task_system.h"
#include "generator/awg_form.h"
#include "generator/demo_fg.h"
#include "generator/tests/generator_window_clicks.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/settings/scope_settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int64_t kCouplingFrequencyUnit = int64_t(1) << 24;

struct TDigitClick {
  const char* row;
  double step;      // the value of the digit clicked, in the setting's own unit
  double expected;  // the setting after the click
};

// A click on the digit's upper third; false when the row or the digit is not there.
bool ClickDigit(TGeneratorDisplayFrame& display, const TDigitClick& click) {
  TGeneratorPropertyRowConnected* row = RowNamed(display, click.row);
  if (!row) return false;
  TUpDownSegmentDisplay& digits = *row->Display();
  // The row shows the value in units of 10 to the value power, the units digit left of the decimals.
  const int32_t digit = digits.DecimalCount() + int32_t(std::lround(std::log10(click.step))) - digits.ValuePower();
  const QPoint at = UpperThirdOfDigit(digits, digit);
  if (at.x() < 0) return false;
  QTest::mouseClick(&digits, Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  return true;
}

bool WriteRecord(const QDir& folder, const QString& name, const double* samples, int64_t n) {
  QFile file(folder.filePath(name));
  const qsizetype bytes = qsizetype(n) * qsizetype(sizeof(double));
  return file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(samples), bytes) == bytes;
}

// The window's configuration stays in the case folder, away from the user's.
void KeepFoldersIn(const QDir& folder) {
  for (const char* name : {"config", "data", "tmp"}) folder.mkpath(QLatin1String(name));
  setenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
  setenv("TMPDIR", folder.filePath(QStringLiteral("tmp")).toLocal8Bit().constData(), 1);
}

int Run(const QDir& folder) {
  const ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=1"), TDemoHW::TClock{}));
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  hw->SetDemoGenerator(static_cast<IFunctionGenerator*>(generator.get()));
  TDemoChannel* channel = hw->DemoChannel(0);
  channel->SetDemoSignalSource(dssFunctionGenerator);
  hw->PutNextValue(scope_setting::SampleFrequency, -1, 1000000 * kCouplingFrequencyUnit);
  hw->PutNextValue(scope_setting::DataSize, -1, 100000);
  hw->PutNextValue(scope_setting::Enabled, 0, 1);
  hw->PutNextValue(scope_setting::Range, 0, int64_t(4) << 32);
  settings->SetSignalType(gstSine);
  settings->SetFrequency(1000);
  settings->SetAmplitude(1);
  settings->SetOffset(0.5);

  QJsonObject result{{"kind", "demo"}, {"name", "window_sine"}, {"wave", "sine"}};
  QJsonObject requested;
  {
    TAWGForm form;
    form.SetGenerator(generator.get());
    form.resize(900, 420);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    QApplication::processEvents();
    QTest::keyClick(&form, Qt::Key_F2);
    result["output_on"] = settings->GetOutputOn() && settings->GetEnabled();

    TGeneratorDisplayFrame& display = *form.Display();
    const TDigitClick clicks[] = {{"Frequency", 1000, 2000}, {"Amplitude", 1, 2}, {"Offset", 0.1, 0.6}};
    for (const TDigitClick& click : clicks) {
      requested[QString::fromLatin1(click.row).toLower()] = click.expected;
      if (!ClickDigit(display, click)) std::fprintf(stderr, "%s: no digit to click\n", click.row);
    }
    // What the window shows is what the user set.
    for (const TDigitClick& click : clicks)
      if (TGeneratorPropertyRowConnected* shown = RowNamed(display, click.row))
        result[QString::fromLatin1(click.row).toLower()] = shown->Display()->Value();
    form.grab().save(folder.filePath(QStringLiteral("window.png")));
  }
  result["requested"] = requested;
  result["symmetry"] = settings->GetSymmetry();
  result["phase"] = settings->GetPhase();

  hw->RequestMeasurements(1);
  QElapsedTimer waited;
  waited.start();
  while (hw->Running() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const int64_t n = channel->GetDataSize();
  const auto* samples = static_cast<const double*>(channel->GetDataPointer());
  if (!hw->Running() && samples && n > 0) {
    result["sample_frequency"] =
        double(hw->Value(htHW, sgCur, scope_setting::SampleFrequency, -1)) / double(kCouplingFrequencyUnit);
    result["range"] = double(hw->Value(htHW, sgCur, scope_setting::Range, 0)) / 4294967296.0;
    result["resolution"] = double(hw->Value(htHW, sgCur, scope_setting::Resolution, -1));
    result["length"] = int(n);
    result["output"] = QStringLiteral("window_sine.f64");
    WriteRecord(folder, result["output"].toString(), samples, n);
  }
  settings->Stop();
  settings->SetOutputOn(false);
  hw->SetDemoGenerator(nullptr);
  hw->HideNotify();

  QFile json(folder.filePath(QStringLiteral("cases.json")));
  if (!json.open(QIODevice::WriteOnly)) return 1;
  json.write(QJsonDocument(QJsonArray{result}).toJson());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  KeepFoldersIn(folder);
  QApplication app(argc, argv);
  InitializeKXStrings();
  InitUnitTexts();
  InitializeAppIni();
  InitializeTaskSystem(2);
  RegisterGeneratorToolbarLayouts();
  const int status = Run(folder);
  FinalizeTaskSystem();
  FinalizeAppIni();
  return status;
}
