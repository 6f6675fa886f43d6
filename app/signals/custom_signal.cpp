/*
 * Gives signals their common behaviour: properties and methods published by name, matching items
 * in the user interface, and state that travels through a chunk stream. The item names used in
 * CreateObjects and SetHelpContext repeat the names in PublishedClass, so a rename has to touch
 * both. A load runs between BeforeLoadFromIFFStream, which opens a hold on changes, and
 * AfterLoadFromIFFStream, which ends it, so setters called while loading do not notify one by one.
 * Clone copies a signal over the same save and load path.
 */
#include "signals/custom_signal.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/application_help.h"
#include "signals/active_signals.h"
#include "signals/save_options.h"
#include "signals/signal_registry.h"

TCustomSignal::TCustomSignal(IInterface* controller)
    : TKxObjectEx(controller),
      FSourceEvents(std::make_unique<TSourceEventsSrc>(OwnUnknown(), ConnectionPoints())),
      FActionHolder(std::make_unique<QObject>()) {}

TCustomSignal::~TCustomSignal() = default;

bool TCustomSignal::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISignal::IID) return Provide<ISignal>(this, obj);
  return TKxObjectEx::GetOwnInterface(iid, obj);
}

int32_t TCustomSignal::GetImageIndex() {
  const int32_t own = TKxObjectEx::GetImageIndex();
  return own >= 0 ? own : AvailableSignals().GetImageIndex(ClassGUID());
}

const TPublishedClass* TCustomSignal::PublishedClass() const {
  // Built on the first call and then shared by all instances, so nothing in it may depend on one
  // object's state.
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TCustomSignal"));
    c.Publish<TCustomSignal>()
        .Property(
            "Alias", [](const TCustomSignal& s) { return const_cast<TCustomSignal&>(s).GetAlias(); },
            [](TCustomSignal& s, const QString& v) { s.SetAlias(v); })
        .Method("Duplicate", &TCustomSignal::Duplicate)
        .Method("Delete", &TCustomSignal::Delete)
        .Method("ShowHelp", &TCustomSignal::ShowHelp);
    return c;
  }();
  return &cls;
}

void TCustomSignal::CreateObjects() {
  TKxObjectEx::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  // The cast gives null when the registered item is not a property; the default attribute is then
  // left out.
  if (auto* alias = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, "Alias", KXID_ALIAS, 1800)))
    alias->AddAttributeDefault();
  items->SetAdvanced("Alias", true);
  items->RegisterInterfaceItem(this, "Duplicate", KXID_DUPLICATE, 1300);
  items->RegisterInterfaceItem(this, "Delete", KXID_DELETE, 1100);
  // Runs last so that an override finds the items above already registered.
  CreateActions();
}

void TCustomSignal::SetContainer(IInterface* container) {
  ComPtr<IInterface> identity = QueryAs<IInterface>(container);
  // Only the bare pointer stays, as the counted reference ends with this method. The container
  // must therefore be replaced here before it dies, because GetContainer makes a counted reference
  // from this pointer.
  FContainer = identity.get();
}

void TCustomSignal::HoldAllChanges(bool fireChanging) {
  HoldChanges(fireChanging);
  InterfaceItems()->HoldChanges();
}

void TCustomSignal::ReleaseAllChanges() {
  ReleaseChanges();
  InterfaceItems()->ReleaseChanges();
}

ComPtr<ISignal> TCustomSignal::Clone(bool withData) {
  ComPtr<ISignal> clone = SignalClass().Create();
  const uint32_t options = withData ? 0 : kWithoutData;
  {
    auto* memory = new TMemoryStream;
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
    PChunkItem chunk = iff->Root();
    bool parentChunk = true;
    SaveToIFFStream(iff.get(), chunk, parentChunk, options);
    // Saving and loading get the same options, so a clone without data neither writes nor expects
    // it.
    clone->LoadFromIFFStream(iff.get(), chunk, options);
  }
  // A clone joins the active signals only if its original is there; otherwise the returned
  // reference is what keeps it alive.
  if (ActiveSignals().IsInList(OwnUnknown())) ActiveSignals().Add(clone.get());
  return clone;
}

void TCustomSignal::ShowHelp() { ShowApplicationHelp(GetHelpContext()); }

void TCustomSignal::SetName(const QString& value) {
  // Compared before the base call, since afterwards the old name is gone.
  const bool changed = value != GetName();
  TKxObjectEx::SetName(value);
  if (changed) Changed(change::General);
}

void TCustomSignal::SetAlias(const QString& value) {
  if (value == GetAlias()) return;
  TKxObjectEx::SetAlias(value);
  InterfaceItems()->Changed("Alias");
  Changed(change::General);
}

void TCustomSignal::SetHelpContext(int32_t value) {
  // Must run before the base stores the value, because it compares with the old context. Going
  // from 0 to 12 adds the item, 12 to 15 leaves it alone, and 15 to 0 removes it.
  if (ApplicationHelpAvailable() && (GetHelpContext() == 0) != (value == 0)) {
    TKxInterfaceItemListObject* items = InterfaceItems();
    if (value != 0) {
      items->RegisterInterfaceItem(this, "ShowHelp", KXID_HELP, 1200);
      items->SetGroupable("ShowHelp", false);
    } else {
      items->UnRegisterInterfaceItem("ShowHelp");
    }
  }
  TKxObjectEx::SetHelpContext(value);
}

void TCustomSignal::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TKxObjectEx::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  HoldChanges(false);
}

void TCustomSignal::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  // Stored before the release, so that listeners woken by the held changes already read the result
  // of this load.
  FLastLoadResult = Result;
  ReleaseChanges();
  TKxObjectEx::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TCustomSignal::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TKxObjectEx::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  // Streams without these chunks give false and an empty alias.
  SetAutoCreated(helper.ReadLongBool("AUCR", false));
  SetAlias(helper.ReadWS("AKA ", QString()));
  return result;
}

uint32_t TCustomSignal::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TKxObjectEx::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  helper.WriteLongBool("AUCR", GetAutoCreated());
  helper.WriteWS("AKA ", GetAlias());
  helper.WriteWS("NAME", GetName());
  helper.WriteWS("NMSH", GetNameShort());
  helper.WriteGUID("CLID", ClassGUID());
  helper.WriteDWORD("NUM ", GetNumber());
  return result;
}
