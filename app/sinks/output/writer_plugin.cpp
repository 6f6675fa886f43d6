#include "sinks/output/writer_plugin.h"

#include "core/objects/exception.h"
#include "core/resources/app_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kFileName = QStringLiteral("Writer.so");

// A library that others could have replaced is refused like one that does not load.
bool UserControls(const QString& fileName) {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && !(st.st_mode & (S_IWGRP | S_IWOTH)) && (st.st_uid == ::getuid() || st.st_uid == 0);
}
}  // namespace

QString FindWriterPlugin() {
  // A bare name would make the loader search the library path: the current folder is explicit.
  const QString local = QStringLiteral("./") + kFileName;
  if (QFileInfo::exists(local)) return local;
  const QString beside = QFileInfo(ApplicationExePath()).absolutePath() + QLatin1Char('/') + kFileName;
  return QFileInfo::exists(beside) ? beside : QString();
}

TWriterPlugin::TWriterPlugin() {
  const QString fileName = FindWriterPlugin();
  if (fileName.isEmpty()) throw Exception(QStringLiteral("DLL \"%1\" not found.").arg(kFileName));
  // The absolute path: the loader takes a module it already holds under the same name as this one.
  const QString path = QFileInfo(fileName).absoluteFilePath();
  if (UserControls(path)) FHandle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) throw Exception(QStringLiteral("Error while opening DLL \"%1\".").arg(fileName));
  FExports.GetDataPointer = reinterpret_cast<decltype(FExports.GetDataPointer)>(::dlsym(FHandle, "GetDataPointer"));
  FExports.DataReady = reinterpret_cast<decltype(FExports.DataReady)>(::dlsym(FHandle, "DataReady"));
  FExports.NewSetting = reinterpret_cast<decltype(FExports.NewSetting)>(::dlsym(FHandle, "NewSetting"));
  if (!FExports.GetDataPointer || !FExports.DataReady || !FExports.NewSetting) {
    ::dlclose(FHandle);
    FHandle = nullptr;
    throw Exception(QStringLiteral("One or more functions in DLL not found."));
  }
}

TWriterPlugin::~TWriterPlugin() {
  if (FHandle) ::dlclose(FHandle);
}
