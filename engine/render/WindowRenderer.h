// Which of SDL's renderers a window draws with. OpenGL on a CPU rasteriser (Mesa's
// llvmpipe on a machine without a GPU) costs several times the CPU of SDL's own software
// renderer writing straight into the window, so automatic picks the software renderer
// there and keeps the accelerated one on a real GPU.
#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

enum class WindowRenderer { AUTOMATIC, SOFTWARE, ACCELERATED };

// "auto", "software" or "accelerated"; false (and out untouched) for anything else.
bool parseWindowRenderer(const std::string& text, WindowRenderer& out);
// True for the names OpenGL drivers give their CPU rasterisers (GL_RENDERER).
bool isSoftwareRasterizer(const std::string& glRenderer);
// A GPU device node this process can open for rendering.
bool hasGpuDevice();
// The renderer for the window by the choice; null when none can be made. A renderer
// driver named in SDL's own setting (SDL_RENDER_DRIVER) is honoured by AUTOMATIC.
SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRenderer choice);

}  // namespace engine
