#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The common part of the bus decoder blocks over a UART line (LIN, DMX512): the level settings
// as interface items, their units kept in step with the source, and the "SERD" chunk of 48
// bytes in which each block stores what it has.

#include "processing/workerblocks/custom_worker_siso.h"

#include <functional>

class TWorkerUARTBusDecoder;

// "SERD", 48 bytes little-endian; the bytes a block does not use are zero.
struct TBusSERDRecord {
  double Level, Hysteresis, Baudrate;
  uint8_t Reserved[12];
  uint16_t AutoDetectLevels, Invert, AutoDetectBaudrate;
  uint8_t Tail[6];
};
static_assert(sizeof(TBusSERDRecord) == 48);

class TCustomUARTBusDecoderBlock : public TCustomWorkerSISO {
 public:
  // The unit of the first connected source, else the empty unit.
  QString LevelUnit();
  // The level settings and their units; the blocks extend it.
  const TPublishedClass* PublishedClass() const override;

 protected:
  TCustomUARTBusDecoderBlock(IInterface* controller, std::function<ComPtr<TKXDataWorkerSISO>()> AWorkerFactory);
  // The level items of the settings category; the blocks add their own after them.
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  // The block's own fields of the record beyond the levels.
  virtual void WriteSERD(TBusSERDRecord&) const {}
  virtual void ReadSERD(const TBusSERDRecord&) {}
  TKxPropertyObject* RegisterItem(const char* AName, uint32_t ATextID);

  TWorkerUARTBusDecoder* FBusWorker;  // the block's worker, kept alive by it

 private:
  void UnitsChanged();
};

// Stored values a setter refuses are skipped, so the rest of the chunk still loads.
void LoadBusSERDField(const std::function<void()>& AWrite);
inline constexpr uint16_t BusSERDBool(bool value) { return value ? 0xFFFF : 0; }
