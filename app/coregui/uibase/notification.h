#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications: light-yellow bars with a text, links and a close image, handed to the one
// presenter the main window registers, which places them and owns them. A notification frees
// itself after it is closed, also from one of its own link handlers.

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class TCustomNotification;
class TMessageWindow;
class TNotification;

// Places a notification control and becomes its owner.
using TNotificationPresenter = std::function<void(TCustomNotification* notification)>;
using TNotificationLinkClickEvent = std::function<void(TNotification* sender, const QVariant& data)>;

// Installs the presenter (none removes it), shows an empty notification through it at once and
// returns the presenter it replaces.
TNotificationPresenter SetNotificationPresenter(TNotificationPresenter presenter);

class TCustomNotification : public QWidget {
  Q_OBJECT

 public:
  explicit TCustomNotification(QWidget* parent = nullptr);
  ~TCustomNotification() override;

  // Hands the control to the presenter; without one the control is freed before this returns.
  void Show();
  // Frees the control once the event loop delivers the message this posts, so a handler of the
  // control itself may close it.
  void Close();

  QLabel* CloseImage() const { return FCloseImage; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void LayOut();
  // Places the controls left of the close image, whose left edge is given.
  virtual void LayOutLeftOf(int32_t left);

 private:
  QLabel* FCloseImage;
  std::unique_ptr<TMessageWindow> FMessageWindow;
};

class TNotification : public TCustomNotification {
  Q_OBJECT

 public:
  explicit TNotification(const QString& text = QString(), QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const;
  QLabel* TextLabel() const { return FTextLabel; }

  // A link that calls the handler with its datum (the integer 0 when none is given).
  void AddLink(const QString& caption, TNotificationLinkClickEvent onClick, const QVariant& data = QVariant(0));
  // A link that opens a web, ftp or mail address.
  void AddLink(const QString& caption, const QString& address);

  // The links in the order added, the first nearest to the close image.
  int32_t LinkCount() const { return int32_t(FLinkLabels.size()); }
  QLabel* LinkLabel(int32_t index) const { return FLinkLabels.at(size_t(index)).label; }
  QString LinkCaption(int32_t index) const { return FLinkLabels.at(size_t(index)).caption; }
  // Empty for a link with a handler.
  QString LinkAddress(int32_t index) const { return FLinkLabels.at(size_t(index)).address; }
  // What a click on the link does.
  void ActivateLink(int32_t index);

 protected:
  void LayOutLeftOf(int32_t left) override;

 private:
  struct TNotificationLinkData {
    TNotificationLinkClickEvent OnClick;
    QVariant Data;
  };
  struct TLinkLabel {
    QLabel* label;
    QString caption;
    QString address;
    int32_t record;  // index into FLinkData, or -1 for a web link
  };
  void AddLinkLabel(const QString& caption, const QString& address, int32_t record);

  QLabel* FTextLabel;
  std::vector<TNotificationLinkData> FLinkData;
  std::vector<TLinkLabel> FLinkLabels;
};
