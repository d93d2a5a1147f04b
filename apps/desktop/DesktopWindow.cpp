#include "apps/desktop/DesktopWindow.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "apps/desktop/DesktopPlatform.h"
#include "apps/desktop/DesktopPlayGame.h"
#include "apps/desktop/FramePacer.h"
#include "apps/desktop/ScreenReport.h"
#include "apps/playclient/PlayGameHost.h"
#include "core/ResourceFolders.h"
#include "core/launch/AppDelegate.h"
#include "core/launch/LaunchTarget.h"
#include "core/launch/ScreenName.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SdlMixerAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/scene/Director.h"
#include "game/PlayScene.h"
#include "host/HostCalls.h"
#include "host/callbacks/HostCallbacks.h"

namespace selvo {

using engine::Director;

namespace {

constexpr const char* kMoreUrlKey = "more_url";
// Names a file that then always holds what the window shows (tests of the real window).
constexpr const char* kScreenReportVariable = "SELVO_SCREEN_REPORT";
// The tall grid suits the portrait window.
constexpr int kMoreLayout = 1;

constexpr int kMouseTouchId = 0;
// Finger ids follow the mouse's.
constexpr int kFirstFingerId = 1;
// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr float kMaxFrameSeconds = 0.25f;
// Half the design size: the smallest window whose text is still readable.
constexpr int kMinWindowWidth = 240;
constexpr int kMinWindowHeight = 400;

}  // namespace

DesktopWindow::DesktopWindow(DesktopOptions options) : m_options(std::move(options)) {}

DesktopWindow::~DesktopWindow() {
  // The platform's toasts live on the director, which the application ends.
  host::setPlatform(nullptr);
  m_platform.reset();
  m_app.reset();
  m_renderer.reset();
  m_backend.reset();
  // The application releases the sound; should it never have started, the device may
  // still be opening, and SDL must outlive that.
  engine::AudioEngine::destroyInstance();
  engine::UserDefault::destroyInstance();
  engine::FileUtils::destroyInstance();
  if (m_window) SDL_DestroyWindow(m_window);
  SDL_Quit();
}

bool DesktopWindow::open() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "selvo: cannot start SDL: %s\n", SDL_GetError());
    return false;
  }
  m_window = SDL_CreateWindow("Selvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m_window) {
    std::fprintf(stderr, "selvo: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(m_window, kMinWindowWidth, kMinWindowHeight);
  m_backend = engine::SdlRenderBackend::createForWindow(m_window, m_options.renderer);
  if (!m_backend) {
    std::fprintf(stderr, "selvo: cannot create a renderer: %s\n", SDL_GetError());
    return false;
  }
  m_renderer = std::make_unique<engine::Renderer>(m_backend.get());
  return true;
}

int DesktopWindow::run() {
  if (!open()) return 1;

  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setResourceRoot(m_options.assetsDir);
  if (!m_options.dataDir.empty()) files->setWritablePath(m_options.dataDir);
  // The first frame needs neither the sound device nor the effects: the device opens on a
  // thread of its own (without one the game goes on silently) and the effects are decoded
  // a few a frame once frames are shown.
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->setPreloadDeferred(true);
  audio->useBackendInBackground(std::make_unique<engine::SdlMixerAudioBackend>());

  Director* director = Director::getInstance();
  engine::GLView* view = engine::GLView::create("Selvo");
  director->setOpenGLView(view);
  updateFrameSize();
  m_renderer->setDesignSize({kDesignWidth, kDesignHeight});
  director->setRenderer(m_renderer.get());

  m_platform = std::make_unique<DesktopPlatform>(m_options.language, m_options.country);
  m_platform->usePlayGame(
      makeDesktopPlayGame(m_options.service, m_options.playerName, files->getWritablePath()));
  host::setPlatform(m_platform.get());
  selectPlayTarget(m_options.play);
  PlayScene::s_showDebugDraw = m_options.debugDraw;
  m_app = std::make_unique<AppDelegate>();
  m_app->initGLContextAttrs();
  if (!m_app->applicationDidFinishLaunching()) return 1;
  // A window of any shape shows the whole design area undistorted between black bars;
  // later size changes keep this policy.
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::SHOW_ALL);
  fitPictureToView();
  if (m_options.traceInput) installInputTrace();
  announceMoreGames();
  if (const char* report = std::getenv(kScreenReportVariable); report && *report)
    m_screenReport = std::make_unique<ScreenReportFile>(report);

  using Clock = std::chrono::steady_clock;
  const auto nanosNow = [] {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count());
  };
  FramePacer pacer(nanosNow);
  uint64_t last = nanosNow();
  while (!m_quit && !director->isEnded()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    const uint64_t now = nanosNow();
    float dt = static_cast<float>(static_cast<double>(now - last) * 1e-9);
    if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
    last = now;
    director->mainLoop(dt);
    engine::AudioEngine::getInstance()->update();
    if (m_options.traceInput) traceScreen();
    if (m_screenReport) m_screenReport->update();
    std::this_thread::sleep_for(std::chrono::nanoseconds(pacer.waitBeforeNextFrame()));
  }
  // Lets the director finish its end before the application is released.
  if (director->isEnded()) director->mainLoop(0);
  director->setRenderer(nullptr);
  return 0;
}

void DesktopWindow::traceScreen() {
  const std::string screen = runningScreenName();
  if (screen == m_tracedScreen) return;
  m_tracedScreen = screen;
  std::printf("screen %s\n", screen.c_str());
  std::fflush(stdout);
}

