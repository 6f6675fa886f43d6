/*
 * Lets a test run a filter text against chosen records without building a whole grid. The fixture
 * ties a recording host, a Lua state and a row object together: names that the filter looks up go
 * from the state to the host, which passes them on to the row. Evaluate compiles the text,
 * attaches the elements, runs the filter and detaches them again. The proxy classes live in a list
 * shared by the whole process.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A grid's Lua state with its row object, the proxy classes registered as the program does,
// and records to attach as row elements.

#include "arrays/host_types.h"
#include "buselements/bus_element_registration.h"
#include "buselements/element_classes.h"
#include "buselements/lua/bus_element_proxies.h"
#include "buselements/lua/data_grid_lua_row.h"
#include "buselements/tests/lua_test_support.h"

inline void RegisterProxyClassesInProgramOrder() {
  RegisterBusElementClasses();
  // The list outlives a single test, so a second call must not append the classes again.
  if (!ElementProxyClasses().isEmpty()) return;
  for (const char* name : {"TElementProxyI2C",         "TElementProxyUART",         "TElementProxyCAN",
                           "TElementProxyJ1939",       "TElementProxyCANopen",      "TElementProxySPI",
                           "TElementProxyEVState",     "TElementProxyValueFloat32", "TElementProxyValueFloat64",
                           "TElementProxyValueUInt8",  "TElementProxyValueUInt16",  "TElementProxyValueUInt32",
                           "TElementProxyValueUInt64", "TElementProxyValueInt8",    "TElementProxyValueInt16",
                           "TElementProxyValueInt32",  "TElementProxyValueInt64",   "TElementProxyValueBool16",
                           "TElementProxyLIN",         "TElementProxyDMX512",       "TElementProxySENT",
                           "TElementProxyFlexRay"})
    if (const TElementProxyClass* cls = FindCataloguedElementProxyClass(QString::fromLatin1(name)))
      ElementProxyClasses().append(cls);
  AppendRecordProxyClasses(ElementProxyClasses());
}

struct TRowGridHost : TRecordingGridHost {
  TDataGridLuaGridRow* Row = nullptr;
  // Until Row is set, as while the fixture's state is being built, lookups answer false.
  bool PushEnvironmentValue(lua_State* L, int keyIndex) override {
    return Row && Row->PushEnvironmentValue(L, keyIndex);
  }
};

class LuaRowFixture {
 public:
  LuaRowFixture() {
    RegisterProxyClassesInProgramOrder();
    Host.Row = &Row;
  }
  // The element keeps the record's address, so the record must live until Evaluate returns; a
  // temporary is gone once its full expression ends.
  template <class T>
  static TGridRowSourceElement Element(uint64_t sourceId, const T& record) {
    return {sourceId, TypeInfoOf<T>(), &record};
  }
  // Attaches the elements as row id, evaluates the filter text and detaches.
  TLuaCallResult Evaluate(const QString& text, const std::vector<TGridRowSourceElement>& elements, TRowId id = 1) {
    const QString syntaxError = State.CompileFilter(text);
    if (!syntaxError.isEmpty()) return {false, false, false, syntaxError};
    Data.uSourceId = elements.empty() ? 0 : elements.front().SourceId;
    Row.SetRow(id, &Data, elements);
    TLuaCallResult result = State.EvaluateFilter();
    // Detaching keeps the row from pointing at the caller's records after the call.
    Row.SetRow(0, nullptr, {});
    return result;
  }

  // The order matters: the state takes the host's address and the row takes the state, so each
  // must be built after what it refers to.
  TRowGridHost Host;
  TLuaFilterState State{&Host};
  TDataGridLuaGridRow Row{State};
  TGridRowData Data;
};
