#include "coregui/resources/speed_button_glyphs.h"

#include <QApplication>
#include <QStyle>

QIcon GlyphFolder() { return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon); }
