/*
 * Reads the hardware library's version as one packed number and names it in a warning beside two
 * bounds, which serve here for the message text alone.
 */
#include "main/startup_checks.h"

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_objects.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "main/root_stamps.h"

namespace {
constexpr uint64_t kLowestAccepted = 0x0001000500060000ull;
constexpr uint64_t kHighestAccepted = 0x0001FFFFFFFFFFFFull;
}  // namespace

uint64_t LoadedLibKorvexVersion() {
  const korvex_hw_version* version = LibKorvex().get_version();
  return version ? VersionRecordToNumber(*version) & ~uint64_t(0xFFFF) : 0;
}

void ShowLibKorvexVersionWarning() {
  MessageDlgIDs({KXID_THE_HARDWARE_LIBRARY_HAS_VERSION, KXID_PLEASE_INSTALL_THE_PROGRAM_AGAIN}, TMessageKind::Warning,
                Buttons({mbOK}), 0,
                {PackedVersionText(LoadedLibKorvexVersion()), PackedVersionText(kLowestAccepted),
                 PackedVersionText(kHighestAccepted)},
                true, false, QStringLiteral("\r\n"));
}
