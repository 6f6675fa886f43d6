/*
 * Replaces the section base of a data set by an index base and wraps that worker in a block with
 * two stored settings. DoProcess picks the index type that fits the section type, computes one
 * position per section and hangs the new index on the base the sections had. The settings live in
 * the worker; the block shows them as interface items and writes them to, or reads them from, an
 * INI chunk. The property names in PublishedClass, CreateObjects and the INI text must agree.
 */
#include "decoders/sections/base_section_to_index.h"

#include "arrays/kx_array.h"
#include "core/iff/iff_helper.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "data/array_services.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/save_options.h"

#include <cmath>

namespace {

constexpr int32_t kSectionToIndexHelpContext = 1163;
const QString kIniProperties = QStringLiteral("Properties");

// Integer sections name their bounds nBegin and nEnd, floating-point ones rBegin and rEnd; the
// choice is made at compile time, so SectionPositions needs no version per type.
template <class TSection>
auto IndexSectionBounds(const TSection& s) {
  if constexpr (requires { s.nBegin; })
    return std::pair{s.nBegin, s.nEnd};
  else
    return std::pair{s.rBegin, s.rEnd};
}

template <class TSection, class TIndex>
void SectionPositions(const TSection* sections, TIndex* out, int64_t n, double position) {
  for (int64_t i = 0; i < n; ++i) {
    const auto [b, e] = IndexSectionBounds(sections[i]);
    // The two ends are copied without going through double, so large 64-bit positions stay exact.
    if (position == 0) {
      out[i] = TIndex(b);
    } else if (position == 1) {
      out[i] = TIndex(e);
    } else if constexpr (std::is_integral_v<TIndex>) {
      // Only the offset is rounded, and begin is added as an integer. For a section from 10 to 15
      // at position 0.5 the offset 2.5 rounds to the even 2 in the default rounding mode, giving
      // 12.
      out[i] = TIndex(b + TIndex(std::nearbyint(position * double(e - b))));
    } else {
      // Both bounds are widened first, so sections of float are interpolated in double and
      // narrowed once at the end.
      out[i] = TIndex(double(b) + position * (double(e) - double(b)));
    }
  }
}

// The INI text is ASCII with "." as decimal separator, whatever the machine's number format;
// reading takes "," as well.
double IniPosition(const QString& text, double fallback) {
  bool ok = false;
  const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  // Empty or unreadable text gives the fallback; the range is not checked here but in SetPosition.
  return ok ? v : fallback;
}

}  // namespace

const TPublishedClass* TWorkerBaseSectionToIndex::PublishedClass() const {
  // Built at the first call and shared by all workers of this type, so it must hold nothing that
  // belongs to one instance.
  static const TPublishedClass cls = [] {
    using T = TWorkerBaseSectionToIndex;
    TPublishedClass c(QStringLiteral("TWorkerBaseSectionToIndex"));
    c.Publish<T>()
        .Property("Position", TypeInfoPercentage(), &T::Position, &T::SetPosition)
        .Property("Continuous", &T::Continuous, &T::SetContinuous);
    return c;
  }();
  return &cls;
}

void TWorkerBaseSectionToIndex::SetContinuous(bool value) {
  // An unchanged value returns early, so no change is announced when nothing changed.
  if (value == FContinuous) return;
  FContinuous = value;
  PropertyChanged(QStringLiteral("Continuous"));
}

void TWorkerBaseSectionToIndex::SetPosition(double value) {
  if (!(value >= 0 && value <= 1) || value == FPosition) return;
  FPosition = value;
  PropertyChanged(QStringLiteral("Position"));
}

TKXDataPtr TWorkerBaseSectionToIndex::GetEmptyResult() {
  const auto result = NewData<TKXCustomData>();
  result->SetBase(CreateEmptyTypedData(vtIndex32, 0));
  result->SetFlags(kDataFinal);
  return result;
}

