#include "services/user_presets.h"

#include "core/resources/mem_ini_file.h"

#include <QToolBar>

void TUserPresets::LoadFromIni(const TMemIniFile& ini, const QString& section) {
  FWorksets = ini.ReadSectionValues(section);
}

void TUserPresets::SaveToIni(TMemIniFile& ini, const QString& section) const {
  ini.EraseSection(section);
  for (const QString& line : FWorksets) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq > 0) ini.WriteString(section, line.left(eq), line.mid(eq + 1));
  }
}

void TUserPresets::PutControlsOn(QToolBar* /*toolbar*/) {}
