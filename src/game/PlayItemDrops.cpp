// Which item a broken block drops in stage mode, and the idle drop when no block has been
// broken for a while. The kinds and their shares are the item table of PlayTuning.h.
#include <algorithm>
#include <iterator>

#include "battle/GameData.h"
#include "core/util/kvutils.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

// d = random() mod 100 picks the kind whose drop range holds it.
int itemKindFor(uint32_t d) {
  for (int kind = 0; kind < kItemKindCount; ++kind)
    if (d >= kItemKinds[kind].dropFrom && d < kItemKinds[kind].dropTo) return kind;
  return static_cast<int>(ItemKind::kSlowBall);
}

// The highest c = random() mod 100 that still drops an item, by stage index.
uint32_t dropLimitFor(int stageIndex) {
  constexpr int kBands = static_cast<int>(std::size(kDropLimits));
  if (stageIndex >= kBands * 100) return kDropLimitPastLastStage;
  return kDropLimits[std::max(stageIndex, 0) / 100];
}

}  // namespace

void PlayScene::addItemBoxAuto(float) {
  unschedule(schedule_selector(PlayScene::addItemBoxAuto));
  if (m_gameData->gameMode != GameData::kModeStage) return;
  const uint32_t r1 = kvutils::rand();
  kvutils::rand();
  const uint32_t r3 = kvutils::rand();
  const uint32_t r4 = kvutils::rand();
  const float offset = static_cast<float>(r4 % kIdleDropSpread);
  const float x = kIdleDropCentreX + (r3 % 2 == 1 ? -offset : offset);
  addItemBox(itemKindFor(r1 % 100), x, kIdleDropY, kItemHalfWidth, kItemHalfHeight);
}

void PlayScene::dropItemFromBlock(float x, float y) {
  if (m_gameData->gameMode != GameData::kModeStage) return;
  const int destroyed = m_gameData->destroyedCount;
  if (destroyed < 1) return;
  if (kvutils::rand() % 100 > dropLimitFor(m_stageIdx)) return;
  if (destroyed % kDropEvery != 0) return;
  const uint32_t d = kvutils::rand() % 100;
  kvutils::rand();
  addItemBox(itemKindFor(d), x, y, kItemHalfWidth, kItemHalfHeight);
}

}  // namespace selvo
