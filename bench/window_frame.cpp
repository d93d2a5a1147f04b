// The cost of drawing one frame of stage play in a real window with the renderer the game
// chooses (--renderer auto|software|accelerated, as the game takes it), beside a bare SDL
// loop drawing the same sprites with the same renderer: each textured quad of that frame
// as one SDL_RenderCopyExF, each untextured one as a filled rectangle, each triangle list
// as one SDL_RenderGeometry, then present. Needs a display (xvfb-run -a window_frame).
// Prints the renderer, both costs a frame and "ratio N".
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace {

// The stage counted from one; main passes kStage - 1 to the play options, so 150 goes in as 149.
constexpr int kStage = 150;
constexpr int kWarmUpFrames = 400;
// One timing averages this many frames, and each side gets kRatioRounds timings, of which main
// keeps the lowest.
constexpr int kRatioFrames = 120;
constexpr int kRatioRounds = 5;
constexpr float kRadiansToDegrees = 57.2957795131f;

// Forwards to the window's backend and keeps what one frame asked it to draw.
class RecordingBackend : public engine::RenderBackend {
 public:
  // One backend call with its arrays copied, so the record stays usable after the caller's buffers
  // are gone. The texture is only pointed to. For a quad the vertices are its four corners and
  // indices stays empty.
  struct Draw {
    engine::Texture2D* texture;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    engine::BlendFunc blend;
    bool quad;
  };

  // The target is held by reference and must outlive this object.
  explicit RecordingBackend(engine::SdlRenderBackend& target) : m_target(target) {}

  engine::Size getViewSize() const override { return m_target.getViewSize(); }
  // Dropping the old records here means draws holds just the latest frame, however many are drawn.
  void beginFrame(const engine::Color4B& clear) override {
    draws.clear();
    m_target.beginFrame(clear);
  }
  void drawTriangles(engine::Texture2D* texture, const engine::Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, engine::BlendFunc blend) override {
    Draw d{texture, {vertices, vertices + vertexCount}, {}, blend, false};
    // Null indices leave the list empty; BareFrame::drawGeometry turns an empty list back into
    // null, so the vertices are then taken in order, three to a triangle.
    if (indices) d.indices.assign(indices, indices + indexCount);
    draws.push_back(std::move(d));
    m_target.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
  }
  void drawQuad(engine::Texture2D* texture, const engine::Vertex corners[4],
                engine::BlendFunc blend) override {
    draws.push_back({texture, {corners, corners + 4}, {}, blend, true});
    m_target.drawQuad(texture, corners, blend);
  }
  void pushClip(const engine::Rect& pixels) override { m_target.pushClip(pixels); }
  void popClip() override { m_target.popClip(); }
  void endFrame() override { m_target.endFrame(); }
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    return m_target.readPixels(rgba, width, height);
  }
  void releaseTexture(void* handle) override { m_target.releaseTexture(handle); }

  std::vector<Draw> draws;

 private:
  engine::SdlRenderBackend& m_target;
};