void TWorkerBaseSectionToIndex::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  const TKXDataPtr sections = input ? input->GetBase() : nullptr;
  const ComPtr<IArrayNew> ranges = sections ? sections->GetArray() : nullptr;
  TKXVarType indexType = vtUndefined;
  // Missing input, base or array reads as vtUndefined and ends in the same exception as a base
  // without sections. Otherwise the index type keeps the width and kind of the section type.
  switch (ranges ? ranges->GetElementType() : vtUndefined) {
    case vtSection32: indexType = vtIndex32; break;
    case vtSection64: indexType = vtIndex64; break;
    case vtSectionFloat32: indexType = vtIndexFloat32; break;
    case vtSectionFloat64: indexType = vtIndexFloat64; break;
    default: throw EKXDUnsupportedInputBase();
  }
  const int64_t n = data_arrays::ArrayCount(ranges.get());
  // The positions keep the low index of the sections, so each data element still finds its
  // position under its own number.
  const ComPtr<IArrayNew> positions = TKXArray::Create(indexType, data_arrays::CheckedCount(n), ranges->GetLow());
  if (n > 0) {
    const data_arrays::TArrayData from(ranges.get());
    const data_arrays::TArrayData to(positions.get());
    switch (indexType) {
      case vtIndex32: SectionPositions(from.As<TSection32>(), to.As<int32_t>(), n, FPosition); break;
      case vtIndex64: SectionPositions(from.As<TSection64>(), to.As<int64_t>(), n, FPosition); break;
      case vtIndexFloat32: SectionPositions(from.As<TSectionFloat32>(), to.As<float>(), n, FPosition); break;
      // Only vtIndexFloat64 can arrive here, since the first switch threw for any type it does not
      // list.
      default: SectionPositions(from.As<TSectionFloat64>(), to.As<double>(), n, FPosition); break;
    }
  }
  // Outside a stream the mask clears the continuation flag, on the index as well as on the data,
  // so that a result on its own does not claim to continue an earlier block.
  const uint32_t streamMask = InStream() ? ~0u : ~kDataContinuation;
  const auto index = NewData<TKXCustomData>();
  index->SetArray(positions);
  // The index takes over the base beneath the sections, so positions keep counting in the units
  // the section bounds had.
  index->SetBase(sections->GetBase());
  index->SetFlags(sections->GetFlags() & streamMask);
  index->SetTimeStamp(sections->GetTimeStamp());
  TKXDataPtr output = SetDataBase(input, index);
  const uint32_t flags = (output->GetFlags() & streamMask) | (FContinuous ? kDataContinuous : 0);
  GetOutput(0) = SetDataFlagsMasked(output, ~0u, flags, false);
}

TIOBaseSectionToIndex::TIOBaseSectionToIndex(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerBaseSectionToIndex>()); }),
      FWorkerBaseSectionToIndex(static_cast<TWorkerBaseSectionToIndex*>(Worker())) {
  SetNameID(KXID_BASE_SECTION_TO_INDEX);
  SetDescriptionID(KXID_BASE_SECTION_TO_INDEX_DESCRIPTION_1003E1);
  SetHelpContext(kSectionToIndexHelpContext);
}

void TIOBaseSectionToIndex::CreateObjects() {
  TCustomWorkerSISO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  auto* position = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(FWorkerBaseSectionToIndex, "Position", KXID_POSITION_1002C3, kUICategorySettings));
  position->AddAttributeAllowedSet(QList<double>{0, 0.5, 1});
  // Both lists run in parallel: 0 is shown as begin, 0.5 as middle and 1 as end. The limit to
  // three values belongs to this interface item; the worker itself takes any fraction from 0 to 1.
  position->AddAttributeValueAliases(QList<double>{0, 0.5, 1},
                                     QList<uint32_t>{KXID_GRID_BEGIN, KXID_MIDDLE_100336, KXID_GRID_END});
  position->AddAttributeControlId(TControlID(2));
  items->RegisterInterfaceItem(FWorkerBaseSectionToIndex, "Continuous", KXID_CONTINUOUS, kUICategorySettings);
}

uint32_t TIOBaseSectionToIndex::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The option is added for the base class, so the block is stored without its data whatever the
  // caller asked for.
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  TMemIniFile ini{QString()};
  ini.WriteString(kIniProperties, QStringLiteral("Continuous"),
                  FWorkerBaseSectionToIndex->Continuous() ? QStringLiteral("1") : QStringLiteral("0"));
  ini.WriteString(kIniProperties, QStringLiteral("Position"),
                  QString::number(FWorkerBaseSectionToIndex->Position(), 'g', 17));
  const QByteArray text = ini.GetText().toLatin1();
  TIFFHelper(AIFF, AChunk).Write("INI ", text.constData(), uint32_t(text.size()));
  return result;
}

uint32_t TIOBaseSectionToIndex::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  const uint32_t size = helper.Contains("INI ") ? helper.GetSize("INI ") : 0;
  // Without the chunk, or after a short read below, the worker keeps its present settings and the
  // base class's result is returned.
  if (size == 0) return result;
  QByteArray text(qsizetype(size), '\0');
  if (helper.ReadN("INI ", text.data(), size) != size) return result;
  TMemIniFile ini{QString()};
  ini.SetText(QString::fromLatin1(text));
  // Both setters run between hold and release. A return placed between them would leave the
  // changes held.
  HoldSettingsChanges();
  // A key that is absent gives true here and 0 for the position, the same values a new worker
  // starts with.
  FWorkerBaseSectionToIndex->SetContinuous(ini.ReadBool(kIniProperties, QStringLiteral("Continuous"), true));
  FWorkerBaseSectionToIndex->SetPosition(
      IniPosition(ini.ReadString(kIniProperties, QStringLiteral("Position"), QString()), 0));
  ReleaseSettingsChanges();
  return result;
}
