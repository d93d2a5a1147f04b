// The design area every screen is laid out on: 480 x 800 points, portrait, origin lower
// left, stretched to the device's screen.
#pragma once

namespace selvo {

constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 800;

}  // namespace selvo
