#include "services/user_presets.h"

#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/tb_own_menu_item.h"
#include "coregui/uibase/usage_trace.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/kx_strings.h"
#include "services/preset_title.h"
#include "services/select_strings.h"
#include "services/tb_strings.h"
#include "services/tests/scoped_ui_texts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace {

const QByteArray kPresetFileBytes = QByteArray("RIFF\x14\0\0\0KXS DATA\x04\0\0\0abcdVERS\0\0\0\0", 32);

void WritePresetFixture(const QString& fileName, const QByteArray& bytes = kPresetFileBytes) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray PresetFileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitForPresets(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

QList<int32_t> VisibleSlots(const TUserPresets& presets) {
  QList<int32_t> shownSlots;
  for (int32_t n = 1; n <= kUserPresetSlotCount; ++n)
    if (presets.SlotAction(n)->isVisible()) shownSlots << n;
  return shownSlots;
}

QList<int32_t> SlotRange(int32_t last) {
  QList<int32_t> shownSlots;
  for (int32_t n = 1; n <= last; ++n) shownSlots << n;
  return shownSlots;
}

// The texts whose wording the tests check.
TScopedUITexts PresetTexts() {
  return TScopedUITexts({{KXID_USER_PRESET_N, "Preset %d"},
                         {KXID_USER_PRESET_EMPTY, "Slot %d is empty"},
                         {KXID_ALREADY_IN_LIST, "%s is listed"},
                         {KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN, "Bad name"},
                         {KXID_USER_PRESET_FOLDER_NOT_CREATED, "Cannot create %s"},
                         {KXID_USER_PRESET_OVERWRITE, "Overwrite?"},
                         {KXID_USER_PRESET_CLEAR, "Clear?"},
                         {KXID_USER_PRESET_HINT_CLICK, "Click"},
                         {KXID_USER_PRESET_HINT_CTRL_CLICK, "Ctrl"},
                         {KXID_USER_PRESET_HINT_CTRL_SHIFT_CLICK, "Shift"}});
}

TEST(UserPresets, SlotFilesAndImagesAreNumberedOneToTwenty) {
  EXPECT_EQ(PresetFileName("/data/sets", 3), "/data/sets/UserPreset3.kxs");
  struct {
    int32_t n, exists, empty;
  } const cases[] = {{1, 415, 435}, {7, 421, 441}, {20, 434, 454}};
  for (const auto& c : cases) {
    EXPECT_EQ(PresetExistsImage(c.n), c.exists) << c.n;
    EXPECT_EQ(PresetEmptyImage(c.n), c.empty) << c.n;
  }
  for (int32_t bad : {0, 21, -1}) {
    EXPECT_THROW(PresetExistsImage(bad), std::exception) << bad;
    EXPECT_THROW(PresetEmptyImage(bad), std::exception) << bad;
  }
}

TEST(UserPresets, TheToolbarShowsTheUsedSlotsAndOneFreeOneButAtLeastFour) {
  struct {
    QList<int32_t> existing;
    int32_t lastVisible;
  } const cases[] = {{{}, 4}, {{7}, 8}, {{3}, 4}, {{4}, 5}, {{2, 12}, 13}, {{20}, 20}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    for (int32_t n : c.existing) WritePresetFixture(PresetFileName(dir.path(), n));
    TUserPresets presets;
    presets.SetCurrentWorkset(dir.path());
    const int32_t highest = c.existing.isEmpty() ? 0 : c.existing.last();
    EXPECT_TRUE(WaitForPresets([&] { return highest == 0 || !presets.IsPresetShownEmpty(highest); }));
    EXPECT_EQ(VisibleSlots(presets), SlotRange(c.lastVisible)) << c.lastVisible;
  }
}

TEST(UserPresets, CtrlClickSavesAnEmptySlotAtOnceAndAsksBeforeOverwriting) {
  const TScopedUITexts texts = PresetTexts();
  TScopedDialogPresenter presenter;
  QTemporaryDir dir;
  TUserPresets presets;
  presets.SetCurrentWorkset(dir.path());
  presets.SetKeyStateReader([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
  QStringList traces;
  TUsageTraceRecorder savedRecorder = TUsageStatistics::SetRecorder(
      [&traces](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  QStringList saved;
  presets.OnSavePreset = [&saved](TUserPresets*, const QString& fileName) {
    saved << fileName;
    WritePresetFixture(fileName);
  };
  presets.PresetExecute(presets.SlotAction(3));
  EXPECT_TRUE(presenter->Messages.isEmpty());
  EXPECT_EQ(saved, QStringList({PresetFileName(dir.path(), 3)}));
  EXPECT_FALSE(presets.IsPresetShownEmpty(3));
  EXPECT_EQ(VisibleSlots(presets), SlotRange(4));
  presets.PresetExecute(presets.SlotAction(3));
  EXPECT_EQ(presenter->Messages, QStringList({"Overwrite?"}));
  EXPECT_EQ(saved.size(), 2);

  QStringList loaded;
  presets.OnLoadPreset = [&loaded](TUserPresets*, const QString& fileName) { loaded << fileName; };
  presets.SetKeyStateReader([] { return Qt::KeyboardModifiers(); });
  presets.PresetExecute(presets.SlotAction(3));
  EXPECT_EQ(loaded, QStringList({PresetFileName(dir.path(), 3)}));

  presets.SetKeyStateReader([] { return Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier); });
  presets.PresetExecute(presets.SlotAction(3));
  EXPECT_FALSE(QFileInfo::exists(PresetFileName(dir.path(), 3)));
  EXPECT_TRUE(presets.IsPresetShownEmpty(3));
  EXPECT_EQ(presenter->Messages, QStringList({"Overwrite?", "Clear?"}));
  EXPECT_EQ(traces, QStringList({"UserPresets.UserPresetSet", "UserPresets.UserPresetSet", "UserPresets.UserPresetOpen",
                                 "UserPresets.UserPresetClear"}));
  TUsageStatistics::SetRecorder(std::move(savedRecorder));
}

TEST(UserPresets, OpeningOrTitlingAnEmptySlotFailsWithItsNumber) {
  const TScopedUITexts texts = PresetTexts();
  QTemporaryDir dir;
  TUserPresets presets;
  presets.SetCurrentWorkset(dir.path());
  bool loaded = false;
  presets.OnLoadPreset = [&loaded](TUserPresets*, const QString&) { loaded = true; };
  for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier),
                                           Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
    presets.SetKeyStateReader([keys] { return keys; });
    try {
      presets.PresetExecute(presets.SlotAction(5));
      ADD_FAILURE() << "no failure for keys " << int(keys);
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Slot 5 is empty");
    }
  }
  EXPECT_FALSE(loaded);
}

// The children of the preset's title container as the independent reader sees them.
QStringList PresetTitleChildren(const QString& fileName) {
  const QString reader = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("readers/read_language_children.py");
  QProcess python;
  python.start("/usr/bin/python3", {reader, fileName, "KXS /TITL"});
  if (!python.waitForFinished(20000) || python.exitCode() != 0)
    return {"reader failed: " + python.readAllStandardError()};
  return QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(UserPresets, AltClickGivesATitleThatTheHintShowsAndTheFileKeepsOncePerLanguage) {
  const TScopedUITexts texts = PresetTexts();
  TScopedDialogPresenter presenter;
  QTemporaryDir dir;
  const QString file = PresetFileName(dir.path(), 2);
  WritePresetFixture(file);
  TUserPresets presets;
  presets.SetCurrentWorkset(dir.path());
  ASSERT_TRUE(WaitForPresets([&] { return !presets.IsPresetShownEmpty(2); }));
  presets.SetKeyStateReader([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
  for (const char* title : {"Motor bench, long", "Motor"}) {
    presenter->OnDialog = [title](QDialog& dialog) { return AnswerEditForm(dialog, title); };
    presets.PresetExecute(presets.SlotAction(2));
    EXPECT_TRUE(presets.SlotAction(2)->toolTip().startsWith(QString(title) + "\n")) << title;
    EXPECT_EQ(ReadPresetTitle(file), title);
  }
  QStringList children = PresetTitleChildren(file);
  children.removeAll("JUNK ");
  EXPECT_EQ(children, QStringList({"00000409 4d006f0074006f007200"}));
  EXPECT_EQ(PresetFileBytes(file).left(4), "RIFF");
}

QByteArray TitleChild(uint32_t languageID, const QByteArray& data) {
  QByteArray chunk(reinterpret_cast<const char*>(&languageID), 4);
  const uint32_t size = uint32_t(data.size());
  chunk += QByteArray(reinterpret_cast<const char*>(&size), 4) + data;
  if (data.size() % 2) chunk += '\0';
  return chunk;
}

QByteArray PresetWithTitles(const QList<QByteArray>& children) {
  QByteArray container = "TITL";
  for (const QByteArray& child : children) container += child;
  const uint32_t containerSize = uint32_t(container.size());
  const QByteArray body =
      "KXS " + QByteArray("RIFF") + QByteArray(reinterpret_cast<const char*>(&containerSize), 4) + container;
  const uint32_t bodySize = uint32_t(body.size());
  return "RIFF" + QByteArray(reinterpret_cast<const char*>(&bodySize), 4) + body;
}

TEST(UserPresets, TitlesComeInTheAskedLanguageElseEnglishAndDamagedOnesAreEmpty) {
  const QByteArray german = QByteArray("P\0r\0\xfc\0f\0", 8), english = QByteArray("T\0e\0s\0t\0", 8);
  struct {
    const char* name;
    QByteArray bytes;
    uint16_t language;
    QString title;
  } const cases[] = {
      {"asked language", PresetWithTitles({TitleChild(0x409, english), TitleChild(0x407, german)}), 0x407,
       QString::fromUtf8("Prüf")},
      {"english fallback", PresetWithTitles({TitleChild(0x409, english)}), 0x40C, "Test"},
      {"unknown languages only", PresetWithTitles({TitleChild(0x407, german)}), 0x40C, ""},
      {"short child", PresetWithTitles({TitleChild(0x409, "T")}), 0x409, ""},
      {"odd-sized child", PresetWithTitles({TitleChild(0x409, QByteArray("O\0k\0!", 5))}), 0x409, "Ok"},
      {"no chunk file", "plain text, no chunks", 0x409, ""},
      {"truncated", PresetWithTitles({TitleChild(0x409, english)}).left(22), 0x409, ""},
      {"no title", kPresetFileBytes, 0x409, ""},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString file = dir.filePath("UserPreset1.kxs");
    WritePresetFixture(file, c.bytes);
    EXPECT_EQ(PresetTitleForLanguage(file, c.language), c.title) << c.name;
  }
}

// Lets the process's files grow only to the given size while it lives.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) : FOldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  void (*FOldHandler)(int);
  rlimit FOld{};
};

TEST(UserPresets, ATitleThatCannotBeWrittenLeavesThePresetFileAsItWas) {
  QTemporaryDir dir;
  const QString file = dir.filePath("UserPreset1.kxs");
  WritePresetFixture(file);
  {
    const TFileSizeLimit full(rlim_t(kPresetFileBytes.size() + 8));
    EXPECT_ANY_THROW(WritePresetTitle(file, "A title longer than the room left on the medium"));
  }
  EXPECT_EQ(PresetFileBytes(file), kPresetFileBytes);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"UserPreset1.kxs"}));
}

TEST(UserPresets, AWorksetNamedPlainlyIsMadeBelowTheDefaultOneAndOnlyOnce) {
  const TScopedUITexts texts = PresetTexts();
  TScopedDialogPresenter presenter;
  QTemporaryDir dir;
  const QString defaultFolder = dir.filePath("UserPresets");
  QDir().mkpath(defaultFolder);
  TUserPresets presets;
  presets.SetCurrentWorkset(defaultFolder);
  presets.SetDefaultWorkset(defaultFolder);
  presenter->OnDialog = [](QDialog& dialog) { return AnswerEditForm(dialog, "  motor  "); };
  presets.AddWorkset();
  const QString motor = defaultFolder + "/motor";
  EXPECT_TRUE(QFileInfo(motor).isDir());
  EXPECT_EQ(presets.CurrentWorkset(), motor);
  presets.AddWorkset();
  EXPECT_EQ(presenter->Messages.value(0), "  motor   is listed");
  EXPECT_EQ(presets.Worksets().Items().Strings(), QStringList({defaultFolder, motor}));

  QFile blocker(dir.filePath("UserPresets/file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  struct {
    QString typed, error, path;
  } const cases[] = {
      {"", "Bad name", ""},
      {"/no/such/folder", "Bad name", "/no/such/folder"},
      {"c:presets", "Bad name", "c:presets"},
      {"../outside", "Bad name", "../outside"},
      {"bench/long", "", defaultFolder + "/bench/long"},
      {defaultFolder, defaultFolder + " is listed", defaultFolder},
      {"file/inner", "Cannot create " + defaultFolder + "/file/inner", "file/inner"},
  };
  for (const auto& c : cases) {
    QString path = c.typed;
    EXPECT_EQ(presets.ValidateWorksetFolder(path), c.error) << c.typed.toStdString();
    EXPECT_EQ(path, c.path) << c.typed.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("outside")));
}

TEST(UserPresets, RemovingWorksetsDeletesOnlyThoseBelowTheDefaultOne) {
  TScopedDialogPresenter presenter;
  QTemporaryDir dir;
  const QString defaultFolder = dir.filePath("UserPresets"), sibling = dir.filePath("UserPresets2"),
                below = defaultFolder + "/motor/fast";
  for (const QString& folder : {defaultFolder, sibling, below})
    for (int32_t n : {1, 20}) WritePresetFixture(PresetFileName(folder, n));
  TUserPresets presets;
  presets.SetDefaultWorkset(defaultFolder);
  presets.Worksets().Add(sibling);
  presets.Worksets().Add(below);
  presets.SetCurrentWorkset(below);
  QStringList offered;
  presenter->OnDialog = [&offered](QDialog& dialog) {
    auto* list = dialog.findChild<QTreeWidget*>("SelectStringsList");
    for (int32_t i = 0; i < list->topLevelItemCount(); ++i) {
      offered << list->topLevelItem(i)->text(0);
      list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    dialog.accept();
    return true;
  };
  presets.RemoveWorksets();
  EXPECT_EQ(offered, QStringList({"motor/fast", sibling}));
  EXPECT_EQ(presets.CurrentWorkset(), defaultFolder);
  EXPECT_EQ(presets.Worksets().Items().Strings(), QStringList({defaultFolder}));
  EXPECT_FALSE(QFileInfo::exists(defaultFolder + "/motor"));
  for (int32_t n : {1, 20}) {
    EXPECT_TRUE(QFileInfo::exists(PresetFileName(defaultFolder, n))) << n;
    EXPECT_TRUE(QFileInfo::exists(PresetFileName(sibling, n))) << n;
  }
}

// An existence test that the test holds until it lets go.
class THeldPresetCheck {
 public:
  bool Exists(const QString& fileName) {
    std::unique_lock lock(FMutex);
    FWake.wait(lock, [this] { return FReleased; });
    ++FChecked;
    return fileName.endsWith("UserPreset1.kxs");
  }
  void Release() {
    {
      std::lock_guard lock(FMutex);
      FReleased = true;
    }
    FWake.notify_all();
  }
  int32_t Checked() {
    std::lock_guard lock(FMutex);
    return FChecked;
  }

 private:
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FReleased = false;
  int32_t FChecked = 0;
};

TEST(UserPresets, ASlowCheckLeavesTheToolbarUsableAndResultsOfALeftWorksetAreIgnored) {
  QTemporaryDir dir;
  const QString first = dir.filePath("first"), second = dir.filePath("second");
  QDir().mkpath(first);
  QDir().mkpath(second);
  auto held = std::make_shared<THeldPresetCheck>();
  TUserPresets presets;
  presets.SetFileExistsTest([held](const QString& fileName) { return held->Exists(fileName); });
  presets.SetCurrentWorkset(first);  // its check is held
  presets.SetFileExistsTest([](const QString& fileName) { return fileName.endsWith("UserPreset2.kxs"); });
  presets.SetCurrentWorkset(second);
  ASSERT_TRUE(WaitForPresets([&] { return !presets.IsPresetShownEmpty(2); }));
  held->Release();
  ASSERT_TRUE(WaitForPresets([&] { return held->Checked() == kUserPresetSlotCount; }));
  QDeadlineTimer settle(300);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(presets.IsPresetShownEmpty(1));
  EXPECT_FALSE(presets.IsPresetShownEmpty(2));
}

TEST(UserPresets, TheToolbarMenuListsTheWorksetsAndOpeningItChecksInTheBackground) {
  const TScopedUITexts texts({{KXID_USER_PRESET_WORKSETS, "Worksets"},
                              {KXID_USER_PRESET_WORKSET_ADD, "Add"},
                              {KXID_USER_PRESET_WORKSET_REMOVE, "Remove"},
                              {KXID_DEFAULT_SETTINGS, "Default"}});
  QTemporaryDir dir;
  const QString defaultFolder = dir.filePath("UserPresets"), motor = defaultFolder + "/motor";
  QDir().mkpath(motor);
  auto held = std::make_shared<THeldPresetCheck>();
  TUserPresets presets;
  presets.SetFileExistsTest([held](const QString& fileName) { return held->Exists(fileName); });
  TMemIniFile ini(dir.filePath("settings.ini"));
  for (const auto& [key, value] : {std::pair<const char*, QString>{"String0", motor},
                                   {"String1", ""},
                                   {"String2", dir.filePath("gone")},
                                   {"Other", "stray"},
                                   {"Current", motor}})
    ini.WriteString("UserPreset worksets", key, value);
  presets.SetCurrentWorkset(defaultFolder);
  presets.LoadFromIni(ini, "UserPreset worksets");
  presets.SetDefaultWorkset(defaultFolder);
  EXPECT_EQ(presets.CurrentWorkset(), motor);

  QToolBar toolbar;
  presets.AddControlsToToolbar(&toolbar);
  const QList<QAction*> items = toolbar.actions();
  ASSERT_EQ(items.size(), 1 + kUserPresetSlotCount);
  auto* worksets = dynamic_cast<TTBOwnMenuItem*>(items[0]);
  ASSERT_NE(worksets, nullptr);
  EXPECT_EQ(worksets->text(), "Worksets");
  EXPECT_EQ(worksets->property("imageIndex").toInt(), 455);
  for (int32_t n = 1; n <= kUserPresetSlotCount; ++n)
    EXPECT_EQ(dynamic_cast<TTBOwnMenuItem*>(items[n])->Action(), presets.SlotAction(n)) << n;
  QStringList menuTexts;
  for (QAction* action : worksets->SubMenu()->actions())
    if (action->isVisible()) menuTexts << (action->isSeparator() ? QString("-") : action->text());
  EXPECT_EQ(menuTexts, QStringList({"Default", "motor", "", dir.filePath("gone"), "-", "Add", "Remove"}));

  // Opening the menu returns while the slot check is held, as a folder that answers late does.
  emit worksets->SubMenu()->aboutToShow();
  EXPECT_EQ(held->Checked(), 0);
  ASSERT_TRUE(WaitForPresets([&] {
    const TTBDirectories& list = presets.Worksets();
    return list.ItemAction(0)->isEnabled() && list.ItemAction(1)->isEnabled() && !list.ItemAction(2)->isEnabled() &&
           !list.ItemAction(3)->isEnabled();
  }));
  held->Release();
  ASSERT_TRUE(WaitForPresets([&] { return !presets.IsPresetShownEmpty(1); }));
  EXPECT_EQ(VisibleSlots(presets), SlotRange(4));

  // A current workset that is not listed stays current with no item checked.
  presets.SetCurrentWorkset(dir.filePath("elsewhere"));
  for (int32_t i = 0; i < presets.Worksets().Items().Count(); ++i)
    EXPECT_FALSE(presets.Worksets().ItemAction(i)->isChecked()) << i;
  EXPECT_EQ(presets.CurrentSlotFileName(2), dir.filePath("elsewhere/UserPreset2.kxs"));
}

}  // namespace
