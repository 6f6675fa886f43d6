#include "main/quick_decoders.h"

#include "core/objects/object_references.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "main/quick_objects.h"
#include "main/quick_serial_records.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "processing/workerblocks/custom_worker_io.h"
#include "services/object_tree.h"
#include "signals/active_signals.h"
#include "signals/decoder_interfaces.h"
#include "signals/processing_class_guids.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kChannelDifferenceEntry = 10;  // the quick math channel "channel 1 - channel 2"
const QString kFormToFront = QStringLiteral("FormToFront");

using TReferencesPtr = std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)>;

// The references of entries 6 to 8; they go with the window.
class TQuickDecoderReferences : public QObject {
 public:
  explicit TQuickDecoderReferences(TLMSMainForm& form) : QObject(&form) {
    for (int32_t entry = kQuickCANEntry; entry <= kQuickSerialEntry; ++entry) {
      TReferencesPtr& references = Slot(entry);
      references.reset(new TObjectReferences());
      references->OnObjectAdded = [&form, entry](TObjectReferences*, IInterface*, int32_t) {
        if (TKXAction* action = form.FindAction(QStringLiteral("FAcQuickFunctions%1").arg(entry)))
          action->setChecked(true);
      };
      // An object may go while the window frees its children, when only its widget part is left.
      references->OnObjectRemoved = [window = static_cast<QWidget*>(&form), entry](TObjectReferences*, IInterface*,
                                                                                   int32_t) {
        if (auto* live = dynamic_cast<TLMSMainForm*>(window); live && !live->Destroying())
          UpdateQuickDecoderChecked(*live, entry);
      };
    }
  }
  ~TQuickDecoderReferences() override {
    // The window is gone: what the references still report has nowhere to go.
    for (TReferencesPtr& references : FReferences) {
      references->OnObjectAdded = nullptr;
      references->OnObjectRemoved = nullptr;
    }
  }
  TReferencesPtr& Slot(int32_t entry) { return FReferences[size_t(entry - kQuickCANEntry)]; }

 private:
  static void Free(TObjectReferences* references) { references->Free(); }
  std::array<TReferencesPtr, 3> FReferences{TReferencesPtr(nullptr, Free), TReferencesPtr(nullptr, Free),
                                            TReferencesPtr(nullptr, Free)};
};

template <class Marker>
ComPtr<ISink> FirstSinkWith(ISource* source) {
  for (int32_t i = 0; source && i < source->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = source->GetSink(i);
    if (QueryAs<Marker>(sink.get())) return sink;
  }
  return nullptr;
}

template <class Marker>
ComPtr<ISink> FirstReferencedWith(TObjectReferences& references) {
  for (int32_t i = 0; i < references.Count(); ++i)
    if (QueryAs<Marker>(references.Sources(i))) return QueryAs<ISink>(references.Sources(i));
  return nullptr;
}

// A new object of the class, marked as made for a quick set-up; null when the class is not
// registered.
ComPtr<ISink> NewQuickObject(const QUuid& classGuid, bool deleteOnNoSink) {
  const ComPtr<ISink> object = QueryAs<ISink>(AvailableSignals().CreateSignal(classGuid).get());
  if (object) MarkAutoCreated(object.get(), deleteOnNoSink);
  return object;
}

// Connects the sources in order, then the object joins the graph and the entry's references. An
// object a source refuses is dropped.
bool JoinQuickObject(ISink* object, std::initializer_list<ISource*> sources, TObjectReferences& references) {
  for (ISource* source : sources)
    if (!source || object->ConnectSource(source) != connect_result::Done) {
      DropQuickObject(object);
      return false;
    }
  ActiveSignals().Add(object);
  references.Add(object);
  return true;
}

ComPtr<ISink> MakeQuickObject(const QUuid& classGuid, bool deleteOnNoSink, std::initializer_list<ISource*> sources,
                              TObjectReferences& references) {
  const ComPtr<ISink> object = NewQuickObject(classGuid, deleteOnNoSink);
  return object && JoinQuickObject(object.get(), sources, references) ? object : nullptr;
}

// A decoder's output 0, ready for a grid: a decoder that has decoded nothing yet (a quiet line, or
// stream parts with too few edges for its rate) holds no data set, which a grid refuses, and
// shows its empty result until its first words.
ComPtr<ISource> OutputForGrid(ISink* decoder) {
  if (auto* block = dynamic_cast<TCustomWorkerIO*>(decoder)) block->ShowEmptyResultsWhileNone();
  return QuickOutput0(QueryAs<IMIMO>(decoder).get());
}

