/*
 * Connects the sources to their decoding lines and keeps the log, the window and the stored
 * settings in step with them. SourcesChanged decodes the new data of each source into its line,
 * then merges the lines' frames by time into FLog and shows it. FLines runs parallel to the source
 * list, while the window's source box holds the defaults at 0 and source i at i + 1. The window
 * may go before the sink does, which leaves FForm null. Loaded settings wait in a list until their
 * sources connect.
 */
#include "decoders/analyzers/serial_analyzer_sink.h"

#include "decoders/analyzers/serial_analyzer_window.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/platform/message_queue.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "coregui/resources/small_controls.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/custom_source.h"

#include <QComboBox>

namespace {

constexpr uint32_t kSerialFloat64Only = 0x80000;
constexpr TUICategory kCategorySerialWindow = 10000;
constexpr uint32_t kSerialAllButChanging = 0xBFFFFFFF;
constexpr uint32_t kSerialContinuation = 0x40000000;
constexpr uint32_t kSerialNameChanged = 0x10000000;
constexpr uint32_t kSerialNewData = 0x80000000;
constexpr int32_t kSerialMaxSources = 8;
constexpr uint32_t kSettingsLoadedMessage = 1046;
const TFourChars kSerialInputsType{"INP "};
const TFourChars kSerialSettingsChunk{"SERC"};

}  // namespace

TSinkSerialAnalyzer::TSinkSerialAnalyzer(IInterface* controller) : TCustomSink(controller) {
  EventSink().SetWaitOnAll(true);
  SetSupportedDataTypesSI(kSerialFloat64Only);
  SetNameID(KXID_SERIAL_ANALYZER_100526);
  SetDescriptionID(KXID_DECODES_SERIAL_CHARACTERS);
  SetMaxSourceCount(kSerialMaxSources);
}

// Defaulted here, not in the header, because destroying the unique_ptr to TMessageWindow needs the
// complete type.
TSinkSerialAnalyzer::~TSinkSerialAnalyzer() = default;

void TSinkSerialAnalyzer::CreateObjects() {
  TCustomSink::CreateObjects();
  FForm = new TSerialAnalyzerWindow(this);
  FForm->setWindowTitle(GetName(1, TNameFlags(3)));
  // Runs when the window goes. FForm is cleared before the sources are disconnected, so
  // DisconnectingSource no longer touches the source box.
  FForm->OnDestroying = [this] {
    UnRegisterAnalyzerWindowItems(InterfaceItems());
    FForm = nullptr;
    DisconnectAllSources();
    HideNotify();
  };
  QObject::connect(FForm->ClearAction(), &QAction::triggered, FForm, [this] { ClearLog(); });
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(FForm, "FormToFront", KXID_BRING_WINDOW_TO_FRONT, kCategorySerialWindow);
  items->RegisterInterfaceItem(FForm, "AlwaysOnTop", KXID_ALWAYS_ON_TOP, kUICategorySettings);
  FForm->show();
}

void TSinkSerialAnalyzer::BeforeDestruction() {
  TCustomSink::BeforeDestruction();
  FreeWindow();
}

void TSinkSerialAnalyzer::FreeWindow() { FreeAnalyzerWindow(FForm, InterfaceItems()); }

bool TSinkSerialAnalyzer::Compatible(ISource* source) {
  return source && source->GetDomain() == dmTime && TCustomSink::Compatible(source);
}

void TSinkSerialAnalyzer::Changed(uint32_t dwSetting) {
  if ((dwSetting & kSerialNameChanged) && FForm) FForm->setWindowTitle(GetName(1, TNameFlags(3)));
  TCustomSink::Changed(dwSetting);
}

void TSinkSerialAnalyzer::ClearLog() {
  FLog.clear();
  if (FForm) FForm->ShowLog(FLog);
}

QString TSinkSerialAnalyzer::SourceName(int32_t index) {
  const ComPtr<ISource> source = GetSource(index);
  return source ? source->GetName(0, TNameFlags(0)) : QString();
}

// Entry 3 reads FLines[2]; 0 and anything out of range, such as the -1 of a box without selection,
// give the defaults. The reference lasts only while that line exists.
const TSerialAnalyzerSettings1& TSinkSerialAnalyzer::EntryConfig(int entry) const {
  if (entry >= 1 && entry <= int(FLines.size())) return FLines[size_t(entry - 1)]->Config;
  return FDefaultConfig;
}

void TSinkSerialAnalyzer::EditEntryConfig(int entry, const std::function<void(TSerialAnalyzerSettings1&)>& edit) {
  if (entry >= 1 && entry <= int(FLines.size())) {
    TSerialAnalyzerLine& line = *FLines[size_t(entry - 1)];
    edit(line.Config);
    line.Config.RecomputeLength();
    // Sends the line back to State 0, since a bit period found under the old settings may not fit
    // the new ones.
    line.Reset();
  } else {
    // Affects only sources connected later, as each line has its own copy.
    edit(FDefaultConfig);
    FDefaultConfig.RecomputeLength();
  }
}

void TSinkSerialAnalyzer::ShowSelectedSettings() {
  if (FForm) FForm->ShowSettings(EntryConfig(FForm->FcbSource->currentIndex()));
}

