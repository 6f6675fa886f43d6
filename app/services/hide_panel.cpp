#include "services/hide_panel.h"

#include <QSplitter>

#include <algorithm>
#include <numeric>

THidePanel::THidePanel(QWidget* parent) : QWidget(parent) { ApplyWidth(); }

void THidePanel::SetMinimized(bool value) {
  if (FMinimized == value) return;
  if (value) FExpandedWidth = ExpandedWidth();  // what the user gave it in the splitter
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

int32_t THidePanel::ExpandedWidth() const { return FMinimized || !isVisible() ? FExpandedWidth : width(); }

void THidePanel::ApplyWidth() {
  const int32_t width = FMinimized ? FMinimizedSize : FExpandedWidth;
  auto* splitter = qobject_cast<QSplitter*>(parentWidget());
  const int index = splitter ? splitter->indexOf(this) : -1;
  if (FMinimized || index < 0) {
    setFixedWidth(width);
  } else {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  }
  if (index < 0) return;
  // A splitter keeps a slot's size whatever the widget's limits, which would leave a band beside
  // the bar: the slot takes the width, the next one what it gives up or gains.
  QList<int> sizes = splitter->sizes();
  if (sizes[index] == width) return;
  const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
  const int next = (index + 1) % int(sizes.size());
  for (int i = 0; i < sizes.size(); ++i) sizes[i] = i == index ? width : std::max(sizes[i], 1);
  if (next != index) sizes[next] = std::max(total - width, 1);
  splitter->setSizes(sizes);
}
