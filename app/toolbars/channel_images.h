#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The connectors of one instrument's channels for their name items: an image per channel, in
// channel order, of the channel's connector (BNC or dual banana) in the channel's colour, at the
// size the instrument toolbars take. A channel whose colour changes gets its image redrawn; the
// list frees itself when its instrument goes.

#include "coregui/objects/emf_image_list.h"
#include "toolbars/instrument_items.h"

#include <memory>

class IInstrument;
class TSourceEventsMultiSink;

class TEMFImageListChannels : public TEMFImageList {
  Q_OBJECT

 public:
  explicit TEMFImageListChannels(QObject* owner = nullptr);
  ~TEMFImageListChannels() override;

  // Null once the instrument has gone.
  ComPtr<IInstrument> Instrument() const;
  // Draws the images of the instrument's channels; none: the list is empty.
  void SetInstrument(IInstrument* instrument);

 protected:
  void DoBeforeLoadEMF(int nIndex, QByteArray& EMFStream) override;

 private:
  void ChannelSourceChanged(IInterface* source, uint32_t flags);

  TWeakObject FInstrument;
  std::unique_ptr<TSourceEventsMultiSink> FSourceEvents;
};

// The vector resource of a connector kind.
QString ConnectorResourceName(int32_t connectorKind);
