/*
 * Names the current screen by the dynamic type of its first KvLayer child, or of the scene itself
 * when no child is one. No running scene gives an empty name.
 */
#include "core/launch/ScreenName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "ui/KvLayer.h"

namespace selvo {

std::string classNameOf(const engine::Node* node) {
  if (!node) return {};
  const char* mangled = typeid(*node).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  // The demangled text is a malloc buffer, freed only after name has copied it; free() accepts the
  // null of a failed call.
  std::free(demangled);
  return name;
}

std::string runningScreenName() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return {};
  for (engine::Node* child : scene->getChildren())
    if (dynamic_cast<KvLayer*>(child)) return classNameOf(child);
  return classNameOf(scene);
}

}  // namespace selvo
