/*
 * Writes a series of files whose names come from a base name, a counter and a clock, and saves an
 * instrument into the next one when its settings report new data. NextFileName makes the name,
 * WriteNextFile fills and commits the file, and the counter moves on only after that. In
 * TInstrumentAutoDisk the handler registered by the constructor leads to SaveInstrument. When
 * FCounter reaches FMaxFileCount there, by the last file or by a failure, Detach ends the link
 * before FOnEnd runs.
 */
#include "scheme/auto_disk.h"

#include "core/iff/iff_stream.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/file_save_stream.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/message_dialogs.h"
#include "instruments/channel_change_flags.h"
#include "instruments/instrument_ref.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/instrument_interfaces.h"

#include <QFileInfo>

#include <exception>

TFileNameOptions ReadAutoDiskFileNameOptions() {
  TAppIniAccess ini;
  const QString section = QStringLiteral("AutoDisk");
  TFileNameOptions options = 0;
  if (ini->ReadBool(section, QStringLiteral("Number"), true)) options |= FileNameOptionBit(fnoNumber);
  if (ini->ReadBool(section, QStringLiteral("TimeStamp"), false)) options |= FileNameOptionBit(fnoDateTime);
  return options;
}

// ---- the file series ----

TAutoDisk::TAutoDisk(const QString& fileName) : FClock(NowSeconds) {
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  // The number goes between the two parts: "run.a.dat" is split into "run.a" and ".dat" and gives
  // "run.a000000.dat".
  FFileName = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  FExtension = suffix.isEmpty() ? QString() : u'.' + suffix;
  FCaption = UIString(KXID_AUTOMATIC_DISK_WRITER);
}

TAutoDisk::~TAutoDisk() {
  if (OnDestroy) OnDestroy(this);
}

void TAutoDisk::SetCaption(const QString& value) {
  if (value == FCaption) return;
  FCaption = value;
  if (OnCaptionChanged) OnCaptionChanged(this);
}

void TAutoDisk::SetFileNameOptions(TFileNameOptions value) {
  value &= TFileNameOptions(FileNameOptionBit(fnoNumber) | FileNameOptionBit(fnoDateTime));
  // Without either part all files of the series would have the same name.
  if (!(value & FileNameOptionBit(fnoDateTime))) value |= FileNameOptionBit(fnoNumber);
  FFileNameOptions = value;
}

QString TAutoDisk::NextFileName() const {
  QString name = FFileName;
  if (FFileNameOptions & FileNameOptionBit(fnoNumber))
    name += QStringLiteral("%1").arg(FCounter, int(FFileNumberDigitCount), 10, QLatin1Char('0'));
  if (!(FFileNameOptions & FileNameOptionBit(fnoDateTime))) return name + FExtension;
  name += u'_' + SecondsToFileStamp(FClock());
  // A stamp has millisecond resolution: two measurements within one millisecond would meet.
  QString candidate = name + FExtension;
  for (int n = 1; QFileInfo::exists(candidate); ++n) candidate = name + u'_' + QString::number(n) + FExtension;
  return candidate;
}

void TAutoDisk::WriteNextFile(const std::function<void(TStream& stream)>& write) {
  const QString name = NextFileName();
  // Set before writing, so it also names a file that fails. An exception skips OnNewFile and the
  // counter, and the next try uses the same number.
  FLastFileName = name;
  TFileSaveStream file(name);
  write(file);
  file.Commit();
  // The handler still sees the number of this file, and must not delete the object, since the
  // counter is touched afterwards.
  if (OnNewFile) OnNewFile(this);
  ++FCounter;
}

// ---- saving an instrument ----

TInstrumentAutoDisk::TInstrumentAutoDisk(const QString& fileName, IInstrument* instrument,
                                         std::function<void(TAutoDisk*)> onEnd)
    : TAutoDisk(fileName), FOnEnd(std::move(onEnd)) {
  instrument->GetInstrumentSettings()->AddChangeHandler({this, &SettingsChanged});
  FInstrumentRef = new TInstrumentRef(instrument, false);
  FInstrumentRef->OnObjectHiding = [this](TObjectRef*) {
    Detach();
    FCounter = FMaxFileCount;
    if (FOnEnd) FOnEnd(this);
  };
  SetCaption(UIString(KXID_AUTOMATIC_DISK_WRITER) + u' ' + instrument->GetName(0, TNameFlags(4)));
}

TInstrumentAutoDisk::~TInstrumentAutoDisk() { Detach(); }

void TInstrumentAutoDisk::Detach() {
  // A second call does nothing, so the destructor may follow an earlier Detach.
  if (!FInstrumentRef) return;
  if (ComPtr<IInstrument> instrument = FInstrumentRef->GetInstrument())
    if (ComPtr<IInstrumentSettings> settings = instrument->GetInstrumentSettings())
      settings->RemoveChangeHandler({this, &SettingsChanged});
  FInstrumentRef->OnObjectHiding = nullptr;
  // The member is cleared before Free, so a call back into this object finds no reference.
  std::exchange(FInstrumentRef, nullptr)->Free();
}

ComPtr<IInstrument> TInstrumentAutoDisk::GetInstrument() const {
  return FInstrumentRef ? FInstrumentRef->GetInstrument() : ComPtr<IInstrument>();
}

void TInstrumentAutoDisk::SettingsChanged(void* data, IInterface*, uint64_t mask) {
  if (mask & kNewDataBit) static_cast<TInstrumentAutoDisk*>(data)->SaveInstrument();
}

void TInstrumentAutoDisk::SaveInstrument() {
  const ComPtr<IInstrument> instrument = GetInstrument();
  if (!instrument) return;
  try {
    WriteNextFile([&](TStream& stream) {
      TMemoryStream memory;
      {
        // The inner scope releases the chunk stream before the buffer is read, so whatever it
        // writes on release is included.
        const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
        PChunkItem root = iff->Root();
        bool parent = true;
        instrument->SaveToIFFStream(iff.get(), root, parent, 0);
      }
      stream.WriteBuffer(memory.Data().constData(), memory.Data().size());
    });
  } catch (const std::exception& e) {
    // The saving ends after this file; the user learns which file failed.
    FCounter = FMaxFileCount;
    MessageDlgText(QString::fromUtf8(e.what()), TMessageKind::Error);
  }
  // Counting from 0, the last file has number 999999 and leaves the counter at 1000000. FOnEnd may
  // delete this object, so nothing may follow it here.
  if (FCounter >= FMaxFileCount) {
    Detach();
    if (FOnEnd) FOnEnd(this);
  }
}
