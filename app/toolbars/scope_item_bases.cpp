/*
 * Shared bases of toolbar items that follow the next settings of an instrument or channel, with
 * helpers for their texts. The three Bind methods take the same path: ScopeOfItemObject checks the
 * object, the base class binds it, and SetScopeHW passes its next settings on, whose changes come
 * back through ScopeHWNextChanged.
 */
#include "toolbars/scope_item_bases.h"

#include "objectmodel/values/number_texts.h"
#include "signals/settings/scope_settings.h"

#include <stdexcept>

TScopeNextFollower::TScopeNextFollower() : FNext([this](TSettingMask changes) { ScopeHWNextChanged(changes); }) {}

TScopeNextFollower::~TScopeNextFollower() = default;

void TScopeNextFollower::SetScopeHW(IScopeHW* value) {
  // Stored first, so that whatever SetScopeHWNext runs already finds the new object.
  FScopeHW = value;
  SetScopeHWNext(value ? value->GetNext().get() : nullptr);
}

ComPtr<IScopeHW> ScopeOfItemObject(IInterface* object) {
  ComPtr<IScopeHW> scope = QueryAs<IScopeHW>(object);
  // Null passes and gives null, which unbinds; only an object of the wrong kind raises.
  if (object && !scope) throw std::invalid_argument("not an instrument or channel");
  return scope;
}

bool HasSettingBit(TSettingMask changes, TSettingIndex setting) { return changes & SettingBit(setting); }

QString TwoLines(const QString& text) {
  QString lines = text;
  // Every space becomes a line break, so a text of three words takes three lines.
  return lines.replace(QLatin1Char(' '), QLatin1Char('\n'));
}

QString NameAbove(const QString& name, const QString& value) { return name + QStringLiteral(":\n") + value; }

QString EngText(double value) { return FloatToEngString(value, 6, 3, 0); }

TCustomLabelItemScopeNext::TCustomLabelItemScopeNext(QObject* owner) : TCustomLabelItemScope(owner) {}

void TCustomLabelItemScopeNext::ShowValue(const QString& name, const QString& value, const QString& caption) {
  setText(caption);
  setToolTip(name + QStringLiteral(": ") + value);
}

TCustomPanelItemScopeNext::TCustomPanelItemScopeNext(QObject* owner) : TInstrumentPanelItem(owner) {}

void TCustomPanelItemScopeNext::SetLabelTexts(const QString& label0, const QString& label1) {
  // The bracket makes the two label changes one update.
  BeginUpdate();
  SetLabelText(0, label0);
  SetLabelText(1, label1);
  EndUpdate();
}

TCustomControlItemScopeNext::TCustomControlItemScopeNext(QObject* owner) : QWidgetAction(owner) {}

void TCustomLabelItemScopeNext::Bind(IInterface* object) {
  // Checked before the base class binds, so a refused object leaves the earlier binding in place.
  const ComPtr<IScopeHW> scope = ScopeOfItemObject(object);
  TCustomLabelItemScope::Bind(object);
  SetScopeHW(scope.get());
}

void TCustomPanelItemScopeNext::Bind(IInterface* object) {
  const ComPtr<IScopeHW> scope = ScopeOfItemObject(object);
  TInstrumentPanelItem::Bind(object);
  SetScopeHW(scope.get());
}

void TCustomControlItemScopeNext::Bind(IInterface* object) {
  const ComPtr<IScopeHW> scope = ScopeOfItemObject(object);
  TInstrumentItemBinding::Bind(object);
  SetScopeHW(scope.get());
}
