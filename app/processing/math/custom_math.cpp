/*
 * Turns the changes its sources announce into one output's description and samples. SourcesChanged
 * takes the collected flags, Compute corrects them while it picks the master source, ComputeSpan
 * cuts the stretch common to all sources and sizes FData, and the subclass's Calculate fills it
 * before the output passes the flags on. Connecting, disconnecting and mask edits ask for that
 * path by replaying changes of a source through the event sink. FMasterSource, the span fields and
 * the length of FData belong together, so Calculate relies on Compute having run first.
 */
#include "processing/math/custom_math.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/text_format.h"
#include "processing/processing_block_constants.h"
#include "signals/outputs.h"
#include "signals/save_options.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {
// Holds no rate, size or start change, so a new mask has the samples combined again over the span
// already found.
constexpr uint32_t kMaskChange = change::NewData | change::General | change::Unit | change::OutputRange;
constexpr uint32_t kDescriptionBits = 0xEE;
// One bit of the 32-bit operation mask per input; a larger count would shift past the mask's
// width.
constexpr int32_t kMaxInputs = 32;
}  // namespace

TCustomMath::TCustomMath(IInterface* controller) : TCustomMIMO(controller) {
  EventSink().SetWaitOnAll(true);
  SetMaxSourceCount(kMaxInputs);
  SetSupportedDataTypesSI(0x80000);
  SetMultiConnect(true);
}

// Each call adds an output while the rest of the class works with output 0, so a block calls this
// once, and SourcesChanged does nothing before it.
void TCustomMath::SetUpMathBlock(const TMathBlockIdentity& identity) {
  FOperationChars[0] = identity.operations[0];
  FOperationChars[1] = identity.operations[1];
  FOperationMask = 0;
  FImageIndex = identity.imageIndex;
  SetNameID(identity.nameId);
  SetDescriptionID(identity.descriptionId);
  SetHelpContext(identity.helpContext);
  TCustomOutput* output = AddOutput(0x80000);
  output->SetDomain(FDomain);
  output->InterfaceItems()->SetVisible(QStringList{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd", "UnitUI"},
                                       true);
  output->SetOutputRangeSnapToStd(true);
}

bool TCustomMath::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ICustomMath::IID) return Provide<ICustomMath>(this, obj);
  return TCustomMIMO::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomMath::PublishedClass() const {
  // Built by the first object that asks and shared by all later ones; the accessors take the
  // object as an argument, so nothing of that first object stays in the table.
  static const TPublishedClass cls = [this] {
    using T = TCustomMath;
    TPublishedClass c(QStringLiteral("TCustomMath"), TCustomMIMO::PublishedClass());
    c.Publish<T>()
        .Property(
            "OperationMask", [](const T& s) { return s.FOperationMask; },
            [](T& s, uint32_t v) { s.SetOperationMask(v); })
        .Property(
            "Mask", [](const T& s) { return s.GetMask(); }, [](T& s, const QString& v) { s.SetMask(v); });
    return c;
  }();
  return &cls;
}

void TCustomMath::CreateObjects() {
  TCustomMIMO::CreateObjects();
  InterfaceItems()->RegisterInterfaceItem(this, "Mask", KXID_MASK, kUICategorySettings);
}

// ---- operation mask ----

QString TCustomMath::GetMask() const {
  // With mask 4, one source and the characters + and -, the highest bit is 2 and the text is
  // "++-": bits set for inputs not yet connected stay visible. Mask 0 without sources gives an
  // empty text.
  int32_t highest = -1;
  for (int32_t n = 0; n < kMaxInputs; ++n)
    if (FOperationMask & (uint32_t(1) << n)) highest = n;
  const int32_t last = std::max(highest, const_cast<TCustomMath*>(this)->GetSourceCount() - 1);
  QString text;
  for (int32_t n = 0; n <= last; ++n) text += FOperationChars[(FOperationMask >> n) & 1];
  return text;
}

// Neither length nor emptiness is checked: an empty text is valid and clears the mask.
bool TCustomMath::IsValidMask(const QString& AText) const {
  for (const QChar c : AText)
    if (c.unicode() > 255 ||
        (c.unicode() != (FOperationChars[0].unicode() & 0xFF) && c.unicode() != (FOperationChars[1].unicode() & 0xFF)))
      return false;
  return true;
}

