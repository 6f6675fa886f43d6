#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a stored measured-data set back from the value chunks below one parent chunk of a chunk
// file: the format record ("FMT "), the raw samples ("DATA"), unit, bounds, pre-samples,
// resolution and time, plus the values of its linear base. The loader only reads.

#include "core/iff/chunk_item.h"
#include "workers/worker_base.h"

class TIFFStream;

class IWorkerLoadIFFData : public virtual IKXDataWorkerSO {
 public:
  static constexpr QUuid IID = KxGuid("{19B1C58A-9874-4B66-B4B7-565A8E2238B1}");
  virtual TKXDataPtr GetBase() = 0;
  virtual void SetBase(const TKXDataPtr& Value) = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool GetAutoCreateBase() = 0;
  virtual void SetAutoCreateBase(bool Value) = 0;
  virtual bool GetRememberCreatedBase() = 0;
  virtual void SetRememberCreatedBase(bool Value) = 0;
  virtual void SetChunk(TIFFStream* AIFF, PChunkItem AChunk) = 0;

 protected:
  ~IWorkerLoadIFFData() = default;
};

class TWorkerLoadIFFData : public TKXDataWorkerSO, public virtual IWorkerLoadIFFData {
 public:
  TWorkerLoadIFFData() = default;

  using TKXDataWorkerSO::Process;
  TIFFStream* GetIFF() const { return FIFF; }
  PChunkItem GetChunk() const { return FChunk; }
  TKXDataPtr GetBase() override { return FBase; }
  // Loaded data get this base from now on (none for null): base creation is switched off.
  void SetBase(const TKXDataPtr& Value) override;
  bool GetAutoCreateBase() override { return FAutoCreateBase; }
  void SetAutoCreateBase(bool Value) override { FAutoCreateBase = Value; }
  // The first base built is kept as Base, so that later loads share it.
  bool GetRememberCreatedBase() override { return FRememberCreatedBase; }
  void SetRememberCreatedBase(bool Value) override { FRememberCreatedBase = Value; }
  // Both must stay valid until the next Process has returned.
  void SetChunk(TIFFStream* AIFF, PChunkItem AChunk) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // The loaded set, or none when the chunk holds no loadable data set.
  void DoProcess() override;

 private:
  TKXDataPtr Load();

  TIFFStream* FIFF = nullptr;
  PChunkItem FChunk = nullptr;
  TKXDataPtr FBase;
  bool FAutoCreateBase = true;
  bool FRememberCreatedBase = false;
};

// Whether AChunk holds a format record of a version this loader reads and a "DATA" chunk.
bool CanLoadIFFData(TIFFStream* AIFF, PChunkItem AChunk);
// The linear base (time or frequency axis) of the stored data set; null when !bForce and the
// chunk holds no loadable data. Raises EConvertError for a malformed "TIMS" text, EZeroDivide for
// a "SAFR" of 0 and EKXDUnsupportedData for a sample count or pre-sample count out of range (a
// sample count beyond the samples of "DATA", when the chunk holds them, included).
TKXDataPtr LoadIFFDataBase(TIFFStream* AIFF, PChunkItem AChunk, bool bForce);

// The loader as the data outputs' way of restoring their data from a chunk.
TKXDataPtr LoadIFFData(TIFFStream* AIFF, PChunkItem AChunk);
