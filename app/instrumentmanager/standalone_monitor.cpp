#include "instrumentmanager/standalone_monitor.h"

#include <stdexcept>

namespace {

TStandaloneInstrumentsMonitorProvider& Provider() {
  static TStandaloneInstrumentsMonitorProvider provider;
  return provider;
}

TStandaloneMeasuringModeRequest& ModeRequest() {
  static TStandaloneMeasuringModeRequest request;
  return request;
}

TStandaloneMonitorStorage& Storage() {
  static TStandaloneMonitorStorage storage;
  return storage;
}

}  // namespace

void SetStandaloneMonitorStorage(TStandaloneMonitorStorage storage) { Storage() = std::move(storage); }

ComPtr<IStandaloneInstrumentsMonitor> LoadStandaloneInstrumentsMonitor(const QString& fileName) {
  return Storage().Load ? Storage().Load(fileName) : nullptr;
}

void SaveStandaloneInstrumentsMonitor(const QString& fileName, IStandaloneInstrumentsMonitor* monitor) {
  if (Storage().Save && monitor) Storage().Save(fileName, monitor);
}

ComPtr<IStandaloneInstrumentsMonitor> CreateStandaloneInstrumentsMonitor() {
  return Storage().Create ? Storage().Create() : nullptr;
}

void SetStandaloneInstrumentsMonitorProvider(TStandaloneInstrumentsMonitorProvider provider) {
  Provider() = std::move(provider);
}

ComPtr<IStandaloneInstrumentsMonitor> StandaloneInstrumentsMonitor(bool create) {
  return Provider() ? Provider()(create) : nullptr;
}

void SetStandaloneMeasuringModeRequest(TStandaloneMeasuringModeRequest request) { ModeRequest() = std::move(request); }

void SetStandaloneMeasuringMode(const QString& host, const QString& password, TStandaloneInstrumentMode mode) {
  if (!ModeRequest())
    throw std::runtime_error("The instrument " + host.toStdString() + " cannot be switched: no network client");
  ModeRequest()(host, password, mode);
}
