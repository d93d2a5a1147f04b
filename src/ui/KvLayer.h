// The base of every screen and overlay: a full-screen colour layer with its own
// multi-touch and key listeners and a stack of overlays added on top of it. A modal
// overlay switches off the input of every layer beneath it, the owner included.
// Overlays are child nodes of their owner; the stack only remembers them.
#pragma once

#include <list>
#include <vector>

#include "engine/event/Event.h"
#include "engine/scene/Layer.h"
#include "ui/LayerListener.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchAllAtOnce;
class Touch;
}  // namespace engine

class KvLayer;

struct _LayerData {
  KvLayer* layer;  // owned by the node tree, not by the entry
  bool modal;
  int zOrder;
};

class KvLayer : public engine::LayerColor, public LayerListener {
 public:
  static constexpr float kRemoveLaterDelay = 0.01f;

  // Creation-time initialisation: the engine's default colour, input on.
  bool init() override;
  virtual bool init(const engine::Color4B& color);
  void onResume() override {}
  void onPause() override {}

  bool addLayer(KvLayer* layer, bool modal, int zOrder);
  bool removeLayer(KvLayer* layer);
  bool removeLayerLater(KvLayer* layer);
  bool isUpLayerExistAndModal() const;

  // Both listeners are always switched together.
  void setInputEnabled(bool enabled);
  bool isInputEnabled() const;
  bool isKeyInputEnabled() const;
  bool isLayerRunning() const { return m_running; }
  KvLayer* getParentLayer() const { return m_parentLayer; }
  const std::list<_LayerData*>& getLayerStack() const { return m_layerStack; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onKeyPressed(engine::KeyCode key, engine::Event* event);
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

 protected:
  KvLayer();
  ~KvLayer() override;

 private:
  void removeLayerTimer(float dt);
  void reapplyInputFromStack();

  std::list<_LayerData*> m_layerStack;
  std::vector<KvLayer*> m_pendingRemovals;
  engine::EventListenerTouchAllAtOnce* m_touchListener = nullptr;
  engine::EventListenerKeyboard* m_keyListener = nullptr;
  KvLayer* m_parentLayer = nullptr;
  bool m_running = false;
};

// Freeze or thaw the actions and timers of a whole subtree (not of node itself).
void childAllPauseActionScheduler(engine::Node* node);
void childAllResumeActionScheduler(engine::Node* node);
