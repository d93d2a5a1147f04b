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

void onEngineThread(const std::function<void(JniLibrary&)>& task) {
  JniLibrary* library = JniLibrary::loaded();
  if (!library) return;
  library->engine().call([library, &task] { task(*library); });
}

}  // namespace host
