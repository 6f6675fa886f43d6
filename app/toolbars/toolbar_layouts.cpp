#include "toolbars/toolbar_layouts.h"

#include "core/resources/app_ini.h"

#include <utility>
#include <vector>

namespace {

const QString kToolbars = QStringLiteral("Toolbars");
const QString kDefault = QStringLiteral("Default");
constexpr int32_t kDefaultTextSize = 100, kMinTextSize = 10, kMaxTextSize = 1000;

// Registration order matters for the layout menus; keys compare without letter case.
std::vector<std::pair<QString, QString>>& Registry() {
  static std::vector<std::pair<QString, QString>> registry;
  return registry;
}

QString Key(const QString& toolbar, const QString& layout) {
  return QStringLiteral("Toolbar.") + toolbar + u'.' + layout;
}

auto Find(const QString& key) {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it)
    if (it->first.compare(key, Qt::CaseInsensitive) == 0) return it;
  return registry.end();
}

QString Registered(const QString& toolbar, const QString& layout) {
  const auto it = Find(Key(toolbar, layout));
  return it == Registry().end() ? QString() : it->second;
}

}  // namespace

void RegisterToolbarLayout(const QString& toolbar, const QString& layout, const QString& value) {
  const QString key = Key(toolbar, layout);
  const auto it = Find(key);
  if (value.isEmpty()) {
    if (it != Registry().end()) Registry().erase(it);
  } else if (it != Registry().end()) {
    it->second = value;
  } else {
    Registry().emplace_back(key, value);
  }
}

QStringList GetToolbarLayoutNames(const QString& toolbar) {
  const QString prefix = Key(toolbar, QString());
  QStringList names;
  for (const auto& [key, value] : Registry())
    if (key.startsWith(prefix) && key.size() > prefix.size()) names << key.mid(prefix.size());
  return names;
}

QString ReadToolbarLayout(const TMemIniFile& ini, const QString& toolbar, const QString& layout) {
  const QString registered = Registered(toolbar, layout);
  if (!registered.isEmpty()) return registered;
  return ini.ReadString(QStringLiteral("Toolbar.") + toolbar, layout, Registered(toolbar, kDefault));
}

QString ReadToolbarsLayoutName(const TMemIniFile& ini, const QString& toolbar) {
  return ini.ReadString(kToolbars, toolbar, kDefault);
}

int32_t InstrumentToolbarTextSize() {
  TAppIniAccess ini;
  const int32_t size = ini->ReadInteger(kToolbars, QStringLiteral("Instrument toolbar text size"), kDefaultTextSize);
  return size < kMinTextSize || size > kMaxTextSize ? kDefaultTextSize : size;
}

bool GetInstrumentShowQuickSetup() {
  TAppIniAccess ini;
  return ini->ReadBool(kToolbars, QStringLiteral("InstrumentShowQuickSetup"), true);
}
