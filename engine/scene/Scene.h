// The root of a node tree that the director runs. Its size is the design area.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;

 protected:
  Scene();
};

}  // namespace engine
