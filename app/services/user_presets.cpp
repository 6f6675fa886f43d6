/*
 * Maps the slot buttons to files in the current workset folder and carries out the commands on
 * them. A refresh sends the slot file names to a detached thread, whose answer comes back as a
 * window message and sets images, hints and visibility. Each action holds its slot number in the
 * property "tag" and its shown state in "imageIndex"; later decisions read both back. The disk can
 * differ from what is shown, so a command tests the file again before it acts.
 */
#include "services/user_presets.h"

#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_dialogs.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/tb_own_menu_item.h"
#include "coregui/uibase/usage_trace.h"
#include "core/objects/exception.h"
#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"
#include "services/preset_title.h"
#include "services/select_strings.h"
#include "services/tb_strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>

#include <thread>

namespace {
constexpr uint32_t kWmPresetFilesResult = kWmUser + 123;
constexpr int32_t kWorksetImage = 455;

// The index is stored even when no icon can be found, because IsPresetShownEmpty reads the
// property and not the icon.
void SetPresetActionImage(QAction* action, int32_t image) {
  action->setProperty("imageIndex", image);
  TPNGImageList* images = TGlobalImageLists::GetImageList(16, 16);
  action->setIcon(images && image < images->Count() ? QIcon(QPixmap::fromImage(images->Image(image))) : QIcon());
}

// An action without a tag gives 0, which is no slot's number.
int32_t PresetSlotOf(const QAction* action) { return action->property("tag").toInt(); }

// Compares cleaned text only: "a/x/../b" equals "a/b", but a difference in case or a symbolic link
// still counts.
bool SamePresetFile(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

bool PresetFileExists(const QString& fileName) { return QFileInfo(fileName).isFile(); }

void RaiseSlotEmpty(int32_t n) { throw Exception(FormatText(UIString(KXID_USER_PRESET_EMPTY), {n})); }
}  // namespace

// Finds out which of the files exist and reads their titles; the result goes, with the list, to
// the receiver's handler, which may be gone by then.
class TKXSFilesExistsThread {
 public:
  // The three lists run in parallel: entry i of each belongs to the same file.
  struct TResult {
    QStringList FileNames;
    QList<bool> Exists;
    QStringList Titles;
  };

