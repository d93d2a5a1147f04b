#include "render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  if (path.empty() || width <= 0 || height <= 0) return false;
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
  // SDL only reads the pixels through this surface, it does not change them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace engine
