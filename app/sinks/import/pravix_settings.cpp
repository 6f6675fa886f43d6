/*
 * Holds one importer and one file check for the program and forwards calls to them, each held in a
 * function-local static created on first use.
 */
#include "sinks/import/pravix_settings.h"

namespace {

TPravixSettingsImporter& Importer() {
  static TPravixSettingsImporter importer;
  return importer;
}

TPravixFileCheck& Check() {
  static TPravixFileCheck check;
  return check;
}

}  // namespace

void SetPravixSettingsImporter(TPravixSettingsImporter importer, TPravixFileCheck check) {
  // Both are replaced together: leaving out the check removes an earlier one.
  Importer() = std::move(importer);
  Check() = std::move(check);
}

uint32_t ApplyPravixSettings(IInterface* instrument, const QString& fileName, TDXGraph* graph) {
  return Importer() ? Importer()(instrument, fileName, graph) : 0;
}

QString PravixFileProblemOf(const QString& fileName) { return Check() ? Check()(fileName) : QString(); }
