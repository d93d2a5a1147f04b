// The JVM of a native test program, with the given class path and JNI checks on. JNI
// allows one JVM a process, so it is made on the first call and lives until the end;
// null when it cannot be made.
#pragma once

#include <jni.h>

#include <string>

namespace host::testing {

inline JavaVM* processJvm(const char* classPath) {
  static JavaVM* vm = [classPath] {
    std::string option = std::string("-Djava.class.path=") + classPath;
    JavaVMOption options[] = {{const_cast<char*>(option.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return vm;
}

}  // namespace host::testing
