#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Legacy Pravix settings (".SET", ".GEG", ".DAT" with its ".GEG") applied to an instrument and,
// when given, a graph. The importer is installed by the part that reads those files; until then
// nothing is applied.

#include <QString>

#include <cstdint>
#include <functional>

class IInterface;
class TDXGraph;

// In the result: the legacy setting had the instrument measuring.
inline constexpr uint32_t kPravixLoadedWhileMeasuring = 0x2000000;

using TPravixSettingsImporter =
    std::function<uint32_t(IInterface* instrument, const QString& fileName, TDXGraph* graph)>;

// The user's message when the file cannot be imported, empty when it can.
using TPravixFileCheck = std::function<QString(const QString& fileName)>;

void SetPravixSettingsImporter(TPravixSettingsImporter importer, TPravixFileCheck check = {});
// The importer's load flags; 0 without an importer.
uint32_t ApplyPravixSettings(IInterface* instrument, const QString& fileName, TDXGraph* graph);
// The check's message; empty without a check.
QString PravixFileProblemOf(const QString& fileName);
