/*
 * Shows the sources as one rich-text label with a line per input, beside a second label holding
 * the input names, so both must have matching line order. UpdateSources rebuilds the texts, the
 * images, the swap button and the row height; it runs after SetSink changes the sink and when
 * TFollowedSink reports a change. ArrangeSourceLabels then places things from left to right, and
 * runs again when the left width or the row's size changes.
 */
#include "ui/sourcerows/source_edit_row.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "ui/object_class_guid.h"
#include "ui/sourcerows/followed_sink.h"
#include "ui/sourcerows/source_labels.h"
#include "ui/sourcerows/source_row_links.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kTop = 5;

// Empty when the sink is not an item list, so callers test the result before using it.
ComPtr<IKxInterfaceItem> SinkItem(ISink* sink, const char* name) {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(sink);
  return items ? FindInterfaceItem(items.get(), QString::fromLatin1(name)) : ComPtr<IKxInterfaceItem>();
}

}  // namespace

// The null hiding callback becomes an empty std::function, which TFollowedSink tests before
// calling.
TSourceEditRowFrame::TSourceEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner), FSink(std::make_unique<TFollowedSink>([this] { UpdateSources(); }, nullptr)) {
  lblName = new QLabel(this);
  lblName->move(ScaleForDpi(8), ScaleForDpi(kTop));
  llSourceLabels = NewLinkLabel(this);
  llSourceLabels->move(ScaleForDpi(108), ScaleForDpi(kTop));
  llSources = NewLinkLabel(this);
  llSources->move(ScaleForDpi(160), ScaleForDpi(kTop));
  sbSwapInputs = new QToolButton(this);
  sbSwapInputs->resize(ScaleForDpi(30), ScaleForDpi(30));
  sbSwapInputs->setIcon(GlyphSwap());
  sbSwapInputs->hide();
  for (QLabel* label : {llSources, llSourceLabels})
    connect(label, &QLabel::linkActivated, this,
            [this](const QString& link) { RunControlEvent([this, link] { OpenSourceLink(GetSink().get(), link); }); });
  connect(sbSwapInputs, &QToolButton::clicked, this, [this] { RunControlEvent([this] { sbSwapInputsClick(); }); });
}

TSourceEditRowFrame::~TSourceEditRowFrame() = default;

TSourceEditRowFrame* TSourceEditRowFrame::CreateControl(ISink* ASink, QWidget* AParent) {
  auto* row = new TSourceEditRowFrame(AParent);
  row->setObjectName(RunTimeControlName(row));
  row->SetSink(ASink);
  return row;
}

ComPtr<ISink> TSourceEditRowFrame::GetSink() const { return FSink->Get(); }

void TSourceEditRowFrame::SetSink(ISink* value) {
  if (FSink->Set(value)) UpdateSources();
}

