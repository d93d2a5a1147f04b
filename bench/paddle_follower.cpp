// Keeps LBreakout2's ball in play while window_figures.sh measures it as the reference:
// watches the Xvfb screen (its -fbdir file, an XWD image), finds the ball as what moves in
// a band of the field just above the paddle and the paddle by its gold bar, and prints
// xdotool commands that move the mouse by the distance between them, plus a fire key now
// and then for a ball that sits on the paddle.
//   paddle_follower XWD_FILE LEFT TOP RIGHT BOTTOM PADDLE_ROW SECONDS | xdotool -
// Coordinates are screen pixels. It steers by what it sees, so LBreakout2's relative mouse
// motion needs no calibration.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr int kPollsPerFire = 50;
constexpr const char* kFireKey = "space";
// Of the mouse's measured distance, moved at once: LBreakout2 may not have drawn the last
// move yet, and a full step would then overshoot.
constexpr float kGain = 0.8f;
// More changed pixels than this in the band is a level change or an explosion, not a ball.
constexpr int kMaxBallPixels = 2000;
// Rows above the lowest change that still belong to the same ball (with its shadow).
constexpr int kObjectHeight = 16;
constexpr int kXwdHeaderWords = 25;
// Larger screens than any X server makes are a file of something else.
constexpr uint32_t kMaxSide = 1 << 15;

struct Screen {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;
};

uint32_t bigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The 32-bit pixels of the XWD file Xvfb keeps its screen in; false for anything else.
bool mapScreen(const char* path, Screen& screen) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  const bool sized = fstat(fd, &info) == 0 && info.st_size > kXwdHeaderWords * 4;
  void* map = sized ? mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0)
                    : MAP_FAILED;
  close(fd);
  if (map == MAP_FAILED) return false;
  const auto* bytes = static_cast<const uint8_t*>(map);
  const auto word = [bytes](int i) { return bigEndian(bytes + 4 * i); };
  const uint64_t offset = static_cast<uint64_t>(word(0)) + static_cast<uint64_t>(word(19)) * 12;
  const uint64_t end = offset + static_cast<uint64_t>(word(12)) * word(5);
  // 32-bit pixels, least significant byte first (blue, green, red, unused), as Xvfb keeps
  // them on little-endian machines.
  const bool usable = word(11) == 32 && word(7) == 0 && word(4) <= kMaxSide &&
                      word(5) <= kMaxSide && word(12) >= word(4) * 4 &&
                      end <= static_cast<uint64_t>(info.st_size);
  if (!usable) {
    munmap(map, static_cast<size_t>(info.st_size));
    return false;
  }
  screen.width = static_cast<int>(word(4));
  screen.height = static_cast<int>(word(5));
  screen.bytesPerLine = static_cast<int>(word(12));
  screen.pixels = bytes + offset;
  return true;
}

uint32_t pixelAt(const Screen& s, int x, int y) {
  const uint8_t* p =
      s.pixels + static_cast<size_t>(y) * s.bytesPerLine + static_cast<size_t>(x) * 4;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16;
}

// The default theme's paddle: a gold bar between green caps.
bool isGold(uint32_t xrgb) {
  const int r = (xrgb >> 16) & 0xff, g = (xrgb >> 8) & 0xff, b = xrgb & 0xff;
  return r > 150 && g > 130 && b < 90;
}

struct Band {
  int left, top, right, bottom;
};

// The mean column of what moved lowest in the band since `previous` (which it updates): the
// ball, or a falling extra, that the paddle meets first. False when nothing, or too much,
// moved.
bool movingColumn(const Screen& s, const Band& band, std::vector<uint32_t>& previous, float& x) {
  const int w = band.right - band.left;
  const size_t size = static_cast<size_t>(w) * static_cast<size_t>(band.bottom - band.top);
  const bool first = previous.size() != size;
  previous.resize(size);
  long sum = 0;
  int count = 0;
  int lowest = -1;
  for (int y = band.bottom - 1; y >= band.top; --y) {
    uint32_t* row = previous.data() + static_cast<size_t>(y - band.top) * static_cast<size_t>(w);
    for (int col = band.left; col < band.right; ++col) {
      const uint32_t now = pixelAt(s, col, y);
      const bool moved = !first && now != row[col - band.left];
      row[col - band.left] = now;
      if (!moved || (lowest >= 0 && lowest - y > kObjectHeight)) continue;
      if (lowest < 0) lowest = y;
      sum += col;
      ++count;
    }
  }
  if (count == 0 || count > kMaxBallPixels) return false;
  x = static_cast<float>(sum) / static_cast<float>(count);
  return true;
}

bool paddleColumn(const Screen& s, int left, int right, int row, float& x) {
  int first = -1, last = -1;
  for (int col = left; col < right; ++col) {
    if (!isGold(pixelAt(s, col, row))) continue;
    if (first < 0) first = col;
    last = col;
  }
  if (first < 0) return false;
  x = static_cast<float>(first + last) / 2;
  return true;
}

bool inScreen(const Screen& s, int x, int y) {
  return x >= 0 && y >= 0 && x < s.width && y < s.height;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: paddle_follower XWD_FILE LEFT TOP RIGHT BOTTOM PADDLE_ROW SECONDS\n");
    return 2;
  }
  const Band band{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
  const int paddleRow = std::atoi(argv[6]);
  const double seconds = std::atof(argv[7]);
  Screen screen;
  if (!mapScreen(argv[1], screen) || band.right <= band.left || band.bottom <= band.top ||
      !inScreen(screen, band.left, band.top) ||
      !inScreen(screen, band.right - 1, band.bottom - 1) ||
      !inScreen(screen, band.left, paddleRow)) {
    std::fprintf(stderr, "paddle_follower: no screen at %s for that band\n", argv[1]);
    return 1;
  }
  std::vector<uint32_t> previous;
  float ballX = static_cast<float>(band.left + band.right) / 2;
  int polls = 0, moving = 0, paddleSeen = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (; std::chrono::steady_clock::now() < end; ++polls) {
    float seen = 0;
    if (movingColumn(screen, band, previous, seen)) {
      ballX = seen;
      ++moving;
    }
    float paddleX = 0;
    if (paddleColumn(screen, band.left, band.right, paddleRow, paddleX)) {
      ++paddleSeen;
      const int step = static_cast<int>(kGain * (ballX - paddleX));
      if (step != 0) std::printf("mousemove_relative -- %d 0\n", step);
    }
    if (polls % kPollsPerFire == 0) std::printf("key %s\n", kFireKey);
    std::fflush(stdout);
    std::this_thread::sleep_for(kPollInterval);
  }
  // The measuring script shows these, so a run whose ball never moved is plain to see.
  const auto percent = [polls](int n) { return polls > 0 ? 100 * n / polls : 0; };
  std::fprintf(stderr,
               "something moving above the paddle in %d %% of %d looks, paddle seen in %d %%\n",
               percent(moving), polls, percent(paddleSeen));
  return 0;
}
