/*
 * Lets one signal stand in for any registered bus value extractor, chosen by the ElementIndex
 * property. The constructor gathers the candidates from the signal registry, and
 * UpdateElementIndexes narrows them to those that accept the element type found at input 0, on
 * connecting, disconnecting and new data. SetElementIndex creates the chosen signal and passes it
 * to ConnectWrapped. Loading works the other way round: the wrapped object comes first and the
 * index is looked up from its class.
 */
#include "buselements/extractors/element_value_extractor.h"

#include "buselements/extractors/value_extractor_classes.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"
#include "signals/custom_source.h"
#include "signals/signal_registry.h"
#include "workers/bridges/source2.h"

#include <algorithm>

namespace {
constexpr int32_t kElementValueExtractorImageIndex = 277, kCategoryElement = 5601;

// A null pointer or an object of another family fails the cast and gives the null GUID.
QUuid ClassGUIDOf(IInterface* AObject) {
  const auto* object = dynamic_cast<TOwnInterfacedObject*>(AObject);
  return object ? object->ClassGUID() : QUuid();
}
}  // namespace

TIOElementValueExtractor::TIOElementValueExtractor(IInterface* controller) : TCustomWrapperMIMO(controller) {
  SetOutputCount(1);
  if (auto* output = dynamic_cast<TCustomSource*>(GetOutputObj(0))) {
    output->InterfaceItems()->SetVisible(
        QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd", "UnitUI"}, true);
    output->SetOutputRangeSnapToStd(true);
  }
  SetNameID(KXID_ELEMENT_VALUE_EXTRACTOR);
  SetDescriptionID(KXID_ELEMENT_VALUE_EXTRACTOR_DESCRIPTION);
  SetHelpContext(0);
  FImageIndex = kElementValueExtractorImageIndex;
  if (auto* item = dynamic_cast<TKxPropertyObject*>(
          InterfaceItems()->RegisterInterfaceItem(this, "ElementIndex", KXID_DEMO_SIGNAL_1001D7, kCategoryElement)))
    item->AddAttributeControlId(cidComboBox);
  // The two lists run in parallel and are published as keys and texts, so each entry added to one
  // needs its partner in the other.
  FAllElementIndexes = {-1};
  FAllElementNames = {UIString(KXID_NONE)};
  const TAvailableSignals& registry = AvailableSignals();
  for (int32_t i = 0; i < registry.SignalCount(); ++i) {
    const TInternalSignalInfo info = registry.GetSignalInfo(i);
    // Skipped signals leave gaps: with extractors at registry positions 3 and 7 the list becomes
    // -1, 3, 7.
    if (!FindValueExtractorClass(info.ClassGUID)) continue;
    FAllElementIndexes.push_back(i);
    FAllElementNames.push_back(info.Name);
  }
  FElementIndexes = FAllElementIndexes;
}

const TPublishedClass* TIOElementValueExtractor::PublishedClass() const {
  // Built by the first call and shared by all instances, which is why the getters take the object
  // as an argument.
  static const TPublishedClass cls = [this] {
    using T = TIOElementValueExtractor;
    TPublishedClass c(QStringLiteral("TIOElementValueExtractor"), TCustomWrapperMIMO::PublishedClass());
    c.Publish<T>()
        .Property("ElementIndex", &T::GetElementIndex, &T::SetElementIndex)
        .Property("ElementIndexs", [](const T& s) { return s.FElementIndexes; })
        .Property("ElementIndexAliasKeyArray", [](const T& s) { return s.FAllElementIndexes; })
        .Property("ElementIndexAliasStringOrIDArray", [](const T& s) { return s.FAllElementNames; });
    return c;
  }();
  return &cls;
}

void TIOElementValueExtractor::SetElementIndex(int32_t AValue) {
  // Going on with an equal value would replace the wrapped extractor by a new one and lose its
  // settings.
  if (AValue == FElementIndex) return;
  FElementIndex = AValue;
  // Stays null when the registry has no entry for the index, as for -1; ConnectWrapped then
  // receives null.
  ComPtr<IMIMO> wrapped;
  TAvailableSignals& registry = AvailableSignals();
  if (AValue >= 0 && AValue < registry.SignalCount())
    wrapped = QueryAs<IMIMO>(registry.CreateSignal(registry.GetSignalInfo(AValue).ClassGUID).get());
  ConnectWrapped(wrapped);
  InterfaceItems()->Changed(QStringLiteral("ElementIndex"));
}

QString TIOElementValueExtractor::GetName(int32_t nDepth, TNameFlags options) {
  // Only an alias is borrowed. If the wrapped object has none either, the base class forms the
  // name as usual.
  if ((options & nfAliasIfAvailable) && GetAlias().isEmpty())
    if (const ComPtr<IKXObject> wrapped = QueryAs<IKXObject>(Wrapped().get()))
      if (const QString alias = wrapped->GetAlias(); !alias.isEmpty()) return alias;
  return TCustomWrapperMIMO::GetName(nDepth, options);
}

uint32_t TIOElementValueExtractor::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWrapperMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Assigned directly, because SetElementIndex would create a fresh extractor in place of the
  // loaded one. The index stays -1 if no candidate has the wrapped object's class.
  FElementIndex = -1;
  if (Wrapped()) {
    const QUuid guid = ClassGUIDOf(Wrapped().get());
    const TAvailableSignals& registry = AvailableSignals();
    for (int32_t index : FAllElementIndexes)
      if (index >= 0 && index < registry.SignalCount() && registry.GetSignalInfo(index).ClassGUID == guid) {
        FElementIndex = index;
        break;
      }
  }
  return result;
}