// Everything but ADDITIVE becomes ordinary alpha blending.
SDL_BlendMode sdlBlend(engine::BlendFunc blend) {
  return blend == engine::BlendFunc::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// The frame as a plain SDL program would hold it: its own textures and sprite records.
class BareFrame {
 public:
  // All conversion and texture upload happens here, so draw() has nothing left to do but issue SDL
  // calls. The records are copied into the frame's own form and draws may change afterwards.
  BareFrame(SDL_Renderer* renderer, const std::vector<RecordingBackend::Draw>& draws)
      : m_renderer(renderer) {
    for (const RecordingBackend::Draw& d : draws) add(d);
  }
  ~BareFrame() {
    for (auto& entry : m_textures) SDL_DestroyTexture(entry.second);
  }
  // Not copyable: two copies would destroy the same SDL textures.
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  void draw() {
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // Sprites and triangle lists live in separate vectors; m_order puts them back in the recorded
    // sequence, which blending and overlap depend on.
    for (const Step& step : m_order) {
      if (step.geometry) {
        drawGeometry(m_geometry[step.index]);
        continue;
      }
      const Sprite& s = m_sprites[step.index];
      // With no texture to carry colour and blend mode, both are set on the renderer for the fill.
      if (!s.texture) {
        SDL_SetRenderDrawBlendMode(m_renderer, s.blend);
        SDL_SetRenderDrawColor(m_renderer, s.color.r, s.color.g, s.color.b, s.color.a);
        SDL_RenderFillRectF(m_renderer, &s.dst);
        continue;
      }
      // Tint, alpha and blend mode are state of the texture, and sprites that use the same image
      // share one texture. Setting all of them before each copy keeps the previous sprite's values
      // from leaking into this one.
      SDL_SetTextureColorMod(s.texture, s.color.r, s.color.g, s.color.b);
      SDL_SetTextureAlphaMod(s.texture, s.color.a);
      SDL_SetTextureBlendMode(s.texture, s.blend);
      // The null centre makes SDL rotate about the middle of dst, which is how add() placed the
      // rectangle.
      SDL_RenderCopyExF(m_renderer, s.texture, &s.src, &s.dst, s.angle, nullptr, s.flip);
    }
    SDL_RenderPresent(m_renderer);
  }
  size_t spriteCount() const { return m_sprites.size(); }
  size_t geometryCount() const { return m_geometry.size(); }

 private:
  struct Sprite {
    SDL_Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
    SDL_Color color;
    SDL_BlendMode blend;
  };
  struct Geometry {
    SDL_Texture* texture;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_BlendMode blend;
  };

  // The order of the frame: the index-th sprite or triangle list.
  struct Step {
    bool geometry;
    size_t index;
  };

  void drawGeometry(const Geometry& g) {
    if (g.texture) {
      // The vertices carry their own colours, so the modulation a sprite may have left on this
      // shared texture is put back to neutral.
      SDL_SetTextureColorMod(g.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(g.texture, 255);
      SDL_SetTextureBlendMode(g.texture, g.blend);
    } else {
      // Untextured triangles take their blend mode from the renderer's draw state.
      SDL_SetRenderDrawBlendMode(m_renderer, g.blend);
    }
    SDL_RenderGeometry(
        m_renderer, g.texture, g.vertices.data(), static_cast<int>(g.vertices.size()),
        g.indices.empty() ? nullptr : g.indices.data(), static_cast<int>(g.indices.size()));
  }

  // Gives the SDL copy of an engine texture, made on first use and then found by pointer. Null in
  // gives null out, which means untextured. A failed creation is stored as null too, so it is not
  // tried again for later draws.
  SDL_Texture* textureOf(engine::Texture2D* texture) {
    if (!texture) return nullptr;
    auto it = m_textures.find(texture);
    if (it != m_textures.end()) return it->second;
    SDL_Texture* sdl =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          texture->getPixelsWide(), texture->getPixelsHigh());
    // RGBA32 means the bytes lie in R, G, B, A order on any machine, hence a row pitch of four
    // bytes a pixel.
    if (sdl)
      SDL_UpdateTexture(sdl, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
    m_textures.emplace(texture, sdl);
    return sdl;
  }

  void add(const RecordingBackend::Draw& d) {
    SDL_Texture* texture = textureOf(d.texture);
    // Without this a draw whose texture could not be made would be replayed as a filled rectangle;
    // it is left out of the frame and of the counts instead.
    if (d.texture && !texture) return;
    if (!d.quad) {
      Geometry g{texture, {}, d.indices, sdlBlend(d.blend)};
      for (const engine::Vertex& v : d.vertices)
        g.vertices.push_back({{v.position.x, v.position.y},
                              {v.color.r, v.color.g, v.color.b, v.color.a},
                              {v.texCoord.x, v.texCoord.y}});
      // The size before the push is the index the new element is about to get, so this line has to
      // come before the push_back into m_geometry.
      m_order.push_back({true, m_geometry.size()});
      m_geometry.push_back(std::move(g));
      return;
    }
    // Corners: top-left, bottom-left, top-right, bottom-right.
    const engine::Vertex* c = d.vertices.data();
    // The two edges from the top-left corner give size and angle even for a rotated quad. Corners
    // (10,10), (10,30), (50,10), (50,30) give right (40,0) and down (0,20): w 40, h 20, centre
    // (30,20), dst (10,10,40,20), angle 0.
    const engine::Vec2 right = c[2].position - c[0].position;
    const engine::Vec2 down = c[1].position - c[0].position;
    const float w = right.length();
    const float h = down.length();
    // Opposite corners average to the centre whatever the rotation.
    const engine::Vec2 centre = (c[0].position + c[3].position) * 0.5f;
    Sprite s{};
    s.texture = texture;
    s.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
    // SDL turns clockwise for positive degrees with y pointing down, so the angle of the top edge
    // can be used as it is.
    s.angle = std::atan2(right.y, right.x) * kRadiansToDegrees;
    // A copy or fill has a single colour, so the first corner's stands for the whole quad.
    s.color = {c[0].color.r, c[0].color.g, c[0].color.b, c[0].color.a};
    s.blend = sdlBlend(d.blend);
    if (d.texture) {
      const float tw = static_cast<float>(d.texture->getPixelsWide());
      const float th = static_cast<float>(d.texture->getPixelsHigh());
      const float u0 = c[0].texCoord.x, u1 = c[2].texCoord.x;
      const float v0 = c[0].texCoord.y, v1 = c[1].texCoord.y;
      // Texture coordinates in 0..1 become whole texels. A mirrored quad has u0 > u1, so the
      // smaller one gives the left edge: with u0 0.5, u1 0.25 and a width of 256, x0 is 64, the
      // source width is 64 and the horizontal flip is set below.
      const int x0 = static_cast<int>(std::lround(std::min(u0, u1) * tw));
      const int y0 = static_cast<int>(std::lround(std::min(v0, v1) * th));
      s.src = {x0, y0, static_cast<int>(std::lround(std::max(u0, u1) * tw)) - x0,
               static_cast<int>(std::lround(std::max(v0, v1) * th)) - y0};
      s.flip = static_cast<SDL_RendererFlip>((u0 > u1 ? SDL_FLIP_HORIZONTAL : 0) |
                                             (v0 > v1 ? SDL_FLIP_VERTICAL : 0));
    }
    m_order.push_back({false, m_sprites.size()});
    m_sprites.push_back(s);
  }

  SDL_Renderer* m_renderer;
  // Keyed by the engine's texture, so however many draws use one image it is uploaded once.
  std::map<engine::Texture2D*, SDL_Texture*> m_textures;
  std::vector<Sprite> m_sprites;
  std::vector<Geometry> m_geometry;
  std::vector<Step> m_order;
};

// Mean wall-clock seconds of one call, over kRatioFrames calls in a row.
template <typename Frame>
double secondsPerFrame(const Frame& frame) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRatioFrames; ++i) frame();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kRatioFrames;
}

}  // namespace

