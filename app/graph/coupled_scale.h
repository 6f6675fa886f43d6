#pragma once
// The graph's axis scale coupled to its traces: a source-bound scale that carries one trigger
// symbol for each channel trigger among the sources it shows and takes a dropped symbol by
// copying its trigger to the channel it shows.

#include "graph/source_scale.h"

class TTriggerSymbol;
class IChannelTrigger;

class TCoupledScale : public TSourceSinkScale {
  Q_OBJECT

 public:
  static constexpr const char* kTriggerSymbolMimeType = "application/x-lumetra-trigger-symbol";

  explicit TCoupledScale(TObjectOrientation AOrientation, TObjectPosition APosition, QWidget* AOwner = nullptr);
  ~TCoupledScale() override;

  void Add(ISource* ASource) override;
  void Remove(ISource* ASource) override;
  const QList<TTriggerSymbol*>& TriggerSymbols() const { return FTriggerSymbols; }
  // Copies the symbol's trigger to the first channel trigger this scale shows; false when it
  // shows none or only the symbol's own.
  bool AcceptTriggerSymbol(TTriggerSymbol* ASymbol);

 protected:
  void Change() override;
  void AxisTypeChanged() override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void AddTriggerSymbol(IChannelTrigger* ATrigger);
  // Keeps the symbols on the edge that faces the graph.
  void PlaceSymbol(TTriggerSymbol* ASymbol);

  QList<TTriggerSymbol*> FTriggerSymbols;
};
