#include "calc/propagation/BoxTree.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <iterator>
#include <utility>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

template <std::size_t Dimensions>
using Point = bg::model::point<double, Dimensions, bg::cs::cartesian>;
template <std::size_t Dimensions>
using Box = bg::model::box<Point<Dimensions>>;
template <std::size_t Dimensions>
using Entry = std::pair<Box<Dimensions>, std::size_t>;
template <std::size_t Dimensions>
using Tree = bgi::rtree<Entry<Dimensions>, bgi::rstar<16>>;

// The tree asks for boxes wider by this than the test it stands in for,
// which then decides each box it finds [m].
constexpr double kQueryWidening = 2 * kBoxSlack;

Box<2> ToBox(const CPlanBox& b, double d = 0) {
  return {Point<2>(b.minX - d, b.minY - d), Point<2>(b.maxX + d, b.maxY + d)};
}

Box<3> ToBox(const CVector3D& lo, const CVector3D& hi, double d = 0) {
  return {Point<3>(lo.x - d, lo.y - d, lo.z - d), Point<3>(hi.x + d, hi.y + d, hi.z + d)};
}

// Packs the entries of the boxes that have points (an empty box meets
// nothing and is left out).
template <std::size_t Dimensions, class BoxRange, class Convert, class HasPoints>
Tree<Dimensions> Pack(const BoxRange& boxes, Convert convert, HasPoints hasPoints) {
  std::vector<Entry<Dimensions>> entries;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (hasPoints(boxes[i])) entries.emplace_back(convert(boxes[i]), i);
  return Tree<Dimensions>(entries.begin(), entries.end());
}

// The numbers of the entries that the query box meets and that pass the
// exact test, in the tree's order, or ascending.
template <std::size_t Dimensions, class Keep>
void Query(const Tree<Dimensions>& tree, const Box<Dimensions>& query, Keep keep, std::vector<std::size_t>& found,
           bool ascending = true) {
  found.clear();
  tree.query(bgi::intersects(query), boost::make_function_output_iterator([&](const Entry<Dimensions>& entry) {
               if (keep(entry.second)) found.push_back(entry.second);
             }));
  if (ascending) std::sort(found.begin(), found.end());
}

}  // namespace

struct CPlanBoxTree::CTree {
  Tree<2> tree;
};

CPlanBoxTree::CPlanBoxTree(std::span<const CPlanBox> boxes)
    : m_boxes(boxes.begin(), boxes.end()),
      // The tree holds the boxes widened, so that a walk along a segment
      // passes over no box within the slack of it.
      m_tree(new CTree{Pack<2>(
          m_boxes, [](const CPlanBox& b) { return ToBox(b, kQueryWidening); },
          [](const CPlanBox& b) { return b.minX <= b.maxX && b.minY <= b.maxY; })}) {}

CPlanBoxTree::~CPlanBoxTree() = default;
CPlanBoxTree::CPlanBoxTree(CPlanBoxTree&&) noexcept = default;
CPlanBoxTree& CPlanBoxTree::operator=(CPlanBoxTree&&) noexcept = default;

void CPlanBoxTree::Find(const CPlanBox& box, std::vector<std::size_t>& found) const {
  Query<2>(
      m_tree->tree, ToBox(box, kQueryWidening), [&](std::size_t i) { return m_boxes[i].Meets(box); }, found);
}

void CPlanBoxTree::FindAlong(const CVertex2D& A, const CVertex2D& B, std::vector<std::size_t>& found) const {
  found.clear();
  const bg::model::segment<Point<2>> segment(Point<2>(A.x, A.y), Point<2>(B.x, B.y));
  m_tree->tree.query(bgi::intersects(segment), boost::make_function_output_iterator([&](const Entry<2>& entry) {
                       if (m_boxes[entry.second].MeetsSegment(A, B)) found.push_back(entry.second);
                     }));
}

struct CSpaceBoxTree::CTree {
  Tree<3> tree;
};

CSpaceBoxTree::CSpaceBoxTree(std::span<const CSpaceBox> boxes)
    : m_boxes(boxes.begin(), boxes.end()),
      m_tree(new CTree{Pack<3>(
          m_boxes, [](const CSpaceBox& b) { return ToBox(b.lo, b.hi); },
          [](const CSpaceBox& b) { return b.lo.x <= b.hi.x; })}) {}

CSpaceBoxTree::~CSpaceBoxTree() = default;
CSpaceBoxTree::CSpaceBoxTree(CSpaceBoxTree&&) noexcept = default;
CSpaceBoxTree& CSpaceBoxTree::operator=(CSpaceBoxTree&&) noexcept = default;

void CSpaceBoxTree::FindAlong(const CVector3D& P, const CVector3D& Q, std::vector<std::size_t>& found) const {
  const CVector3D lo{std::min(P.x, Q.x), std::min(P.y, Q.y), std::min(P.z, Q.z)};
  const CVector3D hi{std::max(P.x, Q.x), std::max(P.y, Q.y), std::max(P.z, Q.z)};
  Query<3>(
      m_tree->tree, ToBox(lo, hi, kQueryWidening), [&](std::size_t i) { return m_boxes[i].MeetsBoxOf(P, Q); }, found,
      false);
}

void CSpaceBoxTree::Find(const CSpaceBox& box, std::vector<std::size_t>& found) const {
  Query<3>(
      m_tree->tree, ToBox(box.lo, box.hi, kQueryWidening), [&](std::size_t i) { return m_boxes[i].Meets(box); },
      found);
}
