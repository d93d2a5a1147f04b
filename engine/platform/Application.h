// The application hooks the engine calls. The game derives from it; a host creates
// the game's application object, calls applicationDidFinishLaunching once and then
// drives the director's frames.
#pragma once

namespace engine {

class Application {
 public:
  static Application* getInstance();

  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void applicationScreenSizeChanged(int width, int height) = 0;

 private:
  static Application* instance_;
};

}  // namespace engine
