/*
 * Resolves the class first and the static method second, stopping at the first that is missing so
 * the object stays empty.
 */
#include "host/jni/HostMethod.h"

namespace host {

HostMethod::HostMethod(JNIEnv* env, const HostClasses& classes, const char* className,
                       const char* name, const char* signature)
    : m_env(env), m_class(env, classes.find(env, className)) {
  if (!m_class) return;
  m_method = m_env->GetStaticMethodID(m_class.get(), name, signature);
  // A failed lookup leaves a Java exception pending, which would upset the next JNI calls.
  if (!m_method) clearException(m_env);
}

}  // namespace host
