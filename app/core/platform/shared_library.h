#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library opened by its versioned name at its first use, so that a program that may never
// need it does not load it, and every library it brings, at each start.

#include <QString>

#include <functional>
#include <mutex>
#include <string>
#include <utility>

class TSharedLibrary {
 public:
  // Takes the functions the caller uses from the opened library (with Resolve) and sets up what
  // the library needs once; false when a function is missing.
  using TResolver = std::function<bool(const TSharedLibrary& library)>;

  TSharedLibrary(std::string fileName, TResolver resolve);

  // Opens the library at the first call, once also when threads ask together; false, with the
  // reason in `error`, when it cannot be opened or lacks a function. A library that could not be
  // opened is tried again at the next call: it may have been installed since.
  bool Load(QString& error);

  template <class F>
  bool Resolve(const char* symbol, F& function) const {
    function = reinterpret_cast<F>(Symbol(symbol));
    return function != nullptr;
  }

  // The file that later loads open, for tests that ask for a library that is not there; returns
  // the name it replaces.
  std::string ReplaceFileName(std::string fileName);

 private:
  void* Symbol(const char* symbol) const;

  std::mutex FMutex;
  std::string FFileName;
  TResolver FResolve;
  void* FHandle = nullptr;
};

// A library's table of functions, filled by `resolve` at the library's first load.
template <class TTable>
class TSharedLibraryTable {
 public:
  using TResolveTable = bool (*)(const TSharedLibrary& library, TTable& table);

  TSharedLibraryTable(std::string fileName, TResolveTable resolve)
      : FLibrary(std::move(fileName),
                 [this, resolve](const TSharedLibrary& library) { return resolve(library, FTable); }) {}

  // The table, or nullptr with the reason in `error`, as TSharedLibrary::Load.
  const TTable* Load(QString& error) { return FLibrary.Load(error) ? &FTable : nullptr; }
  // The table as the last load that succeeded filled it; null functions before any.
  const TTable& Table() const { return FTable; }
  std::string ReplaceFileName(std::string fileName) { return FLibrary.ReplaceFileName(std::move(fileName)); }

 private:
  TTable FTable{};
  TSharedLibrary FLibrary;
};
