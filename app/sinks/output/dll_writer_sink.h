#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The writer plug-in sink: tells the user's plug-in about every connected source (sample format,
// value range, sample frequency, resolution), announces each new record and copies each new
// block of samples into a buffer the plug-in provides.

#include "signals/custom_sink.h"

#include <memory>

class TWriterPlugin;

class TSinkDLLWriter : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9B7E6314-0E47-4AD0-A4A3-8584888302E1}");
  static constexpr const char* kClassName = "TSinkDLLWriter";

  // Raises Exception with the plug-in's loading message; the sink is then not created.
  explicit TSinkDLLWriter(IInterface* controller);
  ~TSinkDLLWriter() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkDLLWriter>(); }

 protected:
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceChanged(ISource* source, uint32_t changes) override;

 private:
  void NewSetting(int32_t nSource, uint32_t dwSetting, double rValue);

  std::unique_ptr<TWriterPlugin> FPlugin;
};
