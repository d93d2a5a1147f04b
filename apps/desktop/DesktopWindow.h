// The desktop host: an SDL2 window of 480 x 800 (resizable, at least 240 x 400) showing
// the whole design area in the game's shape with black bars beside or above it, the mouse
// as the finger, Escape and Backspace as the back key, focus changes as background and
// foreground, and a loop paced at 60 frames a second.
#pragma once

#include <SDL.h>

#include <memory>
#include <set>
#include <string>

#include "core/PlayTarget.h"
#include "engine/render/WindowRenderer.h"

namespace engine {
class Renderer;
class SdlRenderBackend;
}  // namespace engine

namespace selvo {

class AppDelegate;
class DesktopPlatform;
class ScreenReportFile;

struct DesktopOptions {
  std::string assetsDir = SELVO_DEFAULT_ASSETS;
  std::string dataDir;   // empty: the engine's default writable folder
  std::string language;  // empty: from the locale
  std::string country;   // empty: from the language
  // Prints every touch and key the running scene is handed, one line each.
  bool traceInput = false;
  // The game the launch opens; the debug geometry of the physics world (D toggles it).
  PlayTarget play;
  bool debugDraw = false;
  // The more-games document; empty: the "more_url" setting, if any.
  std::string moreUrl;
  // The play-game service, "HOST:PORT"; empty: the one on 127.0.0.1 at the default port,
  // started when none answers. The name a first sign-in registers; empty: the user's.
  std::string service;
  std::string playerName;
  // SDL's software renderer where OpenGL would run on the CPU, otherwise the GPU's.
  engine::WindowRenderer renderer = engine::WindowRenderer::AUTOMATIC;
};

class DesktopWindow {
 public:
  explicit DesktopWindow(DesktopOptions options);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Opens the window and runs until it is closed or the game ends. Exit status.
  int run();

 private:
  bool open();
  void handleEvent(const SDL_Event& event);
  void handleMouse(const SDL_Event& event);
  void handleFinger(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void updateFrameSize();
  void fitPictureToView();
  void installInputTrace();
  // With the input trace: a line each time another screen runs.
  void traceScreen();
  void announceMoreGames();

  DesktopOptions m_options;
  SDL_Window* m_window = nullptr;
  std::unique_ptr<engine::SdlRenderBackend> m_backend;
  std::unique_ptr<engine::Renderer> m_renderer;
  std::unique_ptr<DesktopPlatform> m_platform;
  std::unique_ptr<AppDelegate> m_app;
  std::unique_ptr<ScreenReportFile> m_screenReport;
  bool m_mouseDown = false;
  // Fingers that went down on the picture; the rest never reach the scene.
  std::set<int> m_fingersDown;
  bool m_quit = false;
  bool m_inBackground = false;
  std::string m_tracedScreen;
};

}  // namespace selvo
