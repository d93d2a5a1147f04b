/*
 * Runs the application over engine singletons shared by the whole process and steps the director
 * by hand, one fixed frame at a time. launch() sets the folders, audio, view, platform and seed,
 * only then creates the application, and ends by running a first frame. Simulated time moves only
 * in frames(), which launch(), advance() and tap() go through; touches, keys and screenshots leave
 * the frame count alone. The destructor takes the global pieces down again, application first, so
 * that a later host starts from fresh instances.
 */
#include "apps/sim/HeadlessHost.h"

#include <cstdlib>
#include <filesystem>
#include <typeinfo>
#include <vector>

#include "apps/playclient/DisplayName.h"
#include "apps/playclient/PlayGameHost.h"
#include "apps/playclient/TcpServiceLink.h"
#include "apps/sim/RoomPlatform.h"
#include "core/launch/AppDelegate.h"
#include "core/launch/LaunchTarget.h"
#include "core/launch/ScreenName.h"
#include "core/util/kvutils.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SilentAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/PlayScene.h"
#include "host/HostCalls.h"
#include "host/RecordingPlatform.h"
#include "host/callbacks/HostCallbacks.h"
#include "ui/KvLayer.h"

namespace selvo {

using engine::Director;

// The recording host whose play-game requests go to a real service.
class ServicePlatform : public host::RecordingPlatform {
 public:
  // The service's messages reach the game through NativeKvPlayGameMessageEnd, which is handed to
  // the play-game host here as its callback.
  ServicePlatform(const playclient::ServiceAddress& address,
                  playclient::PlayGameHostOptions options)
      : m_playGame(std::make_unique<playclient::TcpServiceLink>(linkTo(address)),
                   std::move(options), host::NativeKvPlayGameMessageEnd) {}

  std::string kvPlayGameMessage(const std::string& request) override {
    // Called only so that the request is recorded like every other host call; its answer is
    // dropped and the service's host supplies the one returned.
    RecordingPlatform::kvPlayGameMessage(request);
    return m_playGame.kvPlayGameMessage(request);
  }

 private:
  static playclient::TcpLinkOptions linkTo(const playclient::ServiceAddress& address) {
    playclient::TcpLinkOptions options;
    options.address = address;
    return options;
  }

