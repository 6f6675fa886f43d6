/*
 * Toolbar items that show one property of a channel, found by name. Bind passes the object to
 * SetScopeHW, which stores the binding, looks the property up and hands it to the base item;
 * Supports makes the same lookup without binding. The derived classes differ only in the names
 * they look for and in the caption and display settings they start with.
 */
#include "toolbars/property_label_items.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/values/text_format.h"
#include "signals/settings/scope_settings.h"
#include "toolbars/followed_settings.h"

#include <utility>

namespace {

constexpr int kImageBandwidth = 104;
constexpr int kMinWidthBandwidth = 90;

ComPtr<IKxProperty> ChannelProperty(IInterface* channel, const QStringList& propertyIDs) {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(channel);
  if (!items) return nullptr;
  // The order of the names is their priority. An item found under a name but without IKxProperty
  // does not end the search; the next name is tried.
  for (const QString& propertyID : propertyIDs)
    if (ComPtr<IKxProperty> property =
            QueryAs<IKxProperty>(FindInterfaceItemOrByPropertyName(items.get(), propertyID).get()))
      return property;
  return nullptr;
}

}  // namespace

TKxPropertyToolbarLabelItemScope::TKxPropertyToolbarLabelItemScope(QStringList propertyIDs, QObject* owner)
    : TKxPropertyTBItemShortCaption(owner), FPropertyIDs(std::move(propertyIDs)) {}

TKxPropertyToolbarLabelItemScope::~TKxPropertyToolbarLabelItemScope() = default;

// The channel is not kept in a field of its own but asked from the bound object each time, so it
// cannot differ from the binding.
ComPtr<IScopeHW> TKxPropertyToolbarLabelItemScope::ScopeHW() const { return QueryAs<IScopeHW>(Object().get()); }

bool TKxPropertyToolbarLabelItemScope::Supports(IInterface* object) {
  return ChannelProperty(object, FPropertyIDs) != nullptr;
}

void TKxPropertyToolbarLabelItemScope::Bind(IInterface* object) { SetScopeHW(QueryAs<IScopeHW>(object).get()); }

void TKxPropertyToolbarLabelItemScope::SetScopeHW(IScopeHW* value) {
  // The same channel again needs no new lookup. Setting none on an unbound item also ends here,
  // which is why it raises only on a bound one.
  if (value == ScopeHW().get()) return;
  // The base class is named explicitly, because this class's own Bind would lead back into
  // SetScopeHW.
  TInstrumentItemBinding::Bind(value);
  // The meta object gives the class of the actual item, so the messages name the derived class and
  // not this one.
  const QString className = QString::fromLatin1(metaObject()->className());
  if (!QueryAs<IKxInterfaceItemList>(value))
    throw Exception(FormatText(QStringLiteral("%s: Scope/Channel should have properties."), {className}));
  const ComPtr<IKxProperty> property = ChannelProperty(value, FPropertyIDs);
  // The message names only the first name even if several were tried, so FPropertyIDs must not be
  // empty.
  if (!property)
    throw Exception(
        FormatText(QStringLiteral("%s: Scope/Channel does not have property %s."), {className, FPropertyIDs.first()}));
  SetKxProperty(property.get());
  // The prefix comes from the channel's next settings, so it has to be set again for each new
  // channel.
  TracePrefix = ActionTracePrefix(value->GetNext().get());
}

TKxPropertyToolbarLabelItemBandwidth::TKxPropertyToolbarLabelItemBandwidth(QObject* owner)
    : TKxPropertyToolbarLabelItemScope({QStringLiteral("Bandwidth")}, owner) {
  // A caption to start with, as no property is bound yet at construction.
  setText(UIString(KXID_BANDWIDTH) + QStringLiteral(": 100 MHz"));
  SetAlignment(TTBItemAlignment::taLeftJustify);
  SetShortCaption(false);
  SetDisplayMode(TTBItemDisplayMode::nbdmImageAndText);
  SetImageIndex(kImageBandwidth);
  SetMinWidth(kMinWidthBandwidth);
}

TKxPropertyToolbarLabelItemProbe::TKxPropertyToolbarLabelItemProbe(QObject* owner)
    : TKxPropertyToolbarLabelItemScope({QStringLiteral("Probe")}, owner) {
  setText(UIString(KXID_PROBE) + QStringLiteral(": ") + UIString(KXID_NONE));
  SetDisplayMode(TTBItemDisplayMode::nbdmImageAndText);
  SetShortCaption(false);
  SetSeperateLines(true);
}

TKxPropertyToolbarLabelItemProbeGain::TKxPropertyToolbarLabelItemProbeGain(QObject* owner)
    : TKxPropertyToolbarLabelItemScope({QStringLiteral("ProbeGain")}, owner) {
  setText(UIString(KXID_PROBE_GAIN) + QStringLiteral(": 1x"));
  SetShortCaption(false);
  SetSeperateLines(true);
}

// Named after the demo group's text ID: the application's demo channel publishes its signal type
// and source as "DemoSignalTypeAndSource", a demo channel of the hardware library as "DemoSignal".
TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo::TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo(QObject* owner)
    : TKxPropertyToolbarLabelItemScope(
          {QStringLiteral("1048678.DemoSignalTypeAndSource"), QStringLiteral("1048678.DemoSignal")}, owner) {
  // The same text serves as DisplayName and as the start of the caption, so the two agree.
  DisplayName = UIString(KXID_DEMO_SIGNAL);
  setText(DisplayName + QStringLiteral(": ") + UIString(KXID_SINE));
  SetShortCaption(false);
  SetSeperateLines(true);
}
