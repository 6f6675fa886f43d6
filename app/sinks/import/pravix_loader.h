#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Loader of the measurements of the older Pravix software: a ".DAT" sample file (binary or text)
// with an optional ".GEG" INI header beside it. Output i of the first half is channel i+1, output
// i of the second half that channel's stored reference trace. The header and the file's first
// bytes decide the layout; the reading is done by an interleaved binary or text loader.

#include "arrays/data_exceptions.h"
#include "sinks/import/interleaved_loader.h"

#include <algorithm>
#include <limits>
#include <memory>

// A binary sample file that holds fewer rows than the record its header gives.
class EPravixShortFile : public EKXDInvalidData {
 public:
  EPravixShortFile(const QString& AFileName, int64_t AHeldRows, int64_t AWantedRows);
};

class TWorkerLoadPravix : public TWorkerLoadInterleaved {
 public:
  TWorkerLoadPravix() = default;
  ~TWorkerLoadPravix() override;
  using TKXDataWorkerMO::Process;

  // One flag per output (2 × channels stored): whether the header asks for it. AVersion200 tells
  // whether the file carries the version-200 mark, ABinary whether the samples are binary, nOffset
  // where they start (a byte position for binary, a line count for text). Raises EKXDInvalidData
  // for a text file without its section mark; a file that cannot be opened raises EFOpenError.
  static std::vector<bool> DetermineEnabledOutputs(const QString& wsFileName, bool& AVersion200, int32_t& nOffset,
                                                   bool& ABinary);

  // Prepares the worker for a ".DAT" file (nothing when it is the current one); bCreateBase also
  // builds the time axis. Raises EKXDInvalidData, EKXDUnsupportedData or the file's open error.
  // Process raises EPravixShortFile, before any buffer is sized, when a binary file holds fewer
  // rows than it is to read; a text file's block is sized by the lines its bytes can hold.
  void SetFileName(const QString& wsFileName, bool bCreateBase);
  void SetDataCount(int32_t n) override;

  // Channel outputs in volts, without the header's user scaling.
  bool UnGainChannels() const { return FUnGainChannels; }
  void SetUnGainChannels(bool AValue) { FUnGainChannels = AValue; }
  // Process reads at most this many rows of each output; a check of the file bounds its work so.
  void SetRowLimit(int64_t ARows) { FRowLimit = std::max<int64_t>(ARows, 0); }
  bool IsBinary() const { return FBinary; }
  int32_t Resolution() const { return FResolution; }
  const std::vector<bool>& DataPresent() const { return FDataPresent; }
  const std::vector<double>& Gains() const { return FGains; }
  const std::vector<double>& Offsets() const { return FOffsets; }

 protected:
  void DoProcess() override;

 private:
  void LoadRest(const std::vector<TKXDataPtr*>& ASlots);
  void UnGainTextChannels(int32_t nSlots);

  bool FBinary = false;
  int32_t FResolution = 0;
  int64_t FHeldRows = 0;  // at most this many rows are in the file
  int64_t FRowLimit = std::numeric_limits<int64_t>::max();
  ComPtr<TWorkerLoadInterleaved> FSubWorker;
  QString FFileName;
  std::vector<bool> FDataPresent;
  bool FLoadAll = false;
  bool FUnGainChannels = false;
  std::vector<double> FGains;
  std::vector<double> FOffsets;
};

// The legacy header of a ".DAT" file: the same name with the extension ".GEG", or ".geg" or ".Geg"
// where only such a file exists.
QString PravixHeaderName(const QString& ADataFileName);
