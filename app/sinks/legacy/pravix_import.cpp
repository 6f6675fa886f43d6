/*
 * Imports a setup or measurement of the older software into an instrument and, if given, a graph.
 * The header's keys are read step by step into FState, whose slots pair each instrument channel
 * with the last block of its signal chain. Instrument and channel settings come first, then the
 * blocks built on them, the screen, and at last the samples. All of it runs while change
 * notifications are held, and the holds are released in a fixed order whether the import ends
 * normally or by an exception.
 */
#include "sinks/legacy/pravix_import.h"

#include "binding/multi_settings_combiner.h"
#include "core/objects/object_references.h"
#include "core/resources/mem_ini_file.h"
#include "core/routines/raw_data_types.h"
#include "coregui/uibase/app_status.h"
#include "graph/dx_graph.h"
#include "instruments/control_interfaces.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "processing/selfcomputing/fft_block.h"
#include "processing/selfcomputing/gain_offset.h"
#include "signals/active_signals.h"
#include "signals/custom_source.h"
#include "signals/outputs.h"
#include "signals/processing_class_guids.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"
#include "sinks/import/legacy_ini.h"
#include "sinks/import/pravix_loader.h"
#include "sinks/legacy/pravix_import_state.h"
#include "sinks/meters/sink_meter.h"
#include "workers/bridges/source2.h"
#include "workers/bridges/source_data_copy.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Blocks of the object scheme, made through the registry when that area registered them.
constexpr QUuid kAddSubtractGUID = class_guids::IOAddSubtract;
constexpr QUuid kDataCollectorGUID = class_guids::IODataCollector;

// The type code a collector's data must report before its samples are read as double.
constexpr uint32_t kFloat64Type = 0x80000;

using pravix::ChannelSection;
using pravix::Key;

