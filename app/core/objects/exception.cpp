#include "core/objects/exception.h"

void OleCheck(int32_t hr) {
  if (hr < 0) throw EOleError(hr, QStringLiteral("Operation failed (0x%1)").arg(uint32_t(hr), 8, 16, QLatin1Char('0')));
}
