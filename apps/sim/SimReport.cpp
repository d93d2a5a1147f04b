#include "SimReport.h"

#include <json/json.h>

#include "HeadlessHost.h"
#include "core/AppManager.h"
#include "core/JsonAccess.h"
#include "save/SaveData.h"

namespace selvo {

std::string makeSimReport(const HeadlessHost& host) {
  Json::Value report(Json::objectValue);
  report["scene"] = host.sceneName();
  report["seconds"] = host.seconds();
  report["language"] = host.options().language;
  report["country"] = host.options().country;
  // The save record as the game would write it.
  if (AppManager* manager = host.isLaunched() ? AppManager::sharedAppManager() : nullptr) {
    Json::Value save;
    if (json::parse(manager->saveData->toJsonStr(), save) && save.isObject()) report["save"] = save;
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  builder["precision"] = 6;
  return Json::writeString(builder, report) + "\n";
}

}  // namespace selvo
