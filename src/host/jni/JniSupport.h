// Small pieces every call across the boundary uses: a JNIEnv for the calling thread
// (attached for the call when the thread is not yet known to the JVM), local references
// deleted when they go out of scope, and text in both directions.
#pragma once

#include <jni.h>

#include <string>

namespace host {

// The calling thread's environment. A thread the JVM does not know is attached as a
// daemon for the scope's lifetime and detached at its end, so a host thread never stays
// attached behind the host's back and never keeps the JVM from exiting.
class ScopedEnv {
 public:
  explicit ScopedEnv(JavaVM* vm);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Null when there is no JVM or attaching failed.
  JNIEnv* get() const { return m_env; }

 private:
  JavaVM* m_vm;
  JNIEnv* m_env = nullptr;
  bool m_attached = false;
};

// Deletes one local reference at the end of its scope; the engine's thread never
// returns to Java, so nothing else would.
template <typename T>
class LocalRef {
 public:
  LocalRef(JNIEnv* env, T ref) : m_env(env), m_ref(ref) {}
  ~LocalRef() {
    if (m_ref) m_env->DeleteLocalRef(m_ref);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  T get() const { return m_ref; }
  explicit operator bool() const { return m_ref != nullptr; }

 private:
  JNIEnv* m_env;
  T m_ref;
};

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env);

// A new host string from UTF-8 (built from UTF-16, see Utf16.h); null when the JVM
// could not make one, with its exception cleared.
jstring newHostString(JNIEnv* env, const std::string& text);
// The host string's text as UTF-8; empty for null.
std::string copyHostString(JNIEnv* env, jstring text);

}  // namespace host
