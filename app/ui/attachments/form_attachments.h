#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Attachments that tie a window to an object: one holds the open window (and goes when the
// window goes), the other keeps the window's last place after it closed. Both store the place
// with the desktop ("RECT" in pixels at the "SPPI" it was saved with).

#include "coregui/uibase/object_attachment.h"
#include "objectmodel/routines/rect_routines.h"
#include "signals/events/multicast_event.h"

#include <QMetaObject>

class QWidget;

class TFormAttachement : public TCustomObjectAttachment {
 public:
  explicit TFormAttachement(IInterface* ASubject) : TCustomObjectAttachment(ASubject) {}
  ~TFormAttachement() override;

  QWidget* Form() const { return FForm; }
  // Fires FormAttachmentChanged, also when the form is taken away.
  void SetForm(QWidget* value);

  // Gives an attached form the stored place, scaled to the screen.
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;

 protected:
  // The form is going away; so does the attachment.
  virtual void FormDestroyed(QObject* sender);

 private:
  QWidget* FForm = nullptr;
  QMetaObject::Connection FDestroyedConnection;
};

class TFormStateAttachement : public TCustomObjectAttachment {
 public:
  explicit TFormStateAttachement(IInterface* ASubject) : TCustomObjectAttachment(ASubject) {}

  const TRect& Location() const { return FLocation; }
  void SetLocation(const TRect& value) { FLocation = value; }

  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;

 private:
  TRect FLocation{};
};

// Told whenever a form attachment's form changes.
TMultiCastEvent<TFormAttachement*>& FormAttachmentChanged();
