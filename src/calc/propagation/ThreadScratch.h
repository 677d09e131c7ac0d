#pragma once
// Lists lent by the thread: a search that runs many thousand times a second
// takes its working lists from here instead of allocating them anew.

#include <utility>
#include <vector>

// A vector taken from the thread's spare on construction (empty, with the
// room of its last use) and given back on destruction. A use nested in
// another while the spare is lent gets a vector of its own.
template <class T>
class CThreadScratch {
 public:
  CThreadScratch() {
    std::swap(m_items, Spare());
    m_items.clear();
  }
  ~CThreadScratch() {
    if (Spare().capacity() < m_items.capacity()) std::swap(m_items, Spare());
  }
  CThreadScratch(const CThreadScratch&) = delete;
  CThreadScratch& operator=(const CThreadScratch&) = delete;

  std::vector<T>& operator*() { return m_items; }

 private:
  static std::vector<T>& Spare() {
    thread_local std::vector<T> spare;
    return spare;
  }
  std::vector<T> m_items;
};
