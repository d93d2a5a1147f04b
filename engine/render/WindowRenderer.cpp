/*
 * Picks the SDL renderer for a window by trial and fallback. A forced choice goes straight to its
 * kind, with software standing in when acceleration fails. The automatic choice first obeys a
 * driver named in SDL's hint, then looks for a GPU device node, then creates an accelerated
 * renderer and asks OpenGL what draws for it. If the answer is a CPU rasteriser, that renderer is
 * thrown away for SDL's software one.
 */
#include "engine/render/WindowRenderer.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
constexpr const char* kSoftwareRasterizers[] = {"llvmpipe", "softpipe", "swrast",
                                                "software rasterizer", "lavapipe"};
constexpr const char* kGpuDevices[] = {"/dev/dri/renderD128", "/dev/dri/renderD129",
                                       "/dev/dri/card0", "/dev/dri/card1", "/dev/nvidia0"};

SDL_Renderer* createSoftware(SDL_Window* window) {
  // Without this SDL would present the software frame through an OpenGL texture again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* createAccelerated(SDL_Window* window) {
  // Presenting waits for the display's refresh where the driver offers it.
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // The second try drops the vsync demand, so a driver that refuses it can still give an
  // accelerated renderer.
  return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
}

// The GL_RENDERER string of an OpenGL renderer's context; empty for other renderers.
std::string openGlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
  // Comparing six characters also accepts SDL's "opengles" and "opengles2" drivers.
  if (std::strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

bool parseWindowRenderer(const std::string& text, WindowRenderer& out) {
  if (text == "auto") {
    out = WindowRenderer::AUTOMATIC;
  } else if (text == "software") {
    out = WindowRenderer::SOFTWARE;
  } else if (text == "accelerated") {
    out = WindowRenderer::ACCELERATED;
  } else {
    return false;
  }
  return true;
}

bool isSoftwareRasterizer(const std::string& glRenderer) {
  std::string lower = glRenderer;
  // The names in the table are lower case, so "LLVMpipe" has to be lowered before it can match.
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : kSoftwareRasterizers)
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

bool hasGpuDevice() {
  for (const char* device : kGpuDevices)
    if (access(device, R_OK | W_OK) == 0) return true;
  return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRenderer choice) {
  if (!window) return nullptr;
  if (choice == WindowRenderer::SOFTWARE) return createSoftware(window);
  if (choice == WindowRenderer::ACCELERATED) {
    SDL_Renderer* renderer = createAccelerated(window);
    return renderer ? renderer : createSoftware(window);
  }
  // Flags of 0 demand neither kind, which leaves SDL to follow the hint. The device and rasteriser
  // checks below are skipped.
  if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER); named && *named)
    return SDL_CreateRenderer(window, -1, 0);
  // Without a GPU any OpenGL is a CPU rasteriser; not even trying it saves its start-up.
  if (!hasGpuDevice()) return createSoftware(window);
  SDL_Renderer* renderer = createAccelerated(window);
  if (!renderer) return createSoftware(window);
  // A renderer that is not OpenGL gives an empty name, which matches no rasteriser, so it is kept.
  if (!isSoftwareRasterizer(openGlRendererName(renderer))) return renderer;
  // SDL allows one renderer per window, so this one must go before the software one can be made.
  SDL_DestroyRenderer(renderer);
  return createSoftware(window);
}

}  // namespace engine
