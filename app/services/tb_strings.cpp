#include "services/tb_strings.h"

#include "coregui/uibase/tb_own_menu_item.h"
#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <numeric>
#include <thread>

namespace {
constexpr uint32_t kWmStringEnabledResult = kWmUser + 123;  // lParam: -1 enabled, 0 not

QString CleanedPath(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

QString AcceleratorPrefix(int32_t index) {
  if (index < 9) return QString(QChar(u'1' + index));
  if (index < 35) return QString(QChar(u'A' + index - 9));
  return {};
}
}  // namespace

// Tests one string and posts the result with the string as payload, without waiting for the
// receiver, which may be gone by then.
class TStringEnabledThread {
 public:
  static void Start(const QString& string, TTBStrings::TStringEnabledTest test, const TWindowHandle& receiver) {
    std::thread([string, test = std::move(test), receiver] {
      bool enabled = false;
      try {
        enabled = test(string);
      } catch (...) {
        enabled = false;
      }
      PostMessage(receiver, kWmStringEnabledResult, 0, enabled ? -1 : 0, std::make_shared<QString>(string));
    }).detach();
  }
};

int32_t TInternalStringList::Find(const QString& string) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FOnSameStrings(FStrings[i], string) == 0) return i;
  return -1;
}

int32_t TInternalStringList::PlaceFor(const QString& string) const {
  int32_t index = Count();
  if (FSorted)
    while (index > 0 && FOnCompareStrings(FStrings[index - 1], string) > 0) --index;
  return index;
}

void TInternalStringList::Insert(int32_t index, const QString& string) {
  FStrings.insert(index, string);
  FStates.insert(index, kIdle);
}

void TInternalStringList::Delete(int32_t index) {
  FStrings.removeAt(index);
  FStates.removeAt(index);
}

void TInternalStringList::Move(int32_t curIndex, int32_t newIndex) {
  FStrings.move(curIndex, newIndex);
  FStates.move(curIndex, newIndex);
}

QList<int32_t> TInternalStringList::SortedOrder() const {
  QList<int32_t> order(Count());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int32_t a, int32_t b) { return FOnCompareStrings(FStrings[a], FStrings[b]) < 0; });
  return order;
}

void TInternalStringList::Reorder(const QList<int32_t>& order) {
  QStringList strings;
  QList<TCheckState> states;
  for (const int32_t i : order) {
    strings << FStrings[i];
    states << FStates[i];
  }
  FStrings = strings;
  FStates = states;
}

TTBStringsStrings::TTBStringsStrings(TTBStrings* owner) : FMRUList(owner) {
  FInternalList.FOnCompareStrings = [owner](const QString& a, const QString& b) { return owner->CompareStrings(a, b); };
  FInternalList.FOnSameStrings = [owner](const QString& a, const QString& b) {
    return owner->SameStrings(a, b) ? 0 : 1;
  };
}

int32_t TTBStringsStrings::Add(const QString& string) {
  const int32_t existing = FInternalList.Find(string);
  if (existing >= 0) return existing;
  const int32_t index = FInternalList.PlaceFor(string);
  Insert(index, string);
  return index;
}

void TTBStringsStrings::Insert(int32_t index, const QString& string) {
  index = std::clamp(index, 0, Count());
  QMenu* group = FMRUList->FContainer->SubMenu();
  group->insertAction(group->actions().value(index), FMRUList->NewItem());
  FInternalList.Insert(index, string);
  FMRUList->Changed();
}

void TTBStringsStrings::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  delete FMRUList->ItemAction(index);
  FInternalList.Delete(index);
  FMRUList->Changed();
}

void TTBStringsStrings::Clear() {
  for (int32_t i = Count() - 1; i >= 0; --i) Delete(i);
}

void TTBStringsStrings::Move(int32_t curIndex, int32_t newIndex) {
  const int32_t count = Count();
  if (curIndex < 0 || curIndex >= count || newIndex < 0 || newIndex >= count || curIndex == newIndex) return;
  QMenu* group = FMRUList->FContainer->SubMenu();
  QAction* item = group->actions().at(curIndex);
  group->removeAction(item);
  group->insertAction(group->actions().value(newIndex), item);
  FInternalList.Move(curIndex, newIndex);
  FMRUList->Changed();
}

