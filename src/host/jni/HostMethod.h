// One static method of a host class, looked up for one call by class (see HostClasses.h),
// name and exact signature. A missing class or method leaves it empty and the JVM's exception
// cleared; the calls clear whatever the host method throws, so no exception outlives the call.
#pragma once

#include <jni.h>

#include <string>

#include "host/jni/HostClasses.h"
#include "host/jni/JniSupport.h"

namespace host {

class HostMethod {
 public:
  // `env` may be null (no JVM): the method is then missing.
  HostMethod(JNIEnv* env, const HostClasses& classes, const char* className, const char* name,
             const char* signature);

  explicit operator bool() const { return m_method != nullptr; }

  template <typename... Args>
  void callVoid(Args... args) {
    if (!m_method) return;
    m_env->CallStaticVoidMethod(m_class.get(), m_method, args...);
    clearException(m_env);
  }

  // 0 when missing or when the host method threw.
  template <typename... Args>
  jint callInt(Args... args) {
    if (!m_method) return 0;
    const jint result = m_env->CallStaticIntMethod(m_class.get(), m_method, args...);
    return clearException(m_env) ? 0 : result;
  }

  // Empty when missing, when the host method threw or answered null.
  template <typename... Args>
  std::string callString(Args... args) {
    if (!m_method) return {};
    LocalRef<jobject> result(m_env,
                             m_env->CallStaticObjectMethod(m_class.get(), m_method, args...));
    if (clearException(m_env)) return {};
    return copyHostString(m_env, static_cast<jstring>(result.get()));
  }

 private:
  JNIEnv* m_env;
  LocalRef<jclass> m_class;
  jmethodID m_method = nullptr;
};

}  // namespace host
