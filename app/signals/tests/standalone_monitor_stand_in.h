/*
 * Answers the monitor interface from public fields, so a test arranges state by writing them and
 * code that holds the interface reads it back. The methods only store or look up: neither a new
 * selection nor an addition to the instruments fires an event, so a test that wants listeners told
 * fires the matching event itself. Hooks passed to the SetOn methods are stored and not called
 * here.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A monitor of standalone instruments for tests: its instruments and selection are plain members,
// its events and hooks are kept for the test to fire and call. Instrument is the test's own
// instrument class, so a test reaches its members directly.

#include "core/objects/kx_object.h"
#include "signals/signal_interfaces.h"

#include <vector>

template <class Instrument = IStandaloneInstrument>
class TStandaloneMonitorStandIn : public TKXObject, public virtual IStandaloneInstrumentsMonitor {
 public:
  TStandaloneMonitorStandIn() : TKXObject(nullptr) {}

  ComPtr<IStandaloneInstrument> GetInstrument(int32_t index) override {
    // Both ends are checked: with two instruments, 0 and 1 give an instrument, while -1 and 2 give
    // null.
    if (index < 0 || index >= int32_t(instruments.size())) return nullptr;
    // The list holds pointers to the test's class, so the result is built anew as a pointer to the
    // interface; Instrument must convert to IStandaloneInstrument.
    return ComPtr<IStandaloneInstrument>(instruments[size_t(index)].get());
  }
  int32_t GetInstrumentsCount() override { return int32_t(instruments.size()); }
  ComPtr<IMeasurement> GetLastSelectedMeasurement() override { return measurement; }
  void SetLastSelectedMeasurement(IMeasurement* value) override { measurement = ComPtr<IMeasurement>(value); }
  ComPtr<IInterface> GetLastSelectedStandaloneMeasurements() override { return selected; }
  ComPtr<IStandaloneInstrument> GetInstrumentByName(const QString& name) override {
    // Goes in list order, so of two instruments with the same name the first is returned. The
    // entries must be set, as GetName is called on each one reached.
    for (const auto& instrument : instruments)
      if (instrument->GetName() == name) return ComPtr<IStandaloneInstrument>(instrument.get());
    return nullptr;
  }
  TMultiCastEvent<IStandaloneInstrumentsMonitor*, IStandaloneInstrument*>& OnInstrumentAdded() override {
    return added;
  }
  TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedMeasurementChanged() override {
    return measurementChanged;
  }
  TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedMeasurementLocalAvailable() override {
    return localAvailable;
  }
  TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedStandaloneMeasurementsChanged() override {
    return selectionChanged;
  }
  void SetOnUploadSetfile(TStandaloneInstrumentHook hook) override { upload = std::move(hook); }
  void SetOnDownloadSetfile(TStandaloneInstrumentHook hook) override { download = std::move(hook); }
  void SetOnOpenAsInstrument(TStandaloneInstrumentHook hook) override { openAsInstrument = std::move(hook); }

  std::vector<ComPtr<Instrument>> instruments;
  ComPtr<IMeasurement> measurement;
  // No setter writes this one, so a test assigns it directly.
  ComPtr<IInterface> selected;
  TMultiCastEvent<IStandaloneInstrumentsMonitor*, IStandaloneInstrument*> added;
  TMultiCastEvent<IStandaloneInstrumentsMonitor*> measurementChanged, localAvailable, selectionChanged;
  TStandaloneInstrumentHook upload, download, openAsInstrument;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // Only the monitor's own IID is answered here; the rest go to the base, so the interfaces it
    // provides stay reachable.
    if (iid == IStandaloneInstrumentsMonitor::IID) return Provide<IStandaloneInstrumentsMonitor>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};
