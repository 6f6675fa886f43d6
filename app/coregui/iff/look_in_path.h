#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A file dialog's folder box shows the end of a long path, where the folder's own name is, and
// the whole path as its tool tip: clipped at its end, a deep folder showed only its parents.

class QComboBox;
class QString;

// Paints box with its path elided at the left and keeps its tool tip, for the box's life.
void ShowPathEnds(QComboBox* box);
// The text box shows for its current path in its present width.
QString ShownPath(const QComboBox& box);
