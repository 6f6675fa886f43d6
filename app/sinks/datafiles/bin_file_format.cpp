/*
 * Carries the chosen number type from the options frame to the written file. The choice travels as
 * a name: StoreSaveOptions writes the combo's text under the DataType key, LoadSaveOptions selects
 * it again, and OutputType turns it into a type flag for SaveObjectData, which checks and expands
 * the sources before writing them.
 */
#include "sinks/datafiles/bin_file_format.h"

#include "core/resources/mem_ini_file.h"
#include "core/routines/raw_data_types.h"
#include "coregui/resources/small_controls.h"
#include "sinks/datafiles/bin_save_options_frame.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "sinks/datafiles/source_lists.h"

namespace {
const QString kDataTypeKey = QStringLiteral("DataType");
// Takes exactly one flag within the bounds. A number with one bit set shares no bit with its
// predecessor: 4 & 3 is 0 and passes, 6 & 5 is 4 and fails, so combined flags are refused.
bool IsOutputType(uint32_t type) { return type >= dtInt8 && type <= dtFloat64 && (type & (type - 1)) == 0; }
}  // namespace

TBINFileFormat::TBINFileFormat()
    : TCustomDataFileFormat(QStringLiteral("Binary files"), QStringLiteral("bin"), 3), FDefaultOutType(dtUInt16) {}

QWidget* TBINFileFormat::CreateSaveOptionsFrame() {
  FSaveOptionsFrame = std::make_unique<TBINSaveOptionsFrame>();
  // The format keeps the frame and the caller gets a bare pointer to it.
  return FSaveOptionsFrame.get();
}

// An unknown name leaves the choice as it was.
void TBINFileFormat::LoadSaveOptions(TMemIniFile* Options) {
  auto* frame = static_cast<TBINSaveOptionsFrame*>(SaveOptionsFrame());
  // The names have to be in the combo before one can be selected.
  frame->InitLists();
  const uint32_t type = StrToDataType(Options->ReadString(GetOptionsSection(), kDataTypeKey, QStringLiteral("UINT16")));
  if (IsOutputType(type)) frame->DataTypeCombo()->setCurrentText(DataTypeToStr(type));
}

void TBINFileFormat::StoreSaveOptions(TMemIniFile* Options) {
  auto* frame = static_cast<TBINSaveOptionsFrame*>(SaveOptionsFrame());
  const int index = frame->DataTypeCombo()->currentIndex();
  Options->WriteString(GetOptionsSection(), kDataTypeKey,
                       index >= 0 ? frame->DataTypeCombo()->currentText() : DataTypeToStr(FDefaultOutType));
}

QStringList TBINFileFormat::SaveOptionKeys() const { return {kDataTypeKey}; }

bool TBINFileFormat::CanSaveObjectData(const TInterfaceList& AObjectList) {
  return AlignedSourcesWithData(AObjectList, 0);
}

QString TBINFileFormat::WhyCannotSave(const TInterfaceList& AObjectList) {
  // Takes the same second argument as CanSaveObjectData, so that the answer and its reason concern
  // the same condition.
  return WhyNotAlignedSourcesWithData(AObjectList, 0);
}

uint32_t TBINFileFormat::OutputType(TMemIniFile* Options) const {
  if (!Options) return FDefaultOutType;
  const uint32_t type = StrToDataType(Options->ReadString(GetOptionsSection(), kDataTypeKey, QString()));
  return IsOutputType(type) ? type : FDefaultOutType;
}

bool TBINFileFormat::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename,
                                    TMemIniFile* Options) {
  // Leaves before the save begins, so refused sources do not touch wsFilename.
  if (!CanSaveObjectData(AObjectList)) return false;
  const uint32_t type = OutputType(Options);
  const TInterfaceList sources = ExpandedSources(AObjectList);
  // The lambda holds sources and type by reference, so it has to run before this method returns.
  return SaveFileAtomically(wsFilename, [&](TStream& stream) {
    return WriteInterleavedSamples(stream, sources, 0, MaxValidSampleCount(sources), type, true);
  });
}
