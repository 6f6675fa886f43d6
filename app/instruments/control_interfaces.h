#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the rest of the application steers of an instrument without knowing it: the measuring
// pace (control settings) and the probe connection test of the instrument and its channels.

#include "core/objects/common_interfaces.h"
#include "core/objects/shared_records.h"

#include <cstdint>

// Settings 2 Interval (ms between measurement starts), 3 BufferCount, 4 UserCount, 5
// MaxUserCount, 6 Initialize (1 while stored settings are loaded).
class IControlSettings : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{A4A5CC0C-EAE7-4177-87A4-8B5DF2AD304F}");
  virtual uint32_t GetInterval() = 0;
  virtual uint32_t GetBufferCount() = 0;
  virtual uint32_t GetUserCount() = 0;
  // Interface of this area; no caller in the program yet.
  virtual uint32_t GetMaxUserCount() = 0;
  virtual void Initialize(uint32_t value) = 0;
  virtual void SetInterval(uint32_t value) = 0;
  virtual void SetBufferCount(uint32_t value) = 0;
  virtual void SetMaxUserCount(uint32_t value) = 0;

 protected:
  ~IControlSettings() = default;
};

// Settings 2 Interval (measurements between tests, 0 off), 4 AllChannels.
class IInstrumentConnectionTest : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{E4FEAFD2-363F-4F6A-AC4A-AF8586AB3920}");
  virtual int32_t GetInterval() = 0;
  virtual void SetInterval(int32_t value) = 0;
  virtual bool GetAllChannels() = 0;
  virtual void SetAllChannels(bool value) = 0;

 protected:
  ~IInstrumentConnectionTest() = default;
};

// Setting 3 Connected: the result of the channel's last connection test.
class IChannelConnectionTest : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{0439610B-2EB8-4707-882B-45374C9E6C28}");
  virtual TTriState GetConnected() = 0;

 protected:
  ~IChannelConnectionTest() = default;
};

class IControl : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{6ECB66DF-AA88-48E8-B843-2115C7DAAD96}");
  virtual ComPtr<IControlSettings> GetControlSettings() = 0;

 protected:
  ~IControl() = default;
};
