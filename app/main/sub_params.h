#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The options of one switch value, "<piece>,<piece>,...", as the keys of the one section
// "SubParams": pieces are split at commas (double quotes group text that holds commas, runs of
// commas count as one), and a piece without "=" stands for "<piece>=1".

#include "core/resources/mem_ini_file.h"

class TSubParams : public TMemIniFile {
 public:
  explicit TSubParams(const QString& params = QString());
  void SetParams(const QString& params);
};
