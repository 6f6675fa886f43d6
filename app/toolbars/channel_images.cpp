#include "toolbars/channel_images.h"

#include "coregui/routines/colour_routines.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

#include <QPainter>

namespace {

// A round connector in the channel's colour with a darker rim.
QImage ChannelSymbol(const QSize& size, const QColor& color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal rim = std::max<qreal>(1, size.height() / 8.0);
  const QRectF area = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(rim, rim, -rim, -rim);
  painter.setPen(QPen(color.darker(160), rim));
  painter.setBrush(color);
  painter.drawEllipse(area);
  return image;
}

}  // namespace

TEMFImageListChannels::TEMFImageListChannels(QObject* owner) : TKxImageList(owner) {}

ComPtr<IInstrument> TEMFImageListChannels::Instrument() const { return QueryAs<IInstrument>(FInstrument.Get()); }

void TEMFImageListChannels::SetInstrument(IInstrument* instrument) {
  FInstrument.Set(instrument);
  Render();
}

void TEMFImageListChannels::Render() {
  Clear();
  const ComPtr<IInstrument> instrument = Instrument();
  if (!instrument) return;
  const QSize size(Width(), Height());
  for (int32_t i = 0; i < int32_t(instrument->GetChannelCount()); ++i) {
    const ComPtr<ISource> source = QueryAs<ISource>(instrument->GetChannel(i).get());
    Add(ChannelSymbol(size, source ? ToQColor(source->GetColor()) : QColor(Qt::gray)));
  }
}

void TEMFImageListChannels::DoReSize() {
  Render();
  TKxImageList::DoReSize();
}
