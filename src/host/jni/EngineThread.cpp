/*
 * call queues a task under m_mutex, starting the thread if needed, and blocks until run has
 * carried it out. stop sets m_stopping, and run leaves once the queue is empty.
 */
#include "host/jni/EngineThread.h"

#include <future>

#include "host/jni/JniSupport.h"

namespace host {

bool EngineThread::isEngineThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::this_thread::get_id() == m_threadId;
}

void EngineThread::call(const std::function<void()>& task) {
  if (isEngineThread()) {
    task();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) {
      m_stopping = false;
      m_thread = std::thread(&EngineThread::run, this);
      // Set under the lock that run needs before its first task, so tasks always find the id in
      // place.
      m_threadId = m_thread.get_id();
    }
    // Capturing references works because call does not return before done is set.
    m_tasks.emplace_back([&task, &done] {
      task();
      done.set_value();
    });
  }
  m_wake.notify_one();
  finished.wait();
}

void EngineThread::stop() {
  std::thread ending;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable() || std::this_thread::get_id() == m_threadId) return;
    m_stopping = true;
    ending = std::move(m_thread);
  }
  m_wake.notify_one();
  ending.join();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Cleared only after the join, so tasks still draining recognise their own thread.
  m_threadId = {};
}

void EngineThread::run() {
  // Attached for the thread's whole life: the game calls the host from every frame.
  ScopedEnv env(m_vm);
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
    if (m_tasks.empty()) return;
    std::function<void()> task = std::move(m_tasks.front());
    m_tasks.pop_front();
    // Tasks run unlocked because they may re-enter call, which takes this mutex.
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace host