// Switches are stored as integers, such as "Probe x10=1"; a value other than 0 counts as true.
bool ReadLegacyBool(const TMemIniFile& AIni, const QString& ASection, const QString& AKey, bool ADefault) {
  return AIni.ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

// Callers may pass no list; the text is then dropped and the failure shows only in the result
// flags.
void Report(QStringList* AMessages, const QString& AText) {
  if (AMessages) AMessages->append(QStringLiteral("Error: ") + AText);
}

// Writes go to every settings object added, reads come from the first.
template <class T>
class TSettingsWriter {
 public:
  // Null settings are left out, so callers can pass both the current and the next settings without
  // checking them. AKeep holds the combiner beyond the life of this writer; the import passes
  // FCombiners, which is cleared only after all holds are released.
  TSettingsWriter(std::vector<ComPtr<TMultiSettingsCombiner>>& AKeep, std::initializer_list<IInterface*> ASettings) {
    ComPtr<TMultiSettingsCombiner> combiner(NewObject<TMultiSettingsCombiner>());
    for (IInterface* s : ASettings)
      if (s) combiner->OrginalReferences().Add(s);
    FSettings = ComPtr<T>(TMultiSettingsCombiner::NewServedSettings<T>(combiner.get()));
    AKeep.push_back(combiner);
  }
  T* operator->() const { return FSettings.get(); }

 private:
  ComPtr<T> FSettings;
};

TCustomSource* AsCustomSource(ISource* ASource) { return dynamic_cast<TCustomSource*>(ASource); }

// Sources that manage their own data take it directly, other custom sources through SetKXData. A
// null source, or one of neither kind, is left as it is. AData may itself be null when the file
// has no samples for the output.
void SetSourceData(ISource* ASource, const TKXDataPtr& AData) {
  if (!ASource) return;
  if (const auto own = QueryAs<ISource2Internal>(ASource)) {
    own->SetData(AData);
  } else if (TCustomSource* source = AsCustomSource(ASource)) {
    SetKXData(source, AData, true, true, 0, false);
  }
}

// ASource must not be null. A source that clears itself returns early, without the notification at
// the end; SetChannels sends one for the enabled channels where it is needed.
void ClearSourceData(ISource* ASource) {
  if (const auto own = QueryAs<ISource2Internal>(ASource)) {
    own->ClearData();
    return;
  }
  if (TCustomSource* source = AsCustomSource(ASource)) {
    // The fill goes by the source's sample type, since the zero level depends on it. Without a
    // buffer there is nothing to fill and only the notification is sent.
    if (void* samples = source->GetDataPointer())
      FillZeroLevel(samples, source->GetDataTypeSI(), source->GetDataSize());
  }
  ASource->Changed(change::NewData);
}

// Gives null for a block that is no source container or has no outputs, so callers test the result
// before they move a slot's Source on.
ComPtr<ISource> FirstOutput(IInterface* ABlock) {
  const auto outputs = QueryAs<ISourceContainer>(ABlock);
  return outputs && outputs->GetOutputCount() > 0 ? outputs->GetOutput(0) : ComPtr<ISource>();
}

void SetColorModeAsSource(ISource* AOutput) {
  if (TCustomSource* output = AsCustomSource(AOutput)) output->SetColorMode(cmAsSource);
}

// A block of another area; none (with a line in AMessages) when its class is not registered.
ComPtr<ISignal> CreateRegistered(const QUuid& AClass, const char* AName, QStringList* AMessages) {
  // A missing class is no reason to stop: the callers leave the block out and the chain goes on
  // from the source it had.
  ComPtr<ISignal> block = AvailableSignals().CreateSignal(AClass);
  if (!block) Report(AMessages, QStringLiteral("%1 is not available").arg(QLatin1String(AName)));
  return block;
}

void Connect(ISignal* ABlock, ISource* ASource) {
  if (const auto sink = QueryAs<ISink>(ABlock)) sink->ConnectSource(ASource);
}

// Holds of one import and their release in order, also when an exception passes.
class TImportHolds {
 public:
  // Settings that do not exist are skipped, as the callers pass on whatever the instrument returns
  // for each index.
  void Hold(IChangeNotify* ASettings) {
    if (!ASettings) return;
    ASettings->HoldChanges();
    FSettings.emplace_back(ASettings);
  }
  // Unlike the settings, the source must not be null here; HoldAll checks it.
  void HoldChannel(ISignal* ASource) {
    ASource->HoldChanges(true);
    FChannelSources.emplace_back(ASource);
  }
  void HoldChannelSettings(IChangeNotify* ASettings) {
    if (!ASettings) return;
    ASettings->HoldChanges();
    FChannelSettings.emplace_back(ASettings);
  }
  void HoldOutput(ISignal* AOutput) {
    AOutput->HoldChanges(true);
    FOutputs.emplace_back(AOutput);
  }
  // Channel holds are kept apart from the instrument's because BuildCollectors ends them in the
  // middle of the import. The lists are emptied afterwards, so the second call from ReleaseAll
  // finds nothing and no hold is released twice.
  void ReleaseChannelHolds() {
    for (auto& s : FChannelSources) s->ReleaseChanges();
    for (auto& s : FChannelSettings) s->ReleaseChanges();
    FChannelSources.clear();
    FChannelSettings.clear();
  }
  void ReleaseOutputs() {
    // The list is moved out before the first release, so FOutputs is already empty while the
    // outputs send what they held back.
    const auto outputs = std::move(FOutputs);
    FOutputs.clear();
    for (const auto& o : outputs) o->ReleaseChanges();
  }
  void ReleaseSettings() {
    for (auto& s : FSettings) s->ReleaseChanges();
    FSettings.clear();
  }

 private:
  std::vector<ComPtr<IChangeNotify>> FSettings;
  std::vector<ComPtr<ISignal>> FChannelSources;
  std::vector<ComPtr<IChangeNotify>> FChannelSettings;
  std::vector<ComPtr<ISignal>> FOutputs;
};

// Serves one import: Run appends to the slots and ends with the header file closed, so a second
// file needs a new object.
class TPravixImport {
 public:
  TPravixImport(IInstrument* AInstrument, QStringList* AMessages, TDXGraph* AGraph)
      : FInstrument(AInstrument), FMessages(AMessages), FGraph(AGraph) {}

  uint32_t Run(const QString& sFileName);

 private:
  // Valid only from the moment Run has opened the header until ReleaseAll drops it.
  const TMemIniFile& Ini() const { return *FIni; }
  void HoldAll();
  void Import();
  void ReleaseAll();
  bool SelectChannels();
  bool SetInstrument();
  void SetChannels();
  void BuildChain();
  void BuildMath();
  void BuildCollectors();
  void BuildSpectra();
  void SetMeasurementTime();
  void LoadSamples();
  void LoadSamplesInto(const std::vector<TKXDataPtr>& AData);
  void BuildVoltmeter();
  ComPtr<ISource> Register(const ComPtr<ISignal>& ABlock, ISource* AInput);

  IInstrument* FInstrument;
  QStringList* FMessages;
  TDXGraph* FGraph;
  std::unique_ptr<TMemIniFile> FIni;
  QString FDataFile;
  TPravixImportState FState;
  uint32_t FResult = 0;
  TImportHolds FHolds;
  ComPtr<IControlSettings> FControl;
  ComPtr<IInstrumentTrigger> FTrigger;
  std::vector<ComPtr<TMultiSettingsCombiner>> FCombiners;
  // Set by BuildChain, so it stays false without a graph or when the import stops earlier;
  // ReleaseAll then writes a count of 0.
  bool FHaveCurrentAverage = false;
  uint32_t FCurrentAverage = 0;
};

// The graph is cleared before the header is read, so it is empty even after a file that turns out
// not to be compatible. That case returns before anything is held and needs no release.
uint32_t TPravixImport::Run(const QString& sFileName) {
  if (FGraph) {
    FGraph->Clear();
    FGraph->SetGraphType(gtTime);
  }
  const QString suffix = QFileInfo(sFileName).suffix().toUpper();
  FState.SettingsOnly = suffix == QLatin1String("GEG") || suffix == QLatin1String("SET");
  // The samples are the file named, whatever the case of its extension.
  FDataFile = sFileName;
  FIni = std::make_unique<TMemIniFile>(FState.SettingsOnly ? sFileName : PravixHeaderName(sFileName));
  FState.Ini = FIni.get();
  FState.Device = PravixDeviceNumber(Ini().ReadString(Key("Common"), Key("Active device"), Key("None")));
  if (FState.Device == 0) {
    Report(FMessages, QStringLiteral("File not compatible"));
    return PravixImportFailed;
  }
  if (FState.Device == 3 && FGraph) FGraph->SetGraphType(gtFrequency);
  // This device keeps no samples. Treating its file as a setup turns off the references and the
  // loading, and sets the measurement time to 0.
  if (FState.Device == 4) FState.SettingsOnly = true;

  // A [Ch3] section marks a four-channel file. A four-channel instrument given a file without it
  // gets min(4, 2) = 2 slots, and its other channels are not touched.
  const uint32_t cap = Ini().SectionExists(Key("Ch3")) ? 4 : 2;
  const uint32_t n = std::min(FInstrument->GetChannelCount(), cap);
  for (uint32_t i = 0; i < n; ++i) {
    TPravixSlot slot;
    slot.Channel = FInstrument->GetChannel(int32_t(i));
    // Stopping at the first missing channel keeps slot i equal to channel i, which the section
    // names and the sample columns rely on.
    if (!slot.Channel) break;
    slot.ChannelSource = QueryAs<ISource>(slot.Channel);
    slot.Source = slot.ChannelSource;
    if (const auto settings = slot.Channel->GetCurrentChannelSettings()) slot.Sensitivity = settings->GetRange();
    // References need samples to fill them and a graph to show them; spectra have none.
    slot.WantReference = !FState.SettingsOnly && FGraph && FState.Device != 3;
    FState.Slots.push_back(std::move(slot));
  }

  AppStatusStack().Push(asLoading);
  try {
    // Inside the try, so that a failure halfway through the holds still releases those already
    // taken. ReleaseAll also pops the status pushed above.
    HoldAll();
    Import();
  } catch (...) {
    ReleaseAll();
    throw;
  }
  ReleaseAll();
  return FResult;
}

void TPravixImport::HoldAll() {
  // Index 0 and index 1 are both held because the writers later change the two together.
  FHolds.Hold(FInstrument->GetInstrumentSettingsByIndex(0).get());
  FHolds.Hold(FInstrument->GetInstrumentSettingsByIndex(1).get());
  FTrigger = QueryAs<IInstrumentTrigger>(FInstrument);
  if (FTrigger) {
    FHolds.Hold(FTrigger->GetCurrentSettings().get());
    FHolds.Hold(FTrigger->GetNextSettings().get());
  }
  for (const TPravixSlot& slot : FState.Slots) {
    if (slot.ChannelSource) FHolds.HoldChannel(slot.ChannelSource.get());
    FHolds.HoldChannelSettings(slot.Channel->GetChannelSettingsByIndex(0).get());
    FHolds.HoldChannelSettings(slot.Channel->GetChannelSettingsByIndex(1).get());
    if (const auto trigger = QueryAs<IChannelTrigger>(slot.Channel)) {
      FHolds.HoldChannelSettings(trigger->GetCurrentSettings().get());
      FHolds.HoldChannelSettings(trigger->GetNextSettings().get());
    }
  }
  if (const auto control = QueryAs<IControl>(FInstrument)) {
    FControl = control->GetControlSettings();
    // Paired with Initialize(0) in ReleaseAll.
    if (FControl) FControl->Initialize(1);
  }
}

// Runs after success and after an exception alike, so each step must cope with an import that
// stopped early. Settings are released first, then the channels, then the outputs of the blocks
// behind them, following the way the data flows.
void TPravixImport::ReleaseAll() {
  FIni.reset();
  FState.Ini = nullptr;
  if (FControl) FControl->Initialize(0);
  FHolds.ReleaseSettings();
  FHolds.ReleaseChannelHolds();
  FHolds.ReleaseOutputs();
  for (const TPravixSlot& slot : FState.Slots) {
    // The count is written after the releases. Only a slot whose last block is an average has one;
    // the others are skipped.
    const auto block = slot.Source ? QueryAs<IAverage>(slot.Source->GetContainer()) : ComPtr<IAverage>();
    if (block) block->SetCurrentCount(FHaveCurrentAverage ? FCurrentAverage : 0);
  }
  FCombiners.clear();
  AppStatusStack().Pop();
}

// The order of the steps matters. Channels are chosen before they are set, and set before blocks
// are attached. The math block is built before collectors and spectra replace each slot's Source,
// so it works on the scaled and averaged signals. Samples come after the blocks and the screen,
// because they go into outputs that must exist by then.
void TPravixImport::Import() {
  const QString mode = Key("Mode");
  const QString acquisition = Ini().ReadString(mode, Key("AcquisitionMode"), Key("Hold"));
  if (acquisition.compare(Key("Continuous"), Qt::CaseInsensitive) == 0 ||
      acquisition.compare(Key("OneShot"), Qt::CaseInsensitive) == 0)
    FResult |= PravixWasRunning;
  // On failure both calls assign FResult instead of adding to it, so the running flag set above is
  // lost and only the failure is returned.
  if (!SelectChannels() || !SetInstrument()) return;
  SetChannels();
  if (FGraph) {
    BuildChain();
    BuildMath();
    if (FState.Device == 2) BuildCollectors();
    if (FState.Device == 3) BuildSpectra();
    ImportPravixScreen(FState, *FGraph);
  }
  SetMeasurementTime();
  if (!FState.SettingsOnly) LoadSamples();
  if (FState.Device == 4) BuildVoltmeter();
}

// Only ever clears Enabled, so the slots are expected to start enabled. SetChannels may turn off
// more of them.
bool TPravixImport::SelectChannels() {
  const QString measureMode = Ini().ReadString(Key("Mode"), Key("MeasureMode"), Key("None"));
  auto& slotList = FState.Slots;
  if (measureMode == QLatin1String("None")) {
    for (TPravixSlot& slot : slotList) slot.Enabled = false;
    Report(FMessages, QStringLiteral("No channels in file?"));
    FResult = PravixImportFailed | PravixNoChannels;
    return false;
  }
  // "Chop" contains "Ch" but names no channel, so it is kept out of the digit search. With "Ch1
  // Ch3" slots 2 and 4 are turned off; with "Chop", "Dual" or "Single" the first two stay.
  if (measureMode != QLatin1String("Chop") && measureMode.contains(QLatin1String("Ch"))) {
    for (size_t i = 0; i < slotList.size(); ++i)
      if (!measureMode.contains(QString::number(i + 1))) slotList[i].Enabled = false;
  } else {
    for (size_t i = 2; i < slotList.size(); ++i) slotList[i].Enabled = false;
  }
  return true;
}

// False, with the failure reported, when the file asks for more samples than the instrument
// takes: the record length sizes the channels' buffers and those of every block behind them.
bool TPravixImport::SetInstrument() {
  const QString horizontal = Key("Horizontal");
  const double resolution = ReadLegacyFloat(Ini(), Key("Common"), Key("HardwareResolution"), 0);
  FState.RecordLength = ReadLegacyFloat(Ini(), horizontal, Key("RecordLength"), 512);
  FState.SampleFrequency = ReadLegacyFloat(Ini(), horizontal, Key("SampleFrequency"), 2.5e7);

  TSettingsWriter<TInstrumentSettings> instrument(FCombiners, {FInstrument->GetInstrumentSettingsByIndex(0).get(),
                                                               FInstrument->GetInstrumentSettingsByIndex(1).get()});
  double dataSize = FState.RecordLength;
  if (FState.Device == 2) {
    instrument->SetMode(mmStream);
    // In stream mode a block is a tenth of a second, at least 2 samples: 1000 Hz gives 100, 10 Hz
    // gives 1 and is raised to 2. The whole record goes into the collectors instead.
    dataSize = std::max(std::nearbyint(FState.SampleFrequency / 10), 2.0);
  } else {
    instrument->SetMode(mmBlock);
  }
  const double limit = double(instrument->GetDataSizeMax());
  // Both lengths are checked, since in stream mode the block says nothing about the record the
  // collectors must hold. The condition is written as a negation so that a NaN, which fails every
  // comparison, is refused as well.
  for (const double length : {FState.RecordLength, dataSize})
    if (!(length >= 0 && length <= limit)) {
      Report(FMessages, QStringLiteral("Record length %1 is beyond the instrument's limit of %2 samples")
                            .arg(length, 0, 'g', 17)
                            .arg(limit, 0, 'g', 17));
      FResult = PravixImportFailed;
      return false;
    }
  // Clamped before the cast, because converting a double outside the 32-bit range is undefined.
  instrument->SetResolution(uint32_t(std::clamp(resolution, 0.0, 4294967295.0)));
  instrument->SetSampleFrequency(FState.SampleFrequency);
  instrument->SetDataSize(TDataSize(std::max(dataSize, 0.0)));

  if (!FTrigger) return true;
  TSettingsWriter<TInstrumentTriggerSettings> trigger(
      FCombiners, {FTrigger->GetCurrentSettings().get(), FTrigger->GetNextSettings().get()});
  const double postSamples = ReadLegacyFloat(Ini(), horizontal, Key("PostSamples"), 512);
  // Read back instead of using dataSize, so that the share below refers to the size the instrument
  // really took.
  const double size = double(instrument->GetDataSize());
  // The old software divided by the data size it had just set; a size of 0 is no setup.
  if (size == 0) throw EZeroDivide();
  // The share of the block before the trigger: 512 post samples of 2048 give 0.75. More post
  // samples than the block holds would make it negative, hence the lower bound of 0.
  trigger->SetPreSamples(std::max(1 - postSamples / size, 0.0));
  int64_t sourceOR = 0, sourceAND = 0;
  PravixTriggerSource(Ini().ReadString(Key("Trigger"), Key("Source"), Key("Ch1")), sourceOR, sourceAND);
  trigger->SetSourceOR(sourceOR);
  trigger->SetSourceAND(sourceAND);
  trigger->SetTimeOut(ReadLegacyFloat(Ini(), Key("Trigger"), Key("TimeOut"), 1));
  return true;
}

void TPravixImport::SetChannels() {
  // The file has one trigger kind, which is given to every channel.
  const TTriggerKind kind = PravixTriggerKind(Ini().ReadString(Key("Trigger"), Key("Kind"), Key("Rising")));
  for (size_t i = 0; i < FState.Slots.size(); ++i) {
    TPravixSlot& slot = FState.Slots[i];
    const QString section = ChannelSection(i);
    // A channel stays on only if the mode selected it, its section exists and ShowChannel is not
    // 0. A missing ShowChannel turns it off.
    if (!slot.Enabled || !Ini().SectionExists(section) || !ReadLegacyBool(Ini(), section, Key("ShowChannel"), false)) {
      slot.Enabled = false;
      continue;
    }
    TSettingsWriter<TChannelSettings> channel(FCombiners, {slot.Channel->GetChannelSettingsByIndex(0).get(),
                                                           slot.Channel->GetChannelSettingsByIndex(1).get()});
    channel->SetCoupling(Ini().ReadString(section, Key("Coupling"), Key("AC")) == QLatin1String("AC") ? clACV : clDCV);
    // The channel itself stays in volts; the user's unit is applied by the gain block in
    // BuildChain.
    if (const auto source = QueryAs<ISourceInternal>(slot.ChannelSource)) source->SetUnit(UnitVolt);
    slot.Sensitivity = ReadLegacyFloat(Ini(), section, Key("Sensitivity"), 0.2);
    channel->SetRange(slot.Sensitivity);
    channel->SetAutoRanging(ReadLegacyBool(Ini(), section, Key("AutoRanging"), true));
    slot.Channel->SetProbeGain(ReadLegacyBool(Ini(), section, Key("Probe x10"), false) ? 10 : 1);
    const auto trigger = QueryAs<IChannelTrigger>(slot.Channel);
    if (!trigger) continue;
    TSettingsWriter<TChannelTriggerSettings> writer(
        FCombiners, {trigger->GetCurrentSettings().get(), trigger->GetNextSettings().get()});
    writer->SetKind(kind);
    const QString levelKey = QStringLiteral("Ch%1 Level").arg(i + 1);
    const QString hysteresisKey = QStringLiteral("Ch%1 rHysteresis").arg(i + 1);
    double level = 0, hysteresis = 0;
    const bool levelGiven = TryVariantTextToDouble(Ini().ReadString(Key("Trigger"), levelKey, QString()), level);
    const bool hysteresisGiven =
        TryVariantTextToDouble(Ini().ReadString(Key("Trigger"), hysteresisKey, QString()), hysteresis);
    // Levels are relative to the range; a range of 0 makes them undefined, as it did before.
    if ((levelGiven || hysteresisGiven) && slot.Sensitivity == 0) throw EZeroDivide();
    // Maps a level from minus to plus the range onto 0 to 1. At a sensitivity of 0.2 V a level of
    // 0.1 V becomes (0.5 + 1) / 2 = 0.75, and 0 V the middle, 0.5.
    writer->SetLevel(levelGiven ? (level / slot.Sensitivity + 1) / 2 : 0.5);
    // The hysteresis is a width, not a position, so it is scaled by the same full span but not
    // shifted: 0.05 V at 0.2 V gives 0.125.
    writer->SetHysteresis(hysteresisGiven ? hysteresis / slot.Sensitivity / 2 : 0.0625);
  }
  // Disabled slots are cleared too, so that no samples from before the import remain in them.
  for (const TPravixSlot& slot : FState.Slots)
    if (slot.ChannelSource) ClearSourceData(slot.ChannelSource.get());
  if (FState.Device != 2)
    for (const TPravixSlot& slot : FState.Slots)
      if (slot.Enabled && slot.ChannelSource) slot.ChannelSource->Changed(change::NewData);
}

// Returns the output the next block connects to. AInput is null when the caller has connected the
// block already.
ComPtr<ISource> TPravixImport::Register(const ComPtr<ISignal>& ABlock, ISource* AInput) {
  if (AInput) Connect(ABlock.get(), AInput);
  ActiveSignals().Add(ABlock.get());
  return FirstOutput(ABlock.get());
}

// Extends each enabled slot by up to two blocks, gain and then average, and moves Source to the
// output of the last one, so later steps attach to the end of the chain.
void TPravixImport::BuildChain() {
  const QString mode = Key("Mode");
  const double averageNumber = ReadLegacyFloat(Ini(), mode, Key("AverageNumber"), 1);
  FCurrentAverage =
      uint32_t(std::clamp(ReadLegacyFloat(Ini(), mode, Key("Current average measurement"), 1), 0.0, 4294967295.0));
  FHaveCurrentAverage = true;
  for (size_t i = 0; i < FState.Slots.size(); ++i) {
    TPravixSlot& slot = FState.Slots[i];
    if (!slot.Enabled) continue;
    const QString section = ChannelSection(i);
    double gain = ReadLegacyFloat(Ini(), section, Key("UnitsGain"), 1);
    // Inverting flips only the gain: with gain 2 and offset 1 the output is -2 * x + 1.
    if (Ini().ReadString(section, Key("Invert"), Key("Off")) == QLatin1String("On")) gain = -gain;
    const double offset = ReadLegacyFloat(Ini(), section, Key("UnitsOffset"), 0);
    const QString unit = CheckedUnitDef(Ini().ReadString(section, Key("Units"), UnitVolt), UnitVolt);
    // A channel with gain 1, offset 0 and an unchanged unit needs no block, and the next one
    // connects straight to it.
    if (gain != 1 || offset != 0 || !slot.Source || unit != slot.Source->GetUnit()) {
      ComPtr<TIOGainOffset> block(NewObject<TIOGainOffset>(nullptr));
      TCustomBaseOutput* output = block->GetOutputObj(0);
      output->SetColorMode(cmAsSource);
      // Held before the block is configured, so the changes below do not go out one by one.
      FHolds.HoldOutput(output);
      output->Changed(change::NewData);
      block->SetGain(gain);
      block->SetOutputOffset(offset);
      output->SetOutputRangeSnapToStd(false);
      if (slot.Source) block->ConnectSource(slot.Source.get());
      output->SetUnit(unit);
      ActiveSignals().Add(block.get());
      slot.Source = block->GetOutput(0);
    }
    if (averageNumber != 1) {
      const ComPtr<ISignal> average = CreateRegistered(class_guids::IOAverage, "Average", FMessages);
      if (!average) continue;
      if (const auto output = FirstOutput(average.get())) SetColorModeAsSource(output.get());
      if (const auto a = QueryAs<IAverage>(average))
        a->SetCount(uint32_t(std::clamp(averageNumber, 0.0, 4294967295.0)));
      if (auto output = Register(average, slot.Source.get())) slot.Source = output;
    }
  }
}

void TPravixImport::BuildMath() {
  if (FState.Slots.size() < 2) return;
  const QString mathMode = Ini().ReadString(Key("Mode"), Key("MathMode"), QString());
  // Each bit subtracts one input, the lowest bit the first: 1 gives Ch2 - Ch1 and 2 gives Ch1 -
  // Ch2. The two Connect calls below must therefore keep the order of the slots.
  uint32_t mask = 0;
  if (mathMode == QLatin1String("Ch1plusCh2"))
    mask = 0;
  else if (mathMode == QLatin1String("Ch2MinCh1"))
    mask = 1;
  else if (mathMode == QLatin1String("Ch1MinCh2"))
    mask = 2;
  else
    return;
  const ComPtr<ISignal> math = CreateRegistered(kAddSubtractGUID, "Add/subtract", FMessages);
  if (!math) return;
  if (const auto custom = QueryAs<ICustomMath>(math)) custom->SetOperationMask(mask);
  Connect(math.get(), FState.Slots[0].Source.get());
  Connect(math.get(), FState.Slots[1].Source.get());
  ActiveSignals().Add(math.get());
  FState.MathOutput = FirstOutput(math.get());
}

void TPravixImport::BuildCollectors() {
  // What the channels and blocks have held back goes out here, before a collector is connected
  // behind them. From now on only the collectors' own outputs are held.
  FHolds.ReleaseChannelHolds();
  FHolds.ReleaseOutputs();
  for (TPravixSlot& slot : FState.Slots) {
    if (!slot.Enabled) continue;
    const ComPtr<ISignal> collector = CreateRegistered(kDataCollectorGUID, "Data collector", FMessages);
    if (!collector) continue;
    if (const auto loadable = QueryAs<ILoadable>(collector))
      loadable->SetDataSize(int64_t(std::max(FState.RecordLength, 0.0)));
    Connect(collector.get(), slot.Source.get());
    if (const auto output = FirstOutput(collector.get())) FHolds.HoldOutput(output.get());
    // The collector is connected above and its output held before it joins the active signals, so
    // no input is passed here.
    if (auto output = Register(collector, nullptr)) slot.Source = output;
  }
}

void TPravixImport::BuildSpectra() {
  for (TPravixSlot& slot : FState.Slots) {
    if (!slot.Enabled) continue;
    ComPtr<ISignal> fft(NewObject<TIOFFT>(nullptr));
    // Source becomes the spectrum, while the samples are still loaded into ChannelSource, the
    // start of the chain.
    if (auto output = Register(fft, slot.Source.get())) slot.Source = output;
  }
}

void TPravixImport::SetMeasurementTime() {
  const auto internal = QueryAs<IInstrumentInternal>(FInstrument);
  if (!internal) return;
  if (FState.SettingsOnly) {
    internal->SetLastMeasurementTime(0);
    return;
  }
  double moment = 0;
  if (!TryLegacyDateTime(Ini().ReadString(Key("Common"), Key("MeasureMoment"), QString()), moment)) {
    // Without a readable moment the current time is used, as days since 30 December 1899; noon on
    // 1 January 1900 would be 2.5.
    static const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));
    moment = double(kDayZero.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
  }
  // 0 is the value set for a file without a measurement, so a moment of exactly 0 is moved to 1.
  internal->SetLastMeasurementTime(moment == 0 ? 1.0 : moment);
}

