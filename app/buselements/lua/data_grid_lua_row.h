#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid row a filter reads: the Row table with the row's own data, its sources with their
// value and element proxies, and the grid's column texts; and the bare names of a filter
// (a source name, or a proxy name such as CAN for the row's first such element).

#include "buselements/datagrid/data_grid_rows.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct lua_State;
struct TKxElementTypeInfo;
class TCustomElementProxy;
class TLuaFilterState;
class TGridRowDataProxy;

class TDataGridLuaGridRow {
 public:
  // Makes the Row table and gives it to the state's sandbox.
  explicit TDataGridLuaGridRow(TLuaFilterState& state);
  ~TDataGridLuaGridRow();
  TDataGridLuaGridRow(const TDataGridLuaGridRow&) = delete;
  TDataGridLuaGridRow& operator=(const TDataGridLuaGridRow&) = delete;

  // A source added again keeps its tables; renaming or removing an unknown one does nothing.
  void AddSource(uint64_t sourceId, const QString& name);
  void RenameSource(uint64_t sourceId, const QString& name);
  void RemoveSource(uint64_t sourceId);
  void AddColumn(int32_t column, const QString& name);
  // The columns go; tables scripts kept of them read nil.
  void Reset();

  // The row filters read now, with its elements; none: 0 and no data.
  void SetRow(TRowId id, const TGridRowData* data, const std::vector<TGridRowSourceElement>& elements);
  // The same without a copy of the list: elements is left as it was or with the previous row's.
  void SwapRow(TRowId id, const TGridRowData* data, std::vector<TGridRowSourceElement>& elements);
  // For a pass: the list that each row's elements are written over (TDataGridRows::SourceElements
  // keeps it), then ElementsWritten names their row; the values of the fields filters read are
  // the caller's to refresh. A write that failed between the two: ForgetLayout.
  std::vector<TGridRowSourceElement>& PassElements() { return FElements; }
  void ElementsWritten(TRowId id, const TGridRowData* data, bool layoutChanged);
  void ForgetLayout() { FBindingsValid = false; }
  TRowId RowId() const { return FRowId; }
  const TGridRowData* GridRowData() const { return FGridRowData; }
  // The sandbox's lookup of a bare name; false: nil.
  bool PushEnvironmentValue(lua_State* L, int keyIndex);

  std::function<QString(TRowId, int32_t column)> OnColumnText;
  std::function<uint32_t(uint64_t sourceId)> OnSourceColor;

 private:
  struct TProxyEntry {
    std::unique_ptr<TCustomElementProxy> Proxy;
    const TKxElementTypeInfo* ElementType = nullptr;
    QByteArray Name;
    uint64_t ObjectId = 0;
    bool IsValue = false;
  };
  struct TSource {
    uint64_t Id = 0;
    QString Name;
    std::vector<TProxyEntry> Proxies;
    int TableRef = 0;
  };
  friend struct TDataGridLuaGridRowAccess;

  TSource* FindSource(uint64_t sourceId);
  TProxyEntry* FindOrCreateProxy(TSource& source, const char* proxyName);
  TProxyEntry& AppendProxy(TSource& source, const struct TElementProxyClass& cls);
  void DropProxies(TSource& source);
  void PushSourceTable(const TSource& source);
  void PushSourcesReadOnly();
  void MakeRowTable();
  // The bare names a filter read hold for rows of the present layout (sources and element types).
  void ClearEnvironmentCache();
  // Gives the proxies of the present elements' types their elements.
  void Rebind();

  TLuaFilterState& FState;
  lua_State* FL;
  std::unique_ptr<TGridRowDataProxy> FDataProxy;
  uint64_t FDataProxyId = 0;
  std::vector<TSource> FSources;  // in the order they were added
  TRowId FRowId = 0;
  const TGridRowData* FGridRowData = nullptr;
  std::vector<TGridRowSourceElement> FElements;
  std::vector<TGridRowSourceElement> FSpareElements;  // what SetRow copies the elements into
  // The proxies of the present layout and the element each takes.
  std::vector<std::pair<TCustomElementProxy*, size_t>> FBindings;
  bool FBindingsValid = false;
  int FRowRef = 0;
  int FSourcesRef = 0;
  int FSourcesReadOnlyRef = 0;
  uint32_t FColumnGeneration = 1;
};
