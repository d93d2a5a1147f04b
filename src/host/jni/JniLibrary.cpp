#include "host/jni/JniLibrary.h"

namespace host {
namespace {

// The one place the JavaVM can be kept: JNI gives it to JNI_OnLoad and to nothing else.
std::unique_ptr<JniLibrary>& loadedLibrary() {
  static std::unique_ptr<JniLibrary> library;
  return library;
}

}  // namespace

JniLibrary* JniLibrary::loaded() { return loadedLibrary().get(); }

void JniLibrary::setLoaded(std::unique_ptr<JniLibrary> library) {
  loadedLibrary() = std::move(library);
}

void keepHostLoader(JNIEnv* env, jclass caller) {
  if (JniLibrary* library = JniLibrary::loaded())
    library->platform().classes().keepLoaderOf(env, caller);
}

void onEngineThread(JNIEnv* env, jclass caller, const std::function<void(JniLibrary&)>& task) {
  JniLibrary* library = JniLibrary::loaded();
  if (!library) return;
  library->platform().classes().keepLoaderOf(env, caller);
  library->engine().call([library, &task] { task(*library); });
}

}  // namespace host
