/*
 * Checks scripted play from text to picture: a script is parsed into timed commands, these run on
 * a headless host, and the image they take is read back from disk. A last test looks for fields in
 * the report made from a running host. The parser tests need no host; the other two must launch
 * one first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "apps/sim/HeadlessHost.h"
#include "apps/sim/SimReport.h"
#include "apps/sim/SimScript.h"
#include "tests/support/TestImages.h"

namespace {

using selvo::SimCommand;

TEST(SimScriptTest, ReadsEveryCommandInTimeOrder) {
  const selvo::SimScript script = selvo::parseSimScript(
      "# a walk through the field\n"
      "4.0 shot title.png\n"
      "1.5 tap 240 420\n"
      "\n"
      "2.0 press 100 130\n"
      "2.1 move 300 130\n"
      "2.2 release 300 130\n"
      "3.0 back\n");
  EXPECT_TRUE(script.errors.empty());
  ASSERT_EQ(script.commands.size(), 6u);
  // The order is by time, not by line: the shot at 4.0 is written first but lands at index 5. The
  // comment and the blank line give neither a command nor an error.
  const SimCommand::Kind kinds[] = {SimCommand::Kind::TAP,  SimCommand::Kind::PRESS,
                                    SimCommand::Kind::MOVE, SimCommand::Kind::RELEASE,
                                    SimCommand::Kind::BACK, SimCommand::Kind::SHOT};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(script.commands[i].kind, kinds[i]) << i;
  EXPECT_DOUBLE_EQ(script.commands[0].time, 1.5);
  EXPECT_EQ(script.commands[0].x, 240);
  EXPECT_EQ(script.commands[0].y, 420);
  EXPECT_EQ(script.commands[5].path, "title.png");
}

TEST(SimScriptTest, BadLinesAreReportedAndSkipped) {
  const selvo::SimScript script = selvo::parseSimScript(
      "soon tap 1 2\n"
      "1.0 jump 1 2\n"
      "2.0 tap 5\n"
      "-1 back\n"
      "3.0 shot\n"
      "4.0 back\n");
  // Only the last line is good. The others fail on a time that is no number, an unknown command, a
  // missing y, a negative time and a missing path.
  ASSERT_EQ(script.commands.size(), 1u);
  EXPECT_EQ(script.commands[0].kind, SimCommand::Kind::BACK);
  ASSERT_EQ(script.errors.size(), 5u);
  EXPECT_EQ(script.errors[0].rfind("line 1:", 0), 0u);
  EXPECT_EQ(script.errors[4].rfind("line 5:", 0), 0u);
}

TEST(SimScriptTest, ScriptRunsAtItsTimesAndTakesShots) {
  selvo::testing::TempFolder out;
  selvo::HeadlessHost host;
  ASSERT_TRUE(host.launch());
  const std::string shot = out.file("field.png");
  const selvo::SimScript script = selvo::parseSimScript("0.5 tap 240 400\n1.0 shot " + shot + "\n");
  ASSERT_TRUE(selvo::runSimScript(script, host));
  // The clock may be off by up to one frame of 1/60 s.
  EXPECT_NEAR(host.seconds(), 1.0, 1.0 / 60);
  std::ifstream png(shot, std::ios::binary);
  ASSERT_TRUE(png.good());
  // 8 signature bytes, 4 of chunk length, 4 of chunk name, then width and height make 24.
  char header[24] = {};
  png.read(header, sizeof header);
  EXPECT_EQ(std::string(header + 1, 3), "PNG");
  // Width and height are the big-endian words at bytes 16 and 20.
  auto word = [&](int at) {
    // Bytes must be unsigned: 480 is 00 00 01 E0, and a signed E0 would make the result negative.
    const auto* b = reinterpret_cast<const unsigned char*>(header + at);
    return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  };
  EXPECT_EQ(word(16), 480);
  EXPECT_EQ(word(20), 800);
}

TEST(SimReportTest, NamesTheRunningScreenAndTheSave) {
  selvo::HeadlessOptions options;
  options.language = "ko_KR";
  options.country = "KR";
  options.play = {1, 0};
  selvo::HeadlessHost host(options);
  ASSERT_TRUE(host.launch());
  host.advance(0.5f);
  const std::string report = selvo::makeSimReport(host);
  EXPECT_NE(report.find("\"scene\" : \"selvo::PlayScene\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"language\" : \"ko_KR\""), std::string::npos);
  EXPECT_NE(report.find("\"country\" : \"KR\""), std::string::npos);
  EXPECT_NE(report.find("\"clrIndex\""), std::string::npos);
}

}  // namespace
