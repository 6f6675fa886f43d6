#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A label whose owner chooses which of its aspects a change of the screen's pixels per inch
// scales: its position, its size and its font. The graph view's number label, for one, keeps
// the font its owner sizes from the toolbar images.

#include <QFlags>
#include <QLabel>

#include <cstdint>

enum class TScalingFlag : uint8_t {
  sfLeft = 0x01,
  sfTop = 0x02,
  sfWidth = 0x04,
  sfHeight = 0x08,
  sfFont = 0x10,
  sfDesignSize = 0x20,
};
Q_DECLARE_FLAGS(TScalingFlags, TScalingFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TScalingFlags)

class TKxSpTBXLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TKxSpTBXLabel(QWidget* parent = nullptr);

  // What a control scales unless its owner says otherwise: position, size and font.
  static TScalingFlags DefaultScalingFlags();
  // Interface of this area; no caller in the program yet.
  TScalingFlags ScaleFlags() const { return FScaleFlags; }
  void SetScaleFlags(TScalingFlags value) { FScaleFlags = value; }

  // The pixels per inch the label is laid out for; the screen's at creation.
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  // Scales the aspects of ScaleFlags from the current pixels per inch to ppi; a font given in
  // points follows the screen by itself, one given in pixels is scaled. A ppi of 0 or less, or
  // the current one, does nothing. The design size has no counterpart in these layouts.
  void ScaleForPPI(int32_t ppi);

 private:
  TScalingFlags FScaleFlags;
  int32_t FPixelsPerInch;
};
