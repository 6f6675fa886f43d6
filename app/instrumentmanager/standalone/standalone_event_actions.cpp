/*
 * Turns the events of standalone instruments into texts, action parameters and test contexts. An
 * action keeps its triggers as a bit set; whoever fires it wraps a measurement or an instrument in
 * a context, and ResolveParameter later reads names, paths and states out of that context, going
 * from a measurement to its instrument where needed. Test contexts have the same shape as real
 * ones, so a test resolves its parameters along the same path. Values outside the instrument
 * interfaces are read by published property name, which ties this code to the names the instrument
 * publishes.
 */
#include "instrumentmanager/standalone/standalone_event_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instrumentmanager/standalone/measurements.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/ui_categories.h"

#include <QFileInfo>

namespace {

constexpr TUICategory kCategoryHoldOffOnUnviewed = 5400;

// Indexed by event value, and in the same order as the names in TStandaloneEventTypes. A new event
// needs its entry at the same position in both lists, otherwise texts and stored names drift
// apart.
constexpr uint32_t kStandaloneEventTexts[] = {KXID_MEASUREMENT,       KXID_MEASUREMENT_DOWNLOADED,
                                              KXID_RECONNECTED,       KXID_SERVER_DISCONNECTED,
                                              KXID_MEASURING_STARTED, KXID_MEASURING_STOPPED,
                                              KXID_MODE_SWITCHED,     KXID_MEASURING_WARNING,
                                              KXID_MEASURING_ERROR,   KXID_MEASURING_OK};
constexpr int32_t kStandaloneEventCount = int32_t(std::size(kStandaloneEventTexts));

// The set type is built from the address of the event type, so event must stay declared before
// events: members are initialised in the order of their declaration.
struct TStandaloneEventTypes {
  TKxTypeInfo event = TKxTypeInfo::Enumeration(
      "TStandaloneInstrumentEvent",
      {"sieMeasurement", "sieMeasurementDownloaded", "sieReconnected", "sieDisconnected", "sieMeasuringStarted",
       "sieMeasuringStopped", "sieModeSwitched", "sieMeasuringWarning", "sieMeasuringError", "sieMeasuringOK"});
  TKxTypeInfo events = TKxTypeInfo::Set("TStandaloneInstrumentEvents", &event);
  TStandaloneEventTypes() {
    AddEnumItemStringIDs(&event, QList<uint32_t>(std::begin(kStandaloneEventTexts), std::end(kStandaloneEventTexts)));
  }
};

PTypeInfo TypeInfoStandaloneInstrumentEvents() {
  static const TStandaloneEventTypes types;  // registers the texts once
  return &types.events;
}

// A value the instrument publishes beyond its interfaces; empty when it publishes none of that name.
QVariant PublishedInstrumentValue(IInterface* object, const QString& name) {
  const auto* published = dynamic_cast<const TPublishedObject*>(object);
  // A null object, an object that publishes nothing and an unknown name all give an invalid
  // QVariant, which callers turn into an empty text with toString().
  return published && HasPublishedProperty(published, name) ? GetPublishedPropertyValue(published, name) : QVariant();
}

QString ParameterBooleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The folder part of a file name, without the last separator.
QString ParameterFolderOfFile(const QString& fileName) {
  // For "/data/run/a.kxs" the last slash is at 9, which gives "/data/run". A bare "a.kxs" has no
  // folder and gives an empty text. Backslashes do not count as separators.
  const qsizetype slash = fileName.lastIndexOf(u'/');
  return slash < 0 ? QString() : fileName.left(slash);
}

bool IsOneOfNames(const QString& name, std::initializer_list<const char16_t*> names) {
  for (const char16_t* candidate : names)
    if (name == QStringView(candidate)) return true;
  return false;
}

// An empty optional means that the name is not known here, so the caller can try elsewhere; an
// empty text means that the name is known but has no value. The mode and measuring names also end
// as unknown when the instrument has no control interface.
std::optional<QString> StandaloneInstrumentParameter(const QString& AName, IStandaloneInstrument* instrument) {
  const ComPtr<IStandaloneInstrumentControl> control = QueryAs<IStandaloneInstrumentControl>(instrument);
  if (AName == u"InstrumentName") return instrument->GetName();
  if (AName == u"InstrumentHostname") return instrument->GetHostname();
  if (AName == u"InstrumentMonitorEnabled") return ParameterBooleanText(instrument->GetMonitorEnabled());
  if (AName == u"InstrumentMode" && control)
    return control->GetMode() == simStandalone ? QStringLiteral("Standalone") : QStringLiteral("Instrument");
  if (AName == u"InstrumentMeasuring" && control) return ParameterBooleanText(control->GetMeasuring());
  if (AName == u"MeasuringStatusMessage") return PublishedInstrumentValue(instrument, AName).toString();
  if (AName == u"InstrumentMeasurementsPath")
    return PublishedInstrumentValue(instrument, "MeasurementsPath").toString();
  if (AName == u"InstrumentMeasurementsFullPath")
    return PublishedInstrumentValue(instrument, "MeasurementsFullPath").toString();
  return std::nullopt;
}

std::optional<QString> StandaloneMeasurementParameter(const QString& AName, IMeasurement* measurement) {
  // Cuts off just the last suffix: "a.b.kxs" becomes "a.b".
  if (AName == u"MeasurementName") return QFileInfo(measurement->GetName()).completeBaseName();
  if (AName == u"MeasurementNameExt") return measurement->GetName();
  if (AName == u"MeasurementLocalFilename") return measurement->GetLocalFilename();
  return std::nullopt;
}

// Keeps a temporary instrument for a test, with what else the test made, and lets go of it whole
// at the end: hiding breaks the instrument's link with its own list.
class TTemporaryInstrumentKeeper : public TInterfacedObject {
 public:
  TTemporaryInstrumentKeeper(ComPtr<IStandaloneInstrument> instrument, ComPtr<IInterface> alsoKept)
      : FInstrument(std::move(instrument)), FAlsoKept(std::move(alsoKept)) {}
  ~TTemporaryInstrumentKeeper() override {
    // Released before the hide, because a sample list kept here refers to the instrument. Left to
    // the member destructors, it would go only after Hide had run.
    FAlsoKept.reset();
    if (const ComPtr<IHide> hide = QueryAs<IHide>(FInstrument.get())) hide->Hide();
  }

