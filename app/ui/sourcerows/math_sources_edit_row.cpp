/*
 * Keeps three lists of controls in step with the sink's sources: a label per line, a disconnect
 * image per source and a pair of buttons per source. UpdateSources is the full refresh, reached
 * from SetSink and from TFollowedSink; a change of the mask item alone runs just
 * UpdateMaskButtons. Clicks change the sink or its mask, and the controls are then set from what
 * the sink reports. Horizontal positions are recomputed by ArrangeMathControls and resizeEvent,
 * while vertical ones are fixed when a control is created.
 */
#include "ui/sourcerows/math_sources_edit_row.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_strips.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"
#include "ui/sourcerows/followed_sink.h"
#include "ui/sourcerows/source_row_links.h"

#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kLine = 22;
constexpr int kButton = 23;

QIcon StripGlyph(int index) {
  const QImage image = LoadPNGResourceFrame(QStringLiteral("ImgIconsPNG_16"), index);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

// The callbacks capture the row and read its members when they run, so the hiding callback may
// name FMaskChangedEvent although that member is constructed after FSink.
TMathSourcesEditRowFrame::TMathSourcesEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner),
      FSink(std::make_unique<TFollowedSink>([this] { UpdateSources(); },
                                            [this] { FMaskChangedEvent->SetIFace(nullptr); })),
      FMaskChangedEvent(std::make_unique<TKxChangedEventSinkSingle>()) {
  lblName = new QLabel(UIString(KXID_SOURCES), this);
  lblName->move(ScaleForDpi(8), ScaleForDpi(2));
  lblName->adjustSize();
  FMaskChangedEvent->OnChangedHandler = [this](TKxChangedEventSinkSingle*) { UpdateMaskButtons(); };
}

TMathSourcesEditRowFrame::~TMathSourcesEditRowFrame() { FMaskChangedEvent->SetIFace(nullptr); }

TMathSourcesEditRowFrame* TMathSourcesEditRowFrame::CreateControl(ISink* ASink, QWidget* AParent) {
  auto* row = new TMathSourcesEditRowFrame(AParent);
  row->setObjectName(RunTimeControlName(row));
  row->SetSink(ASink);
  return row;
}

ComPtr<ISink> TMathSourcesEditRowFrame::GetSink() const { return FSink->Get(); }

// The old mask subscription is dropped before the new item is looked up, so a sink without a
// "Mask" item leaves none behind.
void TMathSourcesEditRowFrame::SetSink(ISink* value) {
  if (!FSink->Set(value)) return;
  FMaskChangedEvent->SetIFace(nullptr);
  if (const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(value))
    if (const ComPtr<IKxInterfaceItem> mask = FindInterfaceItem(items.get(), QStringLiteral("Mask")))
      FMaskChangedEvent->SetIFace(mask.get());
  UpdateSources();
}

void TMathSourcesEditRowFrame::UpdateSources() {
  const ComPtr<ISink> sink = GetSink();
  // Comes before the null check so that losing the sink also drops the events of its former
  // sources.
  FSink->KeepSourceEvents();
  if (!sink) {
    SetCounts(0, 0, 0);
    return;
  }
  const int32_t count = sink->GetSourceCount();
  const int32_t max = sink->GetMaxSourceCount() <= 0 ? INT32_MAX : sink->GetMaxSourceCount();
  // One line more than the sources leaves room for the connect link, capped at the maximum. With 2
  // sources of at most 4 this asks for 3 lines, 2 images and 4 buttons; with 2 of 2 there are 2
  // lines and no link. The INT32_MAX test keeps count + 1 from overflowing.
  SetCounts(std::min(count == INT32_MAX ? count : count + 1, max), count, 2 * count);
  for (int32_t i = 0; i < count; ++i) FLabels[i]->setText(SourceLinkText(sink->GetSource(i).get(), i));
  // The plural text needs at least two free inputs: with a maximum of 3 it shows at 1 source, and
  // the singular at 2.
  if (count < max)
    FLabels[count]->setText(
        LinkText(QStringLiteral("connect"), UIString(count < max - 1 ? KXID_CONNECT_SOURCES : KXID_CONNECT_SOURCE)));
  // Sizes must be final before ArrangeMathControls, which puts each image at the right end of its
  // label.
  for (QLabel* label : FLabels) label->adjustSize();
  UpdateMaskButtons();
  ArrangeMathControls();
}

