#include "core/platform/shared_library.h"

#include <dlfcn.h>

namespace {

QString LoadError(const std::string& fileName) {
  return QStringLiteral("\"%1\" could not be loaded").arg(QString::fromStdString(fileName));
}

}  // namespace

TSharedLibrary::TSharedLibrary(std::string fileName, TResolver resolve)
    : FFileName(std::move(fileName)), FResolve(std::move(resolve)) {}

bool TSharedLibrary::Load(QString& error) {
  std::lock_guard lock(FMutex);
  if (FHandle) return true;
  // Local: the program reaches the library only through the functions it resolves.
  FHandle = dlopen(FFileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FHandle && FResolve(*this)) return true;
  if (FHandle) dlclose(FHandle);
  FHandle = nullptr;
  error = LoadError(FFileName);
  return false;
}

std::string TSharedLibrary::ReplaceFileName(std::string fileName) {
  std::lock_guard lock(FMutex);
  // The open library stays open: functions taken from it may still run on other threads.
  FHandle = nullptr;
  std::swap(FFileName, fileName);
  return fileName;
}

void* TSharedLibrary::Symbol(const char* symbol) const { return dlsym(FHandle, symbol); }
