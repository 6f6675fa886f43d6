#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame settings of one line of the serial analyzer and their stored 18-byte form.

#include <QByteArray>
#include <QString>

#include <cstdint>

enum class TSerialAnalyzerSignalType : uint8_t {
  stNormal = 0,    // start bit above the mid level, a logical 1 below it (RS-232)
  stInverted = 1,  // the opposite (logic level)
};

struct TSerialAnalyzerSettings1 {
  int32_t BitRate = -1;  // bits per second; below 1 = find automatically
  uint8_t DataBits = 8;
  uint8_t Parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
  uint8_t StopBits = 1;
  int8_t Length = 9;  // bits after the start bit
  TSerialAnalyzerSignalType SignalType = TSerialAnalyzerSignalType::stNormal;
  double MidLevel = 0;
  bool AutoMidLevel = true;

  bool AutomaticBitRate() const { return BitRate < 1; }
  void RecomputeLength();
  // As in 8N1.
  QString FrameFormatText() const;
};

inline constexpr int kSerialAnalyzerSettingsSize = 18;

QByteArray SerialAnalyzerSettingsBytes(const TSerialAnalyzerSettings1& settings);
// Every field out of its range takes its built-in default; the length is always recomputed.
TSerialAnalyzerSettings1 SerialAnalyzerSettingsFromBytes(const QByteArray& bytes);
// The bit rate typed in the settings: a whole number of 1 or more, anything else is automatic (-1).
int32_t SerialBitRateFromText(const QString& text);
