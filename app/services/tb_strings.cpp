#include "services/tb_strings.h"

#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <numeric>
#include <thread>

namespace {
constexpr uint32_t kWmStringEnabledResult = kWmUser + 123;  // lParam: -1 enabled, 0 not
constexpr uint32_t kDefaultFolderCaption = 0x10014B;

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

TTBStrings::TTBStrings(QObject* parent)
    : QObject(parent),
      FContainer(std::make_unique<QAction>(QStringLiteral("Container.Caption"))),
      FWindowHandle(std::make_unique<TMessageWindow>([this](const TMessage& m) { return HandleMessage(m); })) {
  FContainer->setVisible(false);
}

TTBStrings::~TTBStrings() {
  if (FHost) FHost->removeAction(FContainer.get());
  qDeleteAll(FActions);
}

QAction* TTBStrings::ItemAction(int32_t index) const { return FActions.value(index); }

int32_t TTBStrings::IndexOf(const QString& string) const {
  const QString wanted = CleanedPath(string);
  for (int32_t i = 0; i < FItems.size(); ++i)
    if (CleanedPath(FItems[i]) == wanted) return i;
  return -1;
}

QAction* TTBStrings::NewItem() {
  auto* action = new QAction;
  action->setCheckable(true);
  connect(action, &QAction::triggered, this, [this, action] {
    const int32_t clicked = int32_t(FActions.indexOf(action));
    if (clicked < 0) return;
    SetCurrent(FItems[clicked]);
    if (OnClick) OnClick(this, FCurrent);
  });
  return action;
}

int32_t TTBStrings::Add(const QString& string) {
  for (int32_t i = 0; i < FItems.size(); ++i)
    if (SameStrings(FItems[i], string)) return i;
  int32_t index = int32_t(FItems.size());
  if (FSorted)
    while (index > 0 && CompareStrings(FItems[index - 1], string) > 0) --index;
  Insert(index, string);
  return index;
}

void TTBStrings::Insert(int32_t index, const QString& string) {
  index = std::clamp(index, 0, int32_t(FItems.size()));
  FItems.insert(index, string);
  FActions.insert(index, NewItem());
  FStates.insert(index, kIdle);
  CheckEntry(index);
  Changed();
}

void TTBStrings::Move(int32_t curIndex, int32_t newIndex) {
  const int32_t count = int32_t(FItems.size());
  if (curIndex < 0 || curIndex >= count || newIndex < 0 || newIndex >= count || curIndex == newIndex) return;
  FItems.move(curIndex, newIndex);
  FActions.move(curIndex, newIndex);
  FStates.move(curIndex, newIndex);
  Changed();
}

void TTBStrings::Remove(const QString& string) {
  const int32_t index = IndexOf(string);
  if (index < 0) return;
  delete FActions.takeAt(index);
  FItems.removeAt(index);
  FStates.removeAt(index);
  Changed();
}

void TTBStrings::Put(int32_t index, const QString& string) {
  if (index < 0 || index >= FItems.size() || FItems[index] == string) return;
  FItems[index] = string;
  CheckEntry(index);
  Changed();
}

void TTBStrings::Clear() {
  while (!FItems.isEmpty()) {
    delete FActions.takeLast();
    FItems.removeLast();
    FStates.removeLast();
    Changed();
  }
}

void TTBStrings::SetCurrent(const QString& value) {
  if (value == FCurrent) return;
  FCurrent = value;
  UpdateChecks();
  if (OnCurrentChange) OnCurrentChange(this);
}

void TTBStrings::SetSorted(bool value) {
  FSorted = value;
  if (FSorted) Resort();
}

void TTBStrings::SetAccelerators(bool value) {
  FAccelerators = value;
  UpdateItems();
}

void TTBStrings::Resort() {
  if (!FSorted) return;
  QList<int32_t> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int32_t a, int32_t b) { return CompareStrings(FItems[a], FItems[b]) < 0; });
  QStringList items;
  QList<QAction*> actions;
  QList<TCheckState> states;
  for (const int32_t i : order) {
    items << FItems[i];
    actions << FActions[i];
    states << FStates[i];
  }
  FItems = items;
  FActions = actions;
  FStates = states;
  UpdateItems();
}

void TTBStrings::PlaceIn(QMenu* host) {
  if (FHost) FHost->removeAction(FContainer.get());
  FHost = host;
  if (FHost) FHost->addAction(FContainer.get());
  PlaceItems();
}

void TTBStrings::PlaceItems() {
  if (!FHost) return;
  for (QAction* action : FActions) FHost->removeAction(action);
  FHost->insertActions(FContainer.get(), FActions);
}

void TTBStrings::UpdateItems() {
  for (int32_t i = 0; i < FItems.size(); ++i) {
    QString caption = GetStringCaption(FItems[i]).replace(u'&', QStringLiteral("&&"));
    const QString prefix = FAccelerators ? AcceleratorPrefix(i) : QString();
    if (!prefix.isEmpty()) caption = QStringLiteral("&%1 %2").arg(prefix, caption);
    FActions[i]->setText(caption);
  }
  UpdateChecks();
  PlaceItems();
}

void TTBStrings::UpdateChecks() {
  const int32_t found = IndexOf(FCurrent);
  if (found >= 0 && FActions[found]->isChecked()) return;
  for (int32_t i = 0; i < FActions.size(); ++i) FActions[i]->setChecked(i == found);
}

void TTBStrings::UpdateEnabled() {
  for (int32_t i = 0; i < FItems.size(); ++i) CheckEntry(i);
}

void TTBStrings::CheckEntry(int32_t index) {
  if (!CheckEnabledInThread()) {
    FActions[index]->setEnabled(FEnabledTest(FItems[index]));
    return;
  }
  if (FStates[index] != kIdle) {
    FStates[index] = kRepeatWanted;
    return;
  }
  StartCheck(index);
}

void TTBStrings::StartCheck(int32_t index) {
  FStates[index] = kRunning;
  TStringEnabledThread::Start(FItems[index], FEnabledTest, FWindowHandle->Handle());
}

intptr_t TTBStrings::HandleMessage(const TMessage& message) {
  if (message.Msg != kWmStringEnabledResult || !message.Payload) return 0;
  const int32_t index = IndexOf(*static_cast<const QString*>(message.Payload.get()));
  if (index < 0) return 0;
  FActions[index]->setEnabled(message.LParam != 0);
  if (FStates[index] == kRepeatWanted)
    StartCheck(index);
  else
    FStates[index] = kIdle;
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
  Clear();
  for (const QString& value : values) Add(value);
  SetCurrent(ini.ReadString(section, QStringLiteral("Current"), FCurrent));
}

void TTBStrings::SaveToIni(TMemIniFile& ini, const QString& section) const {
  ini.EraseSection(section);
  for (int32_t i = 0; i < FItems.size(); ++i) ini.WriteString(section, QStringLiteral("String%1").arg(i), FItems[i]);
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
  if (!FDefault.isEmpty() && CleanedPath(string) == CleanedPath(FDefault)) return UIString(kDefaultFolderCaption);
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
