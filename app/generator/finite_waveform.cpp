/*
 * Raises the shared error for samples that AllFinite has turned down.
 */
#include "generator/finite_waveform.h"

#include "core/objects/exception.h"

void RaiseNonFiniteWaveform() {
  throw Exception(QStringLiteral("The waveform has samples that are not finite numbers."));
}
