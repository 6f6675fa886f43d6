#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Docking of child widgets by alignment, as the graph view lays out its graphs, split panels and
// splitters: top and bottom children take their height across the free area, left and right
// ones their width down it, in child order, and a client child fills what is left.

#include <cstdint>

class QWidget;

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

TAlign DockAlign(const QWidget* control);
// Sets the alignment and moves the control to the end of its parent's child order, so that it
// docks after the controls docked before it.
void SetDockAlign(QWidget* control, TAlign align);
// Places the docked children of parent in its client area; nothing while its layout is suspended.
void RealignChildren(QWidget* parent);
// Nestable: while suspended, a control keeps its children where they were put (a layout being
// loaded); the outermost resume lays them out again.
void SuspendDockLayout(QWidget* control);
void ResumeDockLayout(QWidget* control);
bool DockLayoutSuspended(const QWidget* control);
