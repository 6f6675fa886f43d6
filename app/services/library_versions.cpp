#include "services/library_versions.h"

#include "core/routines/library_version_text.h"

#include <libkorvex-core.h>
#include <libkorvex-nw.h>
#include <libkorvex-tp.h>
#include <libkorvex-usb.h>

namespace {

bool coreUsed = false;
bool usbUsed = false;

}  // namespace

QString GetLibKorvexCoreVersionStr() { return LibraryVersionText(korvex_core_get_version()); }
QString GetLibKorvexUSBVersionStr() { return LibraryVersionText(korvex_usb_get_version()); }
QString GetLibKorvexNWVersionStr() { return LibraryVersionText(korvex_nw_get_version()); }
QString GetLibKorvexTPVersionStr() { return LibraryVersionText(korvex_tp_get_version()); }

void StartLibKorvexUses() {
  if (!coreUsed) {
    korvex_core_init();
    coreUsed = true;
  }
  // Without device monitoring the library takes no use, so there is none to give back.
  if (!usbUsed) usbUsed = korvex_usb_init();
}

void StopLibKorvexUses() {
  if (usbUsed) korvex_usb_fini();
  usbUsed = false;
  if (coreUsed) korvex_core_fini();
  coreUsed = false;
}
