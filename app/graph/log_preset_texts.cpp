/*
 * Looks up a preset's display text in a table indexed by the enum value.
 */
#include "graph/log_preset_texts.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <iterator>

QString LogPresetUIText(TIOLogPreset APreset) {
  // Entries must stay in the order of the TIOLogPreset values.
  static constexpr uint32_t kTexts[] = {KXID_NONE,
                                        KXID_DB_FROM_VOLT_RMS,
                                        KXID_DBV_FROM_VOLT_PEAK,
                                        KXID_DBU_FROM_VOLT_PEAK,
                                        KXID_DBMV_FROM_VOLT_PEAK,
                                        KXID_DB_V_FROM_VOLT_PEAK,
                                        KXID_DB_V_M_AT_10,
                                        KXID_DBM_FROM_VOLT_PEAK,
                                        KXID_DB_FROM_POWER};
  // The cast makes a negative value huge, so one comparison rejects both ends; with nine entries,
  // 8 is the last valid index.
  return size_t(APreset) < std::size(kTexts) ? UIString(kTexts[APreset]) : QString();
}
