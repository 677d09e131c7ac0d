#include "platform/qt/JobThreads.h"

#include <QMetaObject>

namespace {

std::thread StartStdThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

CJobThreads::CJobThreads() : m_launcher(StartStdThread) {}

CJobThreads::~CJobThreads() { StopAndJoinAll(); }

void CJobThreads::SetLauncher(Launcher launcher) { m_launcher = launcher ? std::move(launcher) : StartStdThread; }

bool CJobThreads::Start(std::function<void()> body, std::shared_ptr<void> keep, std::function<void()> stop) {
  auto entry = std::make_unique<Entry>();
  Entry* e = entry.get();
  // Room first: once the thread runs, nothing may fail before it is kept.
  m_threads.reserve(m_threads.size() + 1);
  try {
    entry->thread = m_launcher([this, e, body = std::move(body)] {
      body();
      {
        std::lock_guard lock(m_mutex);
        e->finished = true;
      }
      // The owner lives until every thread is joined, so the wake has a
      // receiver; it carries nothing but the call.
      QMetaObject::invokeMethod(this, "JoinFinished", Qt::QueuedConnection);
    });
  } catch (...) {
    return false;
  }
  if (!entry->thread.joinable()) return false;
  entry->keep = std::move(keep);
  entry->stop = std::move(stop);
  m_threads.push_back(std::move(entry));
  return true;
}

void CJobThreads::JoinFinished() {
  std::vector<std::unique_ptr<Entry>> ended;
  {
    std::lock_guard lock(m_mutex);
    for (auto it = m_threads.begin(); it != m_threads.end();) {
      if ((*it)->finished) {
        ended.push_back(std::move(*it));
        it = m_threads.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Their bodies have returned: each join waits only for the thread's exit.
  for (const auto& e : ended) e->thread.join();
}

void CJobThreads::StopAndJoinAll() {
  for (const auto& e : m_threads)
    if (e->stop) e->stop();
  for (const auto& e : m_threads) e->thread.join();
  m_threads.clear();
}
