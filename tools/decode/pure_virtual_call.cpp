// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own handler of a call to a pure virtual function, as the C++ runtime's: the
// address of the runtime's fills a slot of every abstract class's virtual table, and a symbol
// of a shared library is bound at each start, writing to every page of those tables. The
// program's own is bound when it is linked, and its tables stay untouched pages of its file.
#include <cstdio>
#include <exception>

extern "C" [[noreturn]] void __cxa_pure_virtual() {
  std::fputs("pure virtual method called\n", stderr);
  std::terminate();
}
