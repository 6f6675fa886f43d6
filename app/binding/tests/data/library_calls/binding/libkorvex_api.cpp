// The table's own file may name the library's functions.
void Fill() { korvex_hw_init(); }
