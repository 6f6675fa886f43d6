#pragma once
// A shared library opened by its versioned name at its first use, so that a program that may never
// need it does not load it, and every library it brings, at each start.

#include <QString>

#include <functional>
#include <mutex>
#include <string>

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
