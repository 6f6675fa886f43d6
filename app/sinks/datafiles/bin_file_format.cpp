#include "sinks/datafiles/bin_file_format.h"

#include "core/resources/mem_ini_file.h"
#include "core/routines/raw_data_types.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "sinks/datafiles/source_lists.h"

namespace {
const QString kDataTypeKey = QStringLiteral("DataType");
bool IsOutputType(uint32_t type) { return type >= dtInt8 && type <= dtFloat64 && (type & (type - 1)) == 0; }
}  // namespace

TBINFileFormat::TBINFileFormat()
    : TCustomDataFileFormat(QStringLiteral("Binary files"), QStringLiteral("bin"), 3), FDefaultOutType(dtUInt16) {}

bool TBINFileFormat::CanSaveObjectData(const TInterfaceList& AObjectList) {
  return AlignedSourcesWithData(AObjectList, 0);
}

uint32_t TBINFileFormat::OutputType(TMemIniFile* Options) const {
  if (!Options) return FDefaultOutType;
  const uint32_t type = StrToDataType(Options->ReadString(GetOptionsSection(), kDataTypeKey, QString()));
  return IsOutputType(type) ? type : FDefaultOutType;
}

bool TBINFileFormat::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename,
                                    TMemIniFile* Options) {
  if (!CanSaveObjectData(AObjectList)) return false;
  const uint32_t type = OutputType(Options);
  const TInterfaceList sources = ExpandedSources(AObjectList);
  return SaveFileAtomically(wsFilename, [&](TStream& stream) {
    return WriteInterleavedSamples(stream, sources, 0, MaxValidSampleCount(sources), type, true);
  });
}
