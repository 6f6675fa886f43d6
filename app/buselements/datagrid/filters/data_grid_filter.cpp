#include "buselements/datagrid/filters/data_grid_filter.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/filters/filter_settings.h"
#include "buselements/datagrid/filters/pcre_row_matcher.h"
#include "buselements/datagrid/filters/row_text_search.h"
#include "buselements/lua/data_grid_lua_row.h"
#include "buselements/lua/kx_lua.h"
#include "buselements/lua/lua_filter_state.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"

#include <algorithm>
#include <exception>

TDataGridFilter::TDataGridFilter(TDataGridRows& rows, const QString& moduleFolder)
    : FRows(rows), FRegEx(std::make_unique<TPcreRowMatcher>()) {
  FLua = std::make_unique<TLuaFilterState>(this, moduleFolder);
  // Escape ends a filter that runs long, not only a pass between rows.
  FLua->StopCheck = [this] { return AbortCheck && AbortCheck(); };
  FLua->StopCheckMessage = UIString(KXID_FILTER_STOPPED_BY_ESCAPE);
  FLuaRow = std::make_unique<TDataGridLuaGridRow>(*FLua);
}

TDataGridFilter::~TDataGridFilter() {
  FLuaRow.reset();
  FLua.reset();
}

void TDataGridFilter::SetText(const QString& text) {
  FText = text;
  FSymbolText = HasSymbolLetters(text) ? ToAsciiSymbols(text) : QString();
}

void TDataGridFilter::ClearErrors() {
  FSyntaxError.clear();
  FEvalError.clear();
}

void TDataGridFilter::FilterNodesReset() {
  ++FVisibilityEpoch;
  if (PassBracket)
    PassBracket([this] { FHidden.clear(); });
  else
    FHidden.clear();
}

void TDataGridFilter::FilterNodes() {
  ++FVisibilityEpoch;
  if (PassBracket)
    PassBracket([this] { FilterNodesFrom(0); });
  else
    FilterNodesFrom(0);
}

void TDataGridFilter::UpdateFiltering() {
  ClearErrors();
  FRegEx->Clear();
  switch (FMode) {
    case fmOff:
      FValid = true;
      FilterNodesReset();
      return;
    case fmText:
      FValid = true;
      FilterNodes();
      return;
    case fmRegularExpression:
      FSyntaxError = FRegEx->Compile(FSymbolText.isEmpty() ? FText : FSymbolText);
      FValid = FSyntaxError.isEmpty();
      if (FValid)
        FilterNodes();
      else
        FilterNodesReset();
      return;
    case fmLuaExpression:
      FLua->ResetFilteringState();
      FSyntaxError = FLua->CompileFilter(FText);
      FValid = FSyntaxError.isEmpty() && FLua->HasFilter();
      if (FValid)
        FilterNodes();
      else
        FilterNodesReset();
      return;
  }
}

void TDataGridFilter::FilterNodesFrom(int64_t first) {
  if (!FEnabled || !FValid || FMode == fmOff || first >= FRows.RowCount()) return;
  // Ids grow: the rows from first on have this id or a later one.
  FPassFirstId = FRows.RowId(first);
  if (FMode == fmText || FMode == fmRegularExpression) {
    std::vector<int32_t> columns{FColumnIndex};
    if (FColumnIndex < 0) columns = VisibleColumns ? VisibleColumns() : std::vector<int32_t>();
    FSearch = std::make_unique<TRowTextSearch>(FRows, std::move(columns), FSymbolText.isEmpty() ? FText : FSymbolText,
                                               !FSymbolText.isEmpty());
  }
  if (FMode == fmLuaExpression) {
    FilterLuaRows(first);
  } else {
    for (int64_t position = first; position < FRows.RowCount(); ++position) {
      if (IsAbortRow(first, position)) {
        StopPass(UIString(KXID_FILTER_STOPPED_BY_ESCAPE));
        break;
      }
      if (!FilterNode(position)) break;
    }
  }
  // Between rows the row object keeps the last row; scripts never run there. Outside the pass
  // it names none.
  if (FMode == fmLuaExpression) FLuaRow->SetRow(0, nullptr, {});
  FSearch.reset();
  FPassFirstId = kNoPass;
}

