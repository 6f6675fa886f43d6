#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Cropping the data collectors that the source scales of a scale container show.

class TScaleContainer;

// Whether some source of a source scale of the container can be cropped; the first hit ends
// the search.
bool HasDataCollectorCropSource(TScaleContainer* AContainer);
// Crops every such source to AFrom..ATo, in scale and source order.
void CropDataCollectors(TScaleContainer* AContainer, double AFrom, double ATo);
