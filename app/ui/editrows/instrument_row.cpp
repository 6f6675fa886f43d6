/*
 * Shows a caption and a rich-text link, and keeps the link in step with an object reference
 * through SetInstrument, which CreateControl calls once the row exists. Instrument queries the
 * reference again on each use and gives null when it holds nothing. A click goes through
 * RunControlEvent to llInstrumentLinkClick, which opens the settings form of whatever the
 * reference holds at that moment.
 */
#include "ui/editrows/instrument_row.h"

#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "signals/settings/instrument_interfaces.h"

#include <QLabel>

TInstrumentEditRowFrame::TInstrumentEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner),
      lblName(new QLabel(UIString(KXID_INSTRUMENT), this)),
      llInstrument(new QLabel(this)),
      FInstrumentRef(new TObjectRef(nullptr, false), FreeReference) {
  lblName->move(8, 5);
  lblName->adjustSize();
  llInstrument->move(160, 5);
  llInstrument->setTextFormat(Qt::RichText);
  llInstrument->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(llInstrument, &QLabel::linkActivated, this, [this] { RunControlEvent([this] { llInstrumentLinkClick(); }); });
}

// Clears the reference and the link text while both labels still exist; as child widgets they are
// deleted later, by QWidget's destructor.
TInstrumentEditRowFrame::~TInstrumentEditRowFrame() { SetInstrument(nullptr); }

TInstrumentEditRowFrame* TInstrumentEditRowFrame::CreateControl(IInstrument* AInstrument, QWidget* parent) {
  auto* row = new TInstrumentEditRowFrame(parent);
  row->setObjectName(RunTimeControlName(row));
  row->SetInstrument(AInstrument);
  return row;
}

ComPtr<IInstrument> TInstrumentEditRowFrame::Instrument() const {
  const ComPtr<IInterface> held = FInstrumentRef->IFace();
  return held ? QueryAs<IInstrument>(held.get()) : nullptr;
}

void TInstrumentEditRowFrame::SetInstrument(IInstrument* value) {
  // Setting the instrument already held returns here, so a repeated call does not refresh the
  // link's name.
  if (Instrument().get() == value) return;
  FInstrumentRef->SetIFace(value);
  const ComPtr<IKXObject> named = value ? QueryAs<IKXObject>(value) : nullptr;
  if (!named) {
    llInstrument->clear();
    return;
  }
  // The label reads rich text, so a name such as A<B has to be escaped or part of it would be
  // taken as markup. The href is a placeholder that the click handler ignores.
  llInstrument->setText(QStringLiteral("<a href=\"instrument\">%1</a>").arg(named->GetName(0, 0).toHtmlEscaped()));
  llInstrument->adjustSize();
}

void TInstrumentEditRowFrame::llInstrumentLinkClick() {
  const ComPtr<IInstrument> instrument = Instrument();
  if (instrument) ShowObjectEditForm(QueryAs<IKXObject>(instrument.get()).get());
}

int TInstrumentEditRowFrame::GetLeftWidthNeeded() {
  // A hidden caption asks for no room and so does not widen the caption column of the other rows.
  if (lblName->isHidden()) return 0;
  return ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

void TInstrumentEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  llInstrument->move(LeftWidth(), llInstrument->y());
}
