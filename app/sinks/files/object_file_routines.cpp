/*
 * Moves one object's settings between a chunk file and the object, and records the place used in
 * the object's TObjectFileInfo. A load by name finds the chunk and hands over to
 * LoadObjectFromIFF, which wraps generators in LoadBracketed and leaves the reading to LoadStep.
 * Legacy data goes through an importer instead and never enters the bracket. A save edits an image
 * in memory, adds the description and options chunks that LoadStep reads back later, and then
 * writes the whole image to disk.
 */
#include "sinks/files/object_file_routines.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/wave_encodings.h"
#include "data/kx_data.h"
#include "objectmodel/values/text_format.h"
#include "signals/devices/device_load_start.h"
#include "signals/function_generator_interfaces.h"
#include "sinks/files/object_file_info.h"
#include "sinks/import/pravix_loader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Both chunks lie inside the object's own container, beside its data. SaveObjectToFile writes them
// and LoadStep reads them, so a changed ID loses the values in files already saved.
const TFourChars kDescriptionID{"DESC"};
const TFourChars kSaveOptionsID{"SAVO"};
// The trailing space counts: the ID is four characters long.
const TFourChars kGeneratorTypeID{"AWG "};

[[noreturn]] void RaiseCannotCreate(const QString& fileName) {
  const QString format = TextOrDefault(KXID_CANNOT_CREATE_FILE, QStringLiteral("Cannot create file \"%s\"."));
  throw EFCreateError(FormatText(format, {QFileInfo(fileName).absoluteFilePath()}));
}

// The generator is stopped while its settings change; afterwards it runs as the user's
// "Start after load" says. The held notifications are released on every path.
uint32_t LoadBracketed(IFunctionGenerator* generator, const std::function<uint32_t()>& load) {
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  // Without current settings there is nothing to hold or stop, so the load runs bare.
  if (!settings) return load();
  settings->HoldChanges();
  // Declared after settings and so destroyed before it: the raw pointer is still valid when the
  // destructor releases the hold, also when load throws.
  struct Release {
    IFGSettings* s;
    ~Release() { s->ReleaseChanges(); }
  } release{settings.get()};
  // Must be read before Stop, because dlsKeepState restores the state from before the load.
  const bool wasRunning = settings->GetEnabled();
  settings->Stop();
  const TDeviceLoadStart mode = GetGeneratorLoadStart();
  if (mode == dlsNever) settings->SetOutputOn(false);
  // If this throws, the switch below is skipped and the generator stays stopped.
  const uint32_t result = load();
  switch (mode) {
    case dlsAlways:
      settings->SetOutputOn(true);
      settings->Start();
      break;
    // Leaves the output switch as the load left it; the other modes set it on or off themselves.
    case dlsKeepState:
      if (wasRunning) settings->Start();
      break;
    case dlsLoadState:
      // Tests bit 25 alone. A result such as 4096 has that bit clear, so it counts as not running
      // and turns the output off.
      if (result & kGeneratorWasRunning) {
        settings->SetOutputOn(true);
        settings->Start();
      } else {
        settings->SetOutputOn(false);
      }
      break;
    case dlsNever: break;
  }
  return result;
}

// Loads first, then records the place. When the stream is not a file on disk it returns early, and
// a place remembered before stays as it was.
uint32_t LoadStep(IIFFLoadSave* AObject, TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = AObject->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  const auto* file = dynamic_cast<TKxFileStream*>(AIFF->Stream());
  if (!file) return result;
  const uint32_t chunkPos = uint32_t(AIFF->GetChunkPosition(AChunk));
  // Missing chunks are no error: they read as an empty description and options 0.
  TIFFHelper helper(AIFF, AChunk);
  const QString description = helper.ReadWS(kDescriptionID, QString());
  const uint32_t options = helper.ReadDWORD(kSaveOptionsID, 0);
  // Saving back is offered only to a generator whose own container starts the file. The same
  // container at position 12 of a larger file gives false, and so does a file that is not
  // writable.
  const bool canSave = QueryAs<IFunctionGenerator>(AObject) && AChunk->sTypeID == kGeneratorTypeID && chunkPos == 0 &&
                       QFileInfo(file->FileName()).isWritable();
  TCustomObjectAttachment::GetFor<TObjectFileInfo>(AObject)->SetFileInfo(file->FileName(), description, options,
                                                                         chunkPos, canSave);
  return result;
}

