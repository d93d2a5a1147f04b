/*
 * Checks how a renderer choice is parsed, how a renderer's name is classed as a CPU rasteriser or
 * a GPU, and that a window gets SDL's software renderer when asked for or when no GPU is found.
 * The first two tests are plain string checks; the last opens hidden windows and needs SDL's video
 * subsystem running.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/WindowRenderer.h"

using engine::WindowRenderer;

namespace {

TEST(WindowRendererTest, ReadsTheChoiceByName) {
  const struct {
    const char* text;
    bool valid;
    WindowRenderer expected;
  } cases[] = {
      {"auto", true, WindowRenderer::AUTOMATIC},
      {"software", true, WindowRenderer::SOFTWARE},
      {"accelerated", true, WindowRenderer::ACCELERATED},
      {"", false, WindowRenderer::ACCELERATED},
      {"Software", false, WindowRenderer::ACCELERATED},
      {"opengl", false, WindowRenderer::ACCELERATED},
  };
  for (const auto& c : cases) {
    // Starts at a value that the refused names must leave alone, so those rows show that a failed
    // parse does not write to it. Matching is case-sensitive.
    WindowRenderer choice = WindowRenderer::ACCELERATED;
    EXPECT_EQ(engine::parseWindowRenderer(c.text, choice), c.valid) << c.text;
    EXPECT_EQ(choice, c.expected) << c.text;
  }
}

TEST(WindowRendererTest, TellsCpuRasterisersFromGpus) {
  for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast",
                          "Software Rasterizer", "LLVMPIPE"})
    EXPECT_TRUE(engine::isSoftwareRasterizer(cpu)) << cpu;
  // The AMD name contains LLVM, so that word alone must not count as a CPU rasteriser; an empty
  // name does not count either.
  for (const char* gpu : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce RTX 3060",
                          "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", ""})
    EXPECT_FALSE(engine::isSoftwareRasterizer(gpu)) << gpu;
}

// The tests run on SDL's dummy video driver, whose windows only have a framebuffer.
TEST(WindowRendererTest, SoftwareAndAutomaticWithoutAGpuGiveSdlsSoftwareRenderer) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_EQ(engine::createWindowRenderer(nullptr, WindowRenderer::SOFTWARE), nullptr);
  for (WindowRenderer choice : {WindowRenderer::SOFTWARE, WindowRenderer::AUTOMATIC}) {
    // With a GPU present AUTOMATIC need not end in software, so the case is skipped there.
    if (choice == WindowRenderer::AUTOMATIC && engine::hasGpuDevice()) continue;
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 48, 80, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = engine::createWindowRenderer(window, choice);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    EXPECT_STREQ(info.name, "software");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
  }
  // The hint is process-wide and outlives the renderer, so it is cleared here to keep it out of
  // later tests.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
