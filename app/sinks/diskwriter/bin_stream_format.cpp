/*
 * Appends data sets to files as raw interleaved samples in the chosen output type. The checks for
 * disk space and file size use the same type width as WriteDataSet, so all three reckon with the
 * same number of bytes. Stored options and the option frame both set the type through
 * SetOutputDataType, which checks it and closes the files before a change.
 */
#include "sinks/diskwriter/bin_stream_format.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "sinks/datafiles/bin_save_options_frame.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/stream_file.h"

namespace {

// Accepts exactly one of the ten flag bits from 0x400 to 0x80000; 0 or a mix such as 0xC00 fails.
bool IsOutputType(uint32_t type) {
  for (uint32_t flag = 0x400; flag <= 0x80000; flag <<= 1)
    if (type == flag) return true;
  return false;
}
}  // namespace

TBINStreamFormat::TBINStreamFormat(TSinkDiskWriter* ADiskWriter) : TCustomStreamFormat(ADiskWriter) {
  FMaxChunksPerFile = 1;
  FExtension = QStringLiteral("bin");
  FMaxSourcesPerFile = 0;
}

QString TBINStreamFormat::Format() { return UIString(KXID_BINARY); }

void TBINStreamFormat::SetOutputDataType(uint32_t value) {
  if (!IsOutputType(value)) value = kDefaultOutputType;
  if (value == FOutputDataType) return;
  // A file without a header cannot record a change of type, so the files are closed while the old
  // type still holds.
  CloseAll();
  FOutputDataType = value;
}

bool TBINStreamFormat::HasDiskSpace(int32_t AIndex) {
  return FDiskWriter->GetFreeDiskSpace() >= DataSetBytes(AIndex, DataTypeSize(FOutputDataType));
}

bool TBINStreamFormat::FitsInFile(int32_t AIndex) {
  return Fits(AIndex, DataSetBytes(AIndex, DataTypeSize(FOutputDataType)));
}

bool TBINStreamFormat::WriteDataSet(int32_t AIndex) {
  TStreamFile* file = File(AIndex);
  TInterfaceList sources;
  int64_t count = 0;
  if (!file || !SourcesToWrite(AIndex, sources, count)) return false;
  file->Reserve(DataSetBytes(AIndex, DataTypeSize(FOutputDataType)));
  return file->WriteBlock([&] {
    // StartChunk and AppendData both come here, so each set goes behind what the stream already
    // holds.
    file->Stream().Seek(file->Stream().Size());
    return WriteInterleavedSamples(file->Stream(), sources, 0, count, FOutputDataType, true);
  });
}

bool TBINStreamFormat::LoadOptions(TIFFStream* AStream, PChunkItem AChunk) {
  // A stored value that is no sample type becomes the default in SetOutputDataType, so loading
  // goes on.
  SetOutputDataType(TIFFHelper(AStream, AChunk).ReadDWORD("WRBS", kDefaultOutputType));
  return true;
}

bool TBINStreamFormat::SaveOptions(TIFFStream* AStream, PChunkItem AChunk) {
  TIFFHelper(AStream, AChunk).WriteDWORD("WRBS", FOutputDataType);
  return true;
}

// The frame lists the ten types from INT8 to FLOAT64, one flag bit per position.
QWidget* TBINStreamFormat::GetOptionFrame() {
  if (QWidget* frame = KeptOptionFrame()) return frame;
  auto* frame = new TBINSaveOptionsFrame;
  // The signal answers to a choice by the user, not to a position set from code. With the frame as
  // context, the connection ends when the frame is destroyed.
  QObject::connect(frame->DataTypeCombo(), &QComboBox::activated, frame, [this] { OptionsFrameChanged(); });
  return KeepOptionFrame(frame);
}

void TBINStreamFormat::FillOptionsFrame() {
  auto* frame = static_cast<TBINSaveOptionsFrame*>(GetOptionFrame());
  // Position 3, for example, stands for dtInt8 << 3; ApplyOptionsFrame shifts the same way.
  for (int position = 0; position < frame->DataTypeCombo()->count(); ++position)
    if ((dtInt8 << position) == FOutputDataType) frame->DataTypeCombo()->SetItemIndex(position);
}

void TBINStreamFormat::ApplyOptionsFrame() {
  const int position = static_cast<TBINSaveOptionsFrame*>(GetOptionFrame())->DataTypeCombo()->ItemIndex();
  // Without a selection the position is negative, which must not be used as a shift; the type then
  // stays as it is.
  if (position >= 0) SetOutputDataType(dtInt8 << position);
}
