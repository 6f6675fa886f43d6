/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The check of the C test programs: a failed condition is printed with its
 * place and counted; the program's exit status tells whether any failed. */
#ifndef KORVEX_HW_C_CHECK_H
#define KORVEX_HW_C_CHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

#endif /* KORVEX_HW_C_CHECK_H */
