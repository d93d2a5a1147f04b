// The terms agreement screen for Korean players: the terms of service and the
// personal-information terms in two scrolling panels, each with a check box. Ticking
// both stores the agreement and goes on; the back key ends the application.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

namespace engine {
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class TouchSprite;

class AgreeScene : public KvLayer {
 public:
  static constexpr const char* kTextFile = "raw/agree_k.xml";
  static constexpr int kServiceFirst = 0;
  static constexpr int kServiceLast = 93;
  static constexpr int kPersonalFirst = 100;
  static constexpr int kPersonalLast = 141;
  static constexpr float kEndDelay = 0.5f;
  static constexpr float kGdprFade = 0.5f;
  static constexpr float kLogoFade = 1.0f;

  static engine::Scene* scene();
  static AgreeScene* create();
  bool init() override;

  // "agree_cotent_<number>".
  static std::string paragraphKey(int number);

  bool onClick_Agree(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  bool onClick_Agree2(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                      bool inside);
  void agreeEndTime(float dt);
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  bool isServiceTicked() const { return m_serviceTicked; }
  bool isPersonalTicked() const { return m_personalTicked; }
  TouchSprite* getServiceBox() const { return m_serviceBox; }
  TouchSprite* getPersonalBox() const { return m_personalBox; }
  // Top to bottom.
  const std::vector<engine::Label*>& getServiceParagraphs() const { return m_serviceParagraphs; }
  const std::vector<engine::Label*>& getPersonalParagraphs() const { return m_personalParagraphs; }

 protected:
  AgreeScene() = default;
  ~AgreeScene() override;

 private:
  // The panel centred at (x, y) with paragraphs first..last and its check box.
  TouchSprite* addPanel(float x, float y, int first, int last, SEL_CLICK handler,
                        engine::Sprite*& mark, std::vector<engine::Label*>& paragraphs);
  std::string paragraph(int number) const;
  bool toggle(tagCLICK_EVENT_ID id, bool inside, bool& ticked, engine::Sprite* mark);

  engine::ValueMap m_texts;
  bool m_serviceTicked = false;
  bool m_personalTicked = false;
  TouchSprite* m_serviceBox = nullptr;
  TouchSprite* m_personalBox = nullptr;
  engine::Sprite* m_serviceMark = nullptr;
  engine::Sprite* m_personalMark = nullptr;
  std::vector<engine::Label*> m_serviceParagraphs;
  std::vector<engine::Label*> m_personalParagraphs;
  bool m_leaving = false;
};
