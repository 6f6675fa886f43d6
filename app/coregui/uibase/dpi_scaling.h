#pragma once
// Sizes given for a 96 pixels-per-inch screen, scaled to the screen the application runs on.

#include <cstdint>

// Value × the primary screen's logical pixels per inch / 96, rounded to the nearest integer
// (halves away from zero); 96 pixels per inch when there is no screen.
int32_t ScaleForDpi(int32_t Value);