void TIOElementValueExtractor::Changed(uint32_t changes) {
  if (changes & kWrappedReplaced) {
    const ComPtr<IKXObject> wrapped = QueryAs<IKXObject>(Wrapped().get());
    // Set before the base call, so that the base handles the change with the new description in
    // place.
    SetDescription(wrapped ? wrapped->GetDescription() : UIString(KXID_ELEMENT_VALUE_EXTRACTOR_DESCRIPTION));
  }
  TCustomWrapperMIMO::Changed(changes);
}

void TIOElementValueExtractor::WrappedChanged(IInterface* ASource, uint32_t AChanges) {
  TCustomWrapperMIMO::WrappedChanged(ASource, AChanges);
  // GetName may return the wrapped extractor's alias, so a general change there can be a change of
  // this object too.
  if (AChanges & change::General) Changed(change::General);
}

void TIOElementValueExtractor::SourceConnected() {
  TCustomWrapperMIMO::SourceConnected();
  UpdateElementIndexes();
}

void TIOElementValueExtractor::SourceDisconnected() {
  TCustomWrapperMIMO::SourceDisconnected();
  UpdateElementIndexes();
}

void TIOElementValueExtractor::SourceChanged(ISource* source, uint32_t changes) {
  TCustomWrapperMIMO::SourceChanged(source, changes);
  // A source may be connected before it has data, in which case its element type is first seen
  // here.
  if (changes & change::NewData) UpdateElementIndexes();
}

void TIOElementValueExtractor::UpdateElementIndexes() {
  // Stays null if any link from source to array is missing; null then means that the type is
  // unknown.
  const TKxElementTypeInfo* type = nullptr;
  if (GetSourceCount() > 0)
    if (const ComPtr<ISource2> source = QueryAs<ISource2>(GetSource(0).get()))
      if (const TKXDataPtr data = source->GetData())
        if (const ComPtr<IArrayNew> array = data->GetArray()) type = array->GetElementTypeInfo();
  // New data of the same type ends here, which keeps the list and the user's choice as they are.
  if (type == FCurrentElementTypeInfo) return;
  FCurrentElementTypeInfo = type;
  if (type) {
    FElementIndexes.clear();
    const TAvailableSignals& registry = AvailableSignals();
    for (int32_t index : FAllElementIndexes) {
      // This also drops the leading -1, so "none" is not offered while some extractor fits the
      // type.
      if (index < 0 || index >= registry.SignalCount()) continue;
      const TValueExtractorClass* cls = FindValueExtractorClass(registry.GetSignalInfo(index).ClassGUID);
      if (cls && cls->SupportsInputElementType(type)) FElementIndexes.push_back(index);
    }
    // Keeps the list from being empty, which the call of front() below relies on.
    if (FElementIndexes.empty()) FElementIndexes = {-1};
  } else {
    FElementIndexes = FAllElementIndexes;
  }
  // A choice that is still listed is kept. With the list 3, 7 and the current index -1, extractor
  // 3 is selected without the user's doing.
  if (std::find(FElementIndexes.begin(), FElementIndexes.end(), FElementIndex) == FElementIndexes.end())
    SetElementIndex(FElementIndexes.front());
  InterfaceItems()->SetVisible(QStringLiteral("ElementIndex"), FElementIndexes.size() > 1);
  InterfaceItems()->AttributeChanged(QStringLiteral("ElementIndex"), QStringLiteral("s"));
}