 private:
  ComPtr<IStandaloneInstrument> FInstrument;
  ComPtr<IInterface> FAlsoKept;
};

}  // namespace

QString StandaloneInstrumentEventText(TStandaloneInstrumentEvent event) {
  // A value past the end of the table gives an empty text instead of a read outside it.
  return event < kStandaloneEventCount ? UIString(kStandaloneEventTexts[event]) : QString();
}

TStandaloneInstrumentEvent LowestEventIndex(TStandaloneInstrumentEvents events) {
  // For the set 6 (bits 1 and 2) bit 0 fails and bit 1 matches, so the event of value 1 is
  // returned. Bits beyond the known events are ignored.
  for (int32_t event = 0; event < kStandaloneEventCount; ++event)
    if (events & (1u << event)) return TStandaloneInstrumentEvent(event);
  return sieMeasurement;
}

// ---- TEventActionStandaloneInstruments

TEventActionStandaloneInstruments::TEventActionStandaloneInstruments(IInterface* AController)
    : TEventAction(AController) {}

const TPublishedClass* TEventActionStandaloneInstruments::PublishedClass() const {
  // Built on the first call and shared by all actions afterwards; this is captured just to reach
  // the base class's description.
  static const TPublishedClass cls = [this] {
    using A = TEventActionStandaloneInstruments;
    TPublishedClass c(QStringLiteral("TEventActionStandaloneInstruments"), TEventAction::PublishedClass());
    c.Publish<A>()
        .Property(
            "Triggers", TypeInfoStandaloneInstrumentEvents(), [](const A& a) { return uint32_t(a.Triggers()); },
            [](A& a, uint32_t v) { a.SetTriggers(v); })
        .Property("HoldOffOnUnviewed", &A::HoldOffOnUnviewed, &A::SetHoldOffOnUnviewed);
    return c;
  }();
  return &cls;
}

void TEventActionStandaloneInstruments::CreateObjects() {
  TEventAction::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  auto stored = [&](const char* name, uint32_t textId, TUICategory category) {
    auto* property = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, textId, category));
    property->AddAttributeIsStored(true);
  };
  stored("Triggers", KXID_TRIGGERS, kUICategorySettings);
  stored("HoldOffOnUnviewed", KXID_HOLD_OFF_WHILE_UNVIEWED, kCategoryHoldOffOnUnviewed);
  // Has to follow the registration of the items it shows or hides. A new action has no triggers,
  // so HoldOffOnUnviewed starts out hidden.
  UpdateItemVisibility();
}

QString TEventActionStandaloneInstruments::GetEventDescription() {
  QStringList texts;
  // Texts appear in the order of the event values, not in the order the triggers were chosen: the
  // set 3 lists event 0, then event 1. An empty set gives an empty description.
  for (int32_t event = 0; event < kStandaloneEventCount; ++event)
    if (FTriggers & (1u << event)) texts << StandaloneInstrumentEventText(TStandaloneInstrumentEvent(event));
  return texts.join(QStringLiteral(", "));
}

