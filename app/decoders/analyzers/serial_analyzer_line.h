#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding state of one source of the serial analyzer: the automatic bit-rate search, the
// frame capture and the decoded frames waiting to be logged.

#include "decoders/analyzers/bit_period_estimator.h"
#include "decoders/analyzers/serial_analyzer_frame.h"
#include "decoders/analyzers/serial_analyzer_settings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct TSerialAnalyzerInit {
  std::unique_ptr<TPLL> PLL;
  int64_t SamplesPerBit = 0;  // shortest distance between two crossings seen
  int64_t Offset = 0;         // position of the last crossing
  int64_t Count = 0;          // samples examined
  bool CurrentLevel = false;  // True while the signal is below the mid level
};

struct TSerialAnalyzerCapture {
  int8_t BitsDone = -1;     // -1 while waiting for a start bit, else the next bit to sample
  double Position = 0;      // sampling position of the next bit, relative to the current block
  int64_t StartSample = 0;  // position of the start bit, relative to the current block
  TSerialAnalyzerFrame Frame;
  double MinInput = 1000000;
  double MaxInput = -1000000;
};

enum class TSerialFrameCheck { Valid = 0, ParityError = 1, StartBitError = 2, StopBitError = 3 };

TSerialFrameCheck ValidateSerialFrame(const TSerialAnalyzerFrame& frame, const TSerialAnalyzerSettings1& config);

class TSerialAnalyzerLine {
 public:
  explicit TSerialAnalyzerLine(const TSerialAnalyzerSettings1& config);

  // Back to the bit-rate search; a frame in capture loses its bits but keeps its place.
  void Reset();
  // Decodes one block of samples at sample frequency f; status lines go to log, frames to Data.
  void DecodeBlock(const double* x, int64_t n, double f, bool continuation, const QString& name, QStringList& log);

  uint8_t State = 0;  // 0 bit rate still to be found, 1 synchronising, 2 synchronised
  TSerialAnalyzerSettings1 Config;
  TSerialAnalyzerInit Init;
  TSerialAnalyzerCapture Capture;
  double SamplesPerBit = 0;
  double TotalTime = 0;  // seconds decoded since the last reset
  std::deque<TSerialAnalyzerFrame> Data;

 private:
  void UpdateMidLevel(const double* x, int64_t n, bool continuation);
  void SearchBitRate(const double* x, int64_t n, double f, const QString& name, QStringList& log);
  void CaptureFrames(const double* x, int64_t n, double f, const QString& name, QStringList& log);
};

// Logs the decoded frames of all lines in time order (the lower line index first on ties) and
// empties the lines' frame lists.
void WriteSerialFrames(std::vector<TSerialAnalyzerLine*> lines, const QStringList& names, QStringList& log);
