// The screens that lower folders open without knowing them: the play scene goes back to
// the title, the consent screens go on to the logo. The launch hook fills the table
// before the first scene runs; a route that is not filled opens nothing.
#pragma once

#include <functional>

namespace engine {
class Scene;
}

namespace selvo {

struct ScreenRoutes {
  using Factory = std::function<engine::Scene*()>;

  Factory makeTitle;
  Factory makeLogo;

  // The new scene, or null when the route is not filled or the scene could not be made.
  engine::Scene* title() const { return makeTitle ? makeTitle() : nullptr; }
  engine::Scene* logo() const { return makeLogo ? makeLogo() : nullptr; }
};

}  // namespace selvo
