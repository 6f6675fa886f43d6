/*
 * Keeps the named layouts of the toolbars in two places and joins them when one is read. Built-in
 * layouts sit in a process-wide list in memory, filled through RegisterLayout; the user's own sit
 * in the INI object that the caller passes in. Reading asks the list first, then the INI, then
 * falls back to the registered "Default". The functions with Toolbar in their name mostly forward
 * to the general ones with a fixed section, while the choice of layout per toolbar and the text
 * sizes live in a separate INI section.
 */
#include "toolbars/toolbar_layouts.h"

#include "core/resources/app_ini.h"

#include <utility>
#include <vector>

namespace {

// "Toolbars" holds the chosen layout names and the sizes, "Toolbar" starts the sections and keys
// of the layouts themselves; mixing them up would read from the wrong section.
const QString kToolbars = QStringLiteral("Toolbars");
const QString kToolbar = QStringLiteral("Toolbar");
const QString kDefault = QStringLiteral("Default");
constexpr int32_t kDefaultTextSize = 100, kMinTextSize = 10, kMaxTextSize = 1000;

// Registration order matters for the layout menus; keys compare without letter case.
std::vector<std::pair<QString, QString>>& Registry() {
  // Built on the first call and shared by all callers. Adding or erasing an entry invalidates
  // iterators from Find, so none may be kept across a registration.
  static std::vector<std::pair<QString, QString>> registry;
  return registry;
}

QString LayoutSectionName(const QString& section, const QString& toolbar) { return section + u'.' + toolbar; }

QString Key(const QString& section, const QString& toolbar, const QString& layout) {
  // For example "Toolbar", "Channel" and "Default" give "Toolbar.Channel.Default".
  return LayoutSectionName(section, toolbar) + u'.' + layout;
}

auto Find(const QString& key) {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it)
    if (it->first.compare(key, Qt::CaseInsensitive) == 0) return it;
  return registry.end();
}

QString Registered(const QString& section, const QString& toolbar, const QString& layout) {
  const auto it = Find(Key(section, toolbar, layout));
  // A missing entry gives an empty string. RegisterLayout stores no empty value, so callers can
  // take empty to mean not registered.
  return it == Registry().end() ? QString() : it->second;
}

int32_t ReadToolbarTextSize(const QString& key) {
  TAppIniAccess ini;
  const int32_t size = ini->ReadInteger(kToolbars, key, kDefaultTextSize);
  // A size out of range is replaced, not clamped: 10 and 1000 stay, while 9 and 1001 both give
  // 100.
  return size < kMinTextSize || size > kMaxTextSize ? kDefaultTextSize : size;
}

}  // namespace

void RegisterLayout(const QString& section, const QString& toolbar, const QString& layout, const QString& value) {
  const QString key = Key(section, toolbar, layout);
  const auto it = Find(key);
  if (value.isEmpty()) {
    if (it != Registry().end()) Registry().erase(it);
  } else if (it != Registry().end()) {
    // Only the value changes: the entry keeps its place in the order and the spelling of its first
    // registration.
    it->second = value;
  } else {
    Registry().emplace_back(key, value);
  }
}

void RegisterToolbarLayout(const QString& toolbar, const QString& layout, const QString& value) {
  RegisterLayout(kToolbar, toolbar, layout, value);
}

QStringList GetRegisteredLayoutNames(const QString& section, const QString& toolbar) {
  // The prefix compares with letter case; a toolbar whose name merely begins with this one's has
  // no dot after the prefix.
  const QString prefix = LayoutSectionName(section, toolbar);
  QStringList names;
  // The name must have at least one character after the dot, and the length test also guards the
  // index. With prefix "Toolbar.Channel" (15 characters), "Toolbar.Channel.Default" gives
  // "Default", cut from position 16.
  for (const auto& [key, value] : Registry())
    if (key.startsWith(prefix) && key.size() > prefix.size() + 1 && key[prefix.size()] == u'.')
      names << key.mid(prefix.size() + 1);
  return names;
}

QStringList GetToolbarLayoutNames(const QString& toolbar) { return GetRegisteredLayoutNames(kToolbar, toolbar); }

QString ReadRegisteredLayout(const TMemIniFile& ini, const QString& section, const QString& toolbar,
                             const QString& layout) {
  // This lookup ignores letter case, so a user layout called "default" is hidden by a registered
  // "Default".
  const QString registered = Registered(section, toolbar, layout);
  if (!registered.isEmpty()) return registered;
  return ini.ReadString(LayoutSectionName(section, toolbar), layout, Registered(section, toolbar, kDefault));
}

QString ReadToolbarLayout(const TMemIniFile& ini, const QString& toolbar, const QString& layout) {
  return ReadRegisteredLayout(ini, kToolbar, toolbar, layout);
}

bool IsStorableLayoutName(const QString& name) {
  // A semicolon is refused only at the start: "a;b" passes, ";a", "a=b" and " a" do not.
  // WriteLayout stores the name as given, so this check belongs before it.
  return !name.isEmpty() && name == name.trimmed() && !name.startsWith(u';') && !name.contains(u'=') &&
         !name.contains(u'\n') && !name.contains(u'\r');
}

QStringList ReadLayoutNames(const TMemIniFile& ini, const QString& section, const QString& toolbar) {
  return ini.ReadSection(LayoutSectionName(section, toolbar));
}

QStringList ReadToolbarLayoutNames(const TMemIniFile& ini, const QString& toolbar) {
  return ReadLayoutNames(ini, kToolbar, toolbar);
}

void WriteLayout(TMemIniFile& ini, const QString& section, const QString& toolbar, const QString& layout,
                 const QString& value) {
  ini.WriteString(LayoutSectionName(section, toolbar), layout, value);
}

void WriteToolbarLayout(TMemIniFile& ini, const QString& toolbar, const QString& layout, const QString& value) {
  WriteLayout(ini, kToolbar, toolbar, layout, value);
}

void DeleteLayout(TMemIniFile& ini, const QString& section, const QString& toolbar, const QString& layout) {
  // Registered layouts and the toolbar's chosen name stay as they are. A choice that still names
  // the deleted layout then reads as the registered "Default".
  ini.DeleteKey(LayoutSectionName(section, toolbar), layout);
}

void DeleteToolbarLayout(TMemIniFile& ini, const QString& toolbar, const QString& layout) {
  DeleteLayout(ini, kToolbar, toolbar, layout);
}

QString ReadToolbarsLayoutName(const TMemIniFile& ini, const QString& toolbar) {
  return ini.ReadString(kToolbars, toolbar, kDefault);
}

void WriteToolbarsLayoutName(TMemIniFile& ini, const QString& toolbar, const QString& layout) {
  ini.WriteString(kToolbars, toolbar, layout);
}

int32_t InstrumentToolbarTextSize() { return ReadToolbarTextSize(QStringLiteral("Instrument toolbar text size")); }

int32_t GeneratorToolbarTextSize() { return ReadToolbarTextSize(QStringLiteral("Generator toolbar text size")); }

bool GetInstrumentShowQuickSetup() {
  // Reads the application's own INI, unlike the layout functions, which work on the object they
  // are given.
  TAppIniAccess ini;
  return ini->ReadBool(kToolbars, QStringLiteral("InstrumentShowQuickSetup"), true);
}
