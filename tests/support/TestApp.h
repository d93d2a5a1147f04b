// The real application booted headless for scenario tests: a temporary writable folder,
// the built assets, a fixed 1/60 s clock, and input the way a player gives it.
#pragma once

#include <functional>
#include <string>

#include "apps/sim/HeadlessHost.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace selvo {

class TestApp {
 public:
  explicit TestApp(HeadlessOptions options = {});
  ~TestApp();

  // Launches; a failed launch fails the current test.
  bool launch();
  void advance(float seconds) { m_host.advance(seconds); }
  void frames(int count) { m_host.frames(count); }
  void tap(float x, float y) { m_host.tap(x, y); }
  void press(float x, float y, int id = 0) { m_host.press(x, y, id); }
  void move(float x, float y, int id = 0) { m_host.move(x, y, id); }
  void release(float x, float y, int id = 0) { m_host.release(x, y, id); }
  void backKey() { m_host.backKey(); }
  bool screenshot(const std::string& path) { return m_host.screenshot(path); }

  HeadlessHost& host() { return m_host; }
  engine::Scene* runningScene() const { return m_host.runningScene(); }
  std::string sceneName() const { return m_host.sceneName(); }

  // The first node of the running scene, depth first in child order, that matches.
  engine::Node* findNode(const std::function<bool(engine::Node*)>& match) const;
  engine::Node* findByName(const std::string& name) const;
  engine::Node* findByTag(int tag) const;
  template <typename T>
  T* find() const {
    return dynamic_cast<T*>(
        findNode([](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
  }

 private:
  HeadlessHost m_host;
};

}  // namespace selvo