void TSinkSerialAnalyzer::SourceConnected() {
  const size_t index = FLines.size();
  // The new source's index is the line count before its line is added, so stored settings go out
  // in connecting order; with two stored, a third source gets the defaults.
  const TSerialAnalyzerSettings1 config =
      index < FIFFSerialAnalyzerSettings.size() ? FIFFSerialAnalyzerSettings[index] : FDefaultConfig;
  FLines.push_back(std::make_unique<TSerialAnalyzerLine>(config));
  const int32_t last = GetSourceCount() - 1;
  if (FForm) FForm->FcbSource->addItem(SourceName(last));
  // The mask holds the new-data bit without the continuation bit, the combination for which
  // DecodeSource restarts the line.
  if (const ComPtr<ISource> source = GetSource(last))
    EventSink().PretendChanges(QueryAs<IInterface>(source.get()).get(), kSerialAllButChanging);
  TCustomSink::SourceConnected();
}

void TSinkSerialAnalyzer::DisconnectingSource(int32_t index) {
  if (FForm) {
    // The selection moves to the defaults first, so removing the entry does not shift it to
    // another source.
    if (FForm->FcbSource->currentIndex() == index + 1) FForm->FcbSource->setCurrentIndex(0);
    FForm->FcbSource->removeItem(index + 1);
  }
  if (index >= 0 && index < int32_t(FLines.size())) FLines.erase(FLines.begin() + index);
  TCustomSink::DisconnectingSource(index);
}

void TSinkSerialAnalyzer::SourcesChanged(void* sender) {
  const uint32_t ored = EventSink().GetORedChanges();
  Changed(ored & kSerialNameChanged);
  for (int32_t i = 0; i < GetSourceCount() && i < int32_t(FLines.size()); ++i) {
    const uint32_t changes = EventSink().SourceChanges(i);
    if ((changes & kSerialNameChanged) && FForm) FForm->FcbSource->setItemText(i + 1, SourceName(i));
    if (changes & kSerialNewData) DecodeSource(i, changes);
  }
  // The loop above reads the bits of the sources, so they are cleared only now.
  EventSink().ClearChanges();
  std::vector<TSerialAnalyzerLine*> lines;
  QStringList names;
  for (int32_t i = 0; i < int32_t(FLines.size()); ++i) {
    lines.push_back(FLines[size_t(i)].get());
    names.append(SourceName(i));
  }
  // Done once after the decoding, since frames of different sources can be put in time order only
  // when all of them are there.
  WriteSerialFrames(lines, names, FLog);
  if (FForm) FForm->ShowLog(FLog);
  TCustomSink::SourcesChanged(sender);
}

void TSinkSerialAnalyzer::DecodeSource(int32_t index, uint32_t changes) {
  const ComPtr<ISource> source = GetSource(index);
  // Without a TCustomSource holding 64-bit floats, DecodeBlock gets null and a size of 0; it then
  // decodes nothing but still resets the line if the data do not continue.
  auto* buffered = dynamic_cast<TCustomSource*>(source.get());
  const auto* samples = buffered && source->GetDataTypeSI() == dtFloat64
                            ? static_cast<const double*>(buffered->GetDataPointer())
                            : nullptr;
  FLines[size_t(index)]->DecodeBlock(samples, samples ? source->GetDataSize() : 0, source->GetSampleFrequency(),
                                     (changes & kSerialContinuation) != 0, SourceName(index), FLog);
}

uint32_t TSinkSerialAnalyzer::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  if (FForm) SaveAnalyzerWindowPlace(*FForm, AIFF, AChunk);
  const auto writeSettings = [&](const TSerialAnalyzerSettings1& settings) {
    PChunkItem container = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, kSerialInputsType);
    const QByteArray bytes = SerialAnalyzerSettingsBytes(settings);
    TIFFHelper(AIFF, container).Write(kSerialSettingsChunk, bytes.constData(), uint32_t(bytes.size()));
  };
  // The order is the format: LoadFromIFFStreamInt takes the first container as the defaults and
  // the others by source position.
  writeSettings(FDefaultConfig);
  for (const auto& line : FLines) writeSettings(line->Config);
  return result;
}

uint32_t TSinkSerialAnalyzer::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  if (!FWindowHandle) {
    FWindowHandle = std::make_unique<TMessageWindow>([this](const TMessage& message) -> intptr_t {
      if (message.Msg != kSettingsLoadedMessage) return 0;
      // Posted messages are handled later from the message queue, so sources connected before that
      // still find their stored settings; later ones start from the defaults.
      FIFFSerialAnalyzerSettings.clear();
      ShowSelectedSettings();
      return 0;
    });
  }
  if (FForm) LoadAnalyzerWindowPlace(*FForm, AIFF, AChunk);
  const auto readSettings = [&](PChunkItem container) {
    const uint32_t size = TIFFHelper(AIFF, container).GetSize(kSerialSettingsChunk);
    // Never larger than the 18 bytes needed, whatever size the stream reports; a short chunk or
    // failed read empties it, which gives the defaults.
    QByteArray bytes(int(std::min<uint32_t>(size, kSerialAnalyzerSettingsSize)), '\0');
    if (size < kSerialAnalyzerSettingsSize ||
        !TIFFHelper(AIFF, container).Read(kSerialSettingsChunk, bytes.data(), uint32_t(bytes.size())))
      bytes.clear();
    return SerialAnalyzerSettingsFromBytes(bytes);
  };
  // Cleared first so that a stream without containers leaves the built-in defaults, not earlier
  // settings.
  FDefaultConfig = TSerialAnalyzerSettings1();
  FIFFSerialAnalyzerSettings.clear();
  PChunkItem container = AIFF->FindStdChunkIn(AChunk, {iffid::RIFF, kSerialInputsType});
  if (container) {
    FDefaultConfig = readSettings(container);
    while ((container = AIFF->FindStdChunkBelow(container, {iffid::RIFF, kSerialInputsType})))
      FIFFSerialAnalyzerSettings.push_back(readSettings(container));
  }
  PostMessage(FWindowHandle->Handle(), kSettingsLoadedMessage);
  return result;
}
