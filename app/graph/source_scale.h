#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Scales bound to sources of the signal graph. TSourceSinkScale listens to the changes of its
// sources in bursts; TSourceScale is a graph's base axis in one domain, which can follow a source
// that reports a current position while data stream in.

#include <QList>
#include <memory>

#include "graph/custom_scale.h"
#include "objectmodel/items/item_interfaces.h"
#include "signals/source_sink.h"

class QMenu;
class TKxPropertyPopupMenu;
class TObjectReferences;
class TSourceEventsMultiSink;

class TSourceSinkScale : public TCustomScale {
  Q_OBJECT

 public:
  explicit TSourceSinkScale(QWidget* AOwner = nullptr);
  ~TSourceSinkScale() override;

  virtual void Add(ISource* ASource);
  virtual void Remove(ISource* ASource);
  ISource* GetSource(int i) const;
  int SourceCount() const { return int(FSources.size()); }
  // The scale deletes itself (later, from the event loop) when its last source leaves.
  bool DestroyIfNoSources = false;
  // Its last source has left and the event loop is yet to delete it.
  bool FreeingItself() const { return FFreeingItself; }

  TScaleNotify OnBeginUpdate;
  TScaleNotify OnCancelUpdate;
  TScaleNotify OnEndUpdate;

 protected:
  virtual void DoBeginUpdate();
  virtual void DoEndUpdate();
  // The common date of all sources, 0 when they differ.
  void UpdateDateTime();
  TSourceEventsMultiSink& EventSink() const { return *FEventSink; }
  // The OR of the change bits collected from all sources in this burst.
  uint32_t CollectedChanges() const;
  int IndexOfSource(ISource* ASource) const;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

  QList<ComPtr<ISource>> FSources;
  bool FSinkDestroying = false;

 private:
  std::unique_ptr<TSourceEventsMultiSink> FEventSink;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FSourceReferences;
  bool FUpdating = false;
  bool FFreeingItself = false;
};

class TSourceScale : public TSourceSinkScale {
  Q_OBJECT

 public:
  using TCanChangeEvent = std::function<void(TSourceScale* sender, bool& bChangingAllowed)>;

  TSourceScale(TDomain ADomain, QWidget* AOwner = nullptr);

  TDomain Domain() const { return FDomain; }
  void Add(ISource* ASource) override;
  void Remove(ISource* ASource) override;
  ISource* PositionSource() const { return FPositionSource.get(); }
  // A source outside the list or without a current position counts as none.
  void SetPositionSource(ISource* ASource);
  // Interface of this area; no caller in the program yet.
  bool AutoFollowSource() const { return FAutoFollowSource; }
  void SetAutoFollowSource(bool value);
  double SampleStepCount() const { return FSampleStepCount; }
  void SetOnGetAngleAt(TGetAngleAt value) override;
  // The follow-source menu's actions: automatic, none, then one per position-capable source.
  QList<QAction*> FollowActions() const;
  // Offers the measurement time (time scales) or the frequency range (frequency scales) of the
  // instruments behind the sources; bound to nothing when they offer none.
  TKxPropertyPopupMenu* MeasurementTimePopupMenu() const { return FMeasurementTimePopupMenu; }

  uint32_t LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) override;

  TCanChangeEvent OnGetAutoChangingAllowed;
  TScaleNotify OnSampleStepCountChanged;
  TScaleNotify OnTextFormatChanged;

 protected:
  void DoEndUpdate() override;
  // A frequency scale of EMI processing edits its visible range; otherwise the measurement-time
  // popup opens at the click, on a time scale only while an instrument measures in blocks.
  virtual void Click(const QPoint& globalPos);
  void mouseReleaseEvent(QMouseEvent* event) override;
  void TextFormatChanged() override;
  void AxisTypeChanged() override;
  void AngleSettingsChanged() override;
  // Asks the owner whether the scale may move its window by itself.
  bool AutoChangingAllowed();
  // Stores the count and announces a change from the old value.
  void SetSampleStepCount(double value, double old);

  double FSampleStepCount = 0;

 private:
  static bool IsPositionCapable(ISource* ASource);
  void SelectPositionSource(int i);
  void SetPositionSourceOrdinal(int n);
  int PositionSourceOrdinal() const;
  void UpdateFollowChecks(int i);
  void RebuildFollowSourceItems();
  void FollowItemExecute(int tag);
  void BuildMenus();
  void UpdateMeasurementTimeMenu();

  TDomain FDomain;
  ComPtr<ISource> FPositionSource;
  int FPositionSourceIndexToSet = -1;
  bool FAutoFollowSource = false;
  double FPreviousFollowSourcePosition = 0;
  QMenu* FFollowSourceMenu = nullptr;
  QAction* actFollowAuto = nullptr;
  QAction* actFollowNothing = nullptr;
  QList<QAction*> actFollowSourceItems;
  QMenu* FAxisTypeMenu = nullptr;
  QList<QAction*> FAcAxisTypes;
  QMenu* FTextFormatMenu = nullptr;
  QList<QAction*> FAcTextFormats;  // tfScaled, tfTime, tfDateTime, tfDegrees
  TKxPropertyPopupMenu* FMeasurementTimePopupMenu = nullptr;
  // The merged instrument property behind the popup; a forwarder offered in its place does not
  // hold it.
  ComPtr<IKxProperty> FMeasurementTimeProperty;
};
