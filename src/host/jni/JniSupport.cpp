/*
 * Implements thread attachment, exception clearing and string conversion for the calls in both
 * directions.
 */
#include "host/jni/JniSupport.h"

#include "host/jni/Utf16.h"

namespace host {

ScopedEnv::ScopedEnv(JavaVM* vm) : m_vm(vm) {
  if (!m_vm) return;
  void* env = nullptr;
  const jint state = m_vm->GetEnv(&env, JNI_VERSION_1_6);
  if (state == JNI_OK) {
    m_env = static_cast<JNIEnv*>(env);
    return;
  }
  // Only a detached thread can be helped by attaching; after any other error `m_env` stays null.
  if (state != JNI_EDETACHED) return;
  if (m_vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return;
  m_env = static_cast<JNIEnv*>(env);
  // Marks that this scope did the attaching. A nested ScopedEnv gets JNI_OK and leaves the flag
  // false, so only the outermost one detaches.
  m_attached = true;
}

ScopedEnv::~ScopedEnv() {
  if (m_attached) m_vm->DetachCurrentThread();
}

bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

jstring newHostString(JNIEnv* env, const std::string& text) {
  const std::u16string units = utf8ToUtf16(text);
  static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
  // Built from UTF-16 because NewStringUTF expects modified UTF-8, which encodes characters above
  // U+FFFF differently.
  jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
  if (!result) clearException(env);
  return result;
}

std::string copyHostString(JNIEnv* env, jstring text) {
  // Returns before `env` is used.
  if (!text) return {};
  const jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (clearException(env)) return {};
  return utf16ToUtf8(units);
}

}  // namespace host
