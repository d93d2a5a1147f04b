// How the host's classes are found from any thread. FindClass searches the class loader
// of the Java code that called in, and on a thread the native code started that is the
// system's, which on a phone does not hold the app's classes. So the loader of the host's
// classes is kept, from JNI_OnLoad or else from the first entry point's class, and a class
// FindClass misses is asked of it. Safe to use from any thread.
#pragma once

#include <jni.h>

#include <initializer_list>
#include <mutex>

namespace host {

class HostClasses {
 public:
  explicit HostClasses(JavaVM* vm) : m_vm(vm) {}
  HostClasses(const HostClasses&) = delete;
  HostClasses& operator=(const HostClasses&) = delete;

  JavaVM* vm() const { return m_vm; }

  // Keeps the loader of the first of these classes FindClass finds on this thread.
  void keepLoaderOfAny(JNIEnv* env, std::initializer_list<const char*> classNames);
  // Keeps the loader of `hostClass`, unless one is kept already.
  void keepLoaderOf(JNIEnv* env, jclass hostClass);
  // Lets the kept loader go; the library is being unloaded.
  void release(JNIEnv* env);

  // The class by its JNI name ("com/korvane/util/JniMethods") as a local reference the
  // caller deletes, or null with the JVM's exception cleared.
  jclass find(JNIEnv* env, const char* className) const;

 private:
  jclass loadThroughKeptLoader(JNIEnv* env, const char* className) const;

  JavaVM* m_vm;
  mutable std::mutex m_mutex;
  jobject m_loader = nullptr;
  jmethodID m_loadClass = nullptr;
};

}  // namespace host
