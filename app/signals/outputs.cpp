/*
 * Ties the outputs of a block to that block: name, data size, data pointer and deletion are asked
 * of the TCustomMIMO, with a fallback where there is none. Colours come down from the feeding
 * sources through ChangeSourceProperties, while line changes go back up to them through
 * TellLoggedSources.
 */
#include "signals/outputs.h"

#include "core/iff/iff_helper.h"
#include "signals/custom_mimo.h"
#include "signals/signal_interfaces.h"
#include "signals/routines/color_utils.h"

namespace {
constexpr float kVariantFactor = 0.25f;
}

TCustomBaseOutput::TCustomBaseOutput(TCustomMIMO* mimo)
    : TCustomSource(mimo ? static_cast<IInterface*>(static_cast<IMIMO*>(mimo)) : nullptr), FMIMO(mimo) {
  FColorAndColorModeStdValues = {-1, -2, -3};
  if (mimo) SetContainer(static_cast<IMIMO*>(mimo));
}

bool TCustomBaseOutput::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IContainedObject::IID) return Provide<IContainedObject>(this, obj);
  return TCustomSource::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomBaseOutput::PublishedClass() const {
  // Built once, on the first call, and shared from then on. The parent class is fetched by a
  // qualified call, because a virtual one could come back into this initialiser.
  static const TPublishedClass cls = [this] {
    TPublishedClass c(QStringLiteral("TCustomBaseOutput"), TCustomSource::PublishedClass());
    c.Publish<TCustomBaseOutput>().Method("Delete", &TCustomBaseOutput::Delete);
    return c;
  }();
  return &cls;
}

void TCustomBaseOutput::CreateObjects() {
  TCustomSource::CreateObjects();
  SetNumber(0);  // outputs carry no object number
  InterfaceItems()->UnRegisterInterfaceItem("Delete");
  InterfaceItems()->UnRegisterInterfaceItem("Duplicate");
}

void TCustomBaseOutput::Delete() {
  if (FMIMO) FMIMO->DeleteOutput(FMIMO->IndexOfOutput(this));
}

QString TCustomBaseOutput::GetName(int32_t nDepth, TNameFlags options) {
  // nfNoPrefix alone is not enough to get the output's own name: the block must also say that its
  // outputs have one, otherwise it still composes the name.
  if (FMIMO && !((options & nfNoPrefix) && FMIMO->GetHaveOutputsOwnName()))
    return FMIMO->GetOutputName(this, nDepth, options);
  return TKXObject::GetName(nDepth, options);
}

int32_t TCustomBaseOutput::GetImageIndex() {
  const int32_t own = TCustomSource::GetImageIndex();
  if (own != -1) return own;
  ComPtr<IKXObject> container = QueryAs<IKXObject>(GetContainer().get());
  return container ? container->GetImageIndex() : -1;
}

void TCustomBaseOutput::LineChanged() {
  TCustomSource::LineChanged();
  TellLoggedSources();
}

void TCustomBaseOutput::SinkConnected() {
  TCustomSource::SinkConnected();
  TellLoggedSources();
}

void TCustomBaseOutput::SinkDisconnected() {
  TCustomSource::SinkDisconnected();
  TellLoggedSources();
}

void TCustomBaseOutput::TellLoggedSources() {
  // Climbs only from the first output of an automatically created log block. A source that is
  // itself such an output passes the call on to its own sources, so a chain of these blocks is
  // walked to its start.
  if (!FMIMO || !FMIMO->GetAutoCreated() || !QueryAs<ILog>(static_cast<IMIMO*>(FMIMO))) return;
  if (FMIMO->GetOutputCount() < 1 || FMIMO->GetOutput(0).get() != static_cast<ISource*>(this)) return;
  for (int32_t i = 0; i < FMIMO->GetSourceCount(); ++i)
    if (const ComPtr<ISource> source = FMIMO->GetSource(i)) source->LineChanged();
}

uint32_t TCustomBaseOutput::ChangeSourceProperties(ISource* source, uint32_t mask) {
  // The hold gathers the notices of SetColor, Changed and the copying into one. The guard releases
  // it on every way out, also when a call throws, and after the return value has been worked out.
  HoldChanges(false);
  struct TRelease {
    TCustomBaseOutput* o;
    ~TRelease() { o->ReleaseChanges(); }
  } release{this};
  if (mask & change::Color) {
    if (GetColorMode() == cmAsSource)
      SetColor(source->GetColor());
    else if (GetColorMode() == cmVariantOfSource)
      SetColor(ContrastShiftColor(source->GetColor(), kVariantFactor));
  }
  // Splits the mask: the top four bits are only announced, the low 27 go on to be copied. For
  // 0x10000004, Changed gets 0x10000000 and the copy gets 0x4.
  Changed(mask & 0xF0000000);
  return CopySourceProperties(source, mask & 0x07FFFFFF);
}

void TCustomBaseOutput::SetColorMode(TColorMode value) {
  // Takes the colour over at once instead of waiting for the source's next change. Output 2 of a
  // block with one source has no partner at its index and uses source 0.
  if (value != GetColorMode() && (value == cmAsSource || value == cmVariantOfSource) && FMIMO) {
    const int32_t index = FMIMO->IndexOfOutput(this);
    ComPtr<ISource> source =
        index >= 0 && index < FMIMO->GetSourceCount() ? FMIMO->GetSource(index) : FMIMO->GetSource(0);
    if (source) {
      const TColor color = source->GetColor();
      SetColor(value == cmAsSource ? color : ContrastShiftColor(color, kVariantFactor));
    }
  }
  TCustomSource::SetColorMode(value);
}

// The block's answer comes before the stored size, which is read here only when there is no block.
int64_t TCustomOutput::GetDataSize() { return MIMO() ? MIMO()->GetOutputDataSize(this) : TCustomSource::GetDataSize(); }

void TCustomOutput::SetDataSize(int64_t value) {
  if (MIMO()) MIMO()->SetOutputDataSize(this, value);
  TCustomSource::SetDataSize(value);
}

void* TCustomOutput::GetDataPointer() { return MIMO() ? MIMO()->GetOutputDataPointer(this) : nullptr; }

double TCustomOutput::GetNewDateTime() { return MIMO() ? MIMO()->GetOutputNewDateTime(this) : 0; }

bool TPositionOutput::GetOwnInterface(const QUuid& iid, void** obj) {
  // Must be answered here: left to the base, the query would go on to the block instead of this
  // output.
  if (iid == ICurrentPosition::IID) return Provide<ICurrentPosition>(this, obj);
  return TCustomOutput::GetOwnInterface(iid, obj);
}
