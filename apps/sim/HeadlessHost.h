// Runs the real application without a display: a fixed 1/60 s clock, a temporary (or
// given) writable folder, the silent audio backend, input injected in design points,
// and screenshots drawn by SDL's software renderer only when one is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PlayTarget.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Scene;
class SdlRenderBackend;
}  // namespace engine

namespace host {
class RecordingPlatform;
}

namespace selvo {

class AppDelegate;
class RoomPlatform;

struct HeadlessOptions {
  std::string assetsDir = SELVO_DEFAULT_ASSETS;
  // Empty: a fresh temporary folder, removed when the host ends.
  std::string dataDir;
  // Where that temporary folder is made; empty, or when it cannot be made there: the
  // system's temporary folder.
  std::string temporaryParent;
  std::string language = "en_US";
  std::string country = "US";
  // Every seeding of the game's random generator uses this.
  uint32_t seed = 1;
  // The game the launch opens.
  PlayTarget play;
  bool debugDraw = false;
  int frameWidth = 480;
  int frameHeight = 800;
  // The more-games document the host hands over after launch; empty: none.
  std::string moreUrl;
  // The play-game service is a battle room elsewhere (RoomPlatform): sign-in succeeds at
  // once, every other request waits for the caller.
  bool room = false;
  // A play-game service ("HOST:PORT") the host signs in to and plays through instead of
  // the scripted host; empty: none. The name is the one a first sign-in registers.
  std::string service;
  std::string playerName;
  // A battle request invites this player instead of asking for a quick match.
  std::string inviteName;
  // Invitations the game acknowledges are accepted.
  bool acceptInvitations = false;
};

class HeadlessHost {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;

  explicit HeadlessHost(HeadlessOptions options = {});
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Calls the launch hook and runs the first frame. False when launching failed, or when
  // no temporary folder could be made (the game would write to the player's own folder).
  bool launch();

  void frames(int count);
  // Runs whole frames until at least this much simulated time has passed.
  void advance(float seconds);
  double seconds() const { return m_frames * static_cast<double>(kFrameSeconds); }
  bool isEnded() const;
  bool isLaunched() const { return m_app != nullptr; }

  // Touches and keys, design points with the origin lower left.
  void press(float x, float y, int id = 0);
  void move(float x, float y, int id = 0);
  void release(float x, float y, int id = 0);
  // Press, one frame, release.
  void tap(float x, float y);
  void backKey();

  void enterBackground();
  void enterForeground();
  void resize(int width, int height);

  // Draws the current frame and writes it as PNG.
  bool screenshot(const std::string& path);

  engine::Scene* runningScene() const;
  // The class name of the running screen (the first layer of the running scene).
  std::string sceneName() const;
  const HeadlessOptions& options() const { return m_options; }
  const std::string& dataDir() const { return m_dataDir; }
  AppDelegate* app() const { return m_app.get(); }
  // The host as the game sees it: answers the device values, records every call.
  host::RecordingPlatform& platform() { return *m_platform; }
  // The battle room's side of the host, when the options asked for one.
  RoomPlatform* room() const { return m_room; }

 private:
  engine::Vec2 toView(float x, float y) const;
  // The screenshots' backend, kept so textures are uploaded once; remade on a new size.
  engine::SdlRenderBackend* shotBackend(int width, int height);

  HeadlessOptions m_options;
  std::string m_dataDir;
  bool m_ownsDataDir = false;
  std::unique_ptr<host::RecordingPlatform> m_platform;
  RoomPlatform* m_room = nullptr;
  std::unique_ptr<AppDelegate> m_app;
  std::unique_ptr<engine::SdlRenderBackend> m_shotBackend;
  std::vector<uint8_t> m_shotPixels;
  long m_frames = 0;
};

}  // namespace selvo
