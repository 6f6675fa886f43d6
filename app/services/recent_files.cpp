/*
 * Keeps three parallel lists, the names and their enabled and checking flags, which must change
 * together at the same index. A load fills them with disabled entries and queues a check; the
 * check starts one thread per entry, and each thread posts its answer to the message window, whose
 * handler finds the entry by name and sets its flags. OnChange reports changes to the names or the
 * enabled flags, but not to the checking flags.
 */
#include "services/recent_files.h"

#include "core/platform/message_queue.h"
#include "core/resources/mem_ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <thread>

namespace {
constexpr int32_t kMaxRecentFiles = 20;
// The full, cleaned path of a file name; a relative name is taken in the working folder, as
// opening it does (settings of earlier versions may hold such names).
QString FullPath(const QString& name) { return QDir::cleanPath(QFileInfo(name).absoluteFilePath()); }
int32_t IndexOfName(const QStringList& items, const QString& name) {
  // Both sides are expanded for the comparison, as loaded entries may still be relative: with the
  // working folder /data, a.txt matches /data/A.TXT.
  const QString path = FullPath(name);
  for (int32_t i = 0; i < items.size(); ++i)
    if (FullPath(items[i]).compare(path, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
QString EntryKey(int32_t index) { return QStringLiteral("MRU%1").arg(index + 1); }

constexpr uint32_t kWmFileExistsResult = kWmUser + 123;  // lParam: -1 exists, 0 missing

// Tests one file and posts the result with the file name as payload; it never waits for the
// receiver, which may be gone by then (the result is then dropped).
void StartFileExistsThread(const QString& fileName, TTBMRUListFileExists::TFileExistsTest test,
                           const TWindowHandle& receiver) {
  // The thread is detached and captures copies, not the list object, so the list can be destroyed
  // while a slow test still runs.
  std::thread([fileName, test = std::move(test), receiver] {
    bool exists = false;
    try {
      exists = test(fileName);
    } catch (...) {
      // An exception leaving a thread function would end the process.
      exists = false;
    }
    PostMessage(receiver, kWmFileExistsResult, 0, exists ? -1 : 0, std::make_shared<QString>(fileName));
  }).detach();
}
}  // namespace

TTBMRUListFileExists::TTBMRUListFileExists(QObject* parent)
    : QObject(parent),
      FFileExistsTest([](const QString& fileName) { return QFileInfo::exists(fileName); }),
      FWindowHandle(std::make_unique<TMessageWindow>([this](const TMessage& m) { return HandleMessage(m); })) {}

TTBMRUListFileExists::~TTBMRUListFileExists() = default;

void TTBMRUListFileExists::SetMaxItems(int32_t value) {
  FMaxItems = std::clamp(value, 0, kMaxRecentFiles);
  if (FItems.size() > FMaxItems) {
    FItems = FItems.mid(0, FMaxItems);
    FEnabled = FEnabled.mid(0, FMaxItems);
    FChecking = FChecking.mid(0, FMaxItems);
    Changed();
  }
}

bool TTBMRUListFileExists::ItemEnabled(int32_t index) const {
  return index >= 0 && index < FEnabled.size() && FEnabled[index];
}

bool TTBMRUListFileExists::ItemChecking(int32_t index) const {
  return index >= 0 && index < FChecking.size() && FChecking[index];
}

void TTBMRUListFileExists::Add(const QString& fileName) {
  if (fileName.isEmpty() || FMaxItems == 0) return;
  const int32_t old = IndexOfName(FItems, fileName);
  bool checking = false;
  if (old >= 0) {
    // A check still running goes on for the moved entry, as its result is matched by name; the
    // carried flag keeps a second one from starting.
    checking = FChecking[old];
    FItems.removeAt(old);
    FEnabled.removeAt(old);
    FChecking.removeAt(old);
  }
  FItems.prepend(FullPath(fileName));
  FEnabled.prepend(true);
  FChecking.prepend(checking);
  SetMaxItems(FMaxItems);
  Changed();
}

void TTBMRUListFileExists::Remove(const QString& fileName) {
  const int32_t index = IndexOfName(FItems, fileName);
  if (index < 0) return;
  FItems.removeAt(index);
  FEnabled.removeAt(index);
  FChecking.removeAt(index);
  Changed();
}

void TTBMRUListFileExists::LoadFromIni(const TMemIniFile& ini, const QString& section) {
  FItems.clear();
  FEnabled.clear();
  FChecking.clear();
  for (int32_t i = 0; i < FMaxItems; ++i) {
    const QString name = ini.ReadString(section, EntryKey(i), {});
    // Gaps and repeats are passed over, so MRU1 and MRU3 alone load as entries 0 and 1 and are
    // saved back as MRU1 and MRU2.
    if (name.isEmpty() || IndexOfName(FItems, name) >= 0) continue;
    FItems << name;
    FEnabled << false;
    FChecking << false;
  }
  Changed();
  // The list is the timer's context, so a list destroyed first gets no call.
  QTimer::singleShot(0, this, [this] { CheckFilesExist(); });
}

void TTBMRUListFileExists::SaveToIni(TMemIniFile& ini, const QString& section) const {
  // All 20 possible keys go first, since the section may hold more entries than the list has now.
  for (int32_t i = 0; i < kMaxRecentFiles; ++i) ini.DeleteKey(section, EntryKey(i));
  for (int32_t i = 0; i < FItems.size(); ++i) ini.WriteString(section, EntryKey(i), FItems[i]);
}

void TTBMRUListFileExists::CheckFilesExist() {
  for (int32_t i = 0; i < FItems.size(); ++i) {
    if (FChecking[i]) continue;
    FChecking[i] = true;
    StartFileExistsThread(FItems[i], FFileExistsTest, FWindowHandle->Handle());
  }
}

intptr_t TTBMRUListFileExists::HandleMessage(const TMessage& message) {
  if (message.Msg != kWmFileExistsResult || !message.Payload) return 0;
  const int32_t index = IndexOfName(FItems, *static_cast<const QString*>(message.Payload.get()));
  // The entry may have been removed or trimmed off while its check ran.
  if (index < 0) return 0;
  const bool exists = message.LParam != 0;
  FChecking[index] = false;
  if (FEnabled[index] != exists) {
    FEnabled[index] = exists;
    Changed();
  }
  return 0;
}

void TTBMRUListFileExists::Changed() {
  if (OnChange) OnChange();
}
