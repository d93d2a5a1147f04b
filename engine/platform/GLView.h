// The view the director draws into: its frame in pixels (origin top left) and the
// design resolution mapped onto it. Hosts feed touches and keys through it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/event/Event.h"

namespace engine {

// What the host asks of its drawing context before the view exists.
struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
  int depthBits = 24, stencilBits = 8, multisamplingCount = 0;
};

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

class GLView : public Ref {
 public:
  static GLView* create(const std::string& name);
  static void setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }
  static GLContextAttrs getGLContextAttrs() { return contextAttrs(); }

  const std::string& getViewName() const { return name_; }
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // The part of the design area that is visible (all of it with exact fit).
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Where the design area lies in the frame, in pixels (origin top left); with show-all
  // the rest of the frame is the bars.
  Rect getViewportRect() const;
  // True for a frame pixel on the design area, edges included.
  bool isInViewport(const Vec2& pixel) const;

  // View pixel (origin top left) to design point (origin lower left) and back.
  Vec2 viewToDesign(const Vec2& pixel) const;
  Vec2 designToView(const Vec2& point) const;

  // Input in view pixels; delivered to the director's event dispatcher.
  void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& pixels);
  void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& pixels);
  void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& pixels);
  void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& pixels);
  void handleKey(KeyCode code, bool pressed);

 private:
  explicit GLView(std::string name) : name_(std::move(name)) {}
  static GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
  }
  void updateScale();
  std::vector<Vec2> toDesign(const std::vector<Vec2>& pixels) const;

  std::string name_;
  Size frameSize_{480, 800};
  Size designSize_{480, 800};
  ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
  float scaleX_ = 1;
  float scaleY_ = 1;
  // Where the design area's top-left corner lies in the frame, in pixels.
  Vec2 viewportOffset_;
  Size visibleSize_{480, 800};
  Vec2 visibleOrigin_;
};

}  // namespace engine
