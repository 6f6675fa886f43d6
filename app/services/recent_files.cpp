#include "services/recent_files.h"

#include "core/resources/mem_ini_file.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int32_t kMaxRecentFiles = 20;
int32_t IndexOfName(const QStringList& items, const QString& name) {
  for (int32_t i = 0; i < items.size(); ++i)
    if (items[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
QString EntryKey(int32_t index) { return QStringLiteral("MRU%1").arg(index + 1); }
}  // namespace

TTBMRUListFileExists::TTBMRUListFileExists(QObject* parent) : QObject(parent) {}

void TTBMRUListFileExists::SetMaxItems(int32_t value) {
  FMaxItems = std::clamp(value, 0, kMaxRecentFiles);
  if (FItems.size() > FMaxItems) {
    FItems = FItems.mid(0, FMaxItems);
    FEnabled = FEnabled.mid(0, FMaxItems);
    Changed();
  }
}

bool TTBMRUListFileExists::ItemEnabled(int32_t index) const {
  return index >= 0 && index < FEnabled.size() && FEnabled[index];
}

void TTBMRUListFileExists::Add(const QString& fileName) {
  if (fileName.isEmpty() || FMaxItems == 0) return;
  const int32_t old = IndexOfName(FItems, fileName);
  if (old >= 0) {
    FItems.removeAt(old);
    FEnabled.removeAt(old);
  }
  FItems.prepend(fileName);
  FEnabled.prepend(true);
  SetMaxItems(FMaxItems);
  Changed();
}

void TTBMRUListFileExists::Remove(const QString& fileName) {
  const int32_t index = IndexOfName(FItems, fileName);
  if (index < 0) return;
  FItems.removeAt(index);
  FEnabled.removeAt(index);
  Changed();
}

void TTBMRUListFileExists::LoadFromIni(const TMemIniFile& ini, const QString& section) {
  FItems.clear();
  FEnabled.clear();
  for (int32_t i = 0; i < FMaxItems; ++i) {
    const QString name = ini.ReadString(section, EntryKey(i), {});
    if (name.isEmpty()) continue;
    FItems << name;
    FEnabled << false;
  }
  Changed();
  QTimer::singleShot(0, this, [this] { CheckFilesExist(); });
}

void TTBMRUListFileExists::SaveToIni(TMemIniFile& ini, const QString& section) const {
  for (int32_t i = 0; i < kMaxRecentFiles; ++i) ini.DeleteKey(section, EntryKey(i));
  for (int32_t i = 0; i < FItems.size(); ++i) ini.WriteString(section, EntryKey(i), FItems[i]);
}

void TTBMRUListFileExists::CheckFilesExist() {
  bool changed = false;
  for (int32_t i = 0; i < FItems.size(); ++i) {
    const bool exists = QFileInfo::exists(FItems[i]);
    changed |= exists != FEnabled[i];
    FEnabled[i] = exists;
  }
  if (changed) Changed();
}

void TTBMRUListFileExists::Changed() {
  if (OnChange) OnChange();
}
