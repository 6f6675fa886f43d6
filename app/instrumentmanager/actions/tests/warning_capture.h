/*
 * Installs a Qt message handler while an object lives and gathers the text of every message,
 * whatever its severity, in one static list that the destructor empties.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the warnings that go to the application's log meanwhile.
class TWarningCapture {
 public:
  TWarningCapture() { previous = qInstallMessageHandler(&TWarningCapture::Handle); }
  ~TWarningCapture() {
    qInstallMessageHandler(previous);
    lines().clear();
  }
  static QStringList& lines() {
    static QStringList captured;
    return captured;
  }

 private:
  static void Handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
  QtMessageHandler previous = nullptr;
};
