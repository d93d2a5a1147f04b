#include "SimReport.h"

#include <json/json.h>

#include "HeadlessHost.h"

namespace selvo {

std::string makeSimReport(const HeadlessHost& host) {
  Json::Value report(Json::objectValue);
  report["scene"] = host.sceneName();
  report["seconds"] = host.seconds();
  report["language"] = host.options().language;
  report["country"] = host.options().country;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  builder["precision"] = 6;
  return Json::writeString(builder, report) + "\n";
}

}  // namespace selvo
