#include "sinks/import/pravix_settings.h"

namespace {

TPravixSettingsImporter& Importer() {
  static TPravixSettingsImporter importer;
  return importer;
}

}  // namespace

void SetPravixSettingsImporter(TPravixSettingsImporter importer) { Importer() = std::move(importer); }

uint32_t ApplyPravixSettings(IInterface* instrument, const QString& fileName, TDXGraph* graph) {
  return Importer() ? Importer()(instrument, fileName, graph) : 0;
}
