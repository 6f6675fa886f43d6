// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's own chunks inside its object chunk: the settings record "SIWR", the control
// window's state, the base file name and the format's options.

#include "core/iff/iff_helper.h"
#include "sinks/datafiles/file_routines.h"
#include "sinks/diskwriter/disk_writer_sink.h"

#include <QtEndian>

#include <cstring>

namespace {
// The "SIWR" record, little-endian; booleans are 32-bit, any non-zero value reads as true.
struct TSettingsRecord {
  // Names the format by its ID and not by its place in FStreamFormats, so a changed list order
  // does not alter what a saved record selects.
  uint32_t fileTypeID = 0;
  int32_t allSourcesInOne = 0;
  int32_t allChunksInOne = 0;
  // Fills offsets 12 to 15, so that the 64-bit limit starts at 16 without padding inserted by the
  // compiler.
  uint32_t reserved1 = 0;
  int64_t userFileSizeLimit = 0;
  int32_t fileNameOptions = 0;
  uint32_t reserved2 = 0;
  uint32_t storeMax = 0;
  int32_t deleteOnMaxStored = 0;
};
// Four 32-bit fields, one 64-bit field and four more 32-bit fields give 16 + 8 + 16 = 40 bytes; a
// different size would break the layout of stored records.
static_assert(sizeof(TSettingsRecord) == 40);

int32_t LongBool(bool value) { return value ? -1 : 0; }
}  // namespace

// Restores the state in dependency order: the format is chosen before its options are loaded, and
// the base name comes last because checking it needs the format's extension and the file name
// options.
uint32_t TSinkDiskWriter::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  char bytes[sizeof(TSettingsRecord)] = {};
  // A short record leaves its missing fields 0; a long one is read up to its known size.
  helper.ReadN("SIWR", bytes, sizeof bytes);
  TSettingsRecord r;
  std::memcpy(&r, bytes, sizeof r);
  // An ID that matches no format, such as the 0 of a missing record, selects the first format.
  int32_t index = 0;
  for (int32_t i = 0; i < FormatCount(); ++i)
    if (FStreamFormats[size_t(i)].FileTypeID == qFromLittleEndian(r.fileTypeID)) {
      index = i;
      break;
    }
  if (index != FFormatIndex) SetFormatIndex(index);
  SetAllSourcesInOne(qFromLittleEndian(r.allSourcesInOne) != 0);
  SetAllChunksInOne(qFromLittleEndian(r.allChunksInOne) != 0);
  SetUserFileSizeLimit(qFromLittleEndian(r.userFileSizeLimit));
  SetFileNameOptions(FileNameOptionsFromInt(qFromLittleEndian(r.fileNameOptions)));
  SetStoreMax(qFromLittleEndian(r.storeMax));
  SetDeleteOnMaxStored(qFromLittleEndian(r.deleteOnMaxStored) != 0);
  if (FStreamFormat) FStreamFormat->LoadOptions(AIFF, AChunk);
  FControlWindowAlwaysOnTop = helper.ReadLongBool("ATOP", FControlWindowAlwaysOnTop);
  // The stored right and bottom edges are exclusive while QRect's are inclusive: a window from x =
  // 10 with a width of 100 is stored as 10 and 110 and read back with right() = 109. A chunk that
  // is not exactly 16 bytes long resets the location.
  int32_t rect[4] = {};
  if (helper.GetSize("RECT") == sizeof rect && helper.Read("RECT", rect, sizeof rect))
    FControlWindowLocation = QRect(QPoint(qFromLittleEndian(rect[0]), qFromLittleEndian(rect[1])),
                                   QPoint(qFromLittleEndian(rect[2]) - 1, qFromLittleEndian(rect[3]) - 1));
  else
    FControlWindowLocation = QRect();
  // A loaded name is handled in one of two ways: unattended it is taken without a question,
  // otherwise it is checked and a refusal opens the modal window. The stored "SHOW" state counts
  // when there is no name or the check succeeded.
  const QString name = helper.ReadWS("FINA", FBaseFileName);
  if (!name.isEmpty() && Unattended())
    TakeLoadedNameUnasked(name);
  else if (!name.isEmpty() && !SetBaseFileNameCheck(name, true))
    ShowModalControlWindow();
  else if (helper.ReadLongBool("SHOW", false))
    ShowControlWindow();
  return result;
}

// Looks for existing files before the name is set, and sets the flag after SetBaseFileName so that
// the setter cannot disturb it. The flag records that nobody has agreed to overwriting those
// files.
void TSinkDiskWriter::TakeLoadedNameUnasked(const QString& AName) {
  const QString extension = QLatin1Char('.') + (FStreamFormat ? FStreamFormat->Extension() : QString());
  const bool filesExist = NumberedFileExists(AName, extension, FFileNameOptions);
  SetBaseFileName(AName);
  FOverwriteUnconfirmed = filesExist;
}

uint32_t TSinkDiskWriter::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  TSettingsRecord r;
  // Without a selected format the ID is written as 0, which also keeps the negative index away
  // from the list.
  r.fileTypeID = qToLittleEndian(FFormatIndex >= 0 ? FStreamFormats[size_t(FFormatIndex)].FileTypeID : 0u);
  r.allSourcesInOne = qToLittleEndian(LongBool(FAllSourcesInOne));
  r.allChunksInOne = qToLittleEndian(LongBool(FAllChunksInOne));
  r.userFileSizeLimit = qToLittleEndian(FUserFileSizeLimit);
  r.fileNameOptions = qToLittleEndian(FileNameOptionsToInt(FFileNameOptions));
  r.storeMax = qToLittleEndian(FStoreMax);
  r.deleteOnMaxStored = qToLittleEndian(LongBool(FDeleteOnMaxStored));
  helper.Write("SIWR", &r, sizeof r);
  helper.WriteLongBool("ATOP", FControlWindowAlwaysOnTop);
  // An empty location is left out, and loading then finds no "RECT" and resets the location to a
  // null rectangle.
  if (!FControlWindowLocation.isEmpty()) {
    const int32_t rect[4] = {
        qToLittleEndian(FControlWindowLocation.left()), qToLittleEndian(FControlWindowLocation.top()),
        qToLittleEndian(FControlWindowLocation.right() + 1), qToLittleEndian(FControlWindowLocation.bottom() + 1)};
    helper.Write("RECT", rect, sizeof rect);
    helper.WriteWord("SPPI", 96);
  }
  helper.WriteWS("FINA", FBaseFileName);
  helper.WriteLongBool("SHOW", !FDiskWriterForm.isNull());
  if (FStreamFormat) FStreamFormat->SaveOptions(AIFF, AChunk);
  return result;
}
