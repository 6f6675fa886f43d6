/*
 * Maps a connector kind to its icon resource; the mask keeps 24 colour bits, so the base never
 * sees NoColor.
 */
#include "coregui/objects/connector_icons.h"

TImageGeneratorConnector::TImageGeneratorConnector(TConnectorIcon icon, TColor color)
    : TImageGeneratorColoredResourceEMF(icon == TConnectorIcon::BNC ? QStringLiteral("EMF_CONNECTORS_BNC")
                                                                    : QStringLiteral("EMF_CONNECTORS_DUALBANANA"),
                                        uint32_t(color) & 0xFFFFFF) {}
