/*
 * Saves sources and containers as structures of a MAT file. SaveObjectData checks the whole list
 * first, then a TMATFileWriter takes the objects in order: AddObject picks one of three layouts,
 * and the layout method declares the field names and adds a value per name in the same order.
 * TMATStream keeps the nesting and the byte counts, while Data writes samples past it straight to
 * the shared stream, between AddDataBlock and CompleteDataBlock.
 */
#include "sinks/datafiles/mat_file_format.h"

#include "core/objects/kx_object.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "signals/source_samples.h"
#include "sinks/datafiles/date_values.h"
#include "sinks/datafiles/mat_stream.h"
#include "sinks/datafiles/source_lists.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int64_t kBlockSamples = 8192;

// The file ties values to names by position, and the code below tells the fields apart by these
// spellings; a name it doesn't match is taken as Data.
const QList<QByteArray> kTimeFields = {"Name",           "DateTime",   "RangeMin", "RangeMax", "SampleFrequency",
                                       "PreSampleCount", "StartValue", "Unit",     "Data"};
const QList<QByteArray> kFrequencyFields = {"Name",      "DateTime",   "RangeMin", "RangeMax",
                                            "BinsPerHz", "StartValue", "Unit",     "Data"};

const QList<QByteArray>& FieldsOf(ISource* s) { return s->GetDomain() == dmTime ? kTimeFields : kFrequencyFields; }

// The columns share one matrix and so one type: the highest resolution decides, and sources of 16
// and 64 bits together become double.
TMatResolution ResolutionOf(const std::vector<ComPtr<ISource>>& sources) {
  uint32_t bits = 0;
  for (const auto& s : sources) bits = std::max(bits, s->GetResolution());
  return bits > 32 ? mrDouble : mrSingle;
}

// The start value moved to the first held sample; StartVal where that division has no result.
double StartValueOf(ISource* s) {
  const double start = s->GetStartVal();
  if (s->GetDomain() != dmTime || s->GetPreSamples() >= 0) return start;
  // Negative pre-samples put the first sample after the start value: -100 at a sample frequency of
  // 1000 gives a shift of -0.1, so a start of 0 becomes 0.1. A frequency of 0 makes the shift
  // infinite, and the start stays as it is.
  const double shift = double(s->GetPreSamples()) / s->GetSampleFrequency();
  return std::isfinite(shift) ? start - shift : start;
}

class TMATFileWriter {
 public:
  explicit TMATFileWriter(TStream& stream) : FStream(stream), FMat(stream) { FMat.WriteHeader(); }

  bool AddObject(IInterface* object) {
    if (const ComPtr<ISource> source = QueryAs<ISource>(object))
      return AddSourceStruct(source.get(), "src" + Counter(FSrc));
    const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
    if (!container) return false;
    std::vector<ComPtr<ISource>> sources;
    for (int32_t i = 0; i < container->GetOutputCount(); ++i)
      if (ComPtr<ISource> s = container->GetOutput(i)) sources.push_back(s);
    // A container with one output is written like a bare source and shares the src numbering; if
    // that output is null, the object is refused.
    if (container->GetOutputCount() == 1)
      return !sources.empty() && AddSourceStruct(sources[0].get(), "src" + Counter(FSrc));
    if (OutputsShareTimeBase(container.get())) return AddSyncSourcesStruct(object, sources, "msrc" + Counter(FMsrc));
    return AddAsyncSourcesStruct(object, sources, "amsrc" + Counter(FAmsrc));
  }

 private:
  // Counts before use, so names start at 1, and the three layouts number on their own: src1, src2,
  // msrc1.
  static QByteArray Counter(int32_t& n) { return QByteArray::number(++n); }

  PMATItem Struct(const QByteArray& name, PMATItem parent, std::vector<int32_t> dims = {1, 1}) {
    return FMat.AddNewMatrix(0, mat::mxSTRUCT, dims, name, parent, false);
  }
  void CharArray(PMATItem parent, const QString& text) {
    PMATItem m = FMat.AddNewMatrix(0, mat::mxCHAR, {1, int32_t(text.size())}, QByteArray(), parent, false);
    FMat.AddDataBlock(m, mat::miUINT16, uint32_t(text.size() * 2), text.utf16(), true);
  }
  void Doubles(PMATItem parent, const std::vector<double>& values) {
    PMATItem m = FMat.AddNewMatrix(0, mat::mxDOUBLE, {1, int32_t(values.size())}, QByteArray(), parent, false);
    FMat.AddDataBlock(m, mat::miDOUBLE, uint32_t(values.size() * 8), values.data(), true);
  }
  void UInt32Scalar(PMATItem parent, uint32_t value) {
    PMATItem m = FMat.AddNewMatrix(0, mat::mxUINT32, {1, 1}, QByteArray(), parent, false);
    FMat.AddDataBlock(m, mat::miUINT32, 4, &value, true);
  }
  // Fills the position of a field that has no value; leaving it out would shift the later values
  // to wrong names.
  void Empty(PMATItem parent) {
    PMATItem m = FMat.AddNewMatrix(0, mat::mxDOUBLE, {0, 0}, QByteArray(), parent, false);
    FMat.AddDataBlock(m, mat::miDOUBLE, 0, nullptr, true);
  }
  PMATItem CellArray(PMATItem parent, const std::vector<QString>& texts) {
    PMATItem cell = FMat.AddNewMatrix(0, mat::mxCELL, {1, int32_t(texts.size())}, QByteArray(), parent, false);
    for (const QString& t : texts) CharArray(cell, t);
    return cell;
  }

