#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Lets a widget take files dropped from the desktop: each drop that carries local files is
// reported once, with the names in the order given and the drop point in the target's
// coordinates. Symbolic links and desktop link files can be reported as the files they name.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

class TDropFiles : public QObject {
  Q_OBJECT

 public:
  explicit TDropFiles(QObject* owner = nullptr);
  ~TDropFiles() override;

  // True at creation.
  bool ResolveLinks() const { return FResolveLinks; }
  void SetResolveLinks(bool value) { FResolveLinks = value; }
  // The previous target stops taking drops; a target that goes away leaves none.
  // Interface of this area; no caller in the program yet.
  QWidget* Target() const { return FTarget; }
  void SetTarget(QWidget* target);

  // The local files a drop carries, resolved as ResolveLinks says.
  QStringList DroppedFiles(const QMimeData& data) const;

  std::function<void(TDropFiles* sender, const QStringList& files, int32_t x, int32_t y)> OnDropFiles;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Resolved(const QString& fileName) const;
  void Dropped(QDropEvent& event);

  bool FResolveLinks = true;
  QPointer<QWidget> FTarget;
};