void DesktopWindow::installInputTrace() {
  // After the scene's own listeners, so a line means the scene was offered the input.
  constexpr int kAfterTheScene = 1;
  auto print = [](const char* phase, const std::vector<engine::Touch*>& touches) {
    for (const engine::Touch* t : touches)
      std::printf("touch %s %.0f %.0f\n", phase, t->getLocation().x, t->getLocation().y);
    std::fflush(stdout);
  };
  auto* touches = engine::EventListenerTouchAllAtOnce::create();
  touches->onTouchesBegan = [print](const auto& t, engine::Event*) { print("began", t); };
  touches->onTouchesEnded = [print](const auto& t, engine::Event*) { print("ended", t); };
  auto* keys = engine::EventListenerKeyboard::create();
  keys->onKeyPressed = [](engine::KeyCode code, engine::Event*) {
    std::printf("key %d pressed\n", static_cast<int>(code));
    std::fflush(stdout);
  };
  engine::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  dispatcher->addEventListenerWithFixedPriority(touches, kAfterTheScene);
  dispatcher->addEventListenerWithFixedPriority(keys, kAfterTheScene);
}

void DesktopWindow::updateFrameSize() {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(m_backend->sdlRenderer(), &w, &h);
  engine::GLView* view = Director::getInstance()->getOpenGLView();
  if (!m_app) {
    view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    return;
  }
  m_app->applicationScreenSizeChanged(w, h);
  fitPictureToView();
}

// The renderer draws the design area over the whole output; SDL's scale and viewport
// squeeze that onto the view's rectangle, so both renderers letterbox alike and the
// frame clear (which ignores the viewport) paints the bars.
void DesktopWindow::fitPictureToView() {
  int w = 0;
  int h = 0;
  SDL_Renderer* renderer = m_backend->sdlRenderer();
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  const engine::Rect area = Director::getInstance()->getOpenGLView()->getViewportRect();
  const float sx = area.size.width / static_cast<float>(w);
  const float sy = area.size.height / static_cast<float>(h);
  if (sx <= 0 || sy <= 0) return;
  SDL_RenderSetScale(renderer, sx, sy);
  // The viewport is given in scaled units.
  const SDL_Rect viewport{static_cast<int>(std::lround(area.origin.x / sx)),
                          static_cast<int>(std::lround(area.origin.y / sy)), w, h};
  SDL_RenderSetViewport(renderer, &viewport);
}

void DesktopWindow::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: m_quit = true; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: handleMouse(event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: handleFinger(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_d && event.type == SDL_KEYDOWN && !event.key.repeat)
        PlayScene::s_showDebugDraw = !PlayScene::s_showDebugDraw;
      if ((key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) &&
          !event.key.repeat) {
        Director::getInstance()->getOpenGLView()->handleKey(engine::KeyCode::KEY_BACK,
                                                            event.type == SDL_KEYDOWN);
      }
      break;
    }
    default: break;
  }
}

void DesktopWindow::handleMouse(const SDL_Event& event) {
  // Touch screens also report synthetic mouse events; the finger events cover those.
  if (event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID
                                    : event.button.which == SDL_TOUCH_MOUSEID)
    return;
  engine::GLView* view = Director::getInstance()->getOpenGLView();
  // Window coordinates to renderer pixels (they differ on high-density screens).
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(m_window, &windowW, &windowH);
  const engine::Size frame = view->getFrameSize();
  const float sx = windowW > 0 ? frame.width / static_cast<float>(windowW) : 1.0f;
  const float sy = windowH > 0 ? frame.height / static_cast<float>(windowH) : 1.0f;
  if (event.type == SDL_MOUSEMOTION) {
    if (!m_mouseDown) return;
    view->handleTouchesMove({kMouseTouchId}, {{event.motion.x * sx, event.motion.y * sy}});
    return;
  }
  if (event.button.button != SDL_BUTTON_LEFT) return;
  const engine::Vec2 pixel(event.button.x * sx, event.button.y * sy);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    // A press on the bars touches nothing.
    if (!view->isInViewport(pixel)) return;
    m_mouseDown = true;
    view->handleTouchesBegin({kMouseTouchId}, {pixel});
  } else if (m_mouseDown) {
    m_mouseDown = false;
    view->handleTouchesEnd({kMouseTouchId}, {pixel});
  }
}

void DesktopWindow::handleFinger(const SDL_Event& event) {
  engine::GLView* view = Director::getInstance()->getOpenGLView();
  const engine::Size frame = view->getFrameSize();
  const int id = kFirstFingerId + static_cast<int>(event.tfinger.fingerId % 1000);
  const engine::Vec2 pixel(event.tfinger.x * frame.width, event.tfinger.y * frame.height);
  if (event.type == SDL_FINGERDOWN) {
    if (!view->isInViewport(pixel)) return;
    m_fingersDown.insert(id);
    view->handleTouchesBegin({id}, {pixel});
  } else if (m_fingersDown.count(id) == 0) {
    return;
  } else if (event.type == SDL_FINGERMOTION) {
    view->handleTouchesMove({id}, {pixel});
  } else {
    m_fingersDown.erase(id);
    view->handleTouchesEnd({id}, {pixel});
  }
}

void DesktopWindow::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!m_inBackground && m_app) {
        m_inBackground = true;
        m_app->applicationDidEnterBackground();
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      if (m_inBackground && m_app) {
        m_inBackground = false;
        m_app->applicationWillEnterForeground();
      }
      break;
    default: break;
  }
}

// Hands the more-games document over the way the phone's host does after start-up.
void DesktopWindow::announceMoreGames() {
  std::string url = m_options.moreUrl;
  if (url.empty()) url = engine::UserDefault::getInstance()->getStringForKey(kMoreUrlKey);
  if (url.empty()) return;
  host::NativeMoreSet("AOS_PACKAGE", "png", "", host::kOwnPackageId, url, kMoreLayout);
}

}  // namespace selvo
