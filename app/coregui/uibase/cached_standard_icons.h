#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Every toolbar's extension button asks the style for its icon as the toolbar is made, and the
// style builds that icon from its image files (under an icon theme, from the theme's index) each
// time. The application's style answers those icons from a cache, each asked of the base style
// once its pixels or sizes are needed; everything else it answers as before.

class QStyle;

// A style that answers as `base` does (and owns it), the toolbar extension icons once per
// layout direction and icon theme, asking `base` for one at its first use.
QStyle* NewCachedIconsStyle(QStyle* base);
// Wraps the application's style in a cached-icons style of the same kind. Called once, before
// any window exists; a style the style factory cannot make again stays as it is.
void UseCachedStandardIcons();
