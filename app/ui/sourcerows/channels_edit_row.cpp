/*
 * Shows an instrument's channels as a row of links and opens the edit form of the one clicked. The
 * instrument is held through FSinkRef; SetInstrument changes that reference and then calls
 * Refresh, which rebuilds caption, links and height. Clicks and refreshes ask GetInstrument anew
 * and handle a null result, so no instrument pointer is stored beside the reference.
 */
#include "ui/sourcerows/channels_edit_row.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "signals/settings/instrument_interfaces.h"
#include "ui/sourcerows/source_row_links.h"

#include <QLabel>

TChannelsEditRowFrame::TChannelsEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner), FSinkRef(new TObjectRef(nullptr, false), FreeReference) {
  lblName = new QLabel(this);
  lblName->move(ScaleForDpi(8), ScaleForDpi(2));
  llChannels = NewLinkLabel(this);
  llChannels->move(ScaleForDpi(128), ScaleForDpi(2));
  connect(llChannels, &QLabel::linkActivated, this,
          [this](const QString& link) { RunControlEvent([this, link] { llChannelsLinkClick(link); }); });
  // Clears the links when the object hides, so none is left to click.
  FSinkRef->OnObjectHiding = [this](TObjectRef*) { llChannels->clear(); };
  Refresh();
}

TChannelsEditRowFrame::~TChannelsEditRowFrame() {
  // The handler captures this and writes to a label, so it is removed before the reference is let
  // go.
  FSinkRef->OnObjectHiding = nullptr;
  FSinkRef->SetIFace(nullptr);
}

TChannelsEditRowFrame* TChannelsEditRowFrame::CreateControl(IInstrument* AInstrument, QWidget* AParent) {
  auto* row = new TChannelsEditRowFrame(AParent);
  row->setObjectName(RunTimeControlName(row));
  row->SetInstrument(AInstrument);
  return row;
}

ComPtr<IInstrument> TChannelsEditRowFrame::GetInstrument() const { return QueryAs<IInstrument>(FSinkRef->IFace()); }

void TChannelsEditRowFrame::SetInstrument(IInstrument* value) {
  if (SameObject(FSinkRef->IFace().get(), value)) return;
  try {
    FSinkRef->SetIFace(value);
  } catch (const Exception&) {
    // A failed connection leaves the row without an instrument, and Refresh then shows no links.
    FSinkRef->SetIFace(nullptr);
  }
  Refresh();
}

void TChannelsEditRowFrame::Refresh() {
  const ComPtr<IInstrument> instrument = GetInstrument();
  const uint32_t count = instrument ? instrument->GetChannelCount() : 0;
  lblName->setText(UIString(count > 1 ? KXID_CHANNELS : KXID_CHANNEL));
  lblName->adjustSize();
  QStringList links;
  // Links carry the zero-based index GetChannel takes, while the text counts from one: link 0
  // reads as channel 1.
  for (uint32_t i = 0; i < count; ++i)
    links << LinkText(QString::number(i), UIString(KXID_CH) + QString::number(i + 1));
  llChannels->setText(links.join(QStringLiteral(", ")));
  llChannels->adjustSize();
  resize(width(), llChannels->y() + llChannels->height() + ScaleForDpi(2));
  LeftWidthNeededChanged();
}

void TChannelsEditRowFrame::llChannelsLinkClick(const QString& link) {
  bool ok = false;
  const int32_t index = link.toInt(&ok);
  const ComPtr<IInstrument> instrument = GetInstrument();
  if (!ok || !instrument) return;
  if (const ComPtr<IChannel> channel = instrument->GetChannel(index)) ShowObjectEditForm(channel.get());
}

int TChannelsEditRowFrame::GetLeftWidthNeeded() {
  // isHidden is true only for a caption hidden explicitly, so the width is right even before the
  // row is shown.
  return lblName->isHidden() ? 0 : ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

void TChannelsEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  // Reads the width back from the base class instead of using value directly.
  llChannels->move(LeftWidth(), llChannels->y());
}