void TEventActionStandaloneInstruments::SetTriggers(TStandaloneInstrumentEvents value) {
  if (value == FTriggers) return;
  FTriggers = value;
  InterfaceItems()->Changed(QStringLiteral("Triggers"));
  // The visibility of HoldOffOnUnviewed depends on the triggers, so it is worked out again after
  // each real change.
  UpdateItemVisibility();
  ItemsChanged();
}

void TEventActionStandaloneInstruments::SetHoldOffOnUnviewed(bool value) {
  if (value == FHoldOffOnUnviewed) return;
  FHoldOffOnUnviewed = value;
  InterfaceItems()->Changed(QStringLiteral("HoldOffOnUnviewed"));
  ItemsChanged();
}

ComPtr<IInterface> TEventActionStandaloneInstruments::CreateTestContext() {
  // The action does not know its instrument. The owner of the list does, and supplies the context
  // through OnGetTestContext; without such a list or callback there is no test context.
  auto* list = dynamic_cast<TEventActionsStandaloneInstruments*>(EventActions());
  return list && list->OnGetTestContext ? list->OnGetTestContext(this) : ComPtr<IInterface>();
}

bool TEventActionStandaloneInstruments::SupportsAttachment() {
  // The download bit only has to be among the triggers. An action that also reacts to instrument
  // events still supports attachments, and GetAttachmentFileName then gives an empty name for
  // those events.
  return TEventAction::SupportsAttachment() && (FTriggers & StandaloneEventBit(sieMeasurementDownloaded));
}

void TEventActionStandaloneInstruments::UpdateItemVisibility() {
  TEventAction::UpdateItemVisibility();
  InterfaceItems()->SetVisible("HoldOffOnUnviewed", (FTriggers & StandaloneEventBit(sieMeasurement)) != 0);
}

QString TEventActionStandaloneInstruments::GetAttachmentFileName(IInterface* AContext) {
  const auto* context = dynamic_cast<TEventActionStandaloneInstrumentsContext*>(AContext);
  const ComPtr<IMeasurement> measurement = context ? QueryAs<IMeasurement>(context->Context.get()) : nullptr;
  return measurement ? measurement->GetLocalFilename() : QString();
}

QStringList TEventActionStandaloneInstruments::GetParameterNames(const QString& APropertyName) {
  // Each name added here has its counterpart in ResolveParameter or the two helpers it calls; a
  // new name needs both places. The property decides what is offered, but resolving does not check
  // which property asks.
  QStringList names = TEventAction::GetParameterNames(APropertyName);
  names << QStringLiteral("InstrumentName") << QStringLiteral("InstrumentHostname");
  const bool text = IsOneOfNames(APropertyName, {u"Command", u"Subject", u"MessageText"});
  if (text) names << QStringLiteral("Event");
  if (text || APropertyName == u"WorkingDirectory")
    names << QStringLiteral("InstrumentMeasurementsPath") << QStringLiteral("InstrumentMeasurementsFullPath");
  if (text)
    names << QStringLiteral("InstrumentMonitorEnabled") << QStringLiteral("InstrumentMode")
          << QStringLiteral("InstrumentMeasuring") << QStringLiteral("MeasuringStatusMessage")
          << QStringLiteral("MeasurementName") << QStringLiteral("MeasurementNameExt")
          << QStringLiteral("MeasurementLocalFilename");
  return names;
}

std::optional<QString> TEventActionStandaloneInstruments::ResolveParameter(const QString& AName, IInterface* AContext) {
  // The base class is asked first, so a name it resolves is not looked at again below.
  if (std::optional<QString> value = TEventAction::ResolveParameter(AName, AContext)) return value;
  const auto* context = dynamic_cast<TEventActionStandaloneInstrumentsContext*>(AContext);
  if (!context) return std::nullopt;
  // The context object is either a measurement, whose instrument is then looked up, or the
  // instrument itself. Both pointers can end up null, and the steps below are ordered by what they
  // need.
  const ComPtr<IMeasurement> measurement = QueryAs<IMeasurement>(context->Context.get());
  const ComPtr<IStandaloneInstrument> instrument =
      measurement ? measurement->GetInstrument() : QueryAs<IStandaloneInstrument>(context->Context.get());
  if (AName == u"Event") return StandaloneInstrumentEventText(context->Event);
  // A measurement gives the folder of its local file, an instrument its current measurements
  // folder. Either may be an empty text, which still counts as resolved.
  if (AName == u"WorkingDirectory") {
    if (measurement) return ParameterFolderOfFile(measurement->GetLocalFilename());
    if (instrument) return PublishedInstrumentValue(instrument.get(), "MeasurementsFullPath").toString();
    return std::nullopt;
  }
  // From here on an instrument is required, even for the measurement names: a measurement that no
  // longer has an instrument resolves none of them.
  if (!instrument) return std::nullopt;
  if (std::optional<QString> value = StandaloneInstrumentParameter(AName, instrument.get())) return value;
  if (!measurement) return std::nullopt;
  return StandaloneMeasurementParameter(AName, measurement.get());
}

