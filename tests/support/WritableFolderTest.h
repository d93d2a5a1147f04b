// A fresh temporary writable folder for each test, with the file and settings
// singletons dropped before and after, so every test starts from an empty installation.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace selvo::testing {

class WritableFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    char pattern[] = "/tmp/selvo-core-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder_ = std::string(made) + "/";
    engine::FileUtils::getInstance()->setWritablePath(folder_);
  }

  void TearDown() override {
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // The full path of `name` in the writable folder.
  std::string pathOf(const std::string& name) const { return folder_ + name; }

  std::string readRaw(const std::string& name) const {
    std::ifstream in(pathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void writeRaw(const std::string& name, const std::string& content) const {
    std::ofstream(pathOf(name), std::ios::binary) << content;
  }

  std::string folder_;
};

}  // namespace selvo::testing
