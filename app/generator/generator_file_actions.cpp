/*
 * Runs the generator's load and save commands and keeps their enabled state in step with the
 * generator and its remembered file. The two Execute methods ask the generator for its load/save
 * interface and pass it to the file routines, with the constructor flags deciding whether a name
 * is asked for and whether mail follows. Reload and save also listen to the file record through a
 * follower, which must be detached before the generator changes and attached again afterwards.
 */
#include "generator/generator_file_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "generator/generator_files.h"
#include "graph/event_guard.h"
#include "sinks/files/object_file_info.h"

namespace {
constexpr TSettingIndex kFileActionSupportsSet = 1;
}

// Moves the subscription from the old generator's record to the new one's; null just detaches, as
// the destructor does. The callback isn't called here, so callers refresh their own state
// afterwards.
void TGeneratorFileInfoFollower::Follow(IFunctionGenerator* generator) {
  if (FGenerator)
    if (TObjectFileInfo* info = TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(FGenerator.get()))
      info->ChangedEvent().Remove(this, &TGeneratorFileInfoFollower::InfoChanged);
  FGenerator = generator;
  if (generator)
    TCustomObjectAttachment::GetFor<TObjectFileInfo>(generator)->ChangedEvent().Add(
        this, &TGeneratorFileInfoFollower::InfoChanged);
}

const TObjectFileInfo* TGeneratorFileInfoFollower::Info() const {
  return FGenerator ? TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(FGenerator.get()) : nullptr;
}

bool TCustomActionGeneratorLoad::EnabledNow() const { return CanLoadGeneratorData(Generator()); }

// EnabledNow is virtual, so reload's stricter condition applies here too.
void TCustomActionGeneratorLoad::ItemChanged(TSettingMask changes) {
  if (changes & SettingBit(kFileActionSupportsSet)) setEnabled(EnabledNow());
}

// A file that cannot be read or written is said, and the program goes on: the action runs from
// Qt's event loop, through which no exception may pass.
bool TCustomActionGeneratorLoad::Execute() {
  const ComPtr<IIFFLoadSave> loadable = QueryAs<IIFFLoadSave>(Generator());
  if (!isEnabled() || !loadable) return false;
  // The flag is inverted: load passes false and so asks for a file, while reload passes true to
  // use the remembered one. True is returned even after a reported failure, as it means the
  // command ran.
  ReportExceptions([&] { OpenGeneratorFile(loadable.get(), !FAlwaysAskFileName); });
  return true;
}

bool TCustomActionGeneratorSave::Execute() {
  const ComPtr<IIFFLoadSave> savable = QueryAs<IIFFLoadSave>(Generator());
  if (!isEnabled() || !savable) return false;
  // The flag pairs are false/false for save, true/false for save as and true/true for save and
  // e-mail.
  ReportExceptions([&] { SaveGeneratorFile(savable.get(), FAlwaysAskFileName, FEmailAfterSave); });
  return true;
}

TActionGeneratorLoad::TActionGeneratorLoad(QObject* owner) : TCustomActionGeneratorLoad(owner, true) {
  setText(UIString(KXID_LOAD));
  SetGeneratorActionImage(this, 173);
  setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
}

TActionGeneratorReLoad::TActionGeneratorReLoad(QObject* owner)
    : TCustomActionGeneratorLoad(owner, false), FFileInfo([this] { setEnabled(EnabledNow()); }) {
  setText(UIString(KXID_RELOAD));
  SetGeneratorActionImage(this, 182);
}

// While the base switches generators the follower is detached, so Info() is null and EnabledNow()
// gives false. The state is therefore computed again once the new record is followed.
void TActionGeneratorReLoad::SetGenerator(IFunctionGenerator* generator) {
  FFileInfo.Follow(nullptr);
  TCustomActionGeneratorLoad::SetGenerator(generator);
  FFileInfo.Follow(generator);
  if (generator) setEnabled(EnabledNow());
}

bool TActionGeneratorReLoad::EnabledNow() const {
  return TCustomActionGeneratorLoad::EnabledNow() && FFileInfo.Info() && FFileInfo.Info()->CanLoad();
}

TActionGeneratorSave::TActionGeneratorSave(QObject* owner)
    : TCustomActionGeneratorSave(owner, false), FFileInfo([this] { UpdateEnabled(); }) {
  setText(UIString(KXID_SAVE_FILE));
  SetGeneratorActionImage(this, 183);
  setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
}

void TActionGeneratorSave::SetGenerator(IFunctionGenerator* generator) {
  FFileInfo.Follow(nullptr);
  TCustomActionGeneratorSave::SetGenerator(generator);
  FFileInfo.Follow(generator);
  if (generator) UpdateEnabled();
}

// Disabled only when a record exists, names a file and cannot save to it. A missing record or an
// empty name leaves the command enabled.
void TActionGeneratorSave::UpdateEnabled() {
  const TObjectFileInfo* info = FFileInfo.Info();
  setEnabled(!info || info->CanSave() || info->FileName().isEmpty());
}

TActionGeneratorSaveAs::TActionGeneratorSaveAs(QObject* owner) : TCustomActionGeneratorSave(owner, true) {
  setText(UIString(KXID_SAVE_AS) + QStringLiteral("..."));
  SetGeneratorActionImage(this, 184);
}

TActionGeneratorSaveAndEmail::TActionGeneratorSaveAndEmail(QObject* owner)
    : TCustomActionGeneratorSave(owner, true, true) {
  setText(UIString(KXID_SEND_BY_E_MAIL) + QStringLiteral("..."));
  SetGeneratorActionImage(this, 185);
}

void RegisterGeneratorFileActions() {
  // The static initializer runs once, so repeated calls don't append the classes again.
  static const bool registered = [] {
    RegisterGeneratorActionClass(QStringLiteral("TActionGeneratorLoad"),
                                 [](QObject* o) { return new TActionGeneratorLoad(o); });
    RegisterGeneratorActionClass(QStringLiteral("TActionGeneratorReLoad"),
                                 [](QObject* o) { return new TActionGeneratorReLoad(o); });
    RegisterGeneratorActionClass(QStringLiteral("TActionGeneratorSave"),
                                 [](QObject* o) { return new TActionGeneratorSave(o); });
    RegisterGeneratorActionClass(QStringLiteral("TActionGeneratorSaveAs"),
                                 [](QObject* o) { return new TActionGeneratorSaveAs(o); });
    RegisterGeneratorActionClass(QStringLiteral("TActionGeneratorSaveAndEmail"),
                                 [](QObject* o) { return new TActionGeneratorSaveAndEmail(o); });
    return true;
  }();
  (void)registered;
}