void TPravixImport::LoadSamples() {
  std::vector<ComPtr<ISource>> references;
  for (const TPravixSlot& slot : FState.Slots)
    if (slot.WantReference && slot.ReferenceOutput) references.push_back(slot.ReferenceOutput);
  for (const auto& r : references) r->HoldChanges(true);
  // Run on both ways out, so that the references announce their data and are never left held when
  // the loader throws.
  const auto releaseReferences = [&] {
    for (const auto& r : references) {
      r->Changed(change::NewData);
      r->ReleaseChanges();
    }
  };
  try {
    ComPtr<TWorkerLoadPravix> loader(NewObject<TWorkerLoadPravix>());
    // For device 2 the samples go into the collectors, behind the gain block, and must already be
    // in the user's unit. For the others they go into the channel in volts, and the gain block
    // scales them; without this the gain would be applied twice.
    loader->SetUnGainChannels(FState.Device != 2);
    loader->SetFileName(FDataFile, true);
    // Sized in full before the addresses are taken, as the list points at the elements.
    std::vector<TKXDataPtr> data(size_t(std::max(loader->DataCount(), 0)));
    TKXDataOutputList slotList;
    for (TKXDataPtr& d : data) slotList.push_back(&d);
    loader->Process(slotList);
    loader = nullptr;
    LoadSamplesInto(data);
  } catch (...) {
    releaseReferences();
    throw;
  }
  releaseReferences();
}

