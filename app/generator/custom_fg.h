#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every function generator: a device whose whole state is its numbered settings
// (fg_settings.h). Every access passes the extensions' hooks around the device's own
// DoGetCurrent/DoSetCurrent; collected changes reach the extensions, then the handlers.

#include "generator/fg_settings.h"
#include "signals/devices/custom_device.h"
#include "signals/function_generator_interfaces.h"

#include <QPointer>
#include <QWidget>

#include "objectmodel/routines/rect_routines.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCustomGeneratorExtension;
class TIFFHelper;
class TCustomFG;

// Makes the control window of a generator; installed by the generator window's area. Without
// one, showing and closing the control window do nothing.
using TGeneratorControlFormFactory = std::function<QWidget*(TCustomFG* generator)>;
void SetGeneratorControlFormFactory(TGeneratorControlFormFactory factory);

class TCustomFG : public TCustomDevice,
                  public virtual IFunctionGenerator,
                  public virtual IFunctionGeneratorControlForm {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{50BEA84F-9937-48F2-A4B5-650FB5532A22}");

  explicit TCustomFG(IInterface* controller);
  QUuid ClassGUID() const override { return kClassGUID; }
  TFourChars GetChunkTypeID() override { return "AWG "; }

  const TPublishedClass* PublishedClass() const override;
  uint32_t GetProductID() override { return FProductID; }
  ComPtr<IFGSettings> GetCurrent() override;
  TFGSettings* CurrentSettings() const { return FCurrentSettings; }
  // The generator's own data intake comes with its waveform store.
  bool LoadGeneratorData(const ComPtr<IKXDataSet>&) override { return false; }

  void ShowControlForm() override;
  void CloseControlForm() override;
  TMultiCastEvent<IInterface*, bool>& OnControlFormShown() override { return FOnControlFormShowClose; }

  // The object number follows the name in parentheses, unless the alias is shown.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  using TCustomDevice::GetName;
  void DoChanged() override;
  void HideNotify() override;

  std::vector<std::unique_ptr<TCustomGeneratorExtension>>& Extensions() { return FExtensions; }
  // The device's own value of a setting, past the extensions' hooks.
  HRESULT GetOwnCurrent(TSettingIndex setting, int64_t& n) { return DoGetCurrent(setting, n); }

  virtual int32_t GetUserCount() { return 1; }
  virtual int64_t GetNativeSupports(uint32_t) { return 0; }
  virtual int64_t GetNativeSupportsNext(uint32_t) { return 0; }
  // Gives write access to the arbitrary waveform (samples in -1..1) and its length.
  virtual float* LockData(uint32_t& count) {
    count = 0;
    return nullptr;
  }
  virtual void UnlockData(bool /*dataWasChanged*/) {}

 protected:
  ~TCustomFG() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void InitObjects() override;
  void ConnectEvents() override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  // The "AWG " container's children; the waveform also from "SRC " and "WAVE" containers. The
  // result carries 0x1000 when no sample data was saved, 0x2000000 when the loaded generator was
  // running. A WAVE format that cannot be taken raises an error and changes nothing.
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  virtual HRESULT DoGetCurrent(TSettingIndex setting, int64_t& n);
  virtual HRESULT DoSetCurrent(TSettingIndex setting, int64_t n);
  // What DoSetCurrent would make of n, with nothing stored or applied; E_NOTIMPL without a check.
  virtual HRESULT DryRunCurrent(TSettingIndex, int64_t&) { return E_NOTIMPL; }
  virtual void SettingsChanging(TCustomSettings* sender);
  // Visibility, enabling, values and limits of the published items after these changes.
  void UpdateInterfaceItems(TSettingMask changes);

  uint32_t FProductID = 0;
  int32_t FChannelCount = 0;
  int32_t FResolution = 16;

 private:
  HRESULT PutSettingCurrent(TSettingIndex setting, int64_t n);
  // None while an extension answers writes itself: its answer is no device check.
  HRESULT DryRunSettingCurrent(TSettingIndex setting, int64_t& n);
  HRESULT GetSettingCurrent(TSettingIndex setting, int64_t& n);
  void UpdateBurstCountVisibility(TSettingMask readable);
  // Frequency or period by the pulse rule, from the readable (visibility) or writable set.
  void UpdateSignalTypeItems(TSettingMask mask, bool visibility);
  void ControlFormDestroyed();
  void SaveControlFormPlacement(TIFFHelper& h);
  // Without "RECT" a generator's own chunk closes the window.
  void LoadControlFormPlacement(TIFFHelper& h, bool generatorChunk);
  // Puts samples read and checked beforehand into the waveform; none clear it.
  void ApplyWaveform(const std::vector<float>& samples, const TFourChars& form);
  void FireControlFormShowClose(bool shown);

  TFGSettings* FCurrentSettings = nullptr;  // owned
  std::vector<std::unique_ptr<TCustomGeneratorExtension>> FExtensions;
  QPointer<QWidget> FForm;
  // The stored placement of the control window, kept while no window can show it, so that the
  // generator saves it again as it was.
  struct TControlFormPlacement {
    TRect bounds;
    uint16_t pixelsPerInch = 96;
    bool alwaysOnTop = false;
  };
  std::optional<TControlFormPlacement> FKeptPlacement;
  QMetaObject::Connection FFormDestroyed;
  TMultiCastEvent<IInterface*, bool> FOnControlFormShowClose;
};