int main(int argc, char** argv) {
  engine::WindowRenderer choice = engine::WindowRenderer::AUTOMATIC;
  // With no arguments the choice stays AUTOMATIC; an unknown renderer name or any other argument
  // shape exits with 2.
  if (argc == 3 && std::strcmp(argv[1], "--renderer") == 0) {
    if (!engine::parseWindowRenderer(argv[2], choice)) return 2;
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: window_frame [--renderer auto|software|accelerated]\n");
    return 2;
  }
  selvo::HeadlessOptions options;
  options.play = {selvo::GameData::kModeStage, kStage - 1};
  selvo::HeadlessHost host(options);
  if (!host.launch()) return 1;
  selvo::Bot bot(host);
  // The bot plays the stage for 400 frames first, so the frame measured comes from a game under
  // way.
  for (int i = 0; i < kWarmUpFrames; ++i) {
    bot.step();
    host.frames(1);
  }

  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_frame: no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("window_frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 800, 0);
  auto backend = engine::SdlRenderBackend::createForWindow(window, choice);
  if (!backend) {
    std::fprintf(stderr, "window_frame: no renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(backend->sdlRenderer(), &info);
  // The recorder sits between the engine's renderer and the window's backend, so each frame is
  // both shown and noted down.
  RecordingBackend recording(*backend);
  engine::Renderer renderer(&recording);
  engine::Director* director = engine::Director::getInstance();
  renderer.setDesignSize(director->getWinSize());
  director->setRenderer(&renderer);
  // The first frame uploads the textures; the recorded one is the steady frame.
  director->drawScene();
  director->drawScene();
  // Built on the same SDL renderer, so both loops run on the same driver. It takes its copy now;
  // the frames timed below overwrite recording.draws without affecting it.
  BareFrame bare(backend->sdlRenderer(), recording.draws);

  // Larger than any time expected, so the first round replaces it.
  double gameBest = 1e9;
  double bareBest = 1e9;
  // The two sides take turns, so a slow spell of the machine is likely to touch both, and the
  // minimum keeps the least disturbed round of each.
  for (int round = 0; round < kRatioRounds; ++round) {
    gameBest = std::min(gameBest, secondsPerFrame([&] { director->drawScene(); }));
    bareBest = std::min(bareBest, secondsPerFrame([&] { bare.draw(); }));
  }
  // The director must not keep a pointer to a renderer that is local to main.
  director->setRenderer(nullptr);
  std::printf("renderer %s: %zu sprites, %zu triangle lists\n", info.name ? info.name : "?",
              bare.spriteCount(), bare.geometryCount());
  std::printf("window frame %.3f ms, bare SDL %.3f ms\n", gameBest * 1e3, bareBest * 1e3);
  // Above 1 the game's frame costs more than the bare loop: 3 ms against 2 ms prints 1.500.
  std::printf("ratio %.3f\n", gameBest / bareBest);
  backend.reset();
  SDL_DestroyWindow(window);
  return 0;
}
