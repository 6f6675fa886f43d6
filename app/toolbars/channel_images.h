#pragma once
// The symbols of one instrument's channels for their name items: an image per channel, in
// channel order, drawn in the channel's colour at the size the instrument toolbars take.

#include "coregui/objects/kx_image_list.h"
#include "toolbars/instrument_items.h"

class IInstrument;

class TEMFImageListChannels : public TKxImageList {
  Q_OBJECT

 public:
  explicit TEMFImageListChannels(QObject* owner = nullptr);

  // Null once the instrument has gone.
  ComPtr<IInstrument> Instrument() const;
  // Draws the images of the instrument's channels; none: the list is empty.
  void SetInstrument(IInstrument* instrument);
  // Draws them again, for colours that changed.
  void Render();

 protected:
  void DoReSize() override;

 private:
  TWeakObject FInstrument;
};
