#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A component whose Assign copies every property of another of its kind by streaming them, so
// the receiver's property setters run.

#include <QObject>

class TAssignableComponent : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Raises EReadError when the source's stream cannot be read back (no such stream).
  virtual void Assign(const TAssignableComponent& source);
};
