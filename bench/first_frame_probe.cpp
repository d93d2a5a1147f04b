// Loaded into the window game with LD_PRELOAD by window_figures.sh: notes the wall clock
// of the first presented frame and, once a second, how many frames have been presented.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

namespace {

using PresentFunction = void (*)(SDL_Renderer*);

void note(const char* path, long long value) {
  std::FILE* file = std::fopen(path, "w");
  if (!file) return;
  std::fprintf(file, "%lld\n", value);
  std::fclose(file);
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static PresentFunction present = nullptr;
  static long long presented = 0;
  if (!present) present = reinterpret_cast<PresentFunction>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (present) present(renderer);
  const char* folder = std::getenv("SELVO_PROBE_DIR");
  if (!folder) return;
  char path[4096];
  if (++presented == 1) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::snprintf(path, sizeof path, "%s/first-frame-us", folder);
    note(path, static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
  }
  if (presented % 60 == 0) {
    std::snprintf(path, sizeof path, "%s/presented", folder);
    note(path, presented);
  }
}
