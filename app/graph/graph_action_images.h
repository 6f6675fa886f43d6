#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The icons of a graph's actions: each action keeps the index of its image in the view's graph
// toolbar images, so its icon can be drawn again at another icon size.

class QAction;
class TKxImageList;
struct TGraphActions;

// Records the index (-1 for none) and draws the icon from images; an index outside the list
// leaves the action without an icon.
void SetActionImage(QAction* action, int imageIndex, const TKxImageList* images);
int ActionImageIndex(const QAction* action);
// Gives every action of the graph its starting image.
void SetGraphActionImages(const TGraphActions& actions, const TKxImageList* images);
// Draws every action's icon again from its recorded index, after the images changed size.
void RefreshGraphActionImages(const TGraphActions& actions, const TKxImageList* images);
