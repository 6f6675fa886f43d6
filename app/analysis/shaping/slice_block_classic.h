#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts the samples whose time (or frequency) lies in a range out of a signal. The range is typed
// in or taken, with one action, from the vertical cursors or the visible range of the graph that
// is selected in the main window.

#include "core/objects/shared_records.h"
#include "processing/selfcomputing/classic_block.h"

#include <QPointer>

class TDXGraph;
class TDXView;
enum TDXGraphEvent : uint8_t;

namespace ioSliceOld {

class TIOSlice : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{641DDD2C-D3B6-41F0-B3C1-556B8A21A8CF}");
  static constexpr const char* kClassName = "TIOSlice";

  explicit TIOSlice(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOSlice>(); }
  const TPublishedClass* PublishedClass() const override;

  TBounds RangeBounds() const { return FRange; }
  // Swapped when a > b; bounds that are not finite change nothing.
  void SetRangeBounds(double a, double b);
  QVariant GetRange() const;
  void SetRange(const QVariant& value);
  double RangeControlStep();
  QString RangeUnit();
  void UseActiveGraphCursorRange();
  void UseActiveGraphVisibleRange();
  TDXGraph* Graph() const;

  bool Compatible(ISource* source) override;

 protected:
  ~TIOSlice() override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void NewData(ISource* source);
  void SetGraph(TDXGraph* graph);
  void GraphEvent(TDXGraph* graph, TDXGraphEvent event);
  void OutputSinksChanged(ISource* output);
  // The selected graph when it can give this block a range: same domain, a bottom scale.
  TDXGraph* RangeGraph(TDXGraph* graph);
  void UpdateActions();
  void RangeUnitChanged();

  TBounds FRange{0, 1e-6};
  QPointer<TDXGraph> FGraph;
  QPointer<TDXView> FView;
};

}  // namespace ioSliceOld

// Puts the two range actions of the slice under its "Range" row.
void RegisterSliceEditRows();
