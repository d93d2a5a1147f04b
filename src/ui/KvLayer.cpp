/*
 * Runs a screen layer's input and the stack of overlays above it. addLayer records an overlay and
 * attaches it as a child; removeLayer undoes both and works out anew who gets input, while
 * removeLayerLater queues the work for a timer, so that an overlay can ask for its own removal
 * from inside a handler. The two listeners live as long as the layer but are registered with the
 * dispatcher just between onEnter and onExit. Two free functions at the end pause or resume
 * everything below a node.
 */
#include "ui/KvLayer.h"

#include "engine/action/ActionManager.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

using engine::Director;

KvLayer::KvLayer() {
  m_touchListener = engine::EventListenerTouchAllAtOnce::create();
  // Held by a reference of our own, because onExit takes the listener off the dispatcher and a
  // later onEnter registers the same one again.
  m_touchListener->retain();
  m_touchListener->onTouchesBegan = [this](const auto& t, engine::Event* e) {
    onTouchesBegan(t, e);
  };
  m_touchListener->onTouchesMoved = [this](const auto& t, engine::Event* e) {
    onTouchesMoved(t, e);
  };
  m_touchListener->onTouchesEnded = [this](const auto& t, engine::Event* e) {
    onTouchesEnded(t, e);
  };
  m_touchListener->onTouchesCancelled = [this](const auto& t, engine::Event* e) {
    onTouchesCancelled(t, e);
  };
  m_keyListener = engine::EventListenerKeyboard::create();
  m_keyListener->retain();
  m_keyListener->onKeyPressed = [this](engine::KeyCode k, engine::Event* e) { onKeyPressed(k, e); };
  m_keyListener->onKeyReleased = [this](engine::KeyCode k, engine::Event* e) {
    onKeyReleased(k, e);
  };
}

KvLayer::~KvLayer() {
  for (_LayerData* entry : m_layerStack) delete entry;
  m_layerStack.clear();
  m_pendingRemovals.clear();
  if (engine::EventDispatcher* d = Director::getInstance()->getEventDispatcher()) {
    d->removeEventListener(m_touchListener);
    d->removeEventListener(m_keyListener);
  }
  engine::safeRelease(m_touchListener);
  engine::safeRelease(m_keyListener);
}

bool KvLayer::init() { return init(engine::Color4B(0, 0, 0, 0)); }

bool KvLayer::init(const engine::Color4B& color) {
  if (!engine::LayerColor::initWithColor(color)) return false;
  setInputEnabled(true);
  return true;
}

void KvLayer::setInputEnabled(bool enabled) {
  m_touchListener->setEnabled(enabled);
  m_keyListener->setEnabled(enabled);
}

bool KvLayer::isInputEnabled() const { return m_touchListener->isEnabled(); }
bool KvLayer::isKeyInputEnabled() const { return m_keyListener->isEnabled(); }

bool KvLayer::addLayer(KvLayer* layer, bool modal, int zOrder) {
  // Set before addChild, so the overlay already knows its parent layer if it enters during that
  // call.
  layer->m_parentLayer = this;
  if (modal) {
    // The new overlay is not on the stack yet, so it keeps its own input while the older ones lose
    // theirs.
    for (_LayerData* entry : m_layerStack) entry->layer->setInputEnabled(false);
    setInputEnabled(false);
  }
  m_layerStack.push_back(new _LayerData{layer, modal, zOrder});
  addChild(layer, zOrder);
  return true;
}

bool KvLayer::removeLayer(KvLayer* layer) {
  if (m_layerStack.empty()) return false;
  for (auto it = m_layerStack.begin(); it != m_layerStack.end();) {
    if ((*it)->layer != layer) {
      ++it;
      continue;
    }
    _LayerData* entry = *it;
    // Unlinked before the child goes, so code run by its onExit, such as a popup's last callback,
    // already finds the stack without it.
    it = m_layerStack.erase(it);
    removeChild(entry->layer, true);
    delete entry;
  }
  reapplyInputFromStack();
  return true;
}

