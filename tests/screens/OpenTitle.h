// A title screen for the title's tests: the app launched, the title entered, and the
// host's record emptied of what the launch asked.
#pragma once

#include "engine/scene/Director.h"
#include "host/RecordingPlatform.h"
#include "screens/TitleScene.h"
#include "tests/support/TestApp.h"

namespace selvo {

inline TitleScene* openTitle(TestApp& app) {
  if (!app.launch()) return nullptr;
  engine::Director::getInstance()->replaceScene(TitleScene::scene());
  app.frames(2);
  app.host().platform().clearCalls();
  return app.find<TitleScene>();
}

}  // namespace selvo
