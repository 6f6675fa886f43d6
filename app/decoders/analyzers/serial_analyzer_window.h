#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The serial analyzer's window: the log page and a settings page for the defaults and each source.

#include "decoders/analyzers/analyzer_window.h"
#include "decoders/analyzers/serial_analyzer_settings.h"

class QComboBox;
class TSinkSerialAnalyzer;

class TSerialAnalyzerWindow : public TAnalyzerWindow {
  Q_OBJECT

 public:
  explicit TSerialAnalyzerWindow(TSinkSerialAnalyzer* ASink);

  // Without reporting changes to the sink.
  void ShowSettings(const TSerialAnalyzerSettings1& settings);

  QComboBox* FcbSource;
  QComboBox* FcbBitRate;
  QComboBox* FcbDataBits;
  QComboBox* FcbParity;
  QComboBox* FcbStopBits;
  QComboBox* FcbSignalType;
  QComboBox* FcbMidLevel;

 private:
  void ConnectSettings();
  TSinkSerialAnalyzer* FSink;
  bool FShowing = false;
};
