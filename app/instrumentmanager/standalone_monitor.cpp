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

}  // namespace

void SetStandaloneInstrumentsMonitorProvider(TStandaloneInstrumentsMonitorProvider provider) {
  Provider() = std::move(provider);
}

ComPtr<IStandaloneInstrumentsMonitor> StandaloneInstrumentsMonitor(bool create) {
  return Provider() ? Provider()(create) : nullptr;
}

void SetStandaloneMeasuringModeRequest(TStandaloneMeasuringModeRequest request) { ModeRequest() = std::move(request); }

void SetStandaloneMeasuringMode(const QString& host, const QString& password, TStandaloneInstrumentMode mode) {
  if (!ModeRequest()) throw std::runtime_error("The instrument " + host.toStdString() + " cannot be switched: no network client");
  ModeRequest()(host, password, mode);
}
