#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the current design of an IIR filter: magnitude and phase over frequency on the left,
// poles and zeros in the z plane on the right. It follows the filter through its changed event.
// Clicking the frequency axis switches it between logarithmic and linear, clicking the phase
// axis between degrees and radians.

#include "signals/signal_interfaces.h"
#include "ui/editrows/edit_row_frame.h"

#include <QRect>
#include <QWidget>

class QImage;
class QPainter;

enum TFilterIIRGraphMouseClickArea : uint8_t {
  FilterIIRGraphMouseClickArea_None,
  FilterIIRGraphMouseClickArea_FrequencyAxis,
  FilterIIRGraphMouseClickArea_PhaseAxis
};

class TFilterIIRGraph : public QWidget, public IAdvanced {
 public:
  // The colour of the phase curve, the poles and the zeros.
  static constexpr QRgb kPoleZeroColor = 0xFF0080FF;

  explicit TFilterIIRGraph(QWidget* parent = nullptr);
  ~TFilterIIRGraph() override;

  IIOFilterIIR* Filter() const { return FFilter.get(); }
  void SetFilter(IIOFilterIIR* value);
  bool GetAdvanced() override { return !isHidden(); }
  bool GetHasAdvancedMode() override { return true; }
  void SetAdvanced(bool value) override { setVisible(value); }

  bool FrequencyAxisLog() const { return FFrequencyAxisLog; }
  bool PhaseAxisDeg() const { return FPhaseAxisDeg; }
  bool FreqZValid() const { return FFreqZValid; }
  bool ZPKValid() const { return FZPKValid; }
  QRect FrequencyAxisRect() const { return FFrequencyAxisRect; }
  QRect PhaseAxisRect() const { return FPhaseAxisRect; }
  // The whole picture at the control's size; painting shows this image.
  QImage Render();
  // The pixel of the z-plane point (re, im) in the pole-zero panel of the last picture.
  QPoint PoleZeroPixel(double re, double im) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void FilterChanged(IIOFilterIIR* filter);
  void Refetch();
  void DrawPicture(QPainter& painter);
  void DrawPoleZeroPanel(QPainter& painter, const QRect& panel);
  void DrawResponsePanel(QPainter& painter, const QRect& panel);

  ComPtr<IIOFilterIIR> FFilter;
  bool FFreqZValid = false;
  TIOFilterIIR_FreqZ FFreqZ;
  bool FZPKValid = false;
  TIOFilterIIR_ZPK FZPK;
  TFilterIIRGraphMouseClickArea FMouseClickArea = FilterIIRGraphMouseClickArea_None;
  QRect FFrequencyAxisRect;
  bool FFrequencyAxisLog = true;
  QRect FPhaseAxisRect;
  bool FPhaseAxisDeg = true;
  QPoint FPoleZeroCentre;
  int FPoleZeroRadius = 0;
};
