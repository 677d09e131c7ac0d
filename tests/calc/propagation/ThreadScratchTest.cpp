#include "calc/propagation/ThreadScratch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A list taken while another is lent is a list of its own, and each starts
// empty whatever was left in the spare.
TEST(ThreadScratch, NestedListsAreApartAndStartEmpty) {
  {
    CThreadScratch<int> outer;
    (*outer).assign({1, 2, 3});
    {
      CThreadScratch<int> inner;
      EXPECT_TRUE((*inner).empty());
      (*inner).push_back(7);
      EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
    }
    EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
  }
  CThreadScratch<int> again;
  EXPECT_TRUE((*again).empty());
  EXPECT_GE((*again).capacity(), 3u);
}

}  // namespace
