#pragma once
// The graph's axis scale coupled to its traces: a source-bound scale that carries one trigger
// symbol for each channel trigger among the sources it shows and takes a dropped symbol by
// copying its trigger to the channel it shows.

#include "graph/source_scale.h"

#include <vector>

class IChannelTrigger;
class TDXGraph;
class TSinkLine;
class TTriggerSymbol;

class TCoupledScale : public TSourceSinkScale {
  Q_OBJECT

 public:
  static constexpr const char* kTriggerSymbolMimeType = "application/x-lumetra-trigger-symbol";

  explicit TCoupledScale(TObjectOrientation AOrientation, TObjectPosition APosition, QWidget* AOwner = nullptr,
                         TDXGraph* AGraph = nullptr);
  ~TCoupledScale() override;

  // The lines shown against this axis; the scale frees itself when the last one leaves.
  bool Connect(TSinkLine* ALine);
  void Disconnect(TSinkLine* ALine);
  // Null outside 0..LineCount()-1.
  TSinkLine* GetLine(int i) const;
  int LineCount() const { return int(FLines.size()); }
  // The source index a line shows on this axis: 0 vertical, 1 horizontal.
  int AxisSourceIndex() const { return Orientation() == ooHorizontal ? 1 : 0; }
  bool Compatible(ISource* ASource);
  int32_t HoldCount() const { return FHoldCount; }
  bool IsWaitingForSource() const { return FWaitingForSource; }
  // While waiting: the first line that lacks a source.
  TSinkLine* GetWaitingLine() const;
  void LineSourceConnected(TSinkLine* ALine);
  void LineSourceDisconnecting(TSinkLine* ALine, int AIndex);
  void LineColorChanged(TSinkLine* ALine);
  bool NiceRange() const { return FNiceRange; }
  void SetNiceRange(bool value);
  // The full range from the lines' sources, unless the range is fixed.
  void UpdateRange();
  void SetBlinking(bool value) override;
  // Object numbers of the lines read from a file, for the loader to reconnect.
  const std::vector<int32_t>& LineNumbers() const { return FLineNumbers; }
  void ClearLineNumbers() { FLineNumbers.clear(); }
  uint32_t LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) override;

  void Add(ISource* ASource) override;
  void Remove(ISource* ASource) override;
  const QList<TTriggerSymbol*>& TriggerSymbols() const { return FTriggerSymbols; }
  // Copies the symbol's trigger to the first channel trigger this scale shows; false when it
  // shows none or only the symbol's own.
  bool AcceptTriggerSymbol(TTriggerSymbol* ASymbol);

 protected:
  void Change() override;
  void DoBeginUpdate() override;
  void DoEndUpdate() override;
  void AxisTypeChanged() override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void AddTriggerSymbol(IChannelTrigger* ATrigger);
  // Keeps the symbols on the edge that faces the graph.
  void PlaceSymbol(TTriggerSymbol* ASymbol);

  void LineConnected(TSinkLine* ALine);
  void FreeLines();
  void InvalidateWithContainer();

  QList<TTriggerSymbol*> FTriggerSymbols;
  TDXGraph* FGraph;
  std::vector<ComPtr<TSinkLine>> FLines;
  std::vector<int32_t> FLineNumbers;
  int32_t FHoldCount = 0;
  bool FNiceRange = false;
  bool FWaitingForSource = false;
  bool FConnecting = false;
  bool FDestroying = false;
};
