#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A grid host that records what scripts did, and a shorthand that compiles and runs one filter.

#include "buselements/lua/lua_filter_state.h"
#include "buselements/lua/lua_grid_host.h"

#include <QStringList>

struct TRecordingGridHost : IKxLuaGridHost {
  QString Output;
  QStringList Calls;
  void WriteOutput(const QString& text) override { Output += text; }
  void SetOutputFont(const QString& name) override { Calls << QStringLiteral("font ") + name; }
  void SetOutputBold(bool bold) override { Calls << QStringLiteral("bold %1").arg(bold); }
  void SetOutputColor(uint32_t color) override { Calls << QStringLiteral("color %1").arg(color); }
  void ClearOutput() override { Calls << QStringLiteral("clear"); }
  void SetRowVisible(TRowId row, bool visible) override { Calls << QStringLiteral("row %1 %2").arg(row).arg(visible); }
  bool RowIsFirst(TRowId row) override { return row == 1; }
  bool RowIsLast(TRowId row) override { return row == 9; }
};

// For TLuaFilterState::Clock: time stands still, so no call meets its deadline and only the
// ceilings end work, however slow the machine.
inline int64_t StoppedLuaClock() { return 0; }

// Compiles text and, when it compiled, evaluates it once; a syntax error comes back as Error.
inline TLuaCallResult RunLuaFilter(TLuaFilterState& state, const QString& text) {
  const QString syntaxError = state.CompileFilter(text);
  if (!syntaxError.isEmpty()) return {false, false, false, syntaxError};
  return state.EvaluateFilter();
}