// Character n becomes bit n, so "+-+-" gives binary 1010, which is 10. Characters after the 32nd
// are ignored.
uint32_t TCustomMath::StringToMask(const QString& AText) const {
  uint32_t mask = 0;
  for (int32_t n = 0; n < std::min<int32_t>(int32_t(AText.size()), kMaxInputs); ++n) {
    if (AText[n] == FOperationChars[1])
      mask |= uint32_t(1) << n;
    else if (AText[n] != FOperationChars[0])
      break;
  }
  return mask;
}

void TCustomMath::SetMask(const QString& AValue) {
  if (!IsValidMask(AValue)) {
    // Nothing has been changed when this raises; the message shows a sample text, "+-+--++-" for
    // the default characters.
    const QChar o0 = FOperationChars[0], o1 = FOperationChars[1];
    const QChar pattern[] = {o0, o1, o0, o1, o1, o0, o0, o1};
    const QString example(pattern, 8);
    throw EKXUIPropertyInvalidValue::CreateVal(AValue, FormatText(UIString(KXID_INVALID_VALUE_1000F8), {example}));
  }
  SetOperationMask(StringToMask(AValue));
}

void TCustomMath::SetOperationMask(uint32_t AValue) {
  // An equal value ends here, so loading or setting the same mask costs no recalculation.
  if (AValue == FOperationMask) return;
  FOperationMask = AValue;
  MaskChanged();
}

void TCustomMath::MaskChanged() {
  // Without a source there are no samples to combine anew, and only the displayed item is told.
  if (GetSourceCount() > 0) {
    EventSink().PretendChanges(GetSource(0).get(), kMaskChange);
    Changed(change::General);
  }
  InterfaceItems()->Changed("Mask");
}

QString TCustomMath::GetInputName(int32_t index, int32_t, TNameFlags) {
  // The range check also keeps the shift below 32.
  if (index < 0 || index >= kMaxInputs) return QString();
  return QString(FOperationChars[(FOperationMask >> index) & 1]);
}

// ---- sources ----

bool TCustomMath::Compatible(ISource* source) {
  TCustomBaseOutput* output = GetOutputObj(0);
  // The domain is open only while nothing is connected on either side. Once a sink hangs on the
  // output, FDomain stays binding even with no source left.
  if (GetSourceCount() == 0 && (!output || output->GetSinkCount() == 0)) {
    const TDomain domain = source->GetDomain();
    return TCustomMIMO::Compatible(source) && (domain == dmTime || domain == dmFrequency);
  }
  return source->GetDomain() == FDomain && TCustomMIMO::Compatible(source);
}

void TCustomMath::SourceConnected() {
  // The first source settles the domain that Compatible demands of the later ones.
  if (GetSourceCount() == 1) {
    FDomain = GetSource(0)->GetDomain();
    if (TCustomBaseOutput* output = GetOutputObj(0)) output->SetDomain(FDomain);
  }
  if (GetSourceCount() > 0) EventSink().PretendChanges(GetSource(GetSourceCount() - 1).get(), kAllButContinuation);
  TCustomMIMO::SourceConnected();
}

void TCustomMath::DisconnectingSource(int32_t index) {
  // Keeps the index on the same source: with master 2, removing source 0 makes it 1. When the
  // master itself leaves, -1 and zero rates make the next search count as a change.
  if (index == FMasterSource) {
    FMasterSource = -1;
    FMasterSourceFreq = 0;
    FMasterSourceBin = 0;
  } else if (index < FMasterSource) {
    --FMasterSource;
  }
  TCustomMIMO::DisconnectingSource(index);
}

void TCustomMath::SourceDisconnected() {
  // A sink already in the middle of a change gets no replay on top of it.
  if (!EventSink().IsChanging() && GetSourceCount() > 0)
    EventSink().PretendChanges(GetSource(0).get(), kAllButContinuation);
  TCustomMIMO::SourceDisconnected();
}