  // Columns of count samples of each source, converted to the resolution's float type.
  void Data(PMATItem parent, const std::vector<ComPtr<ISource>>& sources, int64_t count) {
    const TMatResolution resolution = ResolutionOf(sources);
    const uint32_t type = resolution == mrDouble ? dtFloat64 : dtFloat32;
    const int64_t size = resolution == mrDouble ? 8 : 4;
    const int64_t bytes = count * size * int64_t(sources.size());
    // The block's byte count is a 32-bit number in the file: 536870912 doubles need 4294967296
    // bytes and are refused. The limit also keeps count below 2^30, so the casts to int32_t below
    // lose nothing.
    if (bytes > int64_t(UINT32_MAX))
      throw EMATException(QStringLiteral("Unable to add data. The matrix would exceed 4294967295 bytes."));
    // MATLAB stores matrices by column, so writing one source after the other makes a column of
    // each. A single source becomes a row.
    const std::vector<int32_t> dims = sources.size() == 1
                                          ? std::vector<int32_t>{1, int32_t(count)}
                                          : std::vector<int32_t>{int32_t(count), int32_t(sources.size())};
    PMATItem m =
        FMat.AddNewMatrix(0, resolution == mrDouble ? mat::mxDOUBLE : mat::mxSINGLE, dims, QByteArray(), parent, false);
    FMat.AddDataBlock(m, resolution == mrDouble ? mat::miDOUBLE : mat::miSINGLE, uint32_t(bytes), nullptr, true);
    std::vector<char> block(size_t(std::min(count, kBlockSamples) * size));
    std::vector<char> coded;
    for (const auto& s : sources) {
      const uint32_t from = s->GetDataTypeSI();
      const TSourceSamples samples(s.get());
      if (!samples.Buffer()) coded.resize(size_t(std::min(count, kBlockSamples) * DataTypeSize(from)));
      for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(kBlockSamples, count - done);
        const char* read = samples.Read(done, n, coded.data());
        if (from == type) {
          FStream.WriteBuffer(read, n * size);
        } else {
          ConvertSamples(read, block.data(), from, type, n, s->GetMinVal(), s->GetMaxVal());
          FStream.WriteBuffer(block.data(), n * size);
        }
        done += n;
      }
    }
    // Pads the block and adds its size to the enclosing matrices; it throws if fewer bytes arrived
    // than a pending block announced.
    FMat.CompleteDataBlock();
  }

  // The values of one source under the field names given; names of the other domain stay empty.
  void AddSourceFields(PMATItem parent, ISource* s, const QList<QByteArray>& fields) {
    const QList<QByteArray>& own = FieldsOf(s);
    for (const QByteArray& field : fields) {
      // In an array the names come from the first source and may belong to the other domain: a
      // frequency source under time fields gets an empty SampleFrequency and PreSampleCount, and
      // its BinsPerHz has no place.
      if (!own.contains(field)) {
        Empty(parent);
      } else if (field == "Name") {
        CharArray(parent, ObjectName(s, nfAliasIfAvailable | nfShort));
      } else if (field == "DateTime") {
        Doubles(parent, {s->GetDateTime() + mat::kDateOffset});
      } else if (field == "RangeMin") {
        Doubles(parent, {s->GetMinVal()});
      } else if (field == "RangeMax") {
        Doubles(parent, {s->GetMaxVal()});
      } else if (field == "SampleFrequency") {
        Doubles(parent, {s->GetSampleFrequency()});
      } else if (field == "BinsPerHz") {
        Doubles(parent, {s->GetBinsPerHz()});
      } else if (field == "PreSampleCount") {
        // The field is unsigned, so negative pre-samples become 0; StartValue carries that shift
        // instead.
        UInt32Scalar(parent, uint32_t(std::clamp<int64_t>(s->GetPreSamples(), 0, UINT32_MAX)));
      } else if (field == "StartValue") {
        Doubles(parent, {StartValueOf(s)});
      } else if (field == "Unit") {
        CharArray(parent, s->GetUnit());
      } else {
        Data(parent, {ComPtr<ISource>(s)}, ValidSampleCount(s));
      }
    }
  }

  bool AddSourceStruct(ISource* s, const QByteArray& name) {
    // Tested before the structure is added, so a refused source leaves nothing of itself in the
    // file.
    if (ValidSampleCount(s) <= 0) return false;
    PMATItem st = Struct(name, nullptr);
    FMat.AddFieldNames(st, FieldsOf(s));
    AddSourceFields(st, s, FieldsOf(s));
    return true;
  }

  bool AddSyncSourcesStruct(IInterface* container, const std::vector<ComPtr<ISource>>& sources,
                            const QByteArray& name) {
    int64_t count = 0;
    for (const auto& s : sources) count = std::max(count, ValidSampleCount(s.get()));
    // This also guards sources.front(): without sources, count stays 0.
    if (count <= 0) return false;
    // The first source speaks for the container: date, frequency, pre-samples and start value are
    // taken from it, while names, units and ranges are kept per source.
    ISource* first = sources.front().get();
    // A copy, since SrcNames is inserted for this layout alone. The loop below walks the same
    // list, which keeps values and names in step.
    QList<QByteArray> fields = FieldsOf(first);
    fields.insert(1, "SrcNames");
    PMATItem st = Struct(name, nullptr);
    FMat.AddFieldNames(st, fields);
    std::vector<QString> names, units;
    std::vector<double> mins, maxs;
    for (const auto& s : sources) {
      names.push_back(ObjectName(s.get(), nfAliasIfAvailable | nfShort));
      units.push_back(s->GetUnit());
      mins.push_back(s->GetMinVal());
      maxs.push_back(s->GetMaxVal());
    }
    for (const QByteArray& field : fields) {
      if (field == "Name")
        CharArray(st, ObjectName(container, nfAliasIfAvailable | nfShort | nfNoPrefix));
      else if (field == "SrcNames")
        CellArray(st, names);
      else if (field == "DateTime")
        Doubles(st, {first->GetDateTime() + mat::kDateOffset});
      else if (field == "RangeMin")
        Doubles(st, mins);
      else if (field == "RangeMax")
        Doubles(st, maxs);
      else if (field == "SampleFrequency")
        Doubles(st, {first->GetSampleFrequency()});
      else if (field == "BinsPerHz")
        Doubles(st, {first->GetBinsPerHz()});
      else if (field == "PreSampleCount")
        UInt32Scalar(st, uint32_t(std::clamp<int64_t>(first->GetPreSamples(), 0, UINT32_MAX)));
      else if (field == "StartValue")
        Doubles(st, {StartValueOf(first)});
      else if (field == "Unit")
        CellArray(st, units);
      else
        Data(st, sources, count);
    }
    return true;
  }

  bool AddAsyncSourcesStruct(IInterface* container, const std::vector<ComPtr<ISource>>& sources,
                             const QByteArray& name) {
    if (sources.empty()) return false;
    PMATItem st = Struct(name, nullptr);
    FMat.AddFieldNames(st, {"Name", "DateTime", "Srcs"});
    CharArray(st, ObjectName(container, nfAliasIfAvailable | nfShort));
    // The outer date is the moment of saving; the sources' own dates are in their fields.
    Doubles(st, {NowDateValue() + mat::kDateOffset});
    const QList<QByteArray>& fields = FieldsOf(sources.front().get());
    PMATItem array = Struct(QByteArray(), st, {int32_t(sources.size()), 1});
    FMat.AddFieldNames(array, fields);
    // The array's values lie element by element: the fields of the first source, then those of the
    // second. A source with 0 samples doesn't end the save here; it gets a 1-by-0 Data matrix.
    for (const auto& s : sources) AddSourceFields(array, s.get(), fields);
    return true;
  }

  TStream& FStream;
  TMATStream FMat;
  int32_t FSrc = 0, FMsrc = 0, FAmsrc = 0;
};

