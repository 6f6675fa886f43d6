/*
 * Holds the application-wide graph options with their built-in values and overwrites them from the
 * INI section. Code elsewhere reads the variables directly, so a new reading affects only what
 * looks at them afterwards.
 */
#include "graph/graph_general_options.h"

#include "core/resources/mem_ini_file.h"
#include "graph/base_scales.h"

int32_t GraphIconSize = 24;
bool GraphIgnoreRefDataRange = false;
bool GraphDrawOnlyOnPaint = true;
bool GraphDrawXOR = true;
bool GraphRememberLinesVisible = false;

namespace {

const QString kGraphGeneralSection = QStringLiteral("GraphGeneral");
constexpr int32_t kGraphLeastIconSize = 8;
constexpr int32_t kGraphLargestIconSize = 256;
constexpr int32_t kGraphDefaultIconSize = 24;

}  // namespace

void ReadGraphGeneralOptions(const TMemIniFile& ini) {
  const int32_t size = ini.ReadInteger(kGraphGeneralSection, QStringLiteral("IconSize"), kGraphDefaultIconSize);
  // A size out of bounds becomes 24 rather than the nearest bound, so 300 gives 24, not 256. A
  // missing key also gives 24, whatever GraphIconSize held before.
  GraphIconSize = size < kGraphLeastIconSize || size > kGraphLargestIconSize ? kGraphDefaultIconSize : size;
  GraphIgnoreRefDataRange =
      ini.ReadBool(kGraphGeneralSection, QStringLiteral("IgnoreRefDataRange"), GraphIgnoreRefDataRange);
  // This variable belongs to the base scales but shares the INI section, so it is read here with
  // the others.
  IgnoreRefBaseRange = ini.ReadBool(kGraphGeneralSection, QStringLiteral("IgnoreRefBaseRange"), IgnoreRefBaseRange);
  GraphDrawOnlyOnPaint = ini.ReadBool(kGraphGeneralSection, QStringLiteral("DrawOnlyOnPaint"), GraphDrawOnlyOnPaint);
  GraphDrawXOR = ini.ReadBool(kGraphGeneralSection, QStringLiteral("DrawXOR"), GraphDrawXOR);
  GraphRememberLinesVisible =
      ini.ReadBool(kGraphGeneralSection, QStringLiteral("RememberLinesVisible"), GraphRememberLinesVisible);
}