void TPravixImport::LoadSamplesInto(const std::vector<TKXDataPtr>& AData) {
  // A file may have fewer outputs than there are slots; the missing ones become null data.
  const auto output = [&](size_t i) { return i < AData.size() ? AData[i] : TKXDataPtr(); };
  auto& slotList = FState.Slots;
  for (size_t i = 0; i < slotList.size(); ++i) {
    if (FState.Device == 2) {
      if (slotList[i].Enabled) SetSourceData(slotList[i].Source.get(), output(i));
    } else {
      if (slotList[i].Enabled) SetSourceData(slotList[i].ChannelSource.get(), output(i));
      if (const auto settings = slotList[i].Channel->GetCurrentChannelSettings())
        settings->SetEnabled(slotList[i].Enabled);
    }
  }
  // The first half of the outputs are channels, the second half references. With four outputs the
  // reference of slot 0 is at index 2.
  const size_t half = AData.size() / 2;
  for (size_t i = 0; i < slotList.size(); ++i)
    if (slotList[i].WantReference && slotList[i].ReferenceOutput)
      SetSourceData(slotList[i].ReferenceOutput.get(), output(half + i));
  if (FState.Device != 2 || FState.RecordLength < 1) return;
  // The collectors count the whole record as collected: the last sample is loaded once more.
  const auto last = uint32_t(std::min(FState.RecordLength - 1, 4294967295.0));
  for (const TPravixSlot& slot : slotList) {
    if (!slot.Enabled || !slot.Source) continue;
    const auto collector = QueryAs<IDataCollector>(slot.Source->GetContainer());
    const auto loadable = QueryAs<ILoadable>(slot.Source->GetContainer());
    TCustomSource* source = AsCustomSource(slot.Source.get());
    // The samples are read below as double, so a collector holding another type is skipped, as is
    // one with fewer samples than the record length says.
    if (!collector || !loadable || !source || source->GetDataTypeSI() != kFloat64Type) continue;
    const auto* samples = static_cast<const double*>(source->GetDataPointer());
    if (!samples || source->GetDataSize() <= int64_t(last)) continue;
    loadable->LoadDataArray(samples + last, kFloat64Type, 1, last, -20, 20);
  }
}

