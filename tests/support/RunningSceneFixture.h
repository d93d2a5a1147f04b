// A fresh director running an empty scene for each test, torn down afterwards, with
// helpers that feed touches (design points) and keys to its event dispatcher.
#pragma once

#include <gtest/gtest.h>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

class RunningSceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
  }
  void TearDown() override { engine::Director::destroyInstance(); }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
  }
  static engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
  }
  static void touchBegin(float x, float y, int id = 0) {
    dispatcher()->handleTouchesBegin({id}, {{x, y}}, {{x, 800 - y}});
  }
  static void touchMove(float x, float y, int id = 0) {
    dispatcher()->handleTouchesMove({id}, {{x, y}}, {{x, 800 - y}});
  }
  static void touchEnd(float x, float y, int id = 0) {
    dispatcher()->handleTouchesEnd({id}, {{x, y}}, {{x, 800 - y}});
  }
  static void touchCancel(float x, float y, int id = 0) {
    dispatcher()->handleTouchesCancel({id}, {{x, y}}, {{x, 800 - y}});
  }

  engine::Scene* scene = nullptr;
};
