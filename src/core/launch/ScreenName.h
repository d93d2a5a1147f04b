// The class name of the screen the director runs ("selvo::TitleScene"), as reports and
// traces name it: the first layer of the running scene, or the scene itself.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace selvo {

std::string runningScreenName();
// The class name of a node as written in the code ("selvo::PlayScene").
std::string classNameOf(const engine::Node* node);

}  // namespace selvo
