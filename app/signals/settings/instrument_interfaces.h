#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The interfaces of oscilloscope instruments and their channels, which every instrument class
// implements and the user interface, workers and file code ask for.

#include "core/iff/iff_load_save.h"
#include "signals/devices/custom_device.h"
#include "signals/events/multicast_event.h"
#include "signals/settings/scope_settings.h"

class IChannel;

// What changed in an instrument's list of channels.
namespace channel_list_change {
constexpr uint32_t Channels = 0x10;  // channels were added or removed
}  // namespace channel_list_change

// An oscilloscope. Name, number, calibration date and versions are those of the device.
class IInstrument : public virtual IScopeHW, public virtual IKXDevice, public virtual IIFFLoadSaveExt {
 public:
  static constexpr QUuid IID = KxGuid("{07E08CA4-567A-44D2-8A50-2135CB5E1FA9}");
  // The model's kind code.
  virtual uint32_t GetKind() = 0;
  // Null outside 0 .. ChannelCount - 1.
  virtual ComPtr<IChannel> GetChannel(int32_t index) = 0;
  virtual uint32_t GetChannelCount() = 0;
  // The channels of the instrument itself (a combined instrument counts its members' as well).
  virtual uint32_t GetInstrumentChannelCount() = 0;
  virtual ComPtr<IInstrumentSettings> GetInstrumentSettings() = 0;
  virtual ComPtr<IInstrumentSettings> GetNextInstrumentSettings() = 0;
  // 0 the current settings, 1 the next ones.
  virtual ComPtr<IInstrumentSettings> GetInstrumentSettingsByIndex(int32_t index) = 0;
  // -1 continuous, n > 0 that many measurements.
  virtual void RequestMeasurements(int64_t count) = 0;
  // Writes setting 4 (scope_setting::CountChange) of the current settings: 0 stops a measurement.
  virtual void SetSetting4(int64_t value) = 0;
  // A simulated copy of a known model; null when the model has none.
  virtual ComPtr<IInstrument> Clone() = 0;
  // Fired with the instrument and the channel_list_change flags once its channel list changed.
  virtual TMultiCastEvent<IInterface*, uint32_t>& OnChannelListChanged() = 0;

 protected:
  ~IInstrument() = default;
};

enum TConnectorKind : uint8_t { ckBNC, ckDualBanana };

class IChannel : public virtual IScopeHW {
 public:
  static constexpr QUuid IID = KxGuid("{1B268DE2-E633-4B35-8634-882F2DE56C44}");
  virtual ComPtr<IChannelSettings> GetCurrentChannelSettings() = 0;
  virtual ComPtr<IChannelSettings> GetNextChannelSettings() = 0;
  // 0 the current settings, 1 the next ones.
  virtual ComPtr<IChannelSettings> GetChannelSettingsByIndex(int32_t index) = 0;
  virtual ComPtr<IInstrument> GetInstrument() = 0;
  // 0-based position in the instrument.
  virtual int32_t GetChannelNr() = 0;
  virtual double GetProbeGain() = 0;
  virtual void SetProbeGain(double gain) = 0;
  virtual TConnectorKind GetConnectorKind() = 0;
  virtual bool GetIsDifferential() = 0;

 protected:
  ~IChannel() = default;
};

// The last measurement's start time, days since 1899-12-30; 0 when there is none.
class IInstrumentInternal : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{E75DFD97-472C-41C7-A758-427B8B7EB970}");
  virtual double GetLastMeasurementTime() = 0;
  virtual void SetLastMeasurementTime(double value) = 0;

 protected:
  ~IInstrumentInternal() = default;
};

// Told of a channel's probe gain changes: sender is the channel, arg is null.
struct TNotifyProbeGainChanged {
  void* Data = nullptr;
  void (*Code)(void* data, IInterface* sender, IInterface* arg) = nullptr;
  void operator()(IInterface* sender, IInterface* arg) const { Code(Data, sender, arg); }
  explicit operator bool() const { return Code != nullptr; }
  friend bool operator==(const TNotifyProbeGainChanged&, const TNotifyProbeGainChanged&) = default;
};

// A channel's probe gain, for panels that show trigger levels in probe units.
class IProbeGainWorkAround : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{93B4E8E9-95A9-4DE8-B1F7-B5647BF9D0CB}");
  virtual bool GetProbeGainEnabled() = 0;
  virtual double GetProbeGain() = 0;
  virtual void SetProbeGain(double gain) = 0;
  virtual void AddProbeGainChangedHandler(const TNotifyProbeGainChanged& handler) = 0;
  virtual void RemoveProbeGainChangedHandler(const TNotifyProbeGainChanged& handler) = 0;

 protected:
  ~IProbeGainWorkAround() = default;
};

// Instruments coupled by the older cable: whether the coupling connection has a data-OK input
// and whether it is used.
class ICoupling : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{137831A6-4037-4BB3-9B30-F89AAA23F04A}");
  virtual bool GetHasDataOKIn() = 0;
  virtual bool GetUseDataOKIn() = 0;
  virtual void SetUseDataOKIn(bool value) = 0;

 protected:
  ~ICoupling() = default;
};

// Enumerates the devices an instrument class can open, in the style of COM enumerators. Each
// element is a device record as the driver hands it out, elementSize bytes.
class IEnumDevice : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{F0D11C0F-7143-4480-81AF-EA42BF2CA0F1}");
  // Appends up to celt records to elements; S_OK when all asked-for records were handed out.
  virtual HRESULT Next(uint32_t celt, QByteArray& elements, uint32_t* fetched) = 0;
  virtual HRESULT Skip(uint32_t celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(ComPtr<IEnumDevice>& enumerator) = 0;

 protected:
  ~IEnumDevice() = default;
};