void TCustomMath::SourcesChanged(void*) {
  TCustomBaseOutput* output = GetOutputObj(0);
  if (!output) return;
  // Keeps the block alive to the end of the method, even if a listener drops the last outside
  // reference. It is declared before the release guard, so the output is released first.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  output->HoldChanges(false);
  const auto release = qScopeGuard([output] { output->ReleaseChanges(); });
  // Compute edits this copy: bits whose value stayed the same are cleared and those it caused are
  // added, so sinks hear what changed in the result, not in the sources.
  uint32_t flags = EventSink().GetORedChanges();
  if ((flags & change::Color) && GetSourceCount() > 0 && (EventSink().SourceChanges(0) & change::Color))
    SourceChanged(GetSource(0).get(), change::Color);
  FSpanFailed = false;
  Compute(flags);
  if (flags & change::NewData) {
    // Zeroed samples stand: a source without a rate has no positions to combine.
    if (!FSpanFailed) Calculate();
    if (GetSourceCount() > 0) SourceChanged(GetSource(0).get(), change::NewData);
  }
  // Only now, since Compute still asks the sink what each source changed.
  EventSink().ClearChanges();
  output->Changed(flags);
  Changed(flags & change::General);
}

bool TCustomMath::SetOutputDataSize(TCustomOutput* output, int64_t size) {
  if (size == int64_t(FData.size())) return true;
  // A negative size empties the buffer; growing it keeps the old samples and appends zeros.
  FData.resize(size_t(std::max<int64_t>(size, 0)));
  output->Changed(change::DataSize);
  Changed(change::DataSize);
  return true;
}

// ---- the output's description ----

bool TCustomMath::Compute(uint32_t& AFlags) {
  // Read before the flags are edited, so the return value speaks of what the sources announced.
  const bool described = AFlags & kDescriptionBits;
  TCustomBaseOutput* output = GetOutputObj(0);
  const int32_t count = GetSourceCount();
  bool recompute = false;

  if (AFlags & change::SampleFrequency) {
    if (FDomain == dmTime) {
      int32_t best = 0;
      double rate = 0;
      // The strict comparison lets the first of equal rates win: 1000, 5000 and 5000 choose source
      // 1.
      for (int32_t i = 0; i < count; ++i)
        if (const double f = GetSource(i)->GetSampleFrequency(); f > rate) rate = f, best = i;
      // A new master at the same rate counts too, because positions and size are measured in the
      // master's own samples.
      if (rate != FMasterSourceFreq || best != FMasterSource) {
        FMasterSourceFreq = rate;
        FMasterSource = best;
        output->SetSampleFrequency(rate);
        recompute = true;
      } else {
        AFlags &= ~change::SampleFrequency;
      }
    } else if (count > 0) {
      output->SetSampleFrequency(GetSource(0)->GetSampleFrequency());
    }
  }

  if (AFlags & change::BinsPerHertz) {
    if (FDomain == dmFrequency) {
      int32_t best = 0;
      double bins = 0;
      for (int32_t i = 0; i < count; ++i)
        if (const double b = GetSource(i)->GetBinsPerHz(); b > bins) bins = b, best = i;
      if (bins != FMasterSourceBin) {
        FMasterSourceBin = bins;
        output->SetBinsPerHz(bins);
        if (best != FMasterSource) {
          FMasterSource = best;
          recompute = true;
        }
      } else {
        AFlags &= ~change::BinsPerHertz;
      }
    } else if (count > 0) {
      output->SetBinsPerHz(GetSource(0)->GetBinsPerHz());
    }
  }

  // The changes that can move a source's first or last position; pre-samples exist only in the
  // time domain.
  const uint32_t spanBits = FDomain == dmTime
                                ? change::SampleFrequency | change::DataSize | change::PreSamples | change::StartValue
                                : change::DataSize | change::BinsPerHertz | change::StartValue;
  if (recompute || (AFlags & spanBits)) {
    // A moved span pairs other samples with each other, so they are combined again even when no
    // source sent new data.
    AFlags |= change::NewData;
    if (!ComputeSpan(AFlags, recompute)) return described;
  }

  if (AFlags & change::Resolution) {
    // The coarsest source decides, with 1000 as the ceiling: 256 and 4096 give 256, a lone 4096
    // gives 1000.
    uint32_t resolution = 1000;
    for (int32_t i = 0; i < count; ++i) resolution = std::min(resolution, GetSource(i)->GetResolution());
    if (output->GetResolution() == resolution)
      AFlags &= ~change::Resolution;
    else
      output->SetResolution(resolution);
  }
  return described;
}