bool TDataGridFilter::AppendShownPositions(int64_t first, int64_t count, std::vector<uint32_t>& shown) const {
  if (FHidden.empty()) return true;
  const size_t before = shown.size();
  for (int64_t position = first; position < first + count; ++position)
    if (IsRowVisible(FRows.RowId(position))) shown.push_back(uint32_t(position));
  return shown.size() - before == size_t(count);
}

void TDataGridFilter::StopPass(const QString& reason) {
  FEvalError = reason;
  FValid = false;
  // Inside the pass's bracket already.
  ++FVisibilityEpoch;
  FHidden.clear();
}

void TDataGridFilter::GrowHidden(TRowId id) { FHidden.resize(std::max<size_t>(id + 1, FHidden.size() * 2)); }

// The text and expression filters; a Lua filter meets its rows in FilterLuaRows.
bool TDataGridFilter::FilterNode(int64_t position) {
  const TRowId id = FRows.RowId(position);
  switch (FMode) {
    case fmText: SetVisible(id, FSearch->Contains(position)); return true;
    case fmRegularExpression: {
      const TPcreRowMatcher::TResult result = FRegEx->Match(FSearch->JoinedText(position));
      if (result == TPcreRowMatcher::rmLimitHit) {
        StopPass(QStringLiteral("%1 (%2)").arg(UIString(KXID_REGEX_MATCH_LIMIT)).arg(position + 1));
        return false;
      }
      SetVisible(id, result == TPcreRowMatcher::rmMatch);
      return true;
    }
    default: return true;
  }
}

// The rows as the filter reads them, and its results, inside the state's calls.
class TDataGridFilter::TLuaPassRows final : public ILuaFilterRows {
 public:
  TLuaPassRows(TDataGridFilter& filter, int64_t first) : FFilter(filter), FFirst(first), FNext(first) {
    FRunIds.reserve(size_t(TLuaFilterState::kBatchRows));
    FWanted.reserve(TLuaFilterState::kMaxBatchFields);
  }
  TRowId Row() const { return FRow; }
  int64_t Next() const { return FNext; }
  bool Stopped() const { return FStopped; }
  // What a row's preparation threw, thrown again once the call is over.
  void ThrowFailure() const {
    if (FFailure) std::rethrow_exception(FFailure);
  }

  bool NextRow() override {
    try {
      TDataGridFilter& f = FFilter;
      if (FStopped || FFailure || FNext >= f.FRows.RowCount() || EscapeAt(FNext)) return false;
      const TRowElementsRead read = f.FRows.SourceElements(FNext, f.FLuaRow->PassElements(), f.FRowData);
      ++FNext;
      FRow = read.Id;
      f.FLuaRow->ElementsWritten(FRow, &f.FRowData, read.LayoutChanged);
      return true;
    } catch (...) {
      // A row whose preparation fails is not met again: the pass ends with it.
      Fail();
      return false;
    }
  }
  int64_t NextPosition() const override { return FNext; }
  int NextRowsOfLayout(const void* const* current, std::size_t currentCount, int count, const void** records) override {
    try {
      TDataGridFilter& f = FFilter;
      if (FStopped || FFailure) return 0;
      // Each record read now by the element of the row's list that holds it.
      const std::vector<TGridRowSourceElement>& layout = f.FLuaRow->PassElements();
      FWanted.clear();
      for (size_t k = 0; k < currentCount; ++k) {
        int element = -1;
        for (size_t e = 0; e < layout.size() && current[k] != nullptr && element < 0; ++e)
          if (layout[e].Element == current[k]) element = int(e);
        if (element < 0 && current[k] != nullptr) return 0;
        FWanted.push_back(element);
      }
      FRunFirst = FNext;
      FRunIds.resize(size_t(count));
      int made = 0;
      while (made < count && FNext < f.FRows.RowCount() && !EscapeAt(FNext)) {
        // Up to the next row Escape is asked at.
        const int64_t asked = FFirst + ((FNext - FFirst) / kFilterAbortCheckInterval + 1) * kFilterAbortCheckInterval;
        const int64_t want = std::min({int64_t(count - made), asked - FNext, f.FRows.RowCount() - FNext});
        const int64_t got = f.FRows.ReadRunOfLayout(FNext, want, layout, FWanted, size_t(TLuaFilterState::kBatchRows),
                                                    FRunIds.data() + made, records + made);
        FNext += got;
        made += int(got);
        if (got < want) break;
      }
      return made;
    } catch (...) {
      Fail();
      return 0;
    }
  }
  void RowResultsAt(int64_t first, int count, const std::vector<int>& shown) override {
    const size_t from = size_t(first - FRunFirst);
    size_t next = 0;
    for (int r = 0; r < count; ++r) {
      const bool visible = next < shown.size() && shown[next] == r;
      if (visible) ++next;
      FFilter.SetVisible(FRunIds[from + size_t(r)], visible);
    }
  }
  void Rewind(int64_t position) override { FNext = position; }
  void RowResult(bool truthy) override { FFilter.SetVisible(FRow, truthy); }