// The decoder's grid comes to the front, or a new one shows the decoder's output.
void ShowInDataGrid(ISink* decoder, TObjectReferences& references) {
  const ComPtr<ISource> output = OutputForGrid(decoder);
  if (!output) return;
  if (const ComPtr<ISink> grid = FirstSinkWith<ISinkDataGrid>(output.get())) {
    ExecuteObjectAction(kFormToFront, grid.get());
    return;
  }
  MakeQuickObject(class_guids::SinkDataGrid, false, {output.get()}, references);
}

// Output 0 of the quick math channel "channel 1 - channel 2", made when there is none.
ComPtr<ISource> ChannelDifference(IInstrument* instrument, TObjectReferences& references) {
  if (const ComPtr<IMIMO> existing = FindQuickMathObject(instrument, kChannelDifferenceEntry))
    return QuickOutput0(existing.get());
  const ComPtr<ISink> block = NewQuickObject(kIOAddSubtractClass, true);
  const auto math = QueryAs<ICustomMath>(block.get());
  if (!math) return nullptr;
  math->SetOperationMask(2);
  const ComPtr<ISource> first = QuickChannelSource(instrument, 0), second = QuickChannelSource(instrument, 1);
  if (!JoinQuickObject(block.get(), {first.get(), second.get()}, references)) return nullptr;
  return QuickOutput0(QueryAs<IMIMO>(block.get()).get());
}

void SwitchCANOn(IInstrument* instrument, TObjectReferences& references) {
  ComPtr<ISource> bus = QuickChannelSource(instrument, 0);
  if (instrument->GetChannelCount() > 1 &&
      MessageDlgIDs({KXID_DECODE_THE_DIFFERENCE_OF, KXID_CHOOSE_NO_TO_DECODE_CHANNEL}, TMessageKind::Confirmation,
                    Buttons({mbYes, mbNo}), 0, {}, true) == mrYes)
    bus = ChannelDifference(instrument, references);
  if (!bus) return;
  ComPtr<ISink> decoder = FirstSinkWith<IIOCANDecoder>(bus.get());
  if (!decoder) decoder = MakeQuickObject(class_guids::IOCANDecoder, true, {bus.get()}, references);
  if (decoder) ShowInDataGrid(decoder.get(), references);
}

void SwitchI2COn(IInstrument* instrument, TObjectReferences& references) {
  if (instrument->GetChannelCount() < 2) return;
  const ComPtr<ISource> scl = QuickChannelSource(instrument, 0), sda = QuickChannelSource(instrument, 1);
  ComPtr<ISink> analyzer = FirstSinkWith<IIOI2CAnalyzer>(scl.get());
  if (!analyzer) analyzer = MakeQuickObject(class_guids::IOI2CAnalyzer, true, {scl.get(), sda.get()}, references);
  if (analyzer) ShowInDataGrid(analyzer.get(), references);
}

// "50 µs", "20.83 ms": up to four digits, two of them after the separator.
QString SecondsText(double seconds) { return FloatToEngString(seconds, 4, 2) + UnitToUIString(UnitSecond); }

// Asked as the CAN decoder's difference is, the answer rememberable.
bool UserLengthensRecords(IInstrument* instrument, const TSerialWordRecords& records) {
  QString name;
  if (const auto device = QueryAs<IKXObject>(instrument)) name = device->GetName(0, TNameFlags(nfAliasIfAvailable));
  const QList<uint32_t> ids =
      records.LowerFrequency
          ? QList<uint32_t>{KXID_SERIAL_WORDS_LONGER_THAN_RECORDS, KXID_LENGTHEN_RECORDS_AND_LOWER_FREQUENCY}
          : QList<uint32_t>{KXID_SERIAL_WORDS_LONGER_THAN_RECORDS, KXID_LENGTHEN_RECORDS_FOR_SERIAL_WORDS};
  return MessageDlgIDs(ids, TMessageKind::Confirmation, Buttons({mbYes, mbNo}), 0,
                       {name, SecondsText(records.RecordSeconds), SecondsText(records.WordsSeconds)}, true) == mrYes;
}