// Every source with samples must hold them in a buffer of a raw type that converts to floats.
bool SourcesReadable(const TInterfaceList& sources) {
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const ComPtr<ISource> s = SourceAt(sources, i);
    const int64_t count = s ? ValidSampleCount(s.get()) : 0;
    if (count <= 0) continue;
    const uint32_t type = s->GetDataTypeSI();
    // The bit test accepts a type with a single bit set: 4 & 3 is 0 and passes, 6 & 5 is 4 and
    // doesn't.
    if (!TSourceSamples(s.get()).Valid() || !(type >= dtInt8 && type <= dtFloat64 && (type & (type - 1)) == 0) ||
        s->GetDataSize() < count)
      return false;
  }
  return true;
}

}  // namespace

TMATFileFormat::TMATFileFormat() : TCustomDataFileFormat(QStringLiteral("Matlab files"), QStringLiteral("mat"), 1) {}

bool TMATFileFormat::CanSaveObjectData(const TInterfaceList& AObjectList) {
  return AllAreSources(AObjectList) && MaxValidSampleCount(ExpandedSources(AObjectList)) > 0;
}

bool TMATFileFormat::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, TMemIniFile*) {
  // Both checks come before SaveFileAtomically, so a list with an unreadable source is refused
  // before a file is begun.
  if (!CanSaveObjectData(AObjectList) || !SourcesReadable(ExpandedSources(AObjectList))) return false;
  return SaveFileAtomically(
      wsFilename,
      [&](TStream& stream) {
        // The writer lives inside this function so that its destructor, which pads the stream's
        // end, runs while the stream still exists.
        TMATFileWriter writer(stream);
        for (const ComPtr<IInterface>& object : AObjectList)
          if (!writer.AddObject(object.get())) return false;
        return true;
      },
      true);
}
