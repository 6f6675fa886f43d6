#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An instrument's capability description: the INI text that states what its kind can do,
// loaded into a store and read into the limit records. The valid instrument derives from it;
// it reads the description after its constructor chain, so that its overrides of
// AdjustCapabilities and ReadCapabilities are reached. Each failed check raises Exception with
// a "ValidHW: ..." message; the instrument under construction is then unusable.

#include "core/resources/mem_ini_file.h"
#include "instruments/builtin_models.h"
#include "instruments/capability_limits.h"
#include "signals/settings/scope_enums.h"

#include <QList>
#include <QString>

class TCapabilityDescription {
 public:
  TCapabilityDescription() = default;
  virtual ~TCapabilityDescription() = default;
  TCapabilityDescription(const TCapabilityDescription&) = delete;
  TCapabilityDescription& operator=(const TCapabilityDescription&) = delete;

  // Detects a built-in model by the text's prefix, lays the text over the model's description,
  // loads the store, lets AdjustCapabilities change it and reads the counts and names.
  void LoadDescription(const QString& text);
  // Reads every index (instrument, channels, trigger inputs), then the first external trigger
  // input and the trigger outputs.
  void ReadLimits();

  const TMemIniFile& InitINI() const { return FInitINI; }
  TScopeType ScopeType() const { return FScopeType; }
  const QString& DescriptionName() const { return FName; }
  const QString& DescriptionNameShort() const { return FNameShort; }
  int32_t ChannelCount() const { return FChannelCount; }
  int32_t TriggerInputCount() const { return FTriggerInputCount; }
  int32_t TriggerOutputCount() const { return FTriggerOutputCount; }
  // Block unless the description lacks it.
  TMeasuringMode StartMeasuringMode() const { return FStartMeasuringMode; }
  const TScopeLimits& Limits() const { return FLimits; }
  const QList<TChannelLimits>& ChannelLimits() const { return FChannelLimits; }
  const QList<TTriggerInputLimits>& TriggerInputLimits() const { return FTriggerInputLimits; }
  const QList<TTriggerOutputLimits>& TriggerOutputLimits() const { return FTriggerOutputLimits; }

  // A channel key of channel nr (from 1): "Ch<nr>" first; an empty text falls back to
  // "ChDefault"; a Boolean of "Ch<nr>" overrides the one of "ChDefault".
  QString ReadChannelString(int32_t nr, const QString& key, const QString& defaultValue) const;
  bool ReadChannelBool(int32_t nr, const QString& key, bool defaultValue) const;

 protected:
  // Called with the loaded store before anything is read from it.
  virtual void AdjustCapabilities(TMemIniFile& ini);
  // Reads one index: 0 the instrument, 1..N the channels, N+1..N+T the trigger inputs. The
  // instrument comes first: channels depend on its modes and may leave its trigger sources.
  virtual void ReadCapabilities(int32_t index);

  TScopeLimits FLimits;
  QList<TChannelLimits> FChannelLimits;
  QList<TTriggerInputLimits> FTriggerInputLimits;
  QList<TTriggerOutputLimits> FTriggerOutputLimits;

 private:
  void ReadScopeCapabilities();
  void ReadChannelCapabilities(int32_t nr);
  void ReadTriggerInputCapabilities(int32_t k);
  void ReadTriggerOutputCapabilities(int32_t k);
  bool Supports(TMeasuringMode mode) const;

  TMemIniFile FInitINI{QString()};
  TScopeType FScopeType = stNone;
  QString FName;
  QString FNameShort;
  int32_t FChannelCount = 0;
  int32_t FTriggerInputCount = 0;
  int32_t FTriggerOutputCount = 0;
  TMeasuringMode FStartMeasuringMode = mmBlock;
};
