#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the kinds of event actions do when they fire, and the hold-off between two firings.

#include <QDateTime>
#include <QString>

#include <functional>

// The local time as the hold-off sees it; tests give their own.
using TActionClock = std::function<QDateTime()>;

class TFiringHoldOff {
 public:
  explicit TFiringHoldOff(TActionClock clock = {}) : FClock(std::move(clock)) {}

  // True when holdOffSeconds is not above 0, or that long has passed since the last firing.
  bool CanFire(double holdOffSeconds) const;
  // Starts the hold-off time now.
  void Fired() { FFired = Now(); }
  const QDateTime& LastFired() const { return FFired; }

 private:
  QDateTime Now() const { return FClock ? FClock() : QDateTime::currentDateTime(); }

  TActionClock FClock;
  QDateTime FFired;  // none: long ago
};

// Shows the balloon; the same text as the one shown now gets the count of its repetitions.
void ShowCountedTrayBalloon(const QString& title, const QString& text);

// Appends the line and CR LF to the file, created when missing, encoded as UTF-8 without a
// byte-order mark. Raises EFOpenError or EFCreateError when the file cannot be written.
void AppendActionLogLine(const QString& fileName, const QString& line);

// Mails without the compose window; an attachment that does not exist is left out, and the
// recipient's name is the address. Raises EMapiError when the mail does not go out.
void SendActionMail(const QString& subject, const QString& body, const QString& attachment, const QString& address);