void TTBStringsStrings::Put(int32_t index, const QString& string) {
  if (index < 0 || index >= Count() || Get(index) == string) return;
  FInternalList.FStrings[index] = string;
  FMRUList->CheckEntry(index);
  FMRUList->Changed();
}

void TTBStringsStrings::Assign(const QStringList& strings) {
  Clear();
  for (const QString& string : strings) Add(string);
}

int32_t TTBStringsStrings::IndexOf(const QString& string) const {
  const QString wanted = CleanedPath(string);
  for (int32_t i = 0; i < Count(); ++i)
    if (CleanedPath(Get(i)) == wanted) return i;
  return -1;
}

TTBStrings::TTBStrings(QObject* parent)
    : QObject(parent),
      FList(std::make_unique<TTBStringsStrings>(this)),
      FContainer(std::make_unique<TTBOwnMenuItem>()) {
  FContainer->setText(QStringLiteral("Container.Caption"));
  FContainer->setVisible(false);
}

TTBStrings::~TTBStrings() {
  FWindowHandle.reset();
  if (FHost) FHost->removeAction(FContainer.get());
  FContainer.reset();
}

QString TTBStrings::ItemsCaption(int32_t index) const {
  return index >= 0 && index < FList->Count() ? GetStringCaption(FList->Get(index)) : QString();
}

QList<QAction*> TTBStrings::ItemActions() const { return FContainer->SubMenu()->actions(); }

QAction* TTBStrings::ItemAction(int32_t index) const { return ItemActions().value(index); }

bool TTBStrings::ItemChecking(int32_t index) const {
  return FList->FInternalList.FStates.value(index) != TInternalStringList::kIdle;
}

TTBOwnMenuItem* TTBStrings::NewItem() {
  auto* item = new TTBOwnMenuItem(FContainer.get());
  item->setCheckable(true);
  connect(item, &QAction::triggered, this, [this, item] {
    const int32_t clicked = int32_t(ItemActions().indexOf(item));
    if (clicked < 0) return;
    SetCurrent(FList->Get(clicked));
    if (OnClick) OnClick(this, FCurrent);
  });
  return item;
}

void TTBStrings::Remove(const QString& string) { FList->Delete(FList->IndexOf(string)); }

void TTBStrings::SetCurrent(const QString& value) {
  if (value == FCurrent) return;
  FCurrent = value;
  UpdateChecks();
  if (OnCurrentChange) OnCurrentChange(this);
}

void TTBStrings::SetSorted(bool value) {
  FList->FInternalList.FSorted = value;
  Resort();
}

void TTBStrings::SetAccelerators(bool value) {
  FAccelerators = value;
  UpdateItems();
}

void TTBStrings::Resort() {
  if (!Sorted()) return;
  const QList<int32_t> order = FList->FInternalList.SortedOrder();
  const QList<QAction*> items = ItemActions();
  QMenu* group = FContainer->SubMenu();
  for (QAction* item : items) group->removeAction(item);
  for (const int32_t i : order) group->addAction(items[i]);
  FList->FInternalList.Reorder(order);
  UpdateItems();
}

void TTBStrings::PlaceIn(QWidget* host) {
  if (FHost) {
    for (QAction* item : ItemActions()) FHost->removeAction(item);
    FHost->removeAction(FContainer.get());
  }
  FHost = host;
  if (FHost) FHost->addAction(FContainer.get());
  PlaceItems();
}

void TTBStrings::PlaceItems() {
  if (!FHost) return;
  const QList<QAction*> items = ItemActions();
  for (QAction* item : items) FHost->removeAction(item);
  FHost->insertActions(FContainer.get(), items);
}

void TTBStrings::UpdateItems() {
  const QList<QAction*> items = ItemActions();
  for (int32_t i = 0; i < FList->Count(); ++i) {
    QString caption = GetStringCaption(FList->Get(i)).replace(u'&', QStringLiteral("&&"));
    const QString prefix = FAccelerators ? AcceleratorPrefix(i) : QString();
    if (!prefix.isEmpty()) caption = QStringLiteral("&%1 %2").arg(prefix, caption);
    items[i]->setText(caption);
  }
  UpdateChecks();
  UpdateEnabled();
  PlaceItems();
}

