// What the native library keeps between the host's calls: the JavaVM it was loaded
// into, the engine's thread, the JNI host and, once started, the game. The JVM hands
// the library its VM only in JNI_OnLoad, so this one object is reached through a
// pointer that JNI_OnLoad sets; entry points called before it answer neutrally.
#pragma once

#include <jni.h>

#include <functional>
#include <memory>

#include "host/jni/EngineThread.h"
#include "host/jni/JniGame.h"
#include "host/jni/JniPlatform.h"

namespace host {

class JniLibrary {
 public:
  explicit JniLibrary(JavaVM* vm) : m_vm(vm), m_platform(vm), m_engine(vm) {}

  // Null outside JNI_OnLoad … JNI_OnUnload.
  static JniLibrary* loaded();
  static void setLoaded(std::unique_ptr<JniLibrary> library);

  JavaVM* vm() const { return m_vm; }
  JniPlatform& platform() { return m_platform; }
  EngineThread& engine() { return m_engine; }
  // The running game; engine thread only. Null until started.
  std::unique_ptr<JniGame>& game() { return m_game; }

 private:
  JavaVM* m_vm;
  JniPlatform m_platform;
  EngineThread m_engine;
  std::unique_ptr<JniGame> m_game;
};

// Every entry point passes on the class the JVM called it through: when JNI_OnLoad found
// none of the host's classes, its loader is the host's.
void keepHostLoader(JNIEnv* env, jclass caller);
// Runs `task` on the engine's thread, when the library is loaded; keeps the host's loader
// from `caller` first.
void onEngineThread(JNIEnv* env, jclass caller, const std::function<void(JniLibrary&)>& task);

}  // namespace host