void TSourceEditRowFrame::UpdateSources() {
  const TLinkMetrics& metrics = LinkLabelMetrics(*llSources);
  const ComPtr<ISink> sink = GetSink();
  FSink->KeepSourceEvents();
  // Any maximum other than 1 gives the plural, including zero or less, which stands for unlimited.
  lblName->setText(UIString(sink && sink->GetMaxSourceCount() != 1 ? KXID_SOURCES : KXID_SIGNAL_SOURCE));
  lblName->adjustSize();
  LeftWidthNeededChanged();

  QString labelText;
  int32_t lines = 0;
  if (!sink) {
    llSources->clear();
    SetImageCount(0);
  } else {
    const int32_t count = sink->GetSourceCount();
    const int32_t max = sink->GetMaxSourceCount() <= 0 ? INT32_MAX : sink->GetMaxSourceCount();
    const QString connect =
        LinkText(QStringLiteral("connect"), UIString(count < max - 1 ? KXID_CONNECT_SOURCES : KXID_CONNECT_SOURCE));
    // Disconnect images are created only for a sink that has an item of this name.
    if (SinkItem(sink.get(), "DisconnectAllSources")) SetImageCount(count);
    const QStringList labels = GetSourceLabels(ClassGUIDOf(sink.get()));
    // A class with registered names shows a line for each of them, connected or not. With three
    // names and one source the lines are the source, the connect link and "none". Without names, n
    // equals count, so the connect link appears only while nothing is connected.
    const int32_t n = std::max(int32_t(labels.size()), count);
    QStringList texts;
    if (n == 0) texts << connect;
    QStringList labelLines;
    for (int32_t i = 0; i < n; ++i) {
      // The lines are joined as HTML, so plain text such as input names is escaped here.
      if (i < labels.size()) labelLines << (labels[i] + QLatin1Char(':')).toHtmlEscaped();
      if (i == count)
        texts << connect;
      else if (i > count)
        texts << UIString(KXID_NONE).toHtmlEscaped();
      else
        texts << SourceLinkText(sink->GetSource(i).get(), i);
    }
    llSources->setText(texts.join(QStringLiteral("<br>")));
    labelText = labelLines.join(QStringLiteral("<br>"));
    lines = std::max(int32_t(labels.size()), count);
  }
  // Both labels take their final size before ArrangeSourceLabels, which derives positions from
  // their widths.
  llSources->adjustSize();
  llSourceLabels->setText(labelText);
  llSourceLabels->adjustSize();
  ArrangeSourceLabels();

  const ComPtr<IKxInterfaceItem> swap = sink ? SinkItem(sink.get(), "SwapInputs") : ComPtr<IKxInterfaceItem>();
  // Hidden when the sink has no such item; otherwise the item's own state decides.
  sbSwapInputs->setVisible(swap && swap->GetVisible());
  sbSwapInputs->setEnabled(swap && swap->GetEnabled());

  // Room for one line, which also serves a row without a sink; further lines are added below.
  int height = llSources->y() + metrics.LineHeight + 2 * metrics.Margin;
  if (sink) height += std::max(lines - 1, 0) * metrics.LineHeight;
  // isHidden tells whether the button itself was hidden, whereas isVisible would also be false
  // while the parent is not yet shown.
  if (!sbSwapInputs->isHidden()) {
    height = std::max(height, sbSwapInputs->height());
    // Centres the button on the first two lines at most, so it stays near the top of a long list.
    // Unscaled, with a line height of 16, no margin and three lines from y = 5, the height is 53
    // and the span 37, putting the 30 pixel button at y = 3.
    const int span = std::min(height, llSources->y() + 2 * metrics.LineHeight + 2 * metrics.Margin);
    sbSwapInputs->move(width() - ScaleForDpi(8) - sbSwapInputs->width(), (span - sbSwapInputs->height()) / 2);
  }
  resize(width(), height);
  updateGeometry();
}

void TSourceEditRowFrame::SetImageCount(int32_t count) {
  const TLinkMetrics& metrics = LinkLabelMetrics(*llSources);
  while (FDisconnectImages.size() > count) DiscardDisconnectImage(FDisconnectImages.takeLast());
  while (FDisconnectImages.size() < count) {
    const int32_t i = int32_t(FDisconnectImages.size());
    auto* image = new TDisconnectImage(this, i, [this](int32_t index) { FSink->DisconnectSource(index); });
    // Sets only the vertical place, centring 12 pixels in line i: a line height of 16 leaves 2
    // above. The horizontal place follows in ArrangeSourceLabels.
    image->move(image->x(), llSources->y() + metrics.Margin + i * metrics.LineHeight + (metrics.LineHeight - 12) / 2);
    image->show();
    FDisconnectImages << image;
  }
}

void TSourceEditRowFrame::sbSwapInputsClick() {
  const ComPtr<ISink> sink = GetSink();
  // Looks the item up again at the click instead of keeping it from the last refresh; nothing
  // happens without a sink or if the item is no action.
  if (const ComPtr<IKxAction> action = QueryAs<IKxAction>(sink ? SinkItem(sink.get(), "SwapInputs") : nullptr))
    action->Execute();
}

// The names come first if there are any, otherwise the sources start at the left width. All lines
// share one label, so the images form a column 4 pixels right of its widest line.
void TSourceEditRowFrame::ArrangeSourceLabels() {
  llSourceLabels->setVisible(!llSourceLabels->text().isEmpty());
  if (!llSourceLabels->isHidden()) {
    llSourceLabels->move(LeftWidth(), llSourceLabels->y());
    llSources->move(llSourceLabels->x() + llSourceLabels->width(), llSources->y());
  } else {
    llSources->move(LeftWidth(), llSources->y());
  }
  for (TDisconnectImage* image : FDisconnectImages) image->move(llSources->x() + llSources->width() + 4, image->y());
}

int TSourceEditRowFrame::GetLeftWidthNeeded() {
  // A hidden name asks for no width. Unscaled, a visible one 50 pixels wide asks for 66.
  return lblName->isHidden() ? 0 : ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

void TSourceEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  ArrangeSourceLabels();
}

void TSourceEditRowFrame::resizeEvent(QResizeEvent* event) {
  TCustomEditRowFrame::resizeEvent(event);
  // Only the horizontal place depends on the width; y stays as UpdateSources set it.
  sbSwapInputs->move(width() - ScaleForDpi(8) - sbSwapInputs->width(), sbSwapInputs->y());
  ArrangeSourceLabels();
}
