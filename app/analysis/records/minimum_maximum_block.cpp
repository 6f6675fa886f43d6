/*
 * Keeps the extreme value for each sample position by comparing every record with the held buffer.
 * The base class counts the record, clears when needed and then calls NewData, which relies on
 * that count to recognise the first record. Mode and fall-off factor steer the comparison and are
 * stored in a chunk of their own, after the base class has handled its settings.
 */
#include "analysis/records/minimum_maximum_block.h"

#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_object.h"
#include "signals/outputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kHoldHelpContext = 660, kHoldImageIndex = 299, kHoldCategory = 5700;
constexpr uint32_t kHoldRecordSize = 16;

struct THoldEnumTypes {
  TKxTypeInfo Mode = TKxTypeInfo::Enumeration("TMinimumMaximum", {"mmMin", "mmMax"});
  THoldEnumTypes() { AddEnumItemStringIDs(&Mode, {KXID_MINIMUM, KXID_MAXIMUM}); }
};
}  // namespace

PTypeInfo TypeInfoMinimumMaximum() {
  static const THoldEnumTypes types;  // registers the texts once
  return &types.Mode;
}

TIOMinimumMaximum::TIOMinimumMaximum(IInterface* controller) : TCustomSaverMIMO(controller) {
  FImageIndex = kHoldImageIndex;
  SetSupportedDataTypesSI(0x80000);
  SetNameID(KXID_MINIMUM_AND_MAXIMUM);
  SetDescriptionID(KXID_MINIMUM_MAXIMUM_DESCRIPTION);
  SetHelpContext(kHoldHelpContext);
  AddOutput(0x80000);
}

const TPublishedClass* TIOMinimumMaximum::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOMinimumMaximum;
    TPublishedClass c(QStringLiteral("TIOMinimumMaximum"), TCustomSaverMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "Mode", TypeInfoMinimumMaximum(), [](const T& s) { return int32_t(s.FMode); },
            [](T& s, int32_t v) { s.SetMode(TMinimumMaximum(v)); })
        .Property(
            "FallOffFactor", [](const T& s) { return s.FFallOffFactor; },
            [](T& s, double v) { s.SetFallOffFactor(v); });
    return c;
  }();
  return &cls;
}

void TIOMinimumMaximum::CreateObjects() {
  TCustomSaverMIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "Mode", KXID_MODE_10036A, kHoldCategory);
  dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "FallOffFactor", KXID_FALL_OFF_FACTOR, kHoldCategory))
      ->AddAttributeAllowedSet(QList<double>{0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1});
}

void TIOMinimumMaximum::SetMode(TMinimumMaximum value) {
  if (value == FMode) return;
  FMode = value;
  InterfaceItems()->Changed("Mode");
  // While loading, Clear would set the count that the base class has just read back to 0.
  if (!IsLoading()) Clear();
}

void TIOMinimumMaximum::SetFallOffFactor(double value) {
  // NaN fails both comparisons in std::clamp and would come out unchanged, so it is turned away
  // first.
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.0, 1.0);
  if (value == FFallOffFactor) return;
  FFallOffFactor = value;
  InterfaceItems()->Changed("FallOffFactor");
}

void TIOMinimumMaximum::NewData(ISource* source) {
  const uint32_t type = source->GetDataTypeSI();
  if (!(type & 0x80000) || (type & 0x8000)) return;
  const int64_t n = std::min(FData.Size(), source->GetDataSize());
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  if (n <= 0 || !x) return;
  double* h = FData.Data().data();
  // The record is already counted, so 1 means the first since clearing. It is copied and not
  // compared, because the zeros left by Clear would beat negative samples in a maximum and
  // positive ones in a minimum.
  if (CurrentCount() == 1) {
    std::copy(x, x + n, h);
    return;
  }
  const double f = FFallOffFactor;
  const bool max = FMode == mmMax;
  // A pure hold needs its own loop: a NaN sample fails the comparison and leaves the held value
  // alone, whereas h + 0 * d would make it NaN.
  if (f == 0) {
    for (int64_t i = 0; i < n; ++i)
      if (max ? x[i] > h[i] : x[i] < h[i]) h[i] = x[i];
    return;
  }
  for (int64_t i = 0; i < n; ++i) {
    const double d = x[i] - h[i];
    // With a maximum of 10 held and a factor of 0.1, a sample of 12 replaces it at once, while a
    // sample of 4 gives d = -6 and lowers it to 9.4. A factor of 1 makes the held value follow
    // each record.
    h[i] = (max ? d > 0 : d < 0) ? x[i] : h[i] + f * d;
  }
}

uint32_t TIOMinimumMaximum::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSaverMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // The preset byte makes the mode nonzero and leaves the factor 0, the same as the members'
  // defaults, wherever the read fills nothing in.
  uint8_t record[kHoldRecordSize] = {1};
  TIFFHelper(AIFF, AChunk).ReadN("MIMA", record, kHoldRecordSize);
  uint32_t mode;
  double factor;
  // The mode lies in bytes 0 to 3 and the factor in bytes 8 to 15. They are copied out because a
  // byte array need not be aligned for a double.
  std::memcpy(&mode, record, 4);
  std::memcpy(&factor, record + 8, 8);
  SetMode(mode != 0 ? mmMax : mmMin);
  SetFallOffFactor(factor);
  return result;
}

uint32_t TIOMinimumMaximum::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSaverMIMO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  // Zeroed so that bytes 4 to 7, which hold no field, are written with a defined value.
  uint8_t record[kHoldRecordSize] = {};
  const uint32_t mode = FMode == mmMax ? 1 : 0;
  std::memcpy(record, &mode, 4);
  std::memcpy(record + 8, &FFallOffFactor, 8);
  TIFFHelper(AIFF, AChunk).Write("MIMA", record, kHoldRecordSize);
  return result;
}
