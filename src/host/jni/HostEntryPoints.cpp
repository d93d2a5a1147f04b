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

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  JniLibrary::setLoaded(std::make_unique<JniLibrary>(vm));
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
  JniLibrary* library = JniLibrary::loaded();
  if (!library) return;
  library->engine().call([library] { library->game().reset(); });
  library->engine().stop();
  JniLibrary::setLoaded(nullptr);
}

JNIEXPORT void JNICALL
Java_com_korvane_util_NativeMethods_NativeKvPlayGameMessageEnd(JNIEnv* env, jclass, jstring text) {
  host::NativeKvPlayGameMessageEnd(copyHostString(env, text));
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetPause(JNIEnv*, jclass) {
  onEngineThread([](JniLibrary&) { host::NativeSetPause(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetSoundMuteOn(JNIEnv*, jclass) {
  onEngineThread([](JniLibrary&) { host::NativeSetSoundMuteOn(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetSoundMuteOff(JNIEnv*, jclass) {
  onEngineThread([](JniLibrary&) { host::NativeSetSoundMuteOff(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetSoundResume(JNIEnv*, jclass) {
  onEngineThread([](JniLibrary&) { host::NativeSetSoundResume(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeGoEnd(JNIEnv*, jclass) {
  onEngineThread([](JniLibrary&) { host::NativeGoEnd(); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeSetCloudReset(JNIEnv*, jclass,
                                                                               jboolean reset) {
  onEngineThread([reset](JniLibrary&) { host::NativeSetCloudReset(reset == JNI_TRUE); });
}

JNIEXPORT jboolean JNICALL Java_com_korvane_util_NativeMethods_NativeGetCloudReset(JNIEnv*,
                                                                                   jclass) {
  bool reset = false;
  onEngineThread([&reset](JniLibrary&) { reset = host::NativeGetCloudReset(); });
  return reset ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeContinueGame(JNIEnv*, jclass,
                                                                              jboolean agreed) {
  onEngineThread([agreed](JniLibrary&) { host::NativeContinueGame(agreed == JNI_TRUE); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_NativeMethods_NativeCountryCode(JNIEnv*, jclass,
                                                                             jint code) {
  onEngineThread([code](JniLibrary&) { host::NativeCountryCode(code); });
}

JNIEXPORT void JNICALL
Java_com_korvane_util_CrossManager_NativeCrossSet(JNIEnv* env, jclass, jstring text1, jstring text2,
                                                  jstring text3, jstring text4, jstring text5) {
  const std::string texts[] = {copyHostString(env, text1), copyHostString(env, text2),
                               copyHostString(env, text3), copyHostString(env, text4),
                               copyHostString(env, text5)};
  onEngineThread([&texts](JniLibrary&) {
    host::NativeCrossSet(texts[0], texts[1], texts[2], texts[3], texts[4]);
  });
}

JNIEXPORT void JNICALL Java_com_korvane_util_MoreManager_NativeInstallPackage(JNIEnv* env, jclass,
                                                                              jstring packages) {
  const std::string text = copyHostString(env, packages);
  onEngineThread([&text](JniLibrary&) { host::NativeInstallPackage(text); });
}

JNIEXPORT void JNICALL Java_com_korvane_util_MoreManager_NativeMoreSet(
    JNIEnv* env, jclass, jstring os, jstring imageKind, jstring extra, jstring ownPackage,
    jstring address, jint layout) {
  const std::string texts[] = {copyHostString(env, os), copyHostString(env, imageKind),
                               copyHostString(env, extra), copyHostString(env, ownPackage),
                               copyHostString(env, address)};
  onEngineThread([&texts, layout](JniLibrary&) {
    host::NativeMoreSet(texts[0], texts[1], texts[2], texts[3], texts[4], layout);
  });
}

}  // extern "C"
