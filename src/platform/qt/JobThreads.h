#pragma once
// The worker threads of the application's jobs. A thread keeps what it
// works on (the job, its sink and its port) alive until it has ended; the
// application joins each thread as soon as it ends and all of them when it
// goes, so no thread outlives the application and none is destroyed
// joinable. A window that started a job may go at any time: it only asks
// the job to stop.

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CJobThreads : public QObject {
  Q_OBJECT
 public:
  // Makes the thread that runs the body; raises an exception when it cannot.
  using Launcher = std::function<std::thread(std::function<void()> body)>;

  CJobThreads();
  // Stops and joins every thread.
  ~CJobThreads() override;

  // Starts body on a new thread through the launcher. keep lives until the
  // thread is joined (and is released on this thread); stop asks the body
  // to end soon, when the application goes first. False when the thread
  // could not start: then nothing runs and keep is released.
  bool Start(std::function<void()> body, std::shared_ptr<void> keep, std::function<void()> stop);
  // The number of threads not yet joined.
  std::size_t Count() const { return m_threads.size(); }
  // Asks every thread to stop and joins them all.
  void StopAndJoinAll();

  // Replaces the launcher (tests make it fail); an empty one restores
  // std::thread.
  void SetLauncher(Launcher launcher);

 private:
  struct Entry {
    std::thread thread;
    std::shared_ptr<void> keep;
    std::function<void()> stop;
    bool finished = false;  // under m_mutex: the body has returned
  };
  // Joins the threads whose body has returned; woken by each thread's end.
  Q_INVOKABLE void JoinFinished();

  Launcher m_launcher;
  mutable std::mutex m_mutex;
  // Touched on the owner's thread only (the entries' finished flags under
  // the mutex).
  std::vector<std::unique_ptr<Entry>> m_threads;
};