  // The thread owns copies of all it uses, since it is detached and can outlive the caller. The
  // test runs on that thread, so a replacement must not rely on the caller's thread.
  static void Start(QStringList fileNames, TUserPresets::TFileExistsTest test, const TWindowHandle& receiver) {
    std::thread([fileNames = std::move(fileNames), test = std::move(test), receiver] {
      auto result = std::make_shared<TResult>();
      result->FileNames = fileNames;
      for (const QString& fileName : fileNames) {
        bool exists = false;
        // An exception that leaves a thread function ends the program, so a test that throws
        // counts as a missing file.
        try {
          exists = test(fileName);
        } catch (...) {
          exists = false;
        }
        result->Exists << exists;
        result->Titles << (exists ? ReadPresetTitle(fileName) : QString());
      }
      PostMessage(receiver, kWmPresetFilesResult, 0, 0, result);
    }).detach();
  }
};

QString PresetFileName(const QString& folder, int32_t n) {
  return folder + u'/' + FormatText(QStringLiteral("UserPreset%d.kxs"), {n});
}

// Slots 1 to 20 give 415 to 434 here and 435 to 454 in PresetEmptyImage. The ranges must stay
// apart, as the index alone tells a filled slot from an empty one.
int32_t PresetExistsImage(int32_t n) {
  if (n < 1 || n > kUserPresetSlotCount) throw Exception(QStringLiteral("Invalid argument"));
  return 414 + n;
}

int32_t PresetEmptyImage(int32_t n) {
  if (n < 1 || n > kUserPresetSlotCount) throw Exception(QStringLiteral("Invalid argument"));
  return 434 + n;
}

void SetSlotHint(QAction* action, const QString& title) {
  const QString shown = title.isEmpty() ? FormatText(UIString(KXID_USER_PRESET_N), {PresetSlotOf(action)}) : title;
  action->setToolTip(shown + u'\n' +
                     LetteredList({UIString(KXID_USER_PRESET_HINT_CLICK), UIString(KXID_USER_PRESET_HINT_CTRL_CLICK),
                                   UIString(KXID_USER_PRESET_HINT_CTRL_SHIFT_CLICK)}));
}

TUserPresets::TUserPresets(QObject* owner)
    : QObject(owner),
      FUserPresetWorksets(new TTBDirectories(this)),
      FWindowHandle(std::make_unique<TMessageWindow>([this](const TMessage& m) { return HandleMessage(m); })),
      FFileExists(PresetFileExists),
      FKeyState([] { return QGuiApplication::queryKeyboardModifiers(); }) {
  FUserPresetWorksets->SetSorted(true);
  // The handler reaches every slot action, so the current folder must not change before the loop
  // below has created them.
  FUserPresetWorksets->OnCurrentChange = [this](TTBStrings*) { RefreshPresets(); };
  FAcUserPresetsWorksetAdd = new TKXAction(UIString(KXID_USER_PRESET_WORKSET_ADD), this);
  connect(FAcUserPresetsWorksetAdd, &QAction::triggered, this, [this] { AddWorkset(); });
  FAcUserPresetsWorksetRemove = new TKXAction(UIString(KXID_USER_PRESET_WORKSET_REMOVE), this);
  connect(FAcUserPresetsWorksetRemove, &QAction::triggered, this, [this] { RemoveWorksets(); });
  for (int32_t n = 1; n <= kUserPresetSlotCount; ++n) {
    auto* action = new TKXAction(FormatText(UIString(KXID_USER_PRESET_N), {n}), this);
    // The tag must be set before SetSlotHint, which takes the number for the caption from it.
    action->setProperty("tag", n);
    SetPresetActionImage(action, PresetEmptyImage(n));
    connect(action, &QAction::triggered, this, [this, action] {
      // PresetExecute reports refusals by throwing, and Qt does not support exceptions that leave
      // a slot, so they end here as a message.
      try {
        PresetExecute(action);
      } catch (const std::exception& e) {
        ShowExceptionMessage(e);
      }
    });
    SetSlotHint(action, {});
    FAcUserPresets << action;
  }
  // Every slot has its empty image at this point, so just slots 1 to 4 show until a refresh finds
  // files.
  UpdatePresetVisibility();
}

// Defined here because the header only declares TMessageWindow, and unique_ptr needs the complete
// type to delete it.
TUserPresets::~TUserPresets() = default;

// Gives null for n outside 1..20; the methods here use the result without a test.
TKXAction* TUserPresets::SlotAction(int32_t n) const { return FAcUserPresets.value(n - 1); }

QString TUserPresets::CurrentWorkset() const { return FUserPresetWorksets->Current(); }

// An empty folder is passed on as it is; a relative one is resolved against the working directory.
void TUserPresets::SetCurrentWorkset(const QString& folder) {
  FUserPresetWorksets->SetCurrent(folder.isEmpty() ? folder : QFileInfo(folder).absoluteFilePath());
}

QString TUserPresets::DefaultWorkset() const { return FUserPresetWorksets->Default_(); }

void TUserPresets::SetDefaultWorkset(const QString& folder) {
  const QString full = folder.isEmpty() ? folder : QFileInfo(folder).absoluteFilePath();
  FUserPresetWorksets->SetDefault_(full);
  FUserPresetWorksets->Add(full);
}

void TUserPresets::LoadFromIni(const TMemIniFile& ini, const QString& section) {
  FUserPresetWorksets->LoadFromIni(ini, section);
}

void TUserPresets::SaveToIni(TMemIniFile& ini, const QString& section) const {
  FUserPresetWorksets->SaveToIni(ini, section);
}

QString TUserPresets::CurrentSlotFileName(int32_t n) const { return PresetFileName(CurrentWorkset(), n); }

// Tells what the button shows, not what is on disk; PresetExecute compares the two.
bool TUserPresets::IsPresetShownEmpty(int32_t n) const {
  return SlotAction(n)->property("imageIndex").toInt() == PresetEmptyImage(n);
}

void TUserPresets::AddControlsToToolbar(QToolBar* toolbar) {
  auto* worksets = new TTBOwnMenuItem(toolbar);
  worksets->setText(UIString(KXID_USER_PRESET_WORKSETS));
  SetPresetActionImage(worksets, kWorksetImage);
  toolbar->addAction(worksets);
  for (TKXAction* action : FAcUserPresets) {
    auto* item = new TTBOwnMenuItem(toolbar);
    item->SetAction(action);
    toolbar->addAction(item);
  }
  QMenu* menu = worksets->SubMenu();
  FUserPresetWorksets->PlaceIn(menu);
  menu->addSeparator();
  menu->addAction(FAcUserPresetsWorksetAdd);
  menu->addAction(FAcUserPresetsWorksetRemove);
  connect(menu, &QMenu::aboutToShow, this, [this] {
    FUserPresetWorksets->UpdateEnabled();
    RefreshPresets();
  });
}

// Hints fall back to the numbered captions at once, while the images stay until the answer
// arrives. Refreshes may overlap, so HandleMessage matches answers by file name.
void TUserPresets::RefreshPresets() {
  QStringList fileNames;
  for (int32_t n = 1; n <= kUserPresetSlotCount; ++n) {
    SetSlotHint(SlotAction(n), {});
    fileNames << CurrentSlotFileName(n);
  }
  TKXSFilesExistsThread::Start(fileNames, FFileExists, FWindowHandle->Handle());
}

intptr_t TUserPresets::HandleMessage(const TMessage& message) {
  if (message.Msg != kWmPresetFilesResult || !message.Payload) return 0;
  // The cast is unchecked: whoever posts this message must attach a TResult.
  const auto& result = *static_cast<const TKXSFilesExistsThread::TResult*>(message.Payload.get());
  for (int32_t i = 0; i < kUserPresetSlotCount && i < result.FileNames.size(); ++i) {
    const int32_t n = i + 1;
    // Drops answers for a folder that is no longer current. After a change from A to B, a late
    // "A/UserPreset3.kxs" differs from "B/UserPreset3.kxs" and leaves slot 3 alone.
    if (!SamePresetFile(result.FileNames[i], CurrentSlotFileName(n))) continue;
    ShowSlot(n, result.Exists.value(i));
    SetSlotHint(SlotAction(n), result.Titles.value(i));
  }
  UpdatePresetVisibility();
  return 0;
}

// Changes the image alone. Callers run UpdatePresetVisibility afterwards, because one slot's state
// also decides whether others show.
void TUserPresets::ShowSlot(int32_t n, bool exists) {
  SetPresetActionImage(SlotAction(n), exists ? PresetExistsImage(n) : PresetEmptyImage(n));
}

// Walks down from the last slot and shows everything from one past the highest filled slot. With
// only slot 7 filled, slot 8 turns visible on because its lower neighbour is filled, so 1 to 8
// show and 9 to 20 hide. Slots 1 to 4 show in any case.
void TUserPresets::UpdatePresetVisibility() {
  bool visible = false;
  for (int32_t n = kUserPresetSlotCount; n >= 1; --n) {
    if (!visible && n >= 5) visible = !IsPresetShownEmpty(n) || !IsPresetShownEmpty(n - 1);
    if (n <= 4) visible = true;
    SlotAction(n)->setVisible(visible);
  }
}

void TUserPresets::PresetExecute(TKXAction* action) {
  const int32_t n = PresetSlotOf(action);
  const QString fileName = CurrentSlotFileName(n);
  const bool exists = PresetFileExists(fileName);
  // Equal values mean that image and disk disagree: shown empty but present, or shown filled but
  // missing. The answer comes later, so the code below still sees the old image.
  if (IsPresetShownEmpty(n) == exists) RefreshPresets();
  // Comes before the empty-slot error so that a missing folder is named as the cause, and before a
  // save could go to it.
  if (!exists && !QFileInfo(CurrentWorkset()).isDir())
    throw Exception(FormatText(UIString(KXID_USER_PRESET_WORKSET_MISSING), {CurrentWorkset()}));
  const Qt::KeyboardModifiers keys = FKeyState();
  const bool alt = keys & Qt::AltModifier, ctrl = keys & Qt::ControlModifier, shift = keys & Qt::ShiftModifier;
  // Alt takes precedence over Ctrl, so Ctrl+Alt+click also edits the title; Shift without Ctrl
  // changes nothing.
  if (!ctrl || alt) {
    if (!exists) RaiseSlotEmpty(n);
    if (alt) {
      QString title = ReadPresetTitle(fileName);
      if (!EditTextDialog(UIString(KXID_USER_PRESET_NAME), title)) return;
      TUsageStatistics::Trace(QStringLiteral("UserPresets.UserPresetSetTitle"));
      WritePresetTitle(fileName, title);
      SetSlotHint(action, title);
    } else {
      TUsageStatistics::Trace(QStringLiteral("UserPresets.UserPresetOpen"));
      if (OnLoadPreset) OnLoadPreset(this, fileName);
    }
  } else if (shift) {
    if (!exists) RaiseSlotEmpty(n);
    if (MessageDlgIDs({KXID_USER_PRESET_CLEAR}, TMessageKind::Confirmation, Buttons({mbYes, mbNo}), 0, {}, true) !=
        mrYes)
      return;
    TUsageStatistics::Trace(QStringLiteral("UserPresets.UserPresetClear"));
    QFile::remove(fileName);
    ShowSlot(n, false);
    SetSlotHint(action, {});
    UpdatePresetVisibility();
  } else {
    // Asks when either the image or the disk says the slot is in use. The last argument is true
    // only if the button showed it filled, so a file the user could not see there passes false.
    if (!IsPresetShownEmpty(n) || exists) {
      const bool remember = !IsPresetShownEmpty(n);
      if (MessageDlgIDs({KXID_USER_PRESET_OVERWRITE}, TMessageKind::Confirmation, Buttons({mbYes, mbNo}), 0, {},
                        remember) != mrYes)
        return;
    }
    TUsageStatistics::Trace(QStringLiteral("UserPresets.UserPresetSet"));
    if (OnSavePreset) OnSavePreset(this, fileName);
    // An exception from the save handler skips this step, and the slot keeps its former image.
    ShowSlot(n, true);
    UpdatePresetVisibility();
  }
}

void TUserPresets::AddWorkset() {
  QString path;
  if (!EditTextDialog(
          UIString(KXID_USER_PRESET_NAME), path, nullptr, [this](QString& p) { return ValidateWorksetFolder(p); },
          [this](QString& p) { return BrowseWorksetFolder(p); }))
    return;
  TUsageStatistics::Trace(QStringLiteral("UserPresets.UserPresetsWorksetAdd"));
  FUserPresetWorksets->Add(path);
  SetCurrentWorkset(path);
}

bool TUserPresets::BrowseWorksetFolder(QString& path) const {
  QFileDialog dialog(nullptr, UIString(KXID_SELECT_FOLDER), path.isEmpty() ? DefaultWorkset() : path);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, UIString(KXID_OK));
  // On cancel the caller's path stays untouched.
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().first();
  return true;
}

