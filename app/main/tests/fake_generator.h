/*
 * Stands in for a real generator: it keeps its state in plain public fields that a test fills
 * beforehand and reads afterwards. The generator creates one settings object and hands it out
 * through GetCurrent, so code under test and the test itself work on the same state. Values put
 * into the settings go to a log and a map, with refusals and an exception that can be arranged per
 * setting. Loading only notes what was asked, while saving writes real chunks to the stream.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A function generator for the main window's tests, with settings that record what they are
// asked. The generator saves its own "AWG " container: its frequency, and its waveform "DATA"
// unless saved without data (0x1000). Tests that need more of a generator derive from it.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/objects/kx_object.h"
#include "signals/function_generator_interfaces.h"
#include "signals/tests/fg_settings_stand_in.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A test arranges supportsSet, refusals and throwOn, runs the code, then reads log and values. The
// typed setters, such as SetOutputOn, change their field without a log entry.
class TFakeGeneratorSettings : public TFGSettingsStandIn {
 public:
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  // Shares the log with ReleaseChanges and Put, so a test can check that values were put between
  // the two, as in "hold", "5=1", "release".
  void HoldChanges() override { log.push_back("hold"); }
  void ReleaseChanges() override { log.push_back("release"); }
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return supportsSet; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  // Records the value and answers with the refusal set for the setting, S_OK without one.
  HRESULT Put(uint64_t setting, int64_t n) override {
    // Thrown before anything is recorded, so this setting leaves no trace in log or values.
    if (throwOn == setting) throw std::runtime_error("refused hard");
    log.push_back(std::to_string(setting) + "=" + std::to_string(n));
    // A refused value is stored too: with refusals[4] = E_FAIL, Put(4, 10) logs "4=10", sets
    // values[4] to 10 and returns E_FAIL. Check the result, not the map, to learn whether it was
    // accepted.
    values[setting] = n;
    const auto refusal = refusals.find(setting);
    return refusal == refusals.end() ? S_OK : refusal->second;
  }
  // The output argument is left as the caller passed it.
  HRESULT Get(uint64_t, int64_t&) override { return E_NOTIMPL; }
  bool GetOutputOn() override { return outputOn; }
  TGeneratorSignalType GetSignalType() override { return signalType; }
  double GetFrequency() override { return frequency; }
  double GetAmplitude() override { return 0; }
  double GetOffset() override { return 0; }
  double GetSymmetry() override { return 0; }
  double GetPhase() override { return 0; }
  double GetWidth() override { return 0; }
  uint32_t GetSignalTypes() override { return signalTypes; }
  bool GetEnabled() override { return started; }
  void SetOutputOn(bool value) override { outputOn = value; }
  void SetSignalType(TGeneratorSignalType value) override { signalType = value; }
  HRESULT StartCount(int64_t n) override {
    // A count of 0 leaves the generator stopped; other counts start it, and GetEnabled reports
    // that.
    started = n != 0;
    return S_OK;
  }
  void Stop() override { started = false; }

  bool outputOn = false, started = false;
  double frequency = 1000;
  TGeneratorSignalType signalType = gstSine;
  uint32_t signalTypes = 0;
  uint64_t supportsSet = 0;
  std::vector<std::string> log;
  std::map<uint64_t, int64_t> values;
  std::map<uint64_t, HRESULT> refusals;
  // Put compares every setting with this, so the default throws nothing as long as no setting has
  // this number.
  uint64_t throwOn = UINT64_MAX - 1;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IFGSettings::IID) return TFGSettingsStandIn::GetOwnInterface(iid, obj);
    *obj = static_cast<IFGSettings*>(this);
    // The pointer handed out carries a reference of its own, which the caller must release.
    _AddRef();
    return true;
  }
};

class TFakeGenerator : public TKXObject, public virtual IFunctionGenerator, public virtual IIFFLoadSave {
 public:
  static constexpr TFourChars kFrequency{"FREQ"}, kWaveform{"DATA"};

  TFakeGenerator() : TKXObject(nullptr) { SetName("Fake generator"); }
  uint32_t GetProductID() override { return 0; }
  ComPtr<IFGSettings> GetCurrent() override { return ComPtr<IFGSettings>(settings.get()); }
  bool LoadGeneratorData(const ComPtr<IKXDataSet>&) override { return false; }
  // Records "<form type>/<options>" and answers loadResult.
  uint32_t LoadFromIFFStream(TIFFStream*, PChunkItem chunk, uint32_t options) override {
    // The type is four characters without a terminator, hence the explicit length. A chunk of type
    // "AWG " loaded with options 0 gives "AWG /0". The chunk must not be null.
    loaded << QString::fromLatin1(chunk->sTypeID.c, 4) + "/" + QString::number(options);
    return loadResult;
  }
  uint32_t SaveToIFFStream(TIFFStream* stream, PChunkItem& chunk, bool& parent, uint32_t options) override {
    savedOptions.push_back(options);
    // With parent set, the container is created here. Both arguments are references, so the
    // caller, or a derived class adding its own chunks, goes on inside the new container and does
    // not create a second one.
    if (parent) {
      chunk = stream->AddStdChunkIn(chunk, iffid::RIFF, iffid::AWG);
      parent = false;
    }
    TIFFHelper helper(stream, chunk);
    helper.WriteDouble(kFrequency, settings->frequency);
    // The size is in bytes: the four default samples take 16.
    if (!(options & 0x1000)) helper.Write(kWaveform, waveform.data(), uint32_t(waveform.size() * sizeof(float)));
    return 0;
  }

  ComPtr<TFakeGeneratorSettings> settings{NewObject<TFakeGeneratorSettings>()};
  std::vector<float> waveform{0.f, 0.5f, 1.f, -1.f};
  QStringList loaded;
  uint32_t loadResult = 0;
  std::vector<uint32_t> savedOptions;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IFunctionGenerator::IID) return Provide<IFunctionGenerator>(this, obj);
    if (iid == IIFFLoadSave::IID) return Provide<IIFFLoadSave>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};
