#include "apps/sim/AllStages.h"

#include <cstdio>

#include "apps/sim/Bot.h"
#include "apps/sim/SimReport.h"
#include "battle/GameData.h"
#include "game/PlayScene.h"

namespace selvo {

StageRun playStage(const HeadlessOptions& options, int stage, double limitSeconds) {
  HeadlessOptions stageOptions = options;
  stageOptions.play = {GameData::kModeStage, stage - 1};
  HeadlessHost host(stageOptions);
  StageRun run;
  run.stage = stage;
  if (!host.launch()) return run;
  Bot bot(host);
  while (host.seconds() < limitSeconds && !host.isEnded()) {
    bot.step();
    host.frames(1);
    PlayScene* play = runningPlayScene();
    if (!play) break;
    const GameData& game = *play->getGameData();
    run.score = game.stageScore;
    run.stars = game.stars;
    if (game.win && game.gameState == GAME_ST_RESULT) {
      run.cleared = true;
      break;
    }
  }
  run.seconds = host.seconds();
  return run;
}

int playAllStages(const HeadlessOptions& options, int first, int last, double limitSeconds,
                  std::ostream& out) {
  int failed = 0;
  double total = 0;
  for (int stage = first; stage <= last; ++stage) {
    const StageRun run = playStage(options, stage, limitSeconds);
    char line[160];
    std::snprintf(line, sizeof line, "stage %d %s %.1f s score %d stars %d\n", run.stage,
                  run.cleared ? "cleared" : "NOT-CLEARED", run.seconds, run.score, run.stars);
    out << line << std::flush;
    if (!run.cleared) ++failed;
    total += run.seconds;
  }
  char summary[160];
  std::snprintf(summary, sizeof summary, "summary: %d of %d stages cleared, %.0f simulated s\n",
                last - first + 1 - failed, last - first + 1, total);
  out << summary;
  return failed;
}

}  // namespace selvo
