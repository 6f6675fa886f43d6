#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The J1939 processing object behind a CAN decoder: one output per chosen suspect parameter,
// named after it, with its physical values at the frames that carry it. The parameters come from
// the parameter database or an INI definition file; their definitions are kept as INI text and
// stored with the object, which rebuilds its outputs from them when it loads.

#include "buselements/extractors/field_info.h"
#include "core/resources/mem_ini_file.h"
#include "processing/workerblocks/custom_worker_simo.h"
#include "signals/processing_class_guids.h"

class TWorkerJ1939Ex;

class TIOJ1939 : public TCustomWorkerSIMO {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOJ1939;
  static constexpr const char* kClassName = "TIOJ1939";

  explicit TIOJ1939(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOJ1939>(); }
  const TPublishedClass* PublishedClass() const override;
  TWorkerJ1939Ex* WorkerJ1939Ex() const { return FWorkerJ1939Ex; }
  const TMemIniFile& IniSettings() const { return FIniSettings; }

  // Adds one output at the worker's index of the parameter; a parameter already present adds
  // nothing.
  void AddSPNOutput(uint32_t dwPGN, uint32_t dwSPN, const QString& name, const TFieldInfo& info);
  // The usable sections of an INI SPN definition file, in file order.
  void AddOutputsFromINI(const TMemIniFile& AINI);

  // Actions: choose from the parameter database, import an INI file, remove every parameter.
  void AddSPNs();
  void AddSPNsFromINI();
  void Reset();

  // Removes the output's parameter from the worker and the definitions as well.
  void DeleteOutput(int32_t index) override;

 protected:
  void CreateObjects() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  std::vector<uint32_t> CollectedGroups() const;

  TWorkerJ1939Ex* FWorkerJ1939Ex;  // the block's worker, kept alive by it
  TMemIniFile FIniSettings{QString()};
};
