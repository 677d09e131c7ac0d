/*
 * Gives gtest readable printers for plan and space points, and tolerant comparisons that return an
 * AssertionResult, so a test can write EXPECT_TRUE(Near(a, b)) and see both values when it fails.
 */
#pragma once
// Printing and tolerant comparison of plan and space points for the model tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "model/Vector3D.h"
#include "model/Vertex2D.h"

// gtest's universal printer uses a PrintTo overload for the type when one exists, so failures and
// PrintToString show coordinates rather than raw bytes.
inline void PrintTo(const CVertex2D& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const CVector3D& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace geometry_test {

// 1e-9 relative, or absolute for values below 1.
inline bool Close(double actual, double expected, double tol = 1e-9) {
  // With the default tolerance, expected 2000 allows a difference of 2e-6, while expected 0.5
  // allows 1e-9.
  return std::fabs(actual - expected) <= tol * std::max(1.0, std::fabs(expected));
}

inline ::testing::AssertionResult Near(double actual, double expected, double tol = 1e-9) {
  if (Close(actual, expected, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

// Every coordinate must pass Close on its own, and the failure message prints both whole points.
inline ::testing::AssertionResult Near(const CVertex2D& actual, const CVertex2D& expected, double tol = 1e-9) {
  if (Close(actual.x, expected.x, tol) && Close(actual.y, expected.y, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                       << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult Near(const CVector3D& actual, const CVector3D& expected, double tol = 1e-9) {
  if (Close(actual.x, expected.x, tol) && Close(actual.y, expected.y, tol) && Close(actual.z, expected.z, tol))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                       << ::testing::PrintToString(expected);
}

}  // namespace geometry_test