void TTBStrings::UpdateChecks() {
  const QList<QAction*> items = ItemActions();
  const int32_t found = FList->IndexOf(FCurrent);
  if (found >= 0 && items[found]->isChecked()) return;
  for (int32_t i = 0; i < items.size(); ++i) items[i]->setChecked(i == found);
}

void TTBStrings::UpdateEnabled() {
  for (int32_t i = 0; i < FList->Count(); ++i) CheckEntry(i);
}

void TTBStrings::CheckEntry(int32_t index) {
  if (!CheckEnabledInThread()) {
    ItemAction(index)->setEnabled(FEnabledTest(FList->Get(index)));
    return;
  }
  TInternalStringList::TCheckState& state = FList->FInternalList.FStates[index];
  if (state != TInternalStringList::kIdle) {
    state = TInternalStringList::kRepeatWanted;
    return;
  }
  StartCheck(index);
}

void TTBStrings::StartCheck(int32_t index) {
  if (!FWindowHandle)
    FWindowHandle = std::make_unique<TMessageWindow>([this](const TMessage& m) { return HandleMessage(m); });
  FList->FInternalList.FStates[index] = TInternalStringList::kRunning;
  TStringEnabledThread::Start(FList->Get(index), FEnabledTest, FWindowHandle->Handle());
}

intptr_t TTBStrings::HandleMessage(const TMessage& message) {
  if (message.Msg != kWmStringEnabledResult || !message.Payload) return 0;
  const int32_t index = FList->IndexOf(*static_cast<const QString*>(message.Payload.get()));
  if (index < 0) return 0;
  ItemAction(index)->setEnabled(message.LParam != 0);
  if (FList->FInternalList.FStates[index] == TInternalStringList::kRepeatWanted)
    StartCheck(index);
  else
    FList->FInternalList.FStates[index] = TInternalStringList::kIdle;
  return 0;
}

void TTBStrings::Changed() {
  UpdateItems();
  if (OnChange) OnChange(this);
}

void TTBStrings::LoadFromIni(const TMemIniFile& ini, const QString& section) {
  QStringList values;
  for (const QString& key : ini.ReadSection(section))
    if (key.startsWith(QStringLiteral("String"))) values << ini.ReadString(section, key, {});
  FList->Assign(values);
  SetCurrent(ini.ReadString(section, QStringLiteral("Current"), FCurrent));
}

void TTBStrings::SaveToIni(TMemIniFile& ini, const QString& section) const {
  ini.EraseSection(section);
  for (int32_t i = 0; i < FList->Count(); ++i)
    ini.WriteString(section, QStringLiteral("String%1").arg(i), FList->Get(i));
  ini.WriteString(section, QStringLiteral("Current"), FCurrent);
}

TTBDirectories::TTBDirectories(QObject* parent) : TTBStrings(parent) {
  FEnabledTest = [](const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); };
}

void TTBDirectories::SetDefault_(const QString& value) {
  FDefault = value;
  Resort();
  UpdateItems();
}

bool TTBDirectories::IsBelowFolder(const QString& path, const QString& folder, QString* relative) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString cleanPath = QDir::cleanPath(path), cleanFolder = QDir::cleanPath(folder);
  const QString stem = cleanFolder.endsWith(u'/') ? cleanFolder : cleanFolder + u'/';
  if (!cleanPath.startsWith(stem) || cleanPath.size() == stem.size()) return false;
  if (relative) *relative = cleanPath.mid(stem.size());
  return true;
}

QString TTBDirectories::GetStringCaption(const QString& string) const {
  if (!FDefault.isEmpty() && CleanedPath(string) == CleanedPath(FDefault)) return UIString(KXID_DEFAULT_SETTINGS);
  QString relative;
  return IsBelowFolder(string, FDefault, &relative) ? relative : string;
}

QString TTBDirectories::SortKey(const QString& path) const {
  if (!FDefault.isEmpty() && CleanedPath(path) == CleanedPath(FDefault)) return QStringLiteral("1_");
  QString relative;
  if (IsBelowFolder(path, FDefault, &relative)) return QStringLiteral("2_") + relative;
  return QStringLiteral("3_") + path;
}

int TTBDirectories::CompareStrings(const QString& a, const QString& b) const {
  return SortKey(a).compare(SortKey(b), Qt::CaseInsensitive);
}

bool TTBDirectories::SameStrings(const QString& a, const QString& b) const { return CleanedPath(a) == CleanedPath(b); }
