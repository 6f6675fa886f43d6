#include "services/hide_panel.h"

THidePanel::THidePanel(QWidget* parent) : QWidget(parent) { ApplyWidth(); }

void THidePanel::SetMinimized(bool value) {
  if (FMinimized == value) return;
  FMinimized = value;
  ApplyWidth();
  auto& event = value ? OnMinimize : OnMaximize;
  if (event) event(this);
}

void THidePanel::SetMinimizedSize(int32_t value) {
  FMinimizedSize = value;
  ApplyWidth();
}

void THidePanel::SetExpandedWidth(int32_t value) {
  FExpandedWidth = value;
  ApplyWidth();
}

void THidePanel::ApplyWidth() { setFixedWidth(FMinimized ? FMinimizedSize : FExpandedWidth); }
