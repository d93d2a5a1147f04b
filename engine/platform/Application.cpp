/*
 * Makes the most recently constructed application the shared instance, and clears it when that
 * same one is destroyed.
 */
#include "engine/platform/Application.h"

namespace engine {

Application* Application::instance_ = nullptr;

Application* Application::getInstance() { return instance_; }

Application::Application() { instance_ = this; }

Application::~Application() {
  if (instance_ == this) instance_ = nullptr;
}

}  // namespace engine
