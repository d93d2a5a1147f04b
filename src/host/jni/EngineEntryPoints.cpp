// The native methods of com.korvane.selvo.NativeEngine: how the host's view runs the
// game (start, frames, touches in design points, the back key, going to and coming back
// from the background) and what it may ask about it. All run on the engine's thread.
#include <jni.h>

#include <memory>

#include "battle/PlayGameBridge.h"
#include "host/jni/JniGame.h"
#include "host/jni/JniLibrary.h"
#include "host/jni/JniSupport.h"

using host::copyHostString;
using host::JniGame;
using host::JniLibrary;
using host::onEngineThread;

namespace {

// Runs `task` with the started game on the engine's thread; nothing before start.
template <typename Task>
void withGame(JNIEnv* env, jclass caller, Task task) {
  // Callers capture locals by reference, which relies on onEngineThread returning only after the
  // task has run, as EngineThread::call does.
  onEngineThread(env, caller, [&task](JniLibrary& library) {
    // Tested on the engine's thread, where start and stop also change the game, so it cannot
    // vanish between the test and the task.
    if (library.game()) task(*library.game());
  });
}

}  // namespace

extern "C" {

// Answers true only if this call created the game and its launch succeeded. A start while a game
// exists leaves that game alone and answers false.
JNIEXPORT jboolean JNICALL Java_com_korvane_selvo_NativeEngine_start(JNIEnv* env, jclass caller,
                                                                     jstring assetsDir,
                                                                     jstring dataDir, jint seed) {
  host::JniGameOptions options;
  // The Java strings are copied here because a JNIEnv and its local references belong to the
  // calling thread and must not be used on the engine's.
  options.assetsDir = copyHostString(env, assetsDir);
  options.dataDir = copyHostString(env, dataDir);
  // Java has no unsigned int, so the bits are kept as they are: a seed of -1 becomes 4294967295.
  options.seed = static_cast<uint32_t>(seed);
  bool started = false;
  onEngineThread(env, caller, [&](JniLibrary& library) {
    if (library.game()) return;
    // Stored before launch runs, so an entry point that the host calls from inside launch already
    // finds the game.
    library.game() = std::make_unique<JniGame>(library.platform(), options);
    started = library.game()->launch();
    // Dropping the failed game makes withGame skip its tasks and lets a later start try again.
    if (!started) library.game().reset();
  });
  return started ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_stop(JNIEnv* env, jclass caller) {
  host::keepHostLoader(env, caller);
  JniLibrary* library = JniLibrary::loaded();
  // The engine's thread cannot wait for its own end, so a stop from there is ignored as a whole
  // and the game stays.
  if (!library || library->engine().isEngineThread()) return;
  // The game is destroyed on the thread that ran it, while that thread is still attached to the
  // JVM and can reach the host.
  library->engine().call([library] { library->game().reset(); });
  // The thread detaches from the JVM as it ends; the next call starts a new one.
  library->engine().stop();
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_frames(JNIEnv* env, jclass caller,
                                                                  jint count) {
  // The calling thread waits until all the requested frames have run.
  withGame(env, caller, [count](JniGame& game) { game.frames(count); });
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_press(JNIEnv* env, jclass caller,
                                                                 jint id, jfloat x, jfloat y) {
  // Java passes the touch id first, while JniGame takes it last; move and release swap the order
  // in the same way.
  withGame(env, caller, [=](JniGame& game) { game.press(x, y, id); });
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_move(JNIEnv* env, jclass caller, jint id,
                                                                jfloat x, jfloat y) {
  withGame(env, caller, [=](JniGame& game) { game.move(x, y, id); });
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_release(JNIEnv* env, jclass caller,
                                                                   jint id, jfloat x, jfloat y) {
  withGame(env, caller, [=](JniGame& game) { game.release(x, y, id); });
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_backKey(JNIEnv* env, jclass caller) {
  withGame(env, caller, [](JniGame& game) { game.backKey(); });
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_enterBackground(JNIEnv* env,
                                                                           jclass caller) {
  // From another thread this waits its turn behind queued tasks, so it falls between two frames
  // calls and not inside one.
  withGame(env, caller, [](JniGame& game) { game.enterBackground(); });
}

JNIEXPORT void JNICALL Java_com_korvane_selvo_NativeEngine_enterForeground(JNIEnv* env,
                                                                           jclass caller) {
  withGame(env, caller, [](JniGame& game) { game.enterForeground(); });
}

JNIEXPORT jstring JNICALL Java_com_korvane_selvo_NativeEngine_sceneName(JNIEnv* env,
                                                                        jclass caller) {
  // Filled on the engine's thread but turned into a Java string on the calling one, which owns
  // env. Stays empty when there is no game.
  std::string name;
  withGame(env, caller, [&name](JniGame& game) { name = game.sceneName(); });
  return host::newHostString(env, name);
}

JNIEXPORT jboolean JNICALL Java_com_korvane_selvo_NativeEngine_isEnded(JNIEnv* env, jclass caller) {
  // Also false before start and after stop, so false does not prove that a game is running.
  bool ended = false;
  withGame(env, caller, [&ended](JniGame& game) { ended = game.isEnded(); });
  return ended ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_korvane_selvo_NativeEngine_audioCount(JNIEnv* env, jclass caller,
                                                                      jstring entry) {
  // Copied before the hand-over, while env may be used. Without a game the count stays 0.
  const std::string text = copyHostString(env, entry);
  int count = 0;
  withGame(env, caller, [&](JniGame& game) { count = game.audioCount(text); });
  return count;
}

// Play-game events queued and not yet taken by the game.
JNIEXPORT jint JNICALL Java_com_korvane_selvo_NativeEngine_queuedPlayGameEvents(JNIEnv* env,
                                                                                jclass caller) {
  // Keeps the loader of the calling class, since later lookups on the engine's thread may need it
  // to find the host's classes.
  host::keepHostLoader(env, caller);
  // Reads the queue directly instead of through withGame, so it also answers before start and does
  // not wait for a running task.
  return static_cast<jint>(selvo::PlayGameBridge::s_kvPlayGameMessageArr.size());
}

// Play-game events refused because the queue was full.
JNIEXPORT jint JNICALL Java_com_korvane_selvo_NativeEngine_droppedPlayGameEvents(JNIEnv* env,
                                                                                 jclass caller) {
  host::keepHostLoader(env, caller);
  return static_cast<jint>(selvo::PlayGameBridge::s_kvPlayGameMessageArr.droppedCount());
}

}  // extern "C"
