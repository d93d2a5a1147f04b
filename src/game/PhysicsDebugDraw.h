// Draws the physics world's shapes with the engine's primitives, at 32 points per
// metre, in the model-view matrix the play scene pushes before asking the world.
#pragma once

#include <box2d/box2d.h>

namespace engine {
class Renderer;
}

namespace selvo {

class PhysicsDebugDraw : public b2Draw {
 public:
  explicit PhysicsDebugDraw(float pointsPerMetre) : m_ratio(pointsPerMetre) {}

  // Only valid during the draw callback that set it.
  void setRenderer(engine::Renderer* renderer) { m_renderer = renderer; }

  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                       const b2Color& color) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

 private:
  static constexpr float kLineWidth = 2.0f;
  static constexpr int kMaxPolygonVertices = 16;

  engine::Renderer* m_renderer = nullptr;
  float m_ratio;
};

}  // namespace selvo
