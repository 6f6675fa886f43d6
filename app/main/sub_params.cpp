/*
 * Rewrites the options as INI text under one section for the base class to parse: "a=2,b" gives
 * the lines "a=2" and "b=1".
 */
#include "main/sub_params.h"

#include "core/routines/string_routines.h"

TSubParams::TSubParams(const QString& params) : TMemIniFile(QString()) { SetParams(params); }

void TSubParams::SetParams(const QString& params) {
  QStringList pieces;
  SplitQuoted(params, pieces, u',');
  QString text = QStringLiteral("[SubParams]\n");
  for (const QString& piece : pieces)
    if (!piece.isEmpty()) text += (piece.contains(u'=') ? piece : piece + QStringLiteral("=1")) + u'\n';
  SetText(text);
}
