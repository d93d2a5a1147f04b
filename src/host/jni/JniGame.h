// The game as the phone's host runs it: the real application on the engine's thread,
// with the JNI host, a fixed frame time per frame the host asks for, the silent audio
// backend (the host plays no sound through the engine) and touches in design points.
// Every member is called on the engine's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class SilentAudioBackend;
}

namespace selvo {
class AppDelegate;
}

namespace host {

class Platform;

struct JniGameOptions {
  std::string assetsDir;
  std::string dataDir;
  // 0 seeds the game's random generator from the clock.
  uint32_t seed = 0;
};

class JniGame {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;
  static constexpr int kFrameWidth = 480;
  static constexpr int kFrameHeight = 800;

  JniGame(Platform& platform, JniGameOptions options);
  ~JniGame();
  JniGame(const JniGame&) = delete;
  JniGame& operator=(const JniGame&) = delete;

  // Calls the launch hook and runs the first frame. False when launching failed.
  bool launch();
  void frames(int count);

  void press(float x, float y, int id);
  void move(float x, float y, int id);
  void release(float x, float y, int id);
  void backKey();
  void enterBackground();
  void enterForeground();

  std::string sceneName() const;
  bool isEnded() const;
  // How often the silent backend logged exactly this entry ("bgm resume", …).
  int audioCount(const std::string& entry) const;

 private:
  Platform& m_platform;
  JniGameOptions m_options;
  engine::SilentAudioBackend* m_audio = nullptr;
  std::unique_ptr<selvo::AppDelegate> m_app;
};

}  // namespace host