// One grid lists what the analyzers of all considered channels decode.
void SwitchSerialOn(IInstrument* instrument, TObjectReferences& references) {
  TQuickChannelOptions options = ReadQuickChannelOptions();
  options.onlyEnabled = false;
  const std::vector<int32_t> channels = SelectQuickChannels(instrument, options);
  if (channels.empty()) return;
  const ComPtr<ISink> grid = MakeQuickObject(class_guids::SinkDataGrid, false, {}, references);
  if (!grid) return;
  std::vector<ComPtr<ISink>> analyzers;
  for (const int32_t channel : channels) {
    const ComPtr<ISource> source = QuickChannelSource(instrument, channel);
    const ComPtr<ISink> analyzer = MakeQuickObject(class_guids::IOSerialAnalyzer, true, {source.get()}, references);
    if (const ComPtr<ISource> output = OutputForGrid(analyzer.get())) grid->ConnectSource(output.get());
    if (analyzer) analyzers.push_back(analyzer);
  }
  // The analyzers have read the rate of the records at hand; records too short for their words
  // are lengthened when the user agrees. The grid the user asked for then has the keyboard again.
  const TSerialWordRecords records = SerialWordRecords(instrument, analyzers);
  if (!records.TooShort) return;
  if (UserLengthensRecords(instrument, records)) LengthenRecordsForSerialWords(instrument, analyzers);
  ExecuteObjectAction(kFormToFront, grid.get());
}

void DisconnectSourcesOf(ISink* sink) {
  if (sink) sink->DisconnectSources();
}

void SwitchSerialOff(TObjectReferences& references) {
  std::vector<ComPtr<ISink>> analyzers;
  for (int32_t i = 0; i < references.Count(); ++i)
    if (QueryAs<IIOSerialAnalyzer>(references.Sources(i))) analyzers.push_back(QueryAs<ISink>(references.Sources(i)));
  for (const ComPtr<ISink>& analyzer : analyzers) analyzer->DisconnectSources();
}

std::array<QUuid, 2> ClassesOf(int32_t entry) {
  const QUuid decoder = entry == kQuickCANEntry   ? class_guids::IOCANDecoder
                        : entry == kQuickI2CEntry ? class_guids::IOI2CAnalyzer
                                                  : class_guids::IOSerialAnalyzer;
  return {decoder, class_guids::SinkDataGrid};
}

}  // namespace

bool IsQuickDecoderEntry(int32_t entry) { return entry >= kQuickCANEntry && entry <= kQuickSerialEntry; }

bool QuickDecoderAvailable(int32_t entry) {
  if (!IsQuickDecoderEntry(entry)) return false;
  for (const QUuid& classGuid : ClassesOf(entry))
    if (!QuickClassAvailable(classGuid)) return false;
  return true;
}

TObjectReferences& QuickDecoderReferences(TLMSMainForm& form, int32_t entry) {
  for (QObject* child : form.children())
    if (auto* holder = dynamic_cast<TQuickDecoderReferences*>(child)) return *holder->Slot(entry);
  return *(new TQuickDecoderReferences(form))->Slot(entry);
}

void SwitchQuickDecoder(TLMSMainForm& form, int32_t entry) {
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  TKXAction* action = form.FindAction(QStringLiteral("FAcQuickFunctions%1").arg(entry));
  if (!instrument || !action || !IsQuickDecoderEntry(entry)) return;
  TObjectReferences& references = QuickDecoderReferences(form, entry);
  const bool on = action->isChecked();
  switch (entry) {
    case kQuickCANEntry:
      on ? DisconnectSourcesOf(FirstReferencedWith<IIOCANDecoder>(references).get())
         : SwitchCANOn(instrument.get(), references);
      break;
    case kQuickI2CEntry:
      on ? DisconnectSourcesOf(FirstReferencedWith<IIOI2CAnalyzer>(references).get())
         : SwitchI2COn(instrument.get(), references);
      break;
    default: on ? SwitchSerialOff(references) : SwitchSerialOn(instrument.get(), references); break;
  }
}

void UpdateQuickDecoderChecked(TLMSMainForm& form, int32_t entry) {
  TKXAction* action = form.FindAction(QStringLiteral("FAcQuickFunctions%1").arg(entry));
  if (!action || !IsQuickDecoderEntry(entry)) return;
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(instrument.get());
  TObjectReferences& references = QuickDecoderReferences(form, entry);
  bool fed = false;
  for (int32_t i = 0; container && i < references.Count() && !fed; ++i)
    if (const ComPtr<ISink> sink = QueryAs<ISink>(references.Sources(i)))
      fed = ContainerFeedsSink(container.get(), sink.get(), false);
  action->setChecked(fed);
}
