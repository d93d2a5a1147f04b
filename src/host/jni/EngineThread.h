// The engine's thread: the one thread that runs the game, its frames and every host
// entry point that changes it, one task at a time in arrival order. It is attached to
// the JVM while it runs, so the host calls the game makes from it reach Java, and
// detached when it ends. Started by the first task; safe to use from any thread.
#pragma once

#include <jni.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class EngineThread {
 public:
  explicit EngineThread(JavaVM* vm) : m_vm(vm) {}
  ~EngineThread() { stop(); }
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  // Runs the task on the engine's thread and returns when it has run. On the engine's
  // thread itself (a host method calling back in) it runs at once.
  void call(const std::function<void()>& task);
  // Runs what was queued, ends the thread and waits for it. Does nothing on the
  // engine's own thread, which cannot wait for itself; a later call starts a new one.
  void stop();

  bool isEngineThread() const;

 private:
  void run();

  JavaVM* m_vm;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  std::thread m_thread;
  std::thread::id m_threadId;
  bool m_stopping = false;
};

}  // namespace host
