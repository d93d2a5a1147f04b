/*
 * Receives Box2D's debug drawing calls, scales metres to points and passes the shapes to the
 * renderer with its current matrix. The renderer must be set before the world is asked to draw;
 * while it is null, nothing is drawn. Solid shapes get a faint fill first and a full-strength
 * outline over it.
 */
#include "game/PhysicsDebugDraw.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace selvo {

namespace {

constexpr float kSolidFillAlpha = 0.5f;

// The factor multiplies the colour's own alpha: a colour at 0.5 filled with 0.5 ends at 0.25.
engine::Color4B toColor(const b2Color& c, float alpha = 1.0f) {
  return engine::Color4F(c.r, c.g, c.b, c.a * alpha).toColor4B();
}

}  // namespace

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount,
                                   const b2Color& color) {
  if (!m_renderer) return;
  engine::Vec2 points[kMaxPolygonVertices];
  // The count is capped to the fixed array, so vertices past the sixteenth are dropped rather than
  // written beyond its end.
  const int n = std::min<int>(vertexCount, kMaxPolygonVertices);
  for (int i = 0; i < n; ++i) points[i] = {vertices[i].x * m_ratio, vertices[i].y * m_ratio};
  // The true closes the line from the last vertex back to the first.
  m_renderer->drawPolyLine(points, n, true, toColor(color), kLineWidth, m_renderer->getMatrix());
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount,
                                        const b2Color& color) {
  if (!m_renderer) return;
  engine::Vec2 points[kMaxPolygonVertices];
  const int n = std::min<int>(vertexCount, kMaxPolygonVertices);
  for (int i = 0; i < n; ++i) points[i] = {vertices[i].x * m_ratio, vertices[i].y * m_ratio};
  m_renderer->drawSolidPolygon(points, n, toColor(color, kSolidFillAlpha), m_renderer->getMatrix());
  m_renderer->drawPolyLine(points, n, true, toColor(color), kLineWidth, m_renderer->getMatrix());
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
  if (!m_renderer) return;
  m_renderer->drawCircle({center.x * m_ratio, center.y * m_ratio}, radius * m_ratio, toColor(color),
                         kLineWidth, m_renderer->getMatrix());
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                       const b2Color& color) {
  if (!m_renderer) return;
  const engine::Vec2 c(center.x * m_ratio, center.y * m_ratio);
  const float r = radius * m_ratio;
  m_renderer->drawSolidCircle(c, r, toColor(color, kSolidFillAlpha), m_renderer->getMatrix());
  m_renderer->drawCircle(c, r, toColor(color), kLineWidth, m_renderer->getMatrix());
  // The spoke shows how the circle is turned. At 32 points per metre, centre (2, 3) and radius 0.5
  // become (64, 96) and 16, so axis (1, 0) ends the spoke at (80, 96).
  const engine::Vec2 spoke[2] = {c, {c.x + axis.x * r, c.y + axis.y * r}};
  m_renderer->drawPolyLine(spoke, 2, false, toColor(color), kLineWidth, m_renderer->getMatrix());
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
  if (!m_renderer) return;
  const engine::Vec2 points[2] = {{p1.x * m_ratio, p1.y * m_ratio},
                                  {p2.x * m_ratio, p2.y * m_ratio}};
  m_renderer->drawPolyLine(points, 2, false, toColor(color), kLineWidth, m_renderer->getMatrix());
}

// Draws the body's x axis in red and its y axis in green, each 0.4 m or 12.8 points at 32 per
// metre. DrawSegment does the scaling and the renderer test.
void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
  constexpr float kAxisLength = 0.4f;
  DrawSegment(xf.p, xf.p + kAxisLength * xf.q.GetXAxis(), b2Color(1, 0, 0));
  DrawSegment(xf.p, xf.p + kAxisLength * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
  if (!m_renderer) return;
  // The size is a diameter on screen, not in metres, so it is halved but not scaled: size 5 gives
  // radius 2.5 at any ratio.
  m_renderer->drawSolidCircle({p.x * m_ratio, p.y * m_ratio}, size / 2, toColor(color),
                              m_renderer->getMatrix());
}

}  // namespace selvo
