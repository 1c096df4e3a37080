/*
 * Passes as soon as the test program builds, links with GoogleTest and runs.
 */
#include <gtest/gtest.h>
TEST(Smoke, Links) { SUCCEED(); }
