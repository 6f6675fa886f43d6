#pragma once
// Notification bars: a line of text with links, shown on the host window that the main window
// registers. A notification frees itself when it is closed.

#include <QFrame>
#include <QString>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class TCustomNotification;

// Places a notification control that is shown on its host window.
using TNotificationPresenter = std::function<void(TCustomNotification* notification)>;
// Installs the presenter (none removes it) and returns the one it replaces.
TNotificationPresenter SetNotificationHost(TNotificationPresenter presenter);

class TCustomNotification : public QFrame {
  Q_OBJECT

 public:
  explicit TCustomNotification(QWidget* parent = nullptr);
  // Hands the control to the presenter; a control that no host takes is freed.
  void Show();
  // Hides the control and frees it later.
  void Close();
};

class TNotification : public TCustomNotification {
  Q_OBJECT

 public:
  explicit TNotification(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const;
  // A link that opens a web address, or one that runs a handler.
  void AddLink(const QString& caption, const QString& address);
  void AddLink(const QString& caption, std::function<void()> handler);

  int32_t LinkCount() const { return int32_t(FLinks.size()); }
  QString LinkCaption(int32_t index) const { return FLinks.at(size_t(index)).caption; }
  // Empty for a link that runs a handler.
  QString LinkAddress(int32_t index) const { return FLinks.at(size_t(index)).address; }
  // What a click on the link does.
  void ActivateLink(int32_t index);

 private:
  struct TLink {
    QString caption;
    QString address;
    std::function<void()> handler;
  };
  void AddLinkLabel(int32_t index);

  QLabel* FText;
  QHBoxLayout* FLayout;
  std::vector<TLink> FLinks;
};
