#pragma once
// Spatial indexes of boxes (an R-tree): the boxes are numbered in the order
// they were given, and a query gives the numbers of the boxes it meets in
// ascending order, so that what is done with them does not depend on how
// the tree stores them.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "model/Boxes.h"

// Plan boxes; a query box meets them as CPlanBox::Meets tells.
class CPlanBoxTree {
 public:
  explicit CPlanBoxTree(std::span<const CPlanBox> boxes = {});
  ~CPlanBoxTree();
  CPlanBoxTree(CPlanBoxTree&&) noexcept;
  CPlanBoxTree& operator=(CPlanBoxTree&&) noexcept;

  // Replaces found by the numbers of the boxes that box meets, ascending.
  void Find(const CPlanBox& box, std::vector<std::size_t>& found) const;
  // Replaces found by the numbers of the boxes that the plan segment A-B
  // meets (passes within kBoxSlack of), in no particular order: those along
  // a long slanting segment, not every box in the segment's own box.
  void FindAlong(const CVertex2D& A, const CVertex2D& B, std::vector<std::size_t>& found) const;

 private:
  struct CTree;
  std::vector<CPlanBox> m_boxes;
  std::unique_ptr<CTree> m_tree;
};

// Boxes in space; a query by the box of a segment gives the boxes that
// CSpaceBox::MeetsBoxOf tells it meets.
class CSpaceBoxTree {
 public:
  explicit CSpaceBoxTree(std::span<const CSpaceBox> boxes);
  ~CSpaceBoxTree();
  CSpaceBoxTree(CSpaceBoxTree&&) noexcept;
  CSpaceBoxTree& operator=(CSpaceBoxTree&&) noexcept;

  // Replaces found by the numbers of the boxes that the box of the segment
  // P-Q meets, in no particular order.
  void FindAlong(const CVector3D& P, const CVector3D& Q, std::vector<std::size_t>& found) const;
  // Replaces found by the numbers of the boxes that box meets
  // (CSpaceBox::Meets), ascending.
  void Find(const CSpaceBox& box, std::vector<std::size_t>& found) const;

 private:
  struct CTree;
  std::vector<CSpaceBox> m_boxes;
  std::unique_ptr<CTree> m_tree;
};