// Signal type and remembered place change only after the generator has accepted the data; a
// refusal leaves both alone. Can-save is false, since a save would write a chunk file over the
// legacy data.
uint32_t LoadLegacyData(IFunctionGenerator* generator, IInterface* AObject, const QString& wsFileName) {
  const auto loader = NewData<TWorkerLoadPravix>();
  loader->SetFileName(wsFileName, true);
  TKXDataPtr data;
  loader->Process({&data});
  if (!LoadGeneratorData(generator, data)) return kNothingLoaded;
  if (const ComPtr<IFGSettings> settings = generator->GetCurrent()) settings->SetSignalType(gstArbitrary);
  TCustomObjectAttachment::GetFor<TObjectFileInfo>(AObject)->SetFileInfo(wsFileName, QString(), 0, 0, false);
  return 0;
}

}  // namespace

uint32_t LoadObjectFromIFF(IIFFLoadSave* AObject, TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  if (!AObject || !AIFF || !AChunk) return kNothingLoaded;
  // Captures by reference, which holds because load runs before this function returns.
  auto load = [&] { return LoadStep(AObject, AIFF, AChunk, dwOptions); };
  if (const auto generator = QueryAs<IFunctionGenerator>(AObject)) return LoadBracketed(generator.get(), load);
  return load();
}

uint32_t LoadObjectFromFile(IInterface* AObject, const QString& wsFileName, uint32_t dwChunkPos, uint32_t dwOptions) {
  if (!AObject) return kNothingLoaded;
  TFourChars kind;
  bool isChunkFile = false;
  try {
    // Looks at the content, so a chunk file is recognised whatever its extension; the name matters
    // only further down.
    isChunkFile = ReadIFFFileKind(wsFileName, kind);
  } catch (const EFCreateError&) {
    RaiseCannotCreate(wsFileName);
  }
  const auto loadSave = QueryAs<IIFFLoadSave>(AObject);
  if (isChunkFile && loadSave) {
    std::unique_ptr<TKxFileStream> file;
    try {
      file = std::make_unique<TKxFileStream>(wsFileName, fmOpenRead | fmShareDenyWrite);
    } catch (const EFCreateError&) {
      RaiseCannotCreate(wsFileName);
    }
    // Nothing is changed, so nothing is written back when the index goes.
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(file.release(), true, false));
    // The position must be that of a chunk header exactly; one byte off finds no chunk and loads
    // nothing.
    const PChunkItem chunk = iff->FindChunkAtPos(iff->Root(), dwChunkPos);
    return chunk ? LoadObjectFromIFF(loadSave.get(), iff.get(), chunk, dwOptions) : kNothingLoaded;
  }
  // Reached when the file is no chunk file or the object cannot load from one.
  const auto generator = QueryAs<IFunctionGenerator>(AObject);
  if (generator && QFileInfo(wsFileName).suffix().compare(QLatin1String("DAT"), Qt::CaseInsensitive) == 0)
    return LoadLegacyData(generator.get(), AObject, wsFileName);
  // Refused by name rather than left as no file to load.
  if (const QString kind = generator ? LargeWaveContainerOf(wsFileName) : QString(); !kind.isEmpty()) {
    const QString format = TextOrDefault(KXID_LARGE_WAVE_CONTAINER,
                                         QStringLiteral("The file \"%s\" holds its samples in the %s format, which is "
                                                        "not read: convert it to a WAVE file first."));
    throw Exception(FormatText(format, {QFileInfo(wsFileName).absoluteFilePath(), kind}));
  }
  return kNothingLoaded;
}

