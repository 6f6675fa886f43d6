// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an INI file: read every section and value in every form, then write the
// store and read it again, which must give the same sections, keys and values.

#include "core/resources/mem_ini_file.h"
#include "fuzz_scratch_file.h"
#include "fuzz_tolerate.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Every "key=value" line per section, and every typed read of every key.
QList<QStringList> ReadAll(const TMemIniFile& ini) {
  QList<QStringList> contents;
  for (const QString& section : ini.ReadSections()) {
    contents.append(QStringList(section) + ini.ReadSectionValues(section));
    for (const QString& key : ini.ReadSection(section)) {
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0);
      if (!ini.ValueExists(section, key)) __builtin_trap();
    }
  }
  return contents;
}

// Text that is no valid UTF-16 (a lone surrogate) cannot survive the UTF-8 file and may change.
bool IsValidText(const QList<QStringList>& contents) {
  for (const QStringList& lines : contents)
    for (const QString& line : lines)
      if (!line.isValidUtf16()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TMemIniFile ini(ScratchFile(QStringLiteral("input.ini"), data, size));
  const QList<QStringList> contents = ReadAll(ini);
  Tolerate([&] { ini.UpdateFile(); });
  const TMemIniFile reread(ini.FileName());
  if (IsValidText(contents) && ReadAll(reread) != contents) __builtin_trap();
  return 0;
}