QString TUserPresets::ValidateWorksetFolder(QString& path) const {
  const QString typed = path;
  // An existing folder is taken first, even a relative one found from the working directory. Other
  // text is a name below the default workset: with default "/p", " Live/A " becomes "/p/Live/A",
  // parents included. The refused patterns keep such a name from pointing elsewhere.
  if (!path.isEmpty() && QFileInfo(path).isDir()) {
    path = QFileInfo(path).absoluteFilePath();
  } else {
    const QString name = path.trimmed();
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u':') || name.contains(QStringLiteral("..")))
      return UIString(KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN);
    const QString candidate = DefaultWorkset() + u'/' + name;
    if (!QDir().mkpath(candidate)) return FormatText(UIString(KXID_USER_PRESET_FOLDER_NOT_CREATED), {candidate});
    path = QDir::cleanPath(candidate);
  }
  // Must follow the rewriting above, since the list is searched for the full path; the message
  // shows the text as typed.
  if (FUserPresetWorksets->Items().IndexOf(path) >= 0) return FormatText(UIString(KXID_ALREADY_IN_LIST), {typed});
  return {};
}

void TUserPresets::RemoveWorksets() {
  TUsageStatistics::Trace(QStringLiteral("UserPresets.UserPresetsWorksetRemove"));
  QStringList offered;
  // Row 0 stands for no folder, so row r belongs to offered[r - 1]. The loop must add to both
  // lists or to neither.
  QList<QStringList> rows = {{QString()}};
  for (int32_t i = 0; i < FUserPresetWorksets->Items().Count(); ++i) {
    const QString& folder = FUserPresetWorksets->Items()[i];
    if (SamePresetFile(folder, DefaultWorkset())) continue;
    offered << folder;
    rows << QStringList{FUserPresetWorksets->ItemsCaption(i)};
  }
  const QList<int32_t> checked = SelectStrings(UIString(KXID_USER_PRESET_REMOVE_WORKSETS), rows, {}, -1, false, 500, 0);
  for (qsizetype k = checked.size() - 1; k >= 0; --k) {
    // Folders come from the offered copy, so removals from the live list do not shift the
    // remaining indices. An index out of range gives an empty string and is skipped.
    const QString folder = offered.value(checked[k] - 1);
    if (folder.isEmpty()) continue;
    // Moves to the default first, so that the current workset is not a folder about to leave the
    // list.
    if (SamePresetFile(folder, CurrentWorkset())) SetCurrentWorkset(DefaultWorkset());
    FUserPresetWorksets->Remove(folder);
    // A workset outside the default folder only leaves the list; its files stay on disk.
    if (!TTBDirectories::IsBelowFolder(folder, DefaultWorkset())) continue;
    for (int32_t n = 1; n <= kUserPresetSlotCount; ++n) QFile::remove(PresetFileName(folder, n));
    // The condition itself removes the folder, then the loop climbs to its parent. For "/p/A/B"
    // under default "/p" it tries B, then A, and stops at "/p", at a folder still listed, or where
    // rmdir fails because something is left inside.
    for (QString dir = QDir::cleanPath(folder);
         !SamePresetFile(dir, DefaultWorkset()) && FUserPresetWorksets->Items().IndexOf(dir) < 0 && QDir().rmdir(dir);
         dir = QFileInfo(dir).absolutePath()) {
    }
  }
}
