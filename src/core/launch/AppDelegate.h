// The application hooks: launch (view, frame rate, resource folders, play count, the
// routes between screens, first scene), background and foreground, screen-size changes,
// and the release of the application-wide objects in a fixed order at application end.
#pragma once

#include "engine/platform/Application.h"

namespace engine {
class Scene;
}

// True from entering the background until the host's sound-resume callback.
extern bool g_pauseApp;

namespace selvo {

struct ScreenRoutes;

class AppDelegate : public engine::Application {
 public:
  static constexpr float kAnimationInterval = 0.016666668f;

  AppDelegate() = default;
  ~AppDelegate() override;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void applicationScreenSizeChanged(int width, int height) override;

 private:
  // The screens that lower folders open without including them.
  static void fillScreenRoutes(ScreenRoutes& routes);
  // The scene that runs first.
  static engine::Scene* firstScene();
  static void addResourceFolders(float frameHeight);
};

}  // namespace selvo
