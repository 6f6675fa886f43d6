#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's logo at the right end of the main toolbars; a click opens the maker's web site.

#include <QImage>
#include <QWidget>

class TKorvexLogo : public QWidget {
  Q_OBJECT

 public:
  explicit TKorvexLogo(QWidget* parent = nullptr);

  int32_t LogoMargin() const { return FLogoMargin; }
  // The picture's height: the largest of 16, 24, .. 56, 96 not above the value, above 96 the
  // value down to a multiple of 8 (the 96 picture scaled), below 16 no logo.
  // Interface of this area; no caller in the program yet.
  int32_t LogoHeight() const { return FLogoHeight; }
  void SetLogoHeight(int32_t value);
  int32_t LogoWidth() const { return FLogoWidth; }
  bool LogoAutoSize() const { return FLogoAutoSize; }
  void SetLogoAutoSize(bool value) { FLogoAutoSize = value; }
  const QImage& Logo() const { return FLogo; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage FLogo;
  bool FLogoAutoSize = false;
  int32_t FLogoMargin = 2;
  int32_t FLogoHeight = 0;
  int32_t FLogoWidth = 0;
  QString FURLWebsite;
};
