/*
 * Ties a window to an object's attachment and moves its rectangle into and out of a desktop's
 * chunks. SetForm is where the form pointer, the destroyed connection and the change event are
 * handled together; a dying window deletes the attachment, whose destructor goes through SetForm
 * once more. Loading and saving run the base class first and then add the place to the same chunk.
 */
#include "ui/attachments/form_attachments.h"

#include "core/iff/iff_helper.h"
#include "coregui/uibase/dpi_scaling.h"

#include <QWidget>

namespace {

// The stored rectangle scaled from the stored pixels per inch to the screen's; false when no
// whole rectangle is stored. A stored pixels-per-inch of 0 counts as missing.
bool ReadLocation(TIFFStream* AIFF, PChunkItem AChunk, TRect& location) {
  TIFFHelper h(AIFF, AChunk);
  int32_t rect[4] = {};
  // A RECT shorter than 16 bytes fails here before location is written, so the caller's old value
  // stays.
  if (h.GetSize("RECT") < sizeof rect || !h.Read("RECT", rect, sizeof rect)) return false;
  location = ScaleRectForDpi({rect[0], rect[1], rect[2], rect[3]}, h.ReadWord("SPPI", 96));
  return true;
}

void WriteLocation(TIFFStream* AIFF, PChunkItem AChunk, const TRect& location) {
  TIFFHelper h(AIFF, AChunk);
  const int32_t rect[4] = {location.Left, location.Top, location.Right, location.Bottom};
  h.Write("RECT", rect, sizeof rect);
  h.WriteWord("SPPI", uint16_t(ScreenPixelsPerInch()));
}

}  // namespace

TMultiCastEvent<TFormAttachement*>& FormAttachmentChanged() {
  static TMultiCastEvent<TFormAttachement*> event;
  return event;
}

TFormAttachement::~TFormAttachement() { SetForm(nullptr); }

void TFormAttachement::SetForm(QWidget* value) {
  // Setting the same form again fires nothing, and neither does destroying an attachment without a
  // form.
  if (value == FForm) return;
  // The old form is let go first; otherwise its later destruction would delete an attachment that
  // already holds another form.
  QObject::disconnect(FDestroyedConnection);
  FForm = value;
  if (FForm)
    FDestroyedConnection =
        QObject::connect(FForm, &QObject::destroyed, [this](QObject* sender) { FormDestroyed(sender); });
  // Fired after FForm has changed, so listeners read the new form. During destruction they get
  // null from Form() and must not keep the pointer.
  FormAttachmentChanged().Fire(this);
}

// The attachment must live on the heap, and an override must not touch its members after calling
// this.
void TFormAttachement::FormDestroyed(QObject*) {
  // The destructor unhooks the form (only its connection is touched) and reports the change.
  delete this;
}

uint32_t TFormAttachement::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TCustomObjectAttachment::LoadFromIFFStream(AIFF, AChunk);
  TRect r;
  if (FForm && ReadLocation(AIFF, AChunk, r)) FForm->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  return result;
}

uint32_t TFormAttachement::SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TCustomObjectAttachment::SaveToIFFStream(AIFF, AChunk);
  if (FForm) {
    const QRect g = FForm->geometry();
    // The right and bottom edges are exclusive: x 30 with width 300 is stored as 30 and 330.
    // QRect::right() would give 329 and lose a pixel with each save and load.
    WriteLocation(AIFF, AChunk, {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
  }
  return result;
}

uint32_t TFormStateAttachement::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TCustomObjectAttachment::LoadFromIFFStream(AIFF, AChunk);
  // The result can be ignored: when no whole rectangle is stored, FLocation keeps its value.
  ReadLocation(AIFF, AChunk, FLocation);
  return result;
}

uint32_t TFormStateAttachement::SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TCustomObjectAttachment::SaveToIFFStream(AIFF, AChunk);
  WriteLocation(AIFF, AChunk, FLocation);
  return result;
}
