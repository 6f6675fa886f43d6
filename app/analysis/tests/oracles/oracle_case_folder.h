#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The folder a case-writing tool fills for a Python checker: one ".f64" file of raw doubles per
// array and an "index.json" listing the cases.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>
#include <vector>

class TOracleCaseFolder {
 public:
  explicit TOracleCaseFolder(QString folder) : FFolder(std::move(folder)) {}

  // Stores the values as "<name>.f64" and returns that file name for the index. A failed write
  // (a full disk, say) says why, so the checker's failure names its cause.
  QString Write(const QString& name, const double* values, size_t count) {
    const QString file = name + ".f64";
    QFile out(QDir(FFolder).filePath(file));
    const auto bytes = qint64(count * sizeof(double));
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char*>(values), bytes) != bytes ||
        !out.flush())
      throw std::runtime_error("cannot write " + file.toStdString() + ": " + out.errorString().toStdString());
    return file;
  }
  QString Write(const QString& name, const std::vector<double>& values) {
    return Write(name, values.data(), values.size());
  }
  void Add(const QJsonObject& entry) { FCases.append(entry); }
  bool Finish() {
    QFile index(QDir(FFolder).filePath("index.json"));
    return index.open(QIODevice::WriteOnly) && index.write(QJsonDocument(FCases).toJson()) > 0 && index.flush();
  }

 private:
  QString FFolder;
  QJsonArray FCases;
};