  playclient::PlayGameHost m_playGame;
};

namespace {

std::string makeTemporaryFolderIn(const std::filesystem::path& parent) {
  // mkdtemp replaces the six X characters in place, so the pattern is copied into a writable
  // buffer that ends in a zero byte.
  const std::string pattern = (parent / "selvo-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return buffer.data();
}

// In the given parent, else in the system's temporary folder; empty when neither works.
std::string makeTemporaryFolder(const std::string& parent) {
  if (!parent.empty()) {
    std::string folder = makeTemporaryFolderIn(parent);
    if (!folder.empty()) return folder;
  }
  // A TMPDIR that names no folder is an error here, not a throw.
  std::error_code failed;
  const std::filesystem::path system = std::filesystem::temp_directory_path(failed);
  return failed ? std::string() : makeTemporaryFolderIn(system);
}

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options) : m_options(std::move(options)) {
  m_dataDir = m_options.dataDir;
  if (m_dataDir.empty()) {
    m_dataDir = makeTemporaryFolder(m_options.temporaryParent);
    // Ownership is taken only of a folder made here, so the destructor never removes one the
    // caller named.
    m_ownsDataDir = !m_dataDir.empty();
  }
}

HeadlessHost::~HeadlessHost() {
  // The application's destruction releases its objects in order and ends the director.
  m_app.reset();
  // m_platform is a member and is destroyed after this body, so the global pointer to it has to be
  // cleared here or it would dangle.
  host::setPlatform(nullptr);
  kvutils::useClockSeed();
  engine::UserDefault::destroyInstance();
  engine::FileUtils::destroyInstance();
  if (m_ownsDataDir) {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_dataDir, ignored);
  }
}

bool HeadlessHost::launch() {
  if (m_dataDir.empty()) return false;
  engine::FileUtils* files = engine::FileUtils::getInstance();
  // Both paths are set before the application exists, so its launch hook already reads the given
  // assets and writes to this host's folder.
  files->setResourceRoot(m_options.assetsDir);
  files->setWritablePath(m_dataDir);
  engine::AudioEngine::getInstance()->useBackend(std::make_unique<engine::SilentAudioBackend>());

  Director* director = Director::getInstance();
  engine::GLView* view = engine::GLView::create("Selvo");
  view->setFrameSize(static_cast<float>(m_options.frameWidth),
                     static_cast<float>(m_options.frameHeight));
  director->setOpenGLView(view);

  playclient::ServiceAddress address;
  if (!m_options.service.empty()) {
    // An unreadable address ends the launch before a platform or an application is made, so
    // platform() must not be used after this failure.
    if (!playclient::parseServiceAddress(m_options.service, address)) return false;
    playclient::PlayGameHostOptions service;
    service.service = address.text();
    service.credentialPath = m_dataDir + "/playd-credentials.json";
    service.displayName =
        m_options.playerName.empty() ? playclient::systemUserName() : m_options.playerName;
    service.inviteName = m_options.inviteName;
    service.acceptInvitations = m_options.acceptInvitations;
    m_platform = std::make_unique<ServicePlatform>(address, std::move(service));
  } else if (m_options.room) {
    auto room = std::make_unique<RoomPlatform>();
    // The raw pointer is taken before the move; m_platform owns the object and m_room only gives
    // access to its room side.
    m_room = room.get();
    m_platform = std::move(room);
  } else {
    m_platform = std::make_unique<host::RecordingPlatform>();
  }
  // The device answers, the platform and the seed are all in place before the application is
  // created, so whatever start-up asks for is already settled.
  m_platform->setAnswer("getLanguage", m_options.language);
  m_platform->setAnswer("getCountry", m_options.country);
  m_platform->setAnswer("gdpr_getCountry", m_options.country);
  host::setPlatform(m_platform.get());
  kvutils::fixClockSeed(m_options.seed);
  selectPlayTarget(m_options.play);
  PlayScene::s_showDebugDraw = m_options.debugDraw;

  m_app = std::make_unique<AppDelegate>();
  m_app->initGLContextAttrs();
  // m_app is kept when the hook fails, so isLaunched() tells that the application was created, not
  // that launch() succeeded.
  if (!m_app->applicationDidFinishLaunching()) return false;
  // As the phone's host does after start-up; the tall grid suits portrait.
  if (!m_options.moreUrl.empty())
    host::NativeMoreSet("AOS_PACKAGE", "png", "", host::kOwnPackageId, m_options.moreUrl, 1);
  frames(1);
  return true;
}

void HeadlessHost::frames(int count) {
  Director* director = Director::getInstance();
  // The director is asked before each frame, so m_frames counts only frames that ran and seconds()
  // stands still once the game has ended.
  for (int i = 0; i < count && !director->isEnded(); ++i) {
    director->mainLoop(kFrameSeconds);
    ++m_frames;
  }
}

void HeadlessHost::advance(float seconds) {
  // Half a frame is taken off so that rounding in the sum of frame times cannot add a frame. From
  // zero, 1 s gives a target of about 0.9917: 59 frames make 0.9833 and one more runs, 60 make 1.0
  // and the loop stops. A wait of 0.02 s runs a single frame.
  const double target = this->seconds() + seconds - kFrameSeconds / 2;
  while (this->seconds() < target && !isEnded()) frames(1);
}

bool HeadlessHost::isEnded() const { return Director::getInstance()->isEnded(); }

engine::Vec2 HeadlessHost::toView(float x, float y) const {
  return Director::getInstance()->getOpenGLView()->designToView(engine::Vec2(x, y));
}

void HeadlessHost::press(float x, float y, int id) {
  Director::getInstance()->getOpenGLView()->handleTouchesBegin({id}, {toView(x, y)});
}

void HeadlessHost::move(float x, float y, int id) {
  Director::getInstance()->getOpenGLView()->handleTouchesMove({id}, {toView(x, y)});
}

void HeadlessHost::release(float x, float y, int id) {
  Director::getInstance()->getOpenGLView()->handleTouchesEnd({id}, {toView(x, y)});
}

void HeadlessHost::tap(float x, float y) {
  press(x, y);
  // The frame in between lets the game update with the finger down. No frame follows the release,
  // so its effects on later updates show only when the caller runs more.
  frames(1);
  release(x, y);
}

void HeadlessHost::backKey() {
  engine::GLView* view = Director::getInstance()->getOpenGLView();
  view->handleKey(engine::KeyCode::KEY_BACK, true);
  view->handleKey(engine::KeyCode::KEY_BACK, false);
}

void HeadlessHost::enterBackground() { m_app->applicationDidEnterBackground(); }
void HeadlessHost::enterForeground() { m_app->applicationWillEnterForeground(); }
void HeadlessHost::resize(int width, int height) {
  m_app->applicationScreenSizeChanged(width, height);
}

engine::SdlRenderBackend* HeadlessHost::shotBackend(int width, int height) {
  if (m_shotBackend && m_shotBackend->getViewSize() ==
                           engine::Size(static_cast<float>(width), static_cast<float>(height)))
    return m_shotBackend.get();
  m_shotBackend = engine::SdlRenderBackend::createSoftware(width, height);
  return m_shotBackend.get();
}

bool HeadlessHost::screenshot(const std::string& path) {
  Director* director = Director::getInstance();
  const engine::Size frame = director->getOpenGLView()->getFrameSize();
  engine::SdlRenderBackend* backend =
      shotBackend(static_cast<int>(frame.width), static_cast<int>(frame.height));
  if (!backend) return false;
  engine::Renderer renderer(backend);
  renderer.setDesignSize(director->getWinSize());
  // The renderer lives on this function's stack, so it is detached right after the draw and before
  // any return. The scene is drawn directly rather than through mainLoop, so a screenshot does not
  // count as a frame.
  director->setRenderer(&renderer);
  director->drawScene();
  director->setRenderer(nullptr);
  int width = 0;
  int height = 0;
  if (!backend->readPixels(m_shotPixels, width, height)) return false;
  return engine::savePng(path, m_shotPixels, width, height);
}

engine::Scene* HeadlessHost::runningScene() const {
  return Director::getInstance()->getRunningScene();
}

std::string HeadlessHost::sceneName() const { return runningScreenName(); }

}  // namespace selvo