// False when a source's end cannot be computed (a zero rate): the result samples are zeroed.
bool TCustomMath::ComputeSpan(uint32_t& AFlags, bool ARecompute) {
  TCustomBaseOutput* output = GetOutputObj(0);
  const bool time = FDomain == dmTime;
  // The limits start so wide that the first source replaces them; then the latest beginning and
  // the earliest end remain. Source A with 1000 samples at 1000 Hz, 100 of them before start 0,
  // covers -0.1 to 0.9; B with 1000 at 500 Hz from 0.2 covers 0.2 to 2.2; 0.2 to 0.9 is left.
  double lo = -1e100, hi = 1e100, startMax = -1e100;
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    ISource* s = GetSource(i).get();
    const double start = s->GetStartVal();
    startMax = std::max(startMax, start);
    const double rate = time ? s->GetSampleFrequency() : s->GetBinsPerHz();
    const double pre = time ? double(s->GetPreSamples()) : 0;
    const double first = start - pre / rate;
    const double end = start + (double(s->GetDataSize()) - pre) / rate;
    if (rate == 0 || !std::isfinite(first) || !std::isfinite(end)) {
      // The length of FData stays as it was; only its values become 0.
      std::fill(FData.begin(), FData.end(), 0.0);
      FSpanFailed = true;
      return false;
    }
    lo = std::max(lo, first);
    hi = std::min(hi, end);
  }

  if (output->GetStartVal() != startMax) {
    output->SetStartVal(startMax);
    AFlags |= change::StartValue;
  } else {
    AFlags &= ~change::StartValue;
  }

  const int32_t master = FMasterSource;
  // The master can be -1 after its source was disconnected.
  const uint32_t masterChanges = master >= 0 && master < GetSourceCount() ? EventSink().SourceChanges(master) : 0;
  // Equal limits are not enough: when the master's pre-samples or size change, the same span can
  // lie at other indices.
  const bool unchanged =
      lo == FHMinVal && hi == FHMaxVal && !ARecompute && !(masterChanges & (change::DataSize | change::PreSamples));
  if (!unchanged) {
    FHMinVal = lo;
    FHMaxVal = hi;
    ComPtr<ISource> m = GetSource(master);
    if (hi > lo && m) {
      const double start = m->GetStartVal();
      double a, z;
      if (time) {
        const double f = m->GetSampleFrequency();
        const double p = double(m->GetPreSamples());
        // Seconds from the master's start, counted in its samples and moved by its pre-samples. In
        // the example above A is the master: 0.2 gives 300 and 0.9 gives 1000.
        a = (lo - start) * f + p;
        z = (hi - start) * f + p;
      } else {
        a = (lo - start) * m->GetBinsPerHz();
        z = (hi - start) * m->GetBinsPerHz();
      }
      FDataMin = std::max<int64_t>(int64_t(std::trunc(a)), 0);
      FDataMax = int64_t(std::trunc(z));
      // The end is exclusive, so 1000 becomes 999 for 1000 samples, and 300 to 999 inclusive makes
      // 700 values.
      if (FDataMax >= m->GetDataSize()) FDataMax = m->GetDataSize() - 1;
      const int64_t n = std::max<int64_t>(FDataMax - FDataMin + 1, 0);
      if (int64_t(FData.size()) == n) {
        AFlags &= ~change::DataSize;
      } else {
        FData.resize(size_t(n));
        AFlags |= change::DataSize;
      }
    } else if (!FData.empty()) {
      // Sources that do not overlap, or a missing master, leave an empty result.
      FData.clear();
      AFlags |= change::DataSize;
    } else {
      AFlags &= ~change::DataSize;
    }
  }

  if (time) {
    // The part of the span before the output's start, as a share of its samples: a lone source A
    // has 1000 * 0.1 / 1.0 = 100.
    const double width = hi - lo;
    const int64_t k =
        width > 0 ? int64_t(std::nearbyint(double(FData.size()) * (output->GetStartVal() - lo) / width)) : 0;
    if (output->GetPreSamples() != k) {
      output->SetPreSamples(k);
      AFlags |= change::PreSamples;
    } else {
      AFlags &= ~change::PreSamples;
    }
  }
  return true;
}

// ---- storage ----

uint32_t TCustomMath::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Goes through the setter so that sources the base has already connected are combined with the
  // loaded mask; 0 is the default handed to the read.
  SetOperationMask(uint32_t(TIFFHelper(AIFF, AChunk).ReadInt64("MAMA", 0)));
  return result;
}

uint32_t TCustomMath::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The output can be recomputed from the sources.
  dwOptions = OptionsForRecomputedOutputs(dwOptions, GetSourceCount() > 0);
  const uint32_t result = TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper(AIFF, AChunk).WriteInt64("MAMA", FOperationMask);
  return result;
}
