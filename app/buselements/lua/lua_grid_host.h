#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a grid's Lua functions act on: the filter output pane, the rows, the snippets tree and
// the names a filter reads from the current row. The frame implements it; the defaults are
// those of a grid without pane, rows or snippets window.

#include "buselements/datagrid/grid_row_types.h"

#include <QString>
#include <QVariant>

#include <cstdint>

struct lua_State;

class IKxLuaGridHost {
 public:
  virtual ~IKxLuaGridHost() = default;
  virtual void WriteOutput(const QString& text) { (void)text; }
  virtual void SetOutputFont(const QString& name) { (void)name; }
  virtual void SetOutputBold(bool bold) { (void)bold; }
  // 0x00BBGGRR.
  virtual void SetOutputColor(uint32_t color) { (void)color; }
  virtual void ClearOutput() {}
  virtual void SetRowVisible(TRowId row, bool visible) { (void)row, (void)visible; }
  virtual bool RowIsFirst(TRowId row) { return (void)row, false; }
  virtual bool RowIsLast(TRowId row) { return (void)row, false; }
  virtual bool HasSnippetsTree() const { return false; }
  // Node ids are the tree's own, from 1; 0 stands for the root. -1: parent is no node of it.
  virtual int64_t AddSnippetsTreeNode(int64_t parent, const QString& caption, const QString& snippet,
                                      const QVariant& help, const QString& comment) {
    (void)parent, (void)caption, (void)snippet, (void)help, (void)comment;
    return 0;
  }
  // False: node is no node of the tree.
  virtual bool FullExpandSnippetsTreeNode(int64_t node) { return (void)node, true; }
  // Pushes the value a filter reads under the key at keyIndex that SANDBOX does not hold
  // itself; false pushes nothing (the name reads nil).
  virtual bool PushEnvironmentValue(lua_State* L, int keyIndex) { return (void)L, (void)keyIndex, false; }
};

// The handle type of grid rows.
extern const struct TKxLuaHandleType kRowIdHandleType;