QString LargeWaveContainerOf(const QString& wsFileName) {
  QFile file(wsFileName);
  // A file that does not open gives the same empty answer as an ordinary one.
  if (!file.open(QIODevice::ReadOnly)) return {};
  // May return fewer bytes than asked for, so the real length is passed on below.
  const QByteArray head = file.read(qint64(wave_encoding::kContainerHeadSize));
  return QString::fromLatin1(
      wave_encoding::LargeContainerName(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size())));
}

uint32_t LoadGeneratorFromFiles(IInterface* AObject, const QStringList& AFiles) {
  if (!QueryAs<IFunctionGenerator>(AObject)) return kNothingLoaded;
  // Both sides are put in upper case before comparing, so "tone.wav" matches ".WAV". The settings
  // extension comes without its dot.
  const QStringList accepted{(QStringLiteral(".") + UIString(KXID_SETTINGS_FILE_EXTENSION)).toUpper(),
                             QStringLiteral(".WAV"), QStringLiteral(".DAT")};
  // The first accepted name settles the result: if it loads nothing or raises, later names are not
  // tried.
  for (const QString& name : AFiles) {
    const QString suffix = QFileInfo(name).suffix();
    if (!suffix.isEmpty() && accepted.contains(QStringLiteral(".") + suffix.toUpper()))
      return LoadObjectFromFile(AObject, name, 0, 0);
  }
  return kNothingLoaded;
}

uint32_t SaveObjectToFile(IIFFLoadSave* AObject, const QString& wsFileName, uint32_t dwChunkPos, uint32_t dwSaveOptions,
                          const QString& wsDescription) {
  if (!AObject) return kNothingLoaded;
  // A chunk rewritten in place is edited in memory; either way the file is replaced at once.
  std::unique_ptr<TMemoryStream> memory;
  try {
    // Position 0 starts from an empty stream, so nothing of an existing file is carried over.
    // Otherwise the file is read whole, because its other chunks must survive.
    memory = dwChunkPos != 0 && QFileInfo::exists(wsFileName) ? TMemoryStream::LoadFromFile(wsFileName)
                                                              : std::make_unique<TMemoryStream>();
  } catch (const EStreamError&) {
    RaiseCannotCreate(wsFileName);
  }
  uint32_t result = 0;
  {
    // The inner block ends the index before SaveToFile, as changes still held by the index reach
    // the memory stream when it goes. The stream itself stays owned by memory.
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory.get(), false, true));
    PChunkItem target = nullptr;
    // True means target is the parent to add a chunk to, false that target is the object's own
    // chunk to rewrite.
    bool parentChunk = true;
    if (dwChunkPos != 0) {
      target = iff->FindChunkAtPos(iff->Root(), dwChunkPos);
      if (target) parentChunk = false;
    }
    if (!target) {
      // Drops the other chunks as well: the object becomes the sole content, and its position is
      // recorded as 0.
      iff->Clear();
      target = iff->Root();
      dwChunkPos = 0;
    }
    // Takes target and parentChunk by reference. After adding a chunk the object points target at
    // it, so that the description and options below land inside the new container and not beside
    // it.
    result = AObject->SaveToIFFStream(iff.get(), target, parentChunk, dwSaveOptions);
    TIFFHelper helper(iff.get(), target);
    helper.WriteWS(kDescriptionID, wsDescription);
    helper.WriteDWORD(kSaveOptionsID, dwSaveOptions);
  }
  try {
    memory->SaveToFile(wsFileName);
  } catch (const EFCreateError&) {
    RaiseCannotCreate(wsFileName);
  }
  // Done last, so a failed write leaves the remembered place unchanged.
  TCustomObjectAttachment::GetFor<TObjectFileInfo>(AObject)->SetFileInfo(wsFileName, wsDescription, dwSaveOptions,
                                                                         dwChunkPos, true);
  return result;
}
