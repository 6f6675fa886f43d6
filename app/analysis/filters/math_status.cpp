/*
 * Success returns without effect; a status the library has no text for shows its number.
 */
#include "analysis/filters/math_status.h"

#include "core/objects/exception.h"

#include "libkorvex-m.h"

void CheckMathStatus(int32_t status) {
  if (status == KORVEX_M_SUCCESS) return;
  const char* text = korvex_m_status_str(status);
  throw Exception(text ? QString::fromUtf8(text) : QString::number(status));
}