// ---- TEventActionsStandaloneInstruments

ComPtr<IInterface> TEventActionsStandaloneInstruments::CreateItem() {
  return ComPtr<IInterface>(NewObject<TEventActionStandaloneInstruments>(nullptr)->OwnUnknown());
}

// ---- Test contexts

ComPtr<TEventActionStandaloneInstrumentsContext> NewStandaloneTestContext(IStandaloneInstrument* instrument,
                                                                          IMeasurements* measurements,
                                                                          TStandaloneInstrumentEvents triggers) {
  ComPtr<TEventActionStandaloneInstrumentsContext> context(NewObject<TEventActionStandaloneInstrumentsContext>());
  // An empty trigger set gives sieMeasurement and so takes the measurement branch below.
  context->Event = LowestEventIndex(triggers);
  if (context->Event != sieMeasurement && context->Event != sieMeasurementDownloaded) {
    context->Context = ComPtr<IInterface>(instrument);
    return context;
  }
  if (measurements && measurements->GetMeasurementsCount() > 0) {
    context->Context = measurements->GetMeasurement(0);
    return context;
  }
  ComPtr<TMeasurements> sample(new TMeasurements(instrument));
  sample->RunAfterConstruction();
  // ResolveParameter reaches the instrument through the measurement, so the sample's list must
  // know it before a test uses the sample.
  sample->Instrument = ComPtr<IStandaloneInstrument>(instrument);
  // The sample's file lies where the instrument's own files lie.
  if (auto* own = dynamic_cast<TMeasurements*>(measurements))
    sample->OnMeasurementLocalFilename = own->OnMeasurementLocalFilename;
  context->Context = sample->AddMeasurement(QString::fromUtf16(kSampleMeasurementName));
  // The context itself refers to just the sample measurement; this reference keeps the list behind
  // it alive as well.
  context->TestObject = sample;
  return context;
}

ComPtr<IInterface> MonitorTestContext(IStandaloneInstrumentsMonitor* monitor, TEventActionStandaloneInstruments* action,
                                      const std::function<ComPtr<IStandaloneInstrument>()>& newInstrument) {
  if (monitor && monitor->GetInstrumentsCount() > 0) {
    // The first instrument builds the context through its own list's callback, but for the action
    // passed in, so the monitor action's triggers choose the event.
    const ComPtr<IStandaloneInstrument> first = monitor->GetInstrument(0);
    const ComPtr<IInterface> actions = VarToInterface(PublishedInstrumentValue(first.get(), "EventActions"));
    auto* list = dynamic_cast<TEventActionsStandaloneInstruments*>(actions.get());
    return list && list->OnGetTestContext ? list->OnGetTestContext(action) : ComPtr<IInterface>();
  }
  const ComPtr<IStandaloneInstrument> instrument = newInstrument ? newInstrument() : nullptr;
  if (!instrument) return {};
  const ComPtr<IInterface> measurements = VarToInterface(PublishedInstrumentValue(instrument.get(), "Measurements"));
  const TStandaloneInstrumentEvents triggers = action->Triggers();
  const TStandaloneInstrumentEvent event = LowestEventIndex(triggers);
  // Puts the sample into the temporary instrument's own list, so that NewStandaloneTestContext
  // finds a first measurement there and does not build a second list. Other events are about the
  // instrument and need no sample.
  if (auto* own = dynamic_cast<TMeasurements*>(measurements.get());
      own && (event == sieMeasurement || event == sieMeasurementDownloaded))
    own->AddMeasurement(QString::fromUtf16(kSampleMeasurementName));
  ComPtr<TEventActionStandaloneInstrumentsContext> context =
      NewStandaloneTestContext(instrument.get(), QueryAs<IMeasurements>(measurements.get()).get(), triggers);
  // The keeper takes over what TestObject held so far before it replaces it, so releasing the
  // context frees both in the keeper's order.
  context->TestObject = ComPtr<IInterface>(NewObject<TTemporaryInstrumentKeeper>(instrument, context->TestObject));
  return context;
}
