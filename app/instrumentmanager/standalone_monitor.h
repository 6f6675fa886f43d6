#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Standalone network instruments as the main window drives them: the monitor that watches
// them and fetches their measurements, the instrument's settings file, its measuring mode and
// the request that switches a remote instrument between standalone and instrument use. The
// monitor and its instruments come with the standalone-instrument service, which installs the
// monitor's storage and the request; until then there is no monitor. The main window that
// owns the monitor provides it.

#include "signals/signal_interfaces.h"

#include <QString>

#include <functional>

class TStream;

enum TStandaloneInstrumentMode : uint8_t { simInstrument, simStandalone };
enum TStandaloneInstrumentState : uint8_t {
  sisInit,
  sisChangeDir,
  sisChangedDir,
  sisScanningDir,
  sisScanningError,
  sisScannedDir,
  sisDisabling,
  sisDisabled,
  sisPreConnecting,
  sisConnecting,
  sisConnected,
  sisMonitoring,
  sisDisconnected
};

// What the main window reads and sets of a standalone instrument beyond its lists.
class IStandaloneInstrumentControl : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{9D41E7B3-26C8-4A05-B1F4-58E3A0C9D612}");
  virtual QString GetPassword() = 0;
  virtual TStandaloneInstrumentMode GetMode() = 0;
  virtual void SetMode(TStandaloneInstrumentMode value) = 0;
  virtual bool GetMeasuring() = 0;
  virtual void SetMeasuring(bool value) = 0;
  virtual TStandaloneInstrumentState GetState() = 0;
  // The product code of the instrument model.
  virtual uint32_t GetModelCode() = 0;
  // The instrument's settings file: sent from the stream at its position, received into it.
  virtual void UploadSetfileFromStream(TStream& stream) = 0;
  virtual void DownloadSetfileToStream(TStream& stream) = 0;

 protected:
  ~IStandaloneInstrumentControl() = default;
};

// The main window's monitor; create: make one when there is none. Null without a provider.
using TStandaloneInstrumentsMonitorProvider = std::function<ComPtr<IStandaloneInstrumentsMonitor>(bool create)>;
void SetStandaloneInstrumentsMonitorProvider(TStandaloneInstrumentsMonitorProvider provider);
ComPtr<IStandaloneInstrumentsMonitor> StandaloneInstrumentsMonitor(bool create = false);

// The monitor's file and a new, empty monitor: the standalone-instrument service installs them.
// Until then there is no monitor to load or make, and saving writes nothing.
struct TStandaloneMonitorStorage {
  // A file that does not exist gives no monitor.
  std::function<ComPtr<IStandaloneInstrumentsMonitor>(const QString& fileName)> Load;
  std::function<void(const QString& fileName, IStandaloneInstrumentsMonitor* monitor)> Save;
  // Makes the monitor's data folder when missing.
  std::function<ComPtr<IStandaloneInstrumentsMonitor>()> Create;
};
void SetStandaloneMonitorStorage(TStandaloneMonitorStorage storage);
ComPtr<IStandaloneInstrumentsMonitor> LoadStandaloneInstrumentsMonitor(const QString& fileName);
void SaveStandaloneInstrumentsMonitor(const QString& fileName, IStandaloneInstrumentsMonitor* monitor);
ComPtr<IStandaloneInstrumentsMonitor> CreateStandaloneInstrumentsMonitor();

// Logs in to the instrument and asks it for the measuring mode over the network.
using TStandaloneMeasuringModeRequest =
    std::function<void(const QString& host, const QString& password, TStandaloneInstrumentMode mode)>;
void SetStandaloneMeasuringModeRequest(TStandaloneMeasuringModeRequest request);
// Raises a runtime error while no request is installed.
void SetStandaloneMeasuringMode(const QString& host, const QString& password, TStandaloneInstrumentMode mode);
