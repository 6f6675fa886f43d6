#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The J1939 value extractor: one suspect parameter, chosen from the parameter database or from
// an INI definition file, becomes a signal. The choice (group, parameter, name and field) is
// stored with the object; the field in a chunk of its own.

#include "buselements/extractors/field_info.h"
#include "processing/extractors/value_extractor_blocks.h"

class TJ1939SPNForm;
class TWorkerJ1939ValueExtractor;

class TIOJ1939ValueExtractor : public TCustomValueExtractorIO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8323515B-FEEA-4851-9D8C-0BA09C1DDFAE}");
  static constexpr const char* kClassName = "TIOJ1939ValueExtractor";

  explicit TIOJ1939ValueExtractor(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOJ1939ValueExtractor>(); }
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;
  TWorkerJ1939ValueExtractor* J1939Worker() const { return FWorkerJ1939; }

  uint32_t PGN() const;
  void SetPGN(uint32_t AValue);
  uint32_t SPN() const { return FSPN; }
  void SetSPN(uint32_t AValue);
  const QString& SPNName() const { return FSPNName; }
  void SetSPNName(const QString& AValue);

  // Actions: choose the parameter from the database, or from an INI definition file.
  void SelectSPN();
  void SelectSPNFromINI();
  // Shows the chooser with the groups seen offered first and applies the chosen row; a database
  // error is shown once and keeps the selection.
  void ShowSPNSelection(TJ1939SPNForm& form);
  void ApplySPNSelection(uint32_t dwPGN, uint32_t dwSPN, const QString& name, const TFieldInfo& info);

 protected:
  void CreateObjects() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TWorkerJ1939ValueExtractor* FWorkerJ1939;  // the block's worker, kept alive by it
  QString FSPNName;
  uint32_t FSPN = 0;
};
