#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The filtering of a grid's rows by a text, a regular expression or a Lua filter: the active
// filter, its validity and feedback, which rows it hides, and the grid's Lua state with its row
// object. It keeps no widget; the frame asks it per row and shows its feedback.

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/lua/lua_grid_host.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDataGridRows;
class TDataGridLuaGridRow;
class TLuaFilterState;
class TPcreRowMatcher;
class TRowTextSearch;

enum TFilterMode : int32_t { fmOff, fmText, fmRegularExpression, fmLuaExpression };
struct TFilterSettings;

class TDataGridFilter final : public IKxLuaGridHost {
 public:
  // moduleFolder: where the script module lies; empty: beside the executable.
  explicit TDataGridFilter(TDataGridRows& rows, const QString& moduleFolder = {});
  ~TDataGridFilter() override;

  TFilterMode Mode() const { return FMode; }
  const QString& Text() const { return FText; }
  // Both take effect with the next UpdateFiltering.
  void SetMode(TFilterMode mode) { FMode = mode; }
  void SetText(const QString& text);
  // -1: every visible column.
  int32_t ColumnIndex() const { return FColumnIndex; }
  void SetColumnIndex(int32_t column) { FColumnIndex = column; }

  // The panel is shown and filtering is on; mode and text stay while it is off.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled) { FEnabled = enabled; }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool multiLine) { FMultiLine = multiLine; }
  TFilterSettings GetSettings() const;
  // Takes mode, text, multi-line and the stored column (found again by key and source),
  // switches filtering on and evaluates every row.
  void ApplySettings(const TFilterSettings& settings);
  // Most recent first.
  std::vector<TFilterSettings> History, Pinned;

  // Compiles the active filter anew and evaluates every row.
  void UpdateFiltering();
  // Evaluates rows [first, RowCount) as they arrived; nothing while the filter is not valid.
  void FilterNodesFrom(int64_t first);
  // A full pass, inside PassBracket when set (the grid's update bracket and time order).
  void FilterNodes();
  std::function<void(const std::function<void()>& pass)> PassBracket;
  void FilterNodesReset();
  bool IsRowVisible(TRowId id) const { return id >= FHidden.size() || !FHidden[id]; }
  // The positions of the count rows from position first on that show, appended to shown in
  // order; true instead when every one of them shows (TDataGridModel::SetShownRows).
  bool AppendShownPositions(int64_t first, int64_t count, std::vector<uint32_t>& shown) const;
  // Counts the changes of visibility beyond the rows a pass from a position met: a full pass,
  // every row made visible, a script's choice for any row.
  uint64_t VisibilityEpoch() const { return FVisibilityEpoch; }

  bool Valid() const { return FValid; }
  const QString& SyntaxError() const { return FSyntaxError; }
  const QString& EvalError() const { return FEvalError; }
  void ClearErrors();

  // A pass asks at every 1024th row; true stops it as a ceiling does.
  std::function<bool()> AbortCheck;
  // The columns the text filters read for "every column": the visible ones in the order shown.
  // Unset: none.
  std::function<std::vector<int32_t>()> VisibleColumns;
  // Output and snippets of the frame; unset, scripts' writes go nowhere.
  std::function<void(const QString&)> OnWriteOutput;
  std::function<void()> OnClearOutput;
  // The snippets window while it exists; its node ids are its own.
  std::function<int64_t(int64_t parent, const QString& caption, const QString& snippet, const QVariant& help,
                        const QString& comment)>
      OnAddSnippetsNode;
  std::function<bool(int64_t node)> OnFullExpandSnippets;

  TLuaFilterState& Lua() { return *FLua; }
  TDataGridLuaGridRow& LuaRow() { return *FLuaRow; }
  // The grid's rows went: the module's state is reset and script handles name no row.
  void RowsCleared();

  // The output attributes scripts set for their next writes.
  QString OutputFont;
  bool OutputBold = false;
  uint32_t OutputColor = 0;

 private:
  void WriteOutput(const QString& text) override;
  void SetOutputFont(const QString& name) override { OutputFont = name; }
  void SetOutputBold(bool bold) override { OutputBold = bold; }
  void SetOutputColor(uint32_t color) override { OutputColor = color; }
  void ClearOutput() override;
  void SetRowVisible(TRowId row, bool visible) override;
  bool RowIsFirst(TRowId row) override;
  bool RowIsLast(TRowId row) override;
  bool PushEnvironmentValue(lua_State* L, int keyIndex) override;
  bool HasSnippetsTree() const override { return bool(OnAddSnippetsNode); }
  int64_t AddSnippetsTreeNode(int64_t parent, const QString& caption, const QString& snippet, const QVariant& help,
                              const QString& comment) override {
    return OnAddSnippetsNode(parent, caption, snippet, help, comment);
  }
  bool FullExpandSnippetsTreeNode(int64_t node) override { return !OnFullExpandSnippets || OnFullExpandSnippets(node); }

  // False: the pass must stop (a limit).
  bool FilterNode(int64_t position);
  // The Lua filter over rows [first, RowCount).
  class TLuaPassRows;
  void FilterLuaRows(int64_t first);
  // Escape asked at every kFilterAbortCheckInterval-th row of a pass from first; inline, as a
  // pass asks every row.
  static constexpr int64_t kFilterAbortCheckInterval = 1024;
  bool IsAbortRow(int64_t first, int64_t position) const {
    return position > first && (position - first) % kFilterAbortCheckInterval == 0 && AbortCheck && AbortCheck();
  }
  void StopPass(const QString& reason);
  // Inline: a pass sets every row.
  void SetVisible(TRowId id, bool visible) {
    if (id >= FHidden.size()) {
      if (visible) return;
      GrowHidden(id);
    }
    FHidden[id] = !visible;
  }
  void GrowHidden(TRowId id);

  TDataGridRows& FRows;
  bool FEnabled = false;
  bool FMultiLine = false;
  TFilterMode FMode = fmOff;
  QString FText;
  QString FSymbolText;  // the symbol-free form when the text holds one of its letters
  int32_t FColumnIndex = -1;
  bool FValid = false;
  QString FSyntaxError, FEvalError;
  std::vector<bool> FHidden;  // by row id; ids are never given twice
  uint64_t FVisibilityEpoch = 0;
  static constexpr TRowId kNoPass = 0;  // row ids start at 1
  TRowId FPassFirstId = kNoPass;        // of the first row the running pass meets
  TGridRowData FRowData;                // of the row a Lua filter reads
  std::unique_ptr<TPcreRowMatcher> FRegEx;
  std::unique_ptr<TRowTextSearch> FSearch;  // of the running text or expression pass
  std::unique_ptr<TLuaFilterState> FLua;
  std::unique_ptr<TDataGridLuaGridRow> FLuaRow;
};
