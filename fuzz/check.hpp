#pragma once
// The fuzzers' invariant check: a broken invariant names itself before aborting, so a
// crash report says which.

#include <cstdio>
#include <cstdlib>

#define check(condition)                                                               \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "invariant broken at line %d: %s\n", __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)
