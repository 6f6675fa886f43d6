#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A trace of a graph: the sink that shows its sources in the graph (one source, or in an XY
// graph Y, X and an optional colour source) against one coupled scale per axis. It keeps its
// colour, visibility and marks, decides whether to draw at once or to leave it to the graph's
// paint, and saves its settings as chunks.

#include "graph/coupled_scale.h"
#include "graph/drawarrays/draw_list.h"
#include "signals/custom_sink.h"
#include "signals/events/multicast_event.h"

#include <QImage>
#include <QPointer>
#include <QUuid>

#include <array>
#include <vector>

class TDXGraph;
class TGraphSettings;
struct TDrawScale;
struct TPeakMarksInput;
struct TXYClipInput;

enum TSinkLineDrawStage : uint8_t { sldsMainLayer, sldsTopLayer };

class TSinkLine : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6FDA1318-EAF6-4045-83D6-FF115503A760}");
  static constexpr const char* kClassName = "TSinkLine";
  // Int8 to UInt32 and both float types; 64-bit integers are refused.
  static constexpr uint32_t kDrawableDataTypes = 0xDDC00;
  static constexpr TColor kInitialColor = 0x008000;

  // The graph lists the trace; without a graph the trace stands alone (made by class).
  explicit TSinkLine(TDXGraph* graph);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkLine>(); }
  const TPublishedClass* PublishedClass() const override;

  TDXGraph* Graph() const { return FGraph; }
  // Axis 0 the vertical scale, 1 the horizontal one of an XY trace; null when none is coupled,
  // after the scale went away, and outside 0..1.
  TCoupledScale* GetScale(int nIndex) const;
  void SetScale(int nIndex, TCoupledScale* AScale);
  // Couples the trace to the scale of the scale's axis; false when the scale refuses it.
  bool Connect(TCoupledScale* AScale);
  void Disconnect(TCoupledScale* AScale);
  // 1 + the index among the graph's traces.
  uint32_t GetNumber() override;
  // Interface of this area; no caller in the program yet.
  QUuid PersistentID() const { return FPersistentID; }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool GotSharedColor() const { return FGotSharedColor; }
  // The 256 colours of an XY trace with a colour source; empty otherwise.
  const std::vector<TColor>& ColorArray() const { return FColorArray; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool MarkPeaks() const { return FMarkPeaks; }
  void SetMarkPeaks(bool value);
  double PeaksThreshold() const { return FPeaksThreshold; }
  void SetPeaksThreshold(double value);
  bool MarkHarmonics() const { return FMarkHarmonics; }
  void SetMarkHarmonics(bool value);
  int32_t Harmonics() const { return FHarmonics; }
  void SetHarmonics(int32_t value);
  bool EvenHarmonics() const { return FEvenHarmonics; }
  void SetEvenHarmonics(bool value);
  bool AdvancedPeakDetection() const { return FAdvancedPeakDetection; }
  void SetAdvancedPeakDetection(bool value);
  TDrawStyle DrawStyle = dsNoInterpolation;
  TMultiCastEvent<TSinkLine*> OnVisibleChanged;

  // Takes the other trace's settings (visibility, own colour, marks), not its sources or scales.
  void AssignSettings(const TSinkLine& from);
  TColor GetInputColor(int32_t index) override;
  // 3 when the graph refuses the source; the trace stays as it was.
  uint32_t ReconnectSource(int32_t index, ISource* source) override;
  // True while a newly connected source is being taken in: the connection is not complete yet.
  bool ConnectingSource() const { return FConnectingSource; }
  void HideNotify() override;

  void BeginUpdate();
  void EndUpdate();
  void Redraw();
  // Rebuilds the draw arrays before drawing again (the visible range changed).
  void RedrawOtherData();
  void EraseNow();
  // Draws one layer into the graph: the trace (main layer), its marks and the copy of the back
  // buffer to the window (top layer). Counted so that the hold logic shows.
  void Draw(TSinkLineDrawStage stage);
  int32_t DrawCount() const { return FDrawCount; }
  const TDrawList& DrawMinMax() const { return FDrawMinMax; }
  // Builds the draw arrays from the source record on the graph's bottom scale and the trace's
  // value scale: New becomes Old, and New shows the data in AHeight rows.
  virtual void CalcDrawMinMax(TDrawList& ADrawMinMax, int32_t AHeight, const TSourceData& AData);
  // What the peak marks of the trace's first source need, in the colours of ALooks; no hint
  // regions. ABottom and AData must outlive the use of AMarks.
  void FillPeakMarksInput(TPeakMarksInput& AMarks, TDrawScale& ABottom, const TSourceData& AData,
                          const TGraphSettings& ALooks);
  // The XY curve's sources, their warning flags and scales, the shown record and the style.
  void FillXYInput(TXYClipInput& AClip, std::array<TSourceData, 3>& AData, TDrawScale (&AScales)[2]);
  // The XY picture is kept on black in its own image, beside its coverage map; both are freed
  // by every resize of the graph.
  void FreeDrawBuffer() {
    FDrawBuffer = QImage();
    FCoverage = QImage();
  }
  // The graph dropped what the trace drew: the next drawing starts afresh.
  void MarkOtherData() { FOtherData = true; }
  void ClearEraseFlags() { FErase = FJustErase = false; }
  void GraphResized();
  // The side of the vertical scale for the trace at index k of n loaded traces: 0 left, 1 right.
  static int32_t LoadedScaleSide(int32_t k, int32_t n);

 protected:
  void CreateObjects() override;
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceDisconnected() override;
  void SourcesChanged(void* sender) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void AssignColor();
  void RegisterItems();
  // Marks need a frequency-domain source and no XY graph; peaks only the latter.
  void UpdateItemVisibility();
  void UpdateMarkItemStates();
  void ItemChanged(const char* itemName);
  void ReturnSharedColor();
  void BuildColorArray();
  void InvalidateGraph();
  // After loading: the scale a loaded trace had is made again when its source is back.
  void CreateLoadedScale(int32_t count);
  // Hides the processing objects the graph made for the source at index, unless a reconnection
  // connects them again.
  void HideGraphObjects(int32_t index);
  bool CanDrawNow() const;
  void DrawOrInvalidate();
  void DrawXYLayer(TSinkLineDrawStage stage);
  void DrawYtLayer(TSinkLineDrawStage stage);
  void EnsureDrawBuffer();

  TDXGraph* FGraph;
  std::array<QPointer<TCoupledScale>, 2> FScales;
  QUuid FPersistentID;
  bool FDestoyAfterDisconnect = false;
  bool FReconnecting = false;
  bool FConnectingSource = false;
  // The sources a running reconnection connects.
  std::vector<ComPtr<ISource>> FReconnectSources;
  bool FConnectingScale = false;
  TColor FColor = kInitialColor;
  std::vector<TColor> FColorArray;
  bool FGotSharedColor = false;
  bool FVisible = true;
  bool FMarkPeaks = false;
  double FPeaksThreshold = -50.0;
  bool FMarkHarmonics = false;
  int32_t FHarmonics = 150;
  bool FEvenHarmonics = true;
  bool FAdvancedPeakDetection = true;
  bool FOtherData = false;
  bool FErase = false;
  bool FJustErase = false;
  bool FLoadedFromStream = false;
  TBounds FVisibleBounds{0, 1};
  int32_t FHoldCount = 0;
  int32_t FDrawCount = 0;
  TDrawList FDrawMinMax;
  QImage FDrawBuffer;
  bool FDrawBufferBlank = false;  // all black: the last picture was cleared as it was laid on
  QImage FCoverage;               // the pixels of the XY curve's short lines, drawing only on paint; else zero
};
