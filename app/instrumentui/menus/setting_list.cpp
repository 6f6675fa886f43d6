/*
 * Builds the menu frame that setting entries share. Constructing a TSettingList chooses the menu
 * the entries go into, the parent itself or a new submenu; Add then creates entries that carry
 * tag, group and handler, and the destructor finishes the list. FOwner stays null when nothing was
 * built, which turns the adding methods into no-ops. Radio groups and the refresher are found by
 * object name, so filling the same menu again reuses them.
 */
#include "instrumentui/menus/setting_list.h"

#include "core/objects/common_interfaces.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instrumentui/menus/imenu_item.h"
#include "instrumentui/menus/setting_handlers.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// One refresher per menu, however often the menu is rebuilt.
void RefreshOnShow(QMenu* menu) {
  static const QString refresherName = QStringLiteral("CheckMarkRefresher");
  if (menu->findChild<QObject*>(refresherName, Qt::FindDirectChildrenOnly)) return;
  // Being a child of the menu and the context of the connection, it ends the connection when the
  // menu goes.
  auto* refresher = new QObject(menu);
  refresher->setObjectName(refresherName);
  QObject::connect(menu, &QMenu::aboutToShow, refresher, [menu] { RefreshCheckMarks(menu); });
}

QActionGroup* RadioGroup(QMenu* owner, int32_t group) {
  const QString name = QStringLiteral("RadioGroup%1").arg(group);
  if (auto* existing = owner->findChild<QActionGroup*>(name, Qt::FindDirectChildrenOnly)) return existing;
  auto* radios = new QActionGroup(owner);
  radios->setObjectName(name);
  radios->setExclusive(true);
  return radios;
}

}  // namespace

ComPtr<ISettings> NextSettingsOf(IInterface* object) {
  const ComPtr<ICurNext> curNext = QueryAs<ICurNext>(object);
  return curNext ? curNext->GetNext() : nullptr;
}

bool ReadSetting(ISettings* settings, uint64_t setting, int64_t& value, int64_t preset) {
  if (!settings) return false;
  // value goes in as the entry index and comes out as the result, so callers may use it as a
  // setting just when true is returned.
  value = preset;
  return settings->Get(setting, value) >= 0;
}

TSettingList::TSettingList(QMenu* parent, IInterface* object, int32_t group, bool present, bool enabled, bool asSubmenu,
                           uint32_t captionID, const QString& name)
    : FParent(parent), FObject(object), FGroup(group), FEnabled(enabled), FAsSubmenu(asSubmenu) {
  Begin(present, asSubmenu, captionID, name);
}

void TSettingList::Begin(bool present, bool asSubmenu, uint32_t captionID, const QString& name) {
  if (!present || !FParent) return;
  if (asSubmenu) {
    TIMenuItem* submenu = NewIMenuItem(FParent, UIString(captionID), {}, false, FEnabled, nullptr, name, FObject.get());
    submenu->SetSubMenu(new QMenu);
    FParent->addAction(submenu);
    submenu->SetHideAction(hiFree);
    FOwner = submenu->SubMenu();
  } else {
    FOwner = FParent;
  }
  RefreshOnShow(FOwner);
}

TSettingList::~TSettingList() {
  if (!FOwner || FAsSubmenu || FOwner->actions().isEmpty()) return;
  // Done here because the last entry is not known earlier. A separator at the end is no TIMenuItem
  // and gets no mark.
  if (auto* last = dynamic_cast<TIMenuItem*>(FOwner->actions().last())) last->SetHideAction(hiClearParent);
}

TIMenuItem* TSettingList::Add(const QString& caption, int64_t tag, const QString& name, bool radio) {
  if (!FOwner) return nullptr;
  TIMenuItem* item =
      NewIMenuItem(FOwner, caption, {}, false, FEnabled, SettingChangeHandler(FGroup), name, FObject.get());
  item->Tag = tag;
  // Handlers that serve two groups, such as the trigger levels, tell them apart by this.
  item->GroupIndex = FGroup;
  item->setCheckable(true);
  if (radio) item->setActionGroup(RadioGroup(FOwner, FGroup));
  FOwner->addAction(item);
  return item;
}

TIMenuItem* TSettingList::AddUserDefined(int64_t tag) {
  return Add(UIString(KXID_USER_DEFINED) + QStringLiteral("..."), tag);
}

void TSettingList::AddSeparator() {
  if (FOwner) FOwner->addSeparator();
}