// Grows and shrinks at the end of each list, so controls that stay keep their index, which their
// click handlers have captured.
void TMathSourcesEditRowFrame::SetCounts(int32_t lines, int32_t images, int32_t buttons) {
  while (FLabels.size() > lines) delete FLabels.takeLast();
  while (FLabels.size() < lines) {
    const int32_t i = int32_t(FLabels.size());
    QLabel* label = NewLinkLabel(this);
    label->move(LeftWidth(), ScaleForDpi(kLine * i + 2));
    connect(label, &QLabel::linkActivated, this,
            [this](const QString& link) { RunControlEvent([this, link] { OpenSourceLink(GetSink().get(), link); }); });
    label->show();
    FLabels << label;
  }
  while (FDisconnectImages.size() > images) DiscardDisconnectImage(FDisconnectImages.takeLast());
  while (FDisconnectImages.size() < images) {
    const int32_t i = int32_t(FDisconnectImages.size());
    auto* image = new TDisconnectImage(this, i, [this](int32_t index) { FSink->DisconnectSource(index); });
    // Takes its height from the label of the same line, so labels have to be created first and
    // images may not exceed lines.
    image->move(0, ScaleForDpi(5) + FLabels[i]->y());
    image->show();
    FDisconnectImages << image;
  }
  const bool addSubtract = bool(QueryAs<IAddSubtract>(GetSink()));
  const bool multiplyDivide = bool(QueryAs<IMultiplyDivide>(GetSink()));
  while (FButtons.size() > buttons) delete FButtons.takeLast();
  while (FButtons.size() < buttons) {
    const int32_t k = int32_t(FButtons.size());
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->resize(ScaleForDpi(kButton), ScaleForDpi(kButton));
    // 1 for the left button of a pair (even k), 0 for the right. Unscaled, the left one starts at
    // width - 52 and the right one at width - 30; being 23 wide, they overlap by one pixel.
    const int second = (k + 1) % 2;
    button->move(width() + second - (second + 1) * ScaleForDpi(kButton) - ScaleForDpi(7), ScaleForDpi(kLine * (k / 2)));
    if (addSubtract) button->setIcon(StripGlyph(k % 2 == 0 ? 213 : 216));
    if (multiplyDivide) button->setIcon(StripGlyph(k % 2 == 0 ? 215 : 214));
    connect(button, &QToolButton::clicked, this, [this, k] { RunControlEvent([this, k] { ButtonClick(k); }); });
    button->show();
    FButtons << button;
  }
  resize(width(), ScaleForDpi(kLine * std::max(lines, 1)));
  updateGeometry();
}

void TMathSourcesEditRowFrame::UpdateMaskButtons() {
  const ComPtr<ICustomMath> math = QueryAs<ICustomMath>(GetSink());
  const uint32_t mask = math ? math->GetOperationMask() : 0;
  for (int32_t i = 0; 2 * i + 1 < FButtons.size(); ++i) {
    // Bit i belongs to source i, so mask 2 checks the second button of source 1. Sources past the
    // 32 bits show the first operation. setChecked does not emit clicked, so this cannot lead back
    // into ButtonClick.
    const bool second = i < 32 && (mask >> i) & 1u;
    FButtons[2 * i]->setChecked(!second);
    FButtons[2 * i + 1]->setChecked(second);
  }
}

void TMathSourcesEditRowFrame::ButtonClick(int32_t k) {
  const ComPtr<ICustomMath> math = QueryAs<ICustomMath>(GetSink());
  const int32_t i = k / 2;
  if (!math || i >= 32 || k >= FButtons.size()) return;
  const uint32_t bit = 1u << i;
  const uint32_t mask = math->GetOperationMask();
  // Odd k sets the bit and even k clears it: k = 3 turns mask 0 into 2, and k = 2 turns it back.
  math->SetOperationMask(k % 2 ? mask | bit : mask & ~bit);
  // A click has already toggled the checkable button, even one that was checked before; this puts
  // the pair back in line with the mask.
  UpdateMaskButtons();
}

void TMathSourcesEditRowFrame::ArrangeMathControls() {
  for (QLabel* label : FLabels) label->move(LeftWidth(), label->y());
  for (int32_t i = 0; i < FDisconnectImages.size() && i < FLabels.size(); ++i)
    FDisconnectImages[i]->move(FLabels[i]->x() + FLabels[i]->width(), FDisconnectImages[i]->y());
}

int TMathSourcesEditRowFrame::GetLeftWidthNeeded() {
  return lblName->isHidden() ? 0 : ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

void TMathSourcesEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  ArrangeMathControls();
}

void TMathSourcesEditRowFrame::resizeEvent(QResizeEvent* event) {
  TCustomEditRowFrame::resizeEvent(event);
  for (int32_t k = 0; k < FButtons.size(); ++k) {
    const int second = (k + 1) % 2;
    // Same formula as in SetCounts, to keep the pairs at the right edge when the width changes;
    // the two must be changed together.
    FButtons[k]->move(width() + second - (second + 1) * ScaleForDpi(kButton) - ScaleForDpi(7), FButtons[k]->y());
  }
  ArrangeMathControls();
}
