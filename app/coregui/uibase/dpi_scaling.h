#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes given for a 96 pixels-per-inch screen, scaled to the screen the application runs on.

#include <cstdint>

#include "objectmodel/routines/rect_routines.h"

// The primary screen's logical pixels per inch, rounded; 96 when there is no screen. A value set
// with SetScreenPixelsPerInch stands for the screen's (0 reads the screen again).
int32_t ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int32_t ppi);
// Value × the primary screen's logical pixels per inch / 96, rounded to the nearest integer
// (halves away from zero); 96 pixels per inch when there is no screen.
int32_t ScaleForDpi(int32_t Value);
// X designed at FromDpi, scaled to the screen's pixels per inch and rounded as ScaleForDpi; a
// FromDpi of 0 or less counts as 96.
int32_t ScaleFromDpi(int32_t X, int32_t FromDpi);
// Value designed at FromDpi, scaled to ToDpi and rounded as ScaleForDpi; a FromDpi of 0 or less
// counts as 96.
int32_t ScaleBetweenDpi(int32_t Value, int32_t FromDpi, int32_t ToDpi);
// Both corners from ADesignDPI to the screen's pixels per inch, rounded as ScaleForDpi. A design
// DPI of 0 or less (a damaged file) counts as 96 rather than dividing by it.
TRect ScaleRectForDpi(const TRect& ARect, int32_t ADesignDPI);
// An icon size for 96 pixels per inch scaled to PixelsPerInch; the standard sizes (16 to 96)
// snap to the nearest of 24, 32, 48, 64, 80, 96 by relative difference, the smaller on a tie.
int32_t ScaleImageSize(int32_t Size, int32_t PixelsPerInch);
int32_t ScaleImageSize(int32_t Size);
// The smallest 96-DPI size that scales up to at least Size.
int32_t UnscaleImageSize(int32_t Size, int32_t PixelsPerInch);
int32_t UnscaleImageSize(int32_t Size);