void TPravixImport::BuildVoltmeter() {
  // The choices of all displays and channels are joined in one mask, so a measurement picked for
  // one channel is shown for each connected channel.
  TStdMeasurements mask = 0;
  for (size_t i = 0; i < FState.Slots.size(); ++i) {
    if (!FState.Slots[i].Enabled) continue;
    for (int k = 1; k <= 3; ++k) {
      const QString section = QStringLiteral("Voltmeter display %1,%2").arg(k).arg(i + 1);
      mask |= PravixMeasurementMask(Ini().ReadString(section, Key("Measurement"), QString()));
    }
  }
  // No known measurement means no meter at all, not an empty one.
  if (mask == 0) return;
  ComPtr<TSinkMeter> meter(NewObject<TSinkMeter>(nullptr));
  // The meter takes the channel itself, in volts, not the end of the chain with its gain and unit.
  for (const TPravixSlot& slot : FState.Slots)
    if (slot.Enabled && slot.ChannelSource) meter->ConnectSource(slot.ChannelSource.get());
  meter->SetStdMeasurements(mask);
  // Both counts are read only now, since they depend on the sources and the mask set above.
  for (int32_t m = 0; m < meter->GetMeasurementCount(); ++m)
    for (int32_t s = 0; s < meter->GetSourceCount(); ++s) meter->SetMeasurementEnabled(m, s, true);
  ActiveSignals().Add(meter.get());
}

}  // namespace

// AMessages and AGraph may be null. Without a graph no blocks are built and no screen is restored,
// but the settings and the samples are still taken over. Exceptions from the header or the samples
// reach the caller after the holds are released.
uint32_t ImportPravixFile(IInstrument* AInstrument, const QString& sFileName, QStringList* AMessages,
                          TDXGraph* AGraph) {
  if (!AInstrument) {
    Report(AMessages, QStringLiteral("No instrument"));
    return PravixImportFailed;
  }
  TPravixImport import(AInstrument, AMessages, AGraph);
  return import.Run(sFileName);
}
