/*
 * Finds Java classes from native threads, where FindClass may see only the system's classes and
 * not the application's. One keepLoader call made with an application class stores that class's
 * loader, and find falls back on it when FindClass fails. The loader and its method id are set and
 * cleared together under m_mutex.
 */
#include "host/jni/HostClasses.h"

#include <string>

#include "host/jni/JniSupport.h"

namespace host {

void HostClasses::keepLoaderOfAny(JNIEnv* env, std::initializer_list<const char*> classNames) {
  if (!env) return;
  for (const char* name : classNames) {
    LocalRef<jclass> found(env, env->FindClass(name));
    if (!found) {
      // A failed FindClass leaves an exception pending, which must be cleared before the next
      // lookup.
      clearException(env);
      continue;
    }
    keepLoaderOf(env, found.get());
    return;
  }
}

void HostClasses::keepLoaderOf(JNIEnv* env, jclass hostClass) {
  if (!env || !hostClass) return;
  {
    // This early test saves the lookups. The lock is dropped before calling Java, so the test is
    // repeated before storing.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_loader) return;
  }
  LocalRef<jclass> classClass(env, env->GetObjectClass(hostClass));
  jmethodID getLoader =
      env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
  if (!getLoader) {
    clearException(env);
    return;
  }
  LocalRef<jobject> loader(env, env->CallObjectMethod(hostClass, getLoader));
  // A class of the boot loader has no loader object, and FindClass sees those anyway.
  if (clearException(env) || !loader) return;
  LocalRef<jclass> loaderClass(env, env->GetObjectClass(loader.get()));
  jmethodID loadClass =
      env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (!loadClass) {
    clearException(env);
    return;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // Two host threads may enter at once; the first one's loader stays.
  if (m_loader) return;
  // The local reference ends with this call; the global one keeps the loader alive for other
  // threads and later calls.
  m_loader = env->NewGlobalRef(loader.get());
  m_loadClass = m_loader ? loadClass : nullptr;
}

void HostClasses::release(JNIEnv* env) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (env && m_loader) env->DeleteGlobalRef(m_loader);
  m_loader = nullptr;
  m_loadClass = nullptr;
}

// The caller gets a local reference, or null with no exception pending.
jclass HostClasses::find(JNIEnv* env, const char* className) const {
  if (!env) return nullptr;
  jclass found = env->FindClass(className);
  if (found) return found;
  clearException(env);
  return loadThroughKeptLoader(env, className);
}

jclass HostClasses::loadThroughKeptLoader(JNIEnv* env, const char* className) const {
  jmethodID loadClass = nullptr;
  jobject kept = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loader) return nullptr;
    loadClass = m_loadClass;
    // Taken under the lock, so a release on another thread cannot invalidate the loader during the
    // load.
    kept = env->NewLocalRef(m_loader);
  }
  LocalRef<jobject> loader(env, kept);
  if (!loader) return nullptr;
  // The loader takes binary names, with dots where JNI has slashes.
  std::string binaryName(className);
  // For example, "a/b/C" becomes "a.b.C".
  for (char& c : binaryName)
    if (c == '/') c = '.';
  LocalRef<jstring> name(env, newHostString(env, binaryName));
  if (!name) return nullptr;
  jobject loaded = env->CallObjectMethod(loader.get(), loadClass, name.get());
  if (clearException(env)) {
    if (loaded) env->DeleteLocalRef(loaded);
    return nullptr;
  }
  return static_cast<jclass>(loaded);
}

}  // namespace host
