#include "host/jni/HostMethod.h"

namespace host {
namespace {

jclass findClass(JNIEnv* env, const char* className) {
  if (!env) return nullptr;
  jclass found = env->FindClass(className);
  if (!found) clearException(env);
  return found;
}

}  // namespace

HostMethod::HostMethod(JNIEnv* env, const char* className, const char* name, const char* signature)
    : m_env(env), m_class(env, findClass(env, className)) {
  if (!m_class) return;
  m_method = m_env->GetStaticMethodID(m_class.get(), name, signature);
  if (!m_method) clearException(m_env);
}

}  // namespace host
