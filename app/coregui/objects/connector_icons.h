#pragma once
// The icons of channel connectors (a BNC socket, a pair of banana sockets) in the colour of the
// channel.

#include "coregui/objects/kx_image_list.h"
#include "coregui/routines/colour_routines.h"

enum class TConnectorIcon : uint8_t { BNC, DualBanana };

class TImageGeneratorConnector : public TCustomImageGenerator {
 public:
  TImageGeneratorConnector(TConnectorIcon icon, TColor color) : FIcon(icon), FColor(color) {}
  QImage GetImage(int nWidth, int nHeight) override;

 protected:
  // The resource names of the vector icons, with the colour.
  QString GetID() const override;

 private:
  TConnectorIcon FIcon;
  TColor FColor;
};
