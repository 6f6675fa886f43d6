#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures that explain a trigger kind and condition, drawn at build time and compiled in
// under "QRV_TRIGGEREXPLANATION_" + the picture name ("TK2_TC1", "TK0_TC0_DIGITAL",
// "TIID2097152", ...).

class QImage;
class QString;

// The picture of that name at its own size; a null image when there is none or it cannot be
// read, so that showing it clears the picture.
QImage LoadTriggerExplanationPicture(const QString& Name);
