// A test may put its area together with later ones.
#include "second/b.h"
