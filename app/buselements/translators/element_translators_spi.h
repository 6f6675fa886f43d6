#pragma once
// The data-grid columns of decoded SPI words: the value in hexadecimal, decimal, binary and ASCII.

void CatalogueSPIElementTranslators();