void KvLayer::reapplyInputFromStack() {
  bool aboveModal = false;
  bool isTop = true;
  for (auto it = m_layerStack.rbegin(); it != m_layerStack.rend(); ++it) {
    (*it)->layer->setInputEnabled(isTop || !aboveModal);
    aboveModal = (*it)->modal;
    isTop = false;
  }
  setInputEnabled(m_layerStack.empty() || !m_layerStack.front()->modal);
}

bool KvLayer::removeLayerLater(KvLayer* layer) {
  m_pendingRemovals.push_back(layer);
  // Fires about 0.01 seconds later; requests made before then are collected in the same list.
  Director::getInstance()->getScheduler()->schedule(schedule_selector(KvLayer::removeLayerTimer),
                                                    this, 0, 0, kRemoveLaterDelay, false);
  return true;
}

void KvLayer::removeLayerTimer(float) {
  Director::getInstance()->getScheduler()->unschedule(schedule_selector(KvLayer::removeLayerTimer),
                                                      this);
  std::vector<KvLayer*> pending;
  // Taken out first, so a request made while these are being removed goes into a fresh list and
  // schedules the timer again.
  pending.swap(m_pendingRemovals);
  for (KvLayer* layer : pending) removeLayer(layer);
}

bool KvLayer::isUpLayerExistAndModal() const {
  // A modal entry anywhere counts, even with a non-modal overlay on top of it.
  for (const _LayerData* entry : m_layerStack)
    if (entry->modal) return true;
  return false;
}

void KvLayer::onEnter() {
  engine::LayerColor::onEnter();
  engine::EventDispatcher* dispatcher = getEventDispatcher();
  dispatcher->addEventListenerWithSceneGraphPriority(m_touchListener, this);
  dispatcher->addEventListenerWithSceneGraphPriority(m_keyListener, this);
  m_running = true;
}

void KvLayer::onEnterTransitionDidFinish() {
  engine::LayerColor::onEnterTransitionDidFinish();
  m_running = true;
}

void KvLayer::onExitTransitionDidStart() {
  // Cleared as soon as the leaving transition starts, so popups that check isLayerRunning ignore
  // the back key from then on.
  m_running = false;
  engine::LayerColor::onExitTransitionDidStart();
}

void KvLayer::onExit() {
  engine::EventDispatcher* dispatcher = getEventDispatcher();
  dispatcher->removeEventListener(m_touchListener);
  dispatcher->removeEventListener(m_keyListener);
  m_running = false;
  engine::LayerColor::onExit();
}

// Empty defaults; a subclass overrides just the events it needs.
void KvLayer::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void KvLayer::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void KvLayer::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
void KvLayer::onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}
void KvLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}
void KvLayer::onKeyReleased(engine::KeyCode, engine::Event*) {}

namespace {

template <typename Visit>
void walkChildren(engine::Node* node, const Visit& visit) {
  if (!node) return;
  // A retained copy: a child removed meanwhile stays valid until the walk ends.
  std::vector<engine::Node*> children = node->getChildren();
  for (engine::Node* child : children) child->retain();
  for (engine::Node* child : children) {
    // The child is visited before its own children are copied, so the walk goes down into whatever
    // the visit left there.
    visit(child);
    walkChildren(child, visit);
  }
  for (engine::Node* child : children) child->release();
}

}  // namespace

void childAllPauseActionScheduler(engine::Node* node) {
  // Actions and timers are kept by two separate managers, so pausing one would leave the other
  // running.
  walkChildren(node, [](engine::Node* child) {
    child->getActionManager()->pauseTarget(child);
    child->getScheduler()->pauseTarget(child);
  });
}

void childAllResumeActionScheduler(engine::Node* node) {
  walkChildren(node, [](engine::Node* child) {
    child->getActionManager()->resumeTarget(child);
    child->getScheduler()->resumeTarget(child);
  });
}
