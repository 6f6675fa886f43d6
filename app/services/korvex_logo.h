#pragma once
// The maker's logo at the right end of the main toolbars.

#include <QWidget>

class TKorvexLogo : public QWidget {
  Q_OBJECT

 public:
  explicit TKorvexLogo(QWidget* parent = nullptr);
  int32_t LogoHeight() const { return FLogoHeight; }
  void SetLogoHeight(int32_t value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t FLogoHeight = 48;
};
