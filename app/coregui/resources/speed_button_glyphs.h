#pragma once
// Shared glyphs of small speed buttons next to edit fields.

#include <QIcon>

// "Show the folder": opens a file's folder in the file browser.
QIcon GlyphFolder();
