// A fresh director with a running empty scene for each test, torn down afterwards.
#pragma once

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace selvo::testing {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    // Runs the main loop once, so the test body starts with the scene already taken through one
    // frame.
    frames(1);
  }
  void TearDown() override { engine::Director::destroyInstance(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
  }
  engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
  }
  void touchBegin(float x, float y, int id = 0) {
    // The same point goes in twice, the second time with y mirrored over a height of 800: y = 100
    // is also passed as 700.
    dispatcher()->handleTouchesBegin({id}, {{x, y}}, {{x, 800 - y}});
  }
  void touchMove(float x, float y, int id = 0) {
    dispatcher()->handleTouchesMove({id}, {{x, y}}, {{x, 800 - y}});
  }
  void touchEnd(float x, float y, int id = 0) {
    dispatcher()->handleTouchesEnd({id}, {{x, y}}, {{x, 800 - y}});
  }

  // Borrowed: the fixture neither retains nor releases it, so don't use it once TearDown has
  // destroyed the director.
  engine::Scene* scene = nullptr;
};

}  // namespace selvo::testing
