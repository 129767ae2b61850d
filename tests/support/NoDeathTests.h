#pragma once
// Included first into every test source of the web build, whose GoogleTest has no death tests
// (node cannot fork). Built without asserts, a debug death check runs its statement and expects
// it to return, which is what GoogleTest itself does in such builds where it has death tests.

#include <gtest/gtest.h>

#if !GTEST_HAS_DEATH_TEST && defined(NDEBUG) && !defined(EXPECT_DEBUG_DEATH)
#define EXPECT_DEBUG_DEATH(statement, regex) \
  do {                                       \
    statement;                               \
  } while (false)
#define ASSERT_DEBUG_DEATH(statement, regex) EXPECT_DEBUG_DEATH(statement, regex)
#endif