 private:
  // Escape is asked once a row, however often the row is met.
  bool EscapeAt(int64_t position) {
    if (position <= FAskedAt) return false;
    FAskedAt = position;
    if (FFilter.IsAbortRow(FFirst, position)) FStopped = true;
    return FStopped;
  }
  void Fail() {
    FFilter.FLuaRow->ForgetLayout();
    FFailure = std::current_exception();
  }

  TDataGridFilter& FFilter;
  const int64_t FFirst;
  int64_t FNext;
  int64_t FAskedAt = -1;
  // The ids of the rows NextRowsOfLayout made from FRunFirst on.
  int64_t FRunFirst = 0;
  std::vector<TRowId> FRunIds;
  std::vector<int> FWanted;  // the element of the row's list of each record asked for
  TRowId FRow = 0;
  bool FStopped = false;
  std::exception_ptr FFailure;
};

void TDataGridFilter::FilterLuaRows(int64_t first) {
  if (!FLua->HasFilter()) return;
  TLuaPassRows rows(*this, first);
  // A filter that fails on a row shows it and goes on from the next; a limit ends the pass, and
  // so does a failure before any row.
  for (;;) {
    const int64_t next = rows.Next();
    const TLuaCallResult result = FLua->EvaluateFilterRows(rows);
    rows.ThrowFailure();
    if (rows.Stopped()) return StopPass(UIString(KXID_FILTER_STOPPED_BY_ESCAPE));
    if (result.Ok) return;
    if (result.LimitHit || rows.Next() == next) return StopPass(result.Error);
    FEvalError = result.Error;
    SetVisible(rows.Row(), true);
  }
}

void TDataGridFilter::RowsCleared() {
  FLua->ResetFilteringState();
  KxLua_invalidatehandles(FLua->L(), &kRowIdHandleType);
  ++FVisibilityEpoch;
  FHidden.clear();
}

void TDataGridFilter::WriteOutput(const QString& text) {
  if (OnWriteOutput) OnWriteOutput(text);
}

void TDataGridFilter::ClearOutput() {
  if (OnClearOutput) OnClearOutput();
}

void TDataGridFilter::SetRowVisible(TRowId row, bool visible) {
  if (!FRows.HasRow(row)) return;
  // The rows a pass meets reach the view with it; another row's change changes the shown rows.
  if (FPassFirstId == kNoPass || row < FPassFirstId) ++FVisibilityEpoch;
  SetVisible(row, visible);
}

bool TDataGridFilter::RowIsFirst(TRowId row) { return FRows.RowCount() > 0 && FRows.RowId(0) == row; }

bool TDataGridFilter::RowIsLast(TRowId row) { return FRows.RowCount() > 0 && FRows.RowId(FRows.RowCount() - 1) == row; }

bool TDataGridFilter::PushEnvironmentValue(lua_State* L, int keyIndex) {
  return FLuaRow->PushEnvironmentValue(L, keyIndex);
}
