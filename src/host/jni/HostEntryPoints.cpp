// The native methods the host's classes declare, under the names the JVM looks for.
// The play-game event only queues and runs on the caller's thread; every other entry
// point is handed to the engine's thread and returns when it has run there.
#include <jni.h>

#include <memory>

#include "host/callbacks/HostCallbacks.h"
#include "host/jni/JniLibrary.h"
#include "host/jni/JniSupport.h"

using host::copyHostString;
using host::JniLibrary;
using host::onEngineThread;

namespace {

// The class that declares the host's entry points.
constexpr const char* kEntryClass = "com/korvane/util/NativeMethods";

}  // namespace

extern "C" {

// Builds the library object, gives it the host's class loader and only then publishes it. Entry
// points ask loaded() for the object, so until this has finished they find null and do nothing on
// the engine's thread.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  // Owned locally until setLoaded takes it over. It has to exist before the lookup below, because
  // the loader is kept inside its platform's HostClasses.
  auto library = std::make_unique<JniLibrary>(vm);
  // Here FindClass searches the loader the host loaded the library with: the one the
  // engine's thread needs for the host's classes.
  void* env = nullptr;
  // The entry class is tried first and the utility class second. If GetEnv fails or neither class
  // is found, loading still succeeds, and the loader is taken later from the class passed to the
  // first entry point.
  if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK)
    library->platform().classes().keepLoaderOfAny(static_cast<JNIEnv*>(env),
                                                  {kEntryClass, host::JniPlatform::kUtilClass});
  // Published last, so whoever sees a non-null loaded() also sees the outcome of the loader
  // lookup.
  JniLibrary::setLoaded(std::move(library));
  // Tells the JVM which JNI version the library needs; it is the same version GetEnv is asked for
  // here and in ScopedEnv.
  return JNI_VERSION_1_6;
}

// Takes things down in the reverse of their dependence: the game, the thread it runs on, the kept
// class loader, and last the library object that holds them all.
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
  JniLibrary* library = JniLibrary::loaded();
  if (!library) return;
  // The game may only be touched on the engine's thread, so it is destroyed there, and this has to
  // come before stop() while that thread still takes tasks. When no game was started, the reset
  // does nothing.
  library->engine().call([library] { library->game().reset(); });
  library->engine().stop();
  void* env = nullptr;
  // Letting the loader go needs a JNIEnv, which the HostClasses destructor does not receive, so it
  // is done here while the library object still exists.
  if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK)
    library->platform().classes().release(static_cast<JNIEnv*>(env));
  // Destroys the JniLibrary, so `library` must not be used after this line; later calls to
  // loaded() answer null.
  JniLibrary::setLoaded(nullptr);
}

// This one skips onEngineThread, so it has to keep the host's loader itself. The text is copied
// out of the Java string before it is passed on, because the jstring is valid only during this
// call.
JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeKvPlayGameMessageEnd(
    JNIEnv* env, jclass caller, jstring text) {
  host::keepHostLoader(env, caller);
  host::NativeKvPlayGameMessageEnd(copyHostString(env, text));
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetPause(JNIEnv* env,
                                                                          jclass caller) {
  onEngineThread(env, caller, [](JniLibrary&) { host::NativeSetPause(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetSoundMuteOn(JNIEnv* env,
                                                                                jclass caller) {
  onEngineThread(env, caller, [](JniLibrary&) { host::NativeSetSoundMuteOn(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetSoundMuteOff(JNIEnv* env,
                                                                                 jclass caller) {
  onEngineThread(env, caller, [](JniLibrary&) { host::NativeSetSoundMuteOff(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetSoundResume(JNIEnv* env,
                                                                                jclass caller) {
  onEngineThread(env, caller, [](JniLibrary&) { host::NativeSetSoundResume(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeGoEnd(JNIEnv* env, jclass caller) {
  onEngineThread(env, caller, [](JniLibrary&) { host::NativeGoEnd(); });
}

// The flag is captured by value and compared with JNI_TRUE on the engine's thread, so exactly 1
// counts as true.
JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetCloudReset(JNIEnv* env,
                                                                               jclass caller,
                                                                               jboolean reset) {
  onEngineThread(env, caller,
                 [reset](JniLibrary&) { host::NativeSetCloudReset(reset == JNI_TRUE); });
}

// The task writes its answer into this frame's local, which works because onEngineThread returns
// only after the task has run. When the library is not loaded the task never runs and the answer
// is JNI_FALSE.
JNIEXPORT jboolean JNICALL Java_com_korvane_util_NativeMethods_NativeGetCloudReset(JNIEnv* env,
                                                                                   jclass caller) {
  bool reset = false;
  onEngineThread(env, caller, [&reset](JniLibrary&) { reset = host::NativeGetCloudReset(); });
  return reset ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeContinueGame(JNIEnv* env,
                                                                              jclass caller,
                                                                              jboolean agreed) {
  onEngineThread(env, caller,
                 [agreed](JniLibrary&) { host::NativeContinueGame(agreed == JNI_TRUE); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeCountryCode(JNIEnv* env,
                                                                             jclass caller,
                                                                             jint code) {
  onEngineThread(env, caller, [code](JniLibrary&) { host::NativeCountryCode(code); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_CrossManager_NativeCrossSet(
    JNIEnv* env, jclass caller, jstring text1, jstring text2, jstring text3, jstring text4,
    jstring text5) {
  // A JNIEnv and the local references passed in belong to the calling thread, so the strings are
  // copied here and not inside the task. A null string arrives as an empty one.
  const std::string texts[] = {copyHostString(env, text1), copyHostString(env, text2),
                               copyHostString(env, text3), copyHostString(env, text4),
                               copyHostString(env, text5)};
  // Captured by reference without a further copy; the array outlives the task because this call
  // waits for it. The indexes follow the Java parameter order.
  onEngineThread(env, caller, [&texts](JniLibrary&) {
    host::NativeCrossSet(texts[0], texts[1], texts[2], texts[3], texts[4]);
  });
}

JNIEXPORT void JNICALL Java_com_korvane_util_MoreManager_NativeInstallPackage(JNIEnv* env,
                                                                              jclass caller,
                                                                              jstring packages) {
  // Copied before the hand-over for the same reason as in NativeCrossSet: the engine's thread
  // cannot use this thread's `env` or `packages`.
  const std::string text = copyHostString(env, packages);
  onEngineThread(env, caller, [&text](JniLibrary&) { host::NativeInstallPackage(text); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_MoreManager_NativeMoreSet(
    JNIEnv* env, jclass caller, jstring os, jstring imageKind, jstring extra, jstring ownPackage,
    jstring address, jint layout) {
  const std::string texts[] = {copyHostString(env, os), copyHostString(env, imageKind),
                               copyHostString(env, extra), copyHostString(env, ownPackage),
                               copyHostString(env, address)};
  // The order of `texts` is the argument order of NativeMoreSet: os, image kind, extra, own
  // package, address. The number needs no JNI call to read and is simply captured by value.
  onEngineThread(env, caller, [&texts, layout](JniLibrary&) {
    host::NativeMoreSet(texts[0], texts[1], texts[2], texts[3], texts[4], layout);
  });
}

}  // extern "C"
