/*
 * Gives an image list one connector picture per channel and recolours each as it is loaded.
 * SetInstrument chooses the resource names and connects to the channels' source events; a colour
 * change then refreshes that channel's image, which passes through DoBeforeLoadEMF again.
 */
#include "toolbars/channel_images.h"

#include "coregui/objects/color_replace.h"
#include "signals/events/source_events.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

namespace {

constexpr uint32_t kSourceColourChanged = 0x08000000;

}  // namespace

QString ConnectorResourceName(int32_t connectorKind) {
  return connectorKind == ckDualBanana ? QStringLiteral("EMF_CONNECTORS_DUALBANANA")
                                       : QStringLiteral("EMF_CONNECTORS_BNC");
}

TEMFImageListChannels::TEMFImageListChannels(QObject* owner)
    : TEMFImageList(owner), FSourceEvents(std::make_unique<TSourceEventsMultiSink>()) {
  FInstrument.OnGone = [this] {
    FSourceEvents->DisconnectAll();
    // Deferred, because this runs inside a callback of the member FInstrument, which an immediate
    // delete would destroy.
    deleteLater();
  };
  FSourceEvents->OnChangedEvent = [this](void*, IInterface* source, uint32_t flags) {
    ChannelSourceChanged(source, flags);
  };
}

TEMFImageListChannels::~TEMFImageListChannels() { FSourceEvents->DisconnectAll(); }

ComPtr<IInstrument> TEMFImageListChannels::Instrument() const { return QueryAs<IInstrument>(FInstrument.Get()); }

void TEMFImageListChannels::SetInstrument(IInstrument* instrument) {
  FInstrument.Set(instrument);
  // Drops the former instrument's channels, whose events would otherwise refresh images of the new
  // one.
  FSourceEvents->DisconnectAll();
  QStringList names;
  if (instrument) {
    for (int32_t i = 0; i < int32_t(instrument->GetChannelCount()); ++i) {
      const ComPtr<IChannel> channel = instrument->GetChannel(i);
      // A missing channel still gets a name, so that the image index stays equal to the channel
      // number that ChannelSourceChanged and DoBeforeLoadEMF use.
      names << ConnectorResourceName(channel ? channel->GetConnectorKind() : ckBNC);
      if (channel) FSourceEvents->TryConnect(channel.get());
    }
  }
  SetResourceNames(names);
}

void TEMFImageListChannels::ChannelSourceChanged(IInterface* source, uint32_t flags) {
  if (!(flags & kSourceColourChanged)) return;
  if (const ComPtr<IChannel> channel = QueryAs<IChannel>(source)) Refresh(channel->GetChannelNr());
}

void TEMFImageListChannels::DoBeforeLoadEMF(int nIndex, QByteArray& EMFStream) {
  if (const ComPtr<IInstrument> instrument = Instrument(); instrument && nIndex < int(instrument->GetChannelCount()))
    if (const ComPtr<ISource> source = QueryAs<ISource>(instrument->GetChannel(nIndex).get()))
      ReplaceSvgColor(EMFStream, PlaceholderTriplet, uint32_t(source->GetColor()) & 0xFFFFFF);
  TEMFImageList::DoBeforeLoadEMF(nIndex, EMFStream);
}
