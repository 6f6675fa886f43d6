#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The processing block of the crankshaft angle: a worker block over a crank sensor source and,
// when the pressure input is configured, a pressure source. It publishes the worker's settings
// as interface items, shows the pressure items while a second source is connected, and stores
// the settings in its "ANGL" chunk.

#include "processing/pulse/crankshaft_angle_worker.h"
#include "processing/workerblocks/custom_worker_miso.h"

class TIOCrankshaftAngle;

class IIOCrankshaftAngle : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{A48913ED-FBE7-40BF-B96D-3FDB63DDCDB2}");
  virtual TIOCrankshaftAngle* GetIO() = 0;

 protected:
  ~IIOCrankshaftAngle() = default;
};

class TIOCrankshaftAngle : public TCustomWorkerMISO, public virtual IIOCrankshaftAngle {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{ACA4C456-B529-45BD-A4F7-B6C27F296EC7}");
  static constexpr const char* kClassName = "TIOCrankshaftAngle";

  explicit TIOCrankshaftAngle(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOCrankshaftAngle>(); }
  const TPublishedClass* PublishedClass() const override;
  TIOCrankshaftAngle* GetIO() override { return this; }

  TWorkerCrankshaftAngle* CrankshaftWorker() const { return static_cast<TWorkerCrankshaftAngle*>(Worker()); }
  int32_t AnglePartitions() const { return FAnglePartitions; }
  void SetAnglePartitions(int32_t value);
  QString LevelUnit();
  QString MinPeakLevelUnit();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void UpdateSourceDependentItems();

  int32_t FAnglePartitions = 4;
};
