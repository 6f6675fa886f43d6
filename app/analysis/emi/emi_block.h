#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The EMI pre-compliance block behind one instrument channel: it runs the EMI spectrum worker,
// puts the instrument and channel into the EMI set-up when it connects, mirrors the instrument's
// sample frequency, record length, range and measuring state into its own properties and writes
// changes of those back to the instrument. Outputs: the spectrum and the four limit lines.

#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "processing/workerblocks/custom_worker_simo.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_interfaces.h"

class IChannel;
class IInstrument;
class ILibKorvexADCSpurCompensationHook;
class TWorkerEMI;
class TCustomScale;
class TEMIOutput;
class TKxImageList;
class TToolbarItem;
class QAction;
class QToolBar;

class TIOEMI : public TCustomWorkerSIMO, public virtual IIOEMI {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOEMI;
  static constexpr const char* kClassName = "TIOEMI";
  static constexpr std::array<double, 3> kInputRanges{0.2, 2, 20};
  static constexpr std::array<double, 5> kFrequencyMinChoices{0, 100000, 1000000, 10000000, 30000000};
  static constexpr std::array<double, 4> kFrequencyMaxChoices{500000000, 250000000, 100000000, 50000000};
  static constexpr std::array<int64_t, 7> kResolutionBandwidthLengths{524288,  1048576,  2097152, 4194304,
                                                                      8388608, 16777216, 33554432};
  static constexpr int64_t kEMIRecordLength = 2097152;

  explicit TIOEMI(IInterface* controller);
  ~TIOEMI() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOEMI>(); }
  const TPublishedClass* PublishedClass() const override;
  TWorkerEMI* WorkerEMI() const { return FWorkerEMI; }

  bool MeasureContinuous() const { return FMeasureContinuous; }
  void SetMeasureContinuous(bool AValue);
  bool MeasureNShot() const { return FMeasureNShot; }
  void SetMeasureNShot(bool AValue);
  double InputRange() const { return FInputRange; }
  void SetInputRange(double AValue);
  const std::vector<QString>& InputRangeAliasStringOrIDArray() const { return FInputRangeAliasStringOrIDArray; }
  double FrequencyMax() const { return FFrequencyMax; }
  void SetFrequencyMax(double AValue);
  double ResolutionBandwidth() const { return FResolutionBandwidth; }
  // Values that are not positive and finite change nothing.
  void SetResolutionBandwidth(double AValue);
  const std::vector<double>& ResolutionBandwidths() const { return FResolutionBandwidths; }
  double ZoomRatio() const { return FZoomRatio; }
  // Moves the visible part of the spectrum's frequency axis; values that are not positive
  // change nothing.
  void SetZoomRatio(double AValue);
  // Whether the limit line of group 1 or 2, class A or B, is shown: true adds it to every graph
  // that shows the spectrum, false disconnects it everywhere.
  bool REL(int32_t ALimit) const { return FREL[size_t(ALimit)]; }
  void SetREL(int32_t ALimit, bool AValue);
  QToolBar* HookToolbar() const { return FHookToolbar; }
  TToolbarItem* ToolbarItemMode() const { return FToolbarItemMode; }
  TToolbarItem* ToolbarItemZoomRatio() const { return FToolbarItemZoomRatio; }
  QAction* ToolbarItemQuickSetup() const { return FToolbarItemQuickSetup; }
  TCustomScale* ZoomScale() const;
  void InputRangeUp();
  void InputRangeDown();

  bool Compatible(ISource* source) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void RegisterItems();
  void ApplyEMISetup();
  void SetRange(double AValue);
  void UpdateMeasuringState(int64_t AValue);
  void UpdateInputRangeAliases();
  void ChannelSettingsChanged(uint64_t AMask);
  void InstrumentSettingsChanged(uint64_t AMask);
  void VirtualSettingsChanged(uint64_t AMask);
  static void OnChannelSettings(void* data, IInterface* sender, uint64_t mask);
  static void OnInstrumentSettings(void* data, IInterface* sender, uint64_t mask);
  static void OnVirtualSettings(void* data, IInterface* sender, uint64_t mask);
  void Unsubscribe();
  void BuildToolbar();
  void FreeToolbar();
  void UpdateModeImage();
  void ZoomScaleChanged();
  void SpectrumSinksChanged();
  void LimitSinksChanged(int32_t ALimit);
  void BindZoomScale(TCustomScale* AScale);

  TWorkerEMI* FWorkerEMI;  // the block's worker, kept alive by it
  ComPtr<ILibKorvexADCSpurCompensationHook> FADCSpurCompensationHook;
  ComPtr<IInstrument> FInstrument;
  ComPtr<IChannel> FChannel;
  // The settings the handlers are subscribed to, so that they are left even when the
  // instrument hands out others meanwhile.
  ComPtr<ISettings> FChannelSettings, FInstrumentSettings, FVirtualSettings;
  bool FMeasureContinuous = false;
  bool FMeasureNShot = false;
  double FInputRange = 0;
  std::vector<QString> FInputRangeAliasStringOrIDArray;
  double FFrequencyMax = 0;
  double FResolutionBandwidth = 0;
  std::vector<double> FResolutionBandwidths;
  double FZoomRatio = 1;
  std::array<bool, 4> FREL{};
  QPointer<TCustomScale> FZoomScale;
  QPointer<QToolBar> FHookToolbar;
  TToolbarItem* FToolbarItemMode = nullptr;
  TToolbarItem* FToolbarItemZoomRatio = nullptr;
  QPointer<QAction> FToolbarItemQuickSetup;
  std::unique_ptr<TKxImageList> FImageList;
};
