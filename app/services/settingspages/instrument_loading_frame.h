#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of what an instrument does when it is opened, and how many newly opened
// instruments and channels go into graphs. The counts take effect once OK has saved them.

#include "instrumentmanager/devices/device_loading_frame.h"

class QComboBox;

class TInstrumentLoadingFrame : public TDeviceLoadingFrame {
  Q_OBJECT

 public:
  explicit TInstrumentLoadingFrame(QWidget* parent = nullptr);

  QComboBox* InstrumentCount() const { return cbInstrumentCount; }
  QComboBox* ChannelCount() const { return cbChannelCount; }
  QGroupBox* CombiInstrument() const { return gbCombiInstrument; }
  QCheckBox* AutoCreateCombiInstruments() const { return chkAutoCreateCombiInstruments; }

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  QGroupBox* gbInGraph;
  QComboBox* cbInstrumentCount;
  QComboBox* cbChannelCount;
  // Hidden, yet loaded and saved.
  QGroupBox* gbCombiInstrument;
  QCheckBox* chkAutoCreateCombiInstruments;
};
