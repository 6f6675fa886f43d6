#include "graph/log_preset_texts.h"

#include "core/resources/kx_strings.h"

#include <iterator>

QString LogPresetUIText(TIOLogPreset APreset) {
  static constexpr uint32_t kTexts[] = {1049072, 1050231, 1050165, 1050166, 1050167,
                                        1050168, 1050169, 1050170, 1050171};
  return size_t(APreset) < std::size(kTexts) ? UIString(kTexts[APreset]) : QString();
}
