// The cost of one screenshot of stage play (drawing the frame on SDL's software renderer,
// reading it back and writing the PNG), beside libpng alone writing the same pixels
// without row filters at compression level 1. Prints milliseconds (min / median / max)
// and "ratio N", the shot's median over the reference's.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kStage = 150;
constexpr int kWarmUpFrames = 400;
constexpr int kShots = 40;

struct Spread {
  double min, median, max;
};

template <typename Work>
Spread millisecondsOf(const Work& work) {
  std::vector<double> ms;
  for (int i = 0; i < kShots; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// The running frame's pixels, drawn once outside the measurement.
bool framePixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  engine::Director* director = engine::Director::getInstance();
  auto backend = engine::SdlRenderBackend::createSoftware();
  if (!backend) return false;
  engine::Renderer renderer(backend.get());
  renderer.setDesignSize(director->getWinSize());
  director->setRenderer(&renderer);
  director->drawScene();
  director->setRenderer(nullptr);
  return backend->readPixels(rgba, width, height);
}

// The reference: the plainest fast libpng write.
void writeBarePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                  int height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

}  // namespace

int main() {
  selvo::HeadlessOptions options;
  options.play = {selvo::GameData::kModeStage, kStage - 1};
  selvo::HeadlessHost host(options);
  if (!host.launch()) {
    std::fprintf(stderr, "screenshot: the game did not start\n");
    return 1;
  }
  selvo::Bot bot(host);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    bot.step();
    host.frames(1);
  }
  const std::string path = (std::filesystem::path(host.dataDir()) / "shot.png").string();
  std::vector<uint8_t> rgba;
  int width = 0;
  int height = 0;
  if (!framePixels(rgba, width, height)) {
    std::fprintf(stderr, "screenshot: cannot draw the frame\n");
    return 1;
  }
  // The first shot pays for uploading every texture once; it is not the steady cost.
  host.screenshot(path);
  const Spread shot = millisecondsOf([&] { host.screenshot(path); });
  const Spread bare = millisecondsOf([&] { writeBarePng(path, rgba, width, height); });
  std::printf("screenshot %.2f / %.2f / %.2f ms\n", shot.min, shot.median, shot.max);
  std::printf("bare png %.2f / %.2f / %.2f ms\n", bare.min, bare.median, bare.max);
  std::printf("ratio %.3f\n", shot.median / bare.median);
  return 0;
}
