#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A main window offscreen with a scripted presenter, demo instruments in the device list and
// desktop files written through the chunk API, for the tests of the loaders.

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/stored_devices.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

class LoadingTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    InstallFileLoading();
    form = std::make_unique<TLMSMainForm>();
  }
  void TearDown() override {
    CloseWindow();
    AppEnvironmentTest::TearDown();
  }
  // The window gone with its instruments and signals.
  void CloseWindow() {
    ActiveSignals().Clear();
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) instrument->SetSetting4(0);
    GetDeviceList().Items().Clear();
    form.reset();
    QCoreApplication::processEvents();
  }
  // Asks the instrument for one measurement and waits until it has made it, at most 30 s.
  static bool MeasureOnce(IInstrument* instrument) {
    instrument->RequestMeasurements(1);
    const ComPtr<IInstrumentInternal> measured = QueryAs<IInstrumentInternal>(instrument);
    QElapsedTimer clock;
    clock.start();
    while (measured->GetLastMeasurementTime() == 0 && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return measured->GetLastMeasurementTime() != 0;
  }
  // The window's loader as the start-up and the command line call it.
  bool Load(const QString& fileName, const QString& sw = QStringLiteral("l")) {
    return LoadSwitchedFile(*form, fileName, sw, false);
  }
  void SetStartAfterLoad(const char* value) {
    TAppIniAccess ini;
    ini->WriteString(QStringLiteral("Instrument"), QStringLiteral("Start after load"), QString::fromLatin1(value));
    ini->UpdateFile();
  }
  // A chunk file whose first chunk is a desktop container that fill writes.
  QString WriteDesktop(const QString& name, const std::function<void(TIFFStream*, PChunkItem)>& fill,
                       const TFourChars& type = iffid::DESK) {
    const QString path = Path("work/" + name);
    const ComPtr<TIFFStream> file = OpenIFFFile(path, fmCreate);
    PChunkItem desk = file->AddStdChunkIn(file->Root(), iffid::RIFF, type);
    fill(file.get(), desk);
    return path;
  }
  // A settings file: the instrument's "INST" container alone.
  QString WriteInstrumentFile(const QString& name, IInstrument* instrument) {
    const QString path = Path("work/" + name);
    const ComPtr<TIFFStream> file = OpenIFFFile(path, fmCreate);
    SaveInstrument(instrument, file.get(), file->Root());
    return path;
  }
  // Saves the instrument's settings as a new "INST" container of parent.
  static void SaveInstrument(IInstrument* instrument, TIFFStream* file, PChunkItem parent) {
    PChunkItem chunk = parent;
    bool asParent = true;
    instrument->SaveToIFFStream(file, chunk, asParent, 0);
  }
  static double SampleFrequency(IInstrument* instrument) {
    return instrument->GetNextInstrumentSettings()->GetSampleFrequency();
  }

  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
};
