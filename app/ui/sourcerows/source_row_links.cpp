/*
 * Builds the rich-text links that stand for a sink's sources and acts on them when they are
 * followed. A source's link carries its index in the sink as the href, and OpenSourceLink turns
 * that text back into a source, so a link is good only while the sink's sources keep the order
 * they had when the text was made. KeepSourceEvents brings a set of event connections in line with
 * the sink's present sources.
 */
#include "ui/sourcerows/source_row_links.h"

#include "core/resources/text_ids.h"
#include "coregui/objects/image_strips.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "core/resources/kx_strings.h"
#include "signals/custom_sink.h"
#include "signals/events/source_events.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"
#include "ui/editrows/edit_row_frame.h"
#include "ui/sourcerows/connect_source_form.h"

#include <QMouseEvent>
#include <QPixmap>

namespace {
constexpr int kDisconnectImage = 25;
}  // namespace

QLabel* NewLinkLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QString LinkText(const QString& id, const QString& caption) {
  // Only the caption is escaped, so id must be free of quotes and markup, as the decimal indexes
  // from SourceLinkText are.
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(id, caption.toHtmlEscaped());
}

QString SourceName(ISource* source) { return source ? source->GetName(0, nfAliasIfAvailable | nfShort) : QString(); }

QString SourceLinkText(ISource* source, int32_t index) {
  if (ObjectHasEditForm(source)) return LinkText(QString::number(index), SourceName(source));
  return SourceName(source).toHtmlEscaped();
}

// The difference between a two-line and a one-line label is the line height; what is left of the
// one-line height is the margin, halved for top and bottom. Heights of 19 and 34 give a line of 15
// and a margin of (38 - 34) / 2 = 2. The first caller's font settles the values for later calls.
const TLinkMetrics& LinkLabelMetrics(const QLabel& label) {
  static const TLinkMetrics metrics = [&label] {
    QLabel probe;
    probe.setFont(label.font());
    probe.setTextFormat(Qt::RichText);
    probe.setText(QStringLiteral("Ag"));
    const int one = probe.sizeHint().height();
    probe.setText(QStringLiteral("Ag<br>Ag"));
    const int two = probe.sizeHint().height();
    return TLinkMetrics{two - one, (2 * one - two) / 2};
  }();
  return metrics;
}

TDisconnectImage::TDisconnectImage(QWidget* parent, int32_t index, std::function<void(int32_t)> onClick)
    : QLabel(parent), FIndex(index), FOnClick(std::move(onClick)) {
  resize(12, 12);
  setScaledContents(true);
  const QImage image = LoadPNGResourceFrame(QStringLiteral("ImgIconsPNG_24"), kDisconnectImage);
  if (!image.isNull()) setPixmap(QPixmap::fromImage(image));
  setToolTip(UIString(KXID_DISCONNECT_THE_SOURCE));
  setCursor(Qt::PointingHandCursor);
}

void TDisconnectImage::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A release outside the image is ignored, so the user can drag off it to cancel the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && FOnClick)
    RunControlEvent([this] { FOnClick(FIndex); });
}

void DiscardDisconnectImage(TDisconnectImage* image) {
  image->hide();
  image->deleteLater();
}

void OpenSourceLink(ISink* sink, const QString& link) {
  if (!sink) return;
  if (link == QLatin1String("connect")) {
    ConnectSourceDialog(sink, nullptr);
    return;
  }
  bool ok = false;
  const int32_t index = link.toInt(&ok);
  if (!ok || index < 0 || index >= sink->GetSourceCount()) return;
  const ComPtr<ISource> source = sink->GetSource(index);
  if (!source) return;
  if (QueryAs<IChannel>(source)) {
    ShowObjectEditForm(source.get());
    return;
  }
  if (const ComPtr<IInterface> container = source->GetContainer(); QueryAs<IMIMO>(container))
    ShowObjectEditForm(container.get());
}

void KeepSourceEvents(TSourceEventsMultiSink& events, ISink* sink) {
  if (!sink) {
    events.DisconnectAll();
    return;
  }
  for (int32_t i = 0; i < sink->GetSourceCount(); ++i)
    if (const ComPtr<ISource> source = sink->GetSource(i); source && events.IndexOf(source.get()) < 0)
      events.TryConnect(source.get());
  // Counting down keeps the indexes still to be visited valid when Disconnect takes out an entry.
  for (int32_t i = events.SourceCount() - 1; i >= 0; --i) {
    const ComPtr<ISource> held = QueryAs<ISource>(events.Sources(i));
    if (!held || !sink->IsInput(held.get(), true)) events.Disconnect(events.Sources(i));
  }
}

TCustomSink* SourcesChangedSource(ISink* sink) { return dynamic_cast<TCustomSink*>(sink); }
