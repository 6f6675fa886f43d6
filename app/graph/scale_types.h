#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small types of the axis scales.

#include <cstdint>

enum TTextFormat : uint8_t { tfGeneral, tfFixed, tfScaledNoUnit, tfScaled, tfTime, tfDateTime, tfDegrees };
// Which part of a scale the mouse drags.
enum TScaleDragState : uint8_t { dsNone, dsBegin, dsMid, dsEnd };
enum TSnapMode : uint8_t { snNone, snDrag, snAlways };
