#pragma once
// The glyphs of the rows' speed buttons, made on first use and kept for the program's lifetime.

class QIcon;

const QIcon& GlyphClear();
const QIcon& GlyphDown();
const QIcon& GlyphUp();
const QIcon& GlyphOpen();
const QIcon& GlyphApply();
const QIcon& GlyphLeft();
const QIcon& GlyphSwapInputs();
