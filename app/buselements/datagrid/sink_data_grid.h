#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid sink: shows what its sources deliver as rows of a grid, in a window of its own
// (closing it removes the sink) or in a frame another window holds. It hands every new data set
// of a source to the grid with the source's id, keeps the source's name and colour there, and
// remembers across saving which columns belonged to which source.

#include "signals/custom_sink.h"
#include "signals/decoder_interfaces.h"

#include <deque>
#include <memory>

class TDataGridFrame;
class TDataGridForm;
class TObjectDrag;

class TSinkDataGrid : public TCustomSink, public virtual ISinkDataGrid {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{04FD0CB3-60F9-424E-91F8-B167524ADCE8}");
  static constexpr const char* kClassName = "TSinkDataGrid";

  // With its own window, as the program makes it; without one the caller places the frame.
  explicit TSinkDataGrid(IInterface* controller, bool ownForm = true);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkDataGrid>(); }
  const TPublishedClass* PublishedClass() const override;

  TDataGridFrame* Frame() const { return FFrame; }
  TDataGridForm* Form() const { return FForm; }
  bool OwnForm() const { return FForm != nullptr; }
  void SetOwnForm(bool value);
  // The id by which the grid knows a source: the address of its identity.
  static uint64_t SourceIdOf(ISource* source);

  bool Compatible(ISource* source) override;
  void Changed(uint32_t dwSetting) override;
  void HideNotify() override;
  // Entering decides whether every dragged object is a compatible source; other states repeat it.
  bool DragOver(const TObjectDrag* drag, bool entering);
  void DragDrop(const TObjectDrag& drag);

 protected:
  ~TSinkDataGrid() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void BeforeDestruction() override;
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void FreeFrame();
  void FreeForm();
  void AcceptDrops(QWidget* widget);

  std::unique_ptr<std::deque<uint32_t>> FSourceIdMap;
  TDataGridForm* FForm = nullptr;
  TDataGridFrame* FFrame = nullptr;
  bool FLastDragAccept = false;
  bool FWantsOwnForm = true;
  TNameFlags FSourceNameFlags;
};
