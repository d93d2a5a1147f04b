// Told by the start-up hooks and the host bridge that the application left or
// re-entered the foreground; only the screen registered as main layer hears it.
#pragma once

class LayerListener {
 public:
  virtual ~LayerListener() = default;
  virtual void onResume() = 0;
  virtual void onPause() = 0;
};
