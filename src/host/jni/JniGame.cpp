/*
 * Starts and drives the game through the engine's singletons. launch() sets up files, audio, view
 * and host platform before it creates the application, since the launch hook may use them; after
 * that frames() advances the game, and touches and keys go in through the director's view. Input
 * and the background calls therefore need a launch() first. The destructor takes the application
 * down before the singletons it used.
 */
#include "host/jni/JniGame.h"

#include <algorithm>

#include "core/launch/AppDelegate.h"
#include "core/launch/ScreenName.h"
#include "core/util/kvutils.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SilentAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "host/HostCalls.h"

namespace host {

using engine::Director;

namespace {

// Touches arrive in design points while the view's handlers take view coordinates. The view must
// exist, so launch() comes first.
engine::Vec2 toView(float x, float y) {
  return Director::getInstance()->getOpenGLView()->designToView(engine::Vec2(x, y));
}

}  // namespace

JniGame::JniGame(Platform& platform, JniGameOptions options)
    : m_platform(platform), m_options(std::move(options)) {}

JniGame::~JniGame() {
  // The application's destruction releases its objects in order and ends the director.
  m_app.reset();
  // Cleared only after the application is gone, so its objects can still reach the host while they
  // are being destroyed.
  host::setPlatform(nullptr);
  kvutils::useClockSeed();
  engine::UserDefault::destroyInstance();
  engine::FileUtils::destroyInstance();
}

bool JniGame::launch() {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setResourceRoot(m_options.assetsDir);
  files->setWritablePath(m_options.dataDir);
  auto audio = std::make_unique<engine::SilentAudioBackend>();
  // The audio engine takes ownership in the next statement; this plain pointer stays behind so
  // audioCount() can read the log.
  m_audio = audio.get();
  engine::AudioEngine::getInstance()->useBackend(std::move(audio));

  engine::GLView* view = engine::GLView::create("Selvo");
  view->setFrameSize(static_cast<float>(kFrameWidth), static_cast<float>(kFrameHeight));
  Director::getInstance()->setOpenGLView(view);

  host::setPlatform(&m_platform);
  // Fixed before the application exists, so that nothing in the launch draws from a clock seed
  // when a seed was given.
  if (m_options.seed != 0) kvutils::fixClockSeed(m_options.seed);

  m_app = std::make_unique<selvo::AppDelegate>();
  m_app->initGLContextAttrs();
  // On failure no frame runs, and the application object stays until the destructor.
  if (!m_app->applicationDidFinishLaunching()) return false;
  frames(1);
  return true;
}

void JniGame::frames(int count) {
  Director* director = Director::getInstance();
  // Each pass advances the game by 1/60 s whatever the real time, so frames(60) is one second of
  // game time. The end is checked before every frame, because a frame can itself end the director.
  for (int i = 0; i < count && !director->isEnded(); ++i) director->mainLoop(kFrameSeconds);
}

void JniGame::press(float x, float y, int id) {
  Director::getInstance()->getOpenGLView()->handleTouchesBegin({id}, {toView(x, y)});
}

void JniGame::move(float x, float y, int id) {
  Director::getInstance()->getOpenGLView()->handleTouchesMove({id}, {toView(x, y)});
}

void JniGame::release(float x, float y, int id) {
  Director::getInstance()->getOpenGLView()->handleTouchesEnd({id}, {toView(x, y)});
}

void JniGame::backKey() {
  engine::GLView* view = Director::getInstance()->getOpenGLView();
  // A press and its release are sent together, with no frame between them.
  view->handleKey(engine::KeyCode::KEY_BACK, true);
  view->handleKey(engine::KeyCode::KEY_BACK, false);
}

void JniGame::enterBackground() { m_app->applicationDidEnterBackground(); }
void JniGame::enterForeground() { m_app->applicationWillEnterForeground(); }

std::string JniGame::sceneName() const { return selvo::runningScreenName(); }

bool JniGame::isEnded() const { return Director::getInstance()->isEnded(); }

int JniGame::audioCount(const std::string& entry) const {
  // No backend before launch() means nothing was logged.
  if (!m_audio) return 0;
  const auto& log = m_audio->getLog();
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace host
