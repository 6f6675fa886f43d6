#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The page set-up of printed graphs: four margins in hundredths of a millimetre and the paper's
// orientation, kept as properties so that the whole set-up can be stored as one text.

#include <QObject>

#include <cstdint>

class QPrinter;

class TPageSetup : public QObject {
  Q_OBJECT
  Q_PROPERTY(uint MarginLeft MEMBER FMarginLeft)
  Q_PROPERTY(uint MarginRight MEMBER FMarginRight)
  Q_PROPERTY(uint MarginBottom MEMBER FMarginBottom)
  Q_PROPERTY(uint MarginTop MEMBER FMarginTop)
  Q_PROPERTY(TPrinterOrientation Orientation MEMBER FOrientation)

 public:
  enum TPrinterOrientation { poPortrait, poLandscape };
  Q_ENUM(TPrinterOrientation)

  explicit TPageSetup(QObject* owner = nullptr);

  // The margins alone; the orientation is never copied.
  void Assign(const TPageSetup& source);
  // The page-setup dialog edits its printer's page layout: it shows the margins found there
  // when it is made and leaves the accepted ones there.
  void Assign(const QPrinter& printer);
  void AssignTo(TPageSetup& target) const;
  // Gives the margins to the printer's page layout, in millimetres; margins the printer cannot
  // take leave its own.
  void AssignTo(QPrinter& printer) const;

  uint32_t FMarginLeft = 2500;
  uint32_t FMarginRight = 2500;
  uint32_t FMarginBottom = 2500;
  uint32_t FMarginTop = 2500;
  TPrinterOrientation FOrientation = poPortrait;
};
