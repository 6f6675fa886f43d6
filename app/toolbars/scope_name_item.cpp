/*
 * Keeps a toolbar button in step with one channel along two paths: change events of the channel
 * itself refresh the caption, and changes of its next settings decide whether the button is
 * enabled. SetScopeHW joins both paths to a channel and cuts them again, also when the bound
 * object is gone.
 */
#include "toolbars/scope_name_item.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/events/source_events.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"

namespace ss = scope_setting;

namespace {

constexpr int kScopeNameImage = 103;
constexpr uint32_t kNameChanged = 0x10000000;

}  // namespace

TItemScopeName::TItemScopeName(QObject* owner)
    : TKxToolbarItem(owner), FEventSink(std::make_unique<TSourceEventsSingleSink>()) {
  setToolTip(UIString(KXID_SOURCES_TO_OR_FROM_THE));
  setText(UIString(KXID_CH) + QLatin1Char('1'));
  SetImageIndex(kScopeNameImage);
  FEventSink->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) {
    if (changes & kNameChanged) ReadCaption();
  };
}

TItemScopeName::~TItemScopeName() {
  // Cut first, because the handler captures this and must not be called while the item is being
  // destroyed.
  FEventSink->Disconnect();
  SetScopeHW(nullptr);
}

void TItemScopeName::Bind(IInterface* object) {
  const ComPtr<IScopeHW> scope = ScopeOfItemObject(object);
  TKxToolbarItem::Bind(object);
  SetScopeHW(scope.get());
}

void TItemScopeName::SetScopeHW(IScopeHW* value) {
  TScopeNextFollower::SetScopeHW(value);
  // The former channel is let go before the new one is connected, so its renames no longer reach
  // this caption.
  FEventSink->Disconnect();
  if (!value) {
    setText(UIString(KXID_CH) + QLatin1Char('1'));
    return;
  }
  try {
    FEventSink->Connect(value);
  } catch (const std::exception&) {
    // Without change events the name stays as read now.
  }
  ReadCaption();
  if (const ComPtr<IChannel> channel = QueryAs<IChannel>(value))
    SetImageIndex(channel->GetChannelNr());
  else
    setVisible(false);
}

void TItemScopeName::ReadCaption() {
  // The alias when set, else the short name with its number.
  if (const ComPtr<IKXObject> named = QueryAs<IKXObject>(ScopeHW()))
    setText(named->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort | nfNoPrefix)));
}

int TItemScopeName::ScopeHWNextChanged(TSettingMask changes) {
  if (!HasSettingBit(changes, ss::SupportsSet) && !HasSettingBit(changes, ss::Enabled)) return 0;
  int64_t enabled = 0;
  // A channel that is on keeps the button enabled even where the setting is read-only. A failed
  // read counts as off and leaves the decision to CanWrite.
  setEnabled((Next().Read(ss::Enabled, enabled) && enabled != 0) || Next().CanWrite(ss::Enabled));
  return -1;
}
