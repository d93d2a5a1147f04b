// The texture cache over a fresh folder, with the singletons it leans on gone after each
// test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "tests/support/TemporaryDirectory.h"

class TextureCacheFixture : public ::testing::Test {
 protected:
  // Resources are found below the folder's resourceFolder, then its searchFolder if any.
  explicit TextureCacheFixture(std::string resourceFolder = "", std::string searchFolder = "")
      : resourceFolder_(std::move(resourceFolder)), searchFolder_(std::move(searchFolder)) {}

  void SetUp() override {
    engine::FileUtils::getInstance()->setResourceRoot(dir.path() + resourceFolder_);
    if (!searchFolder_.empty())
      engine::FileUtils::getInstance()->addSearchPath(dir.path() + searchFolder_);
    cache = engine::TextureCache::getInstance();
  }
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
  }

  TemporaryDirectory dir;
  engine::TextureCache* cache = nullptr;

 private:
  std::string resourceFolder_;
  std::string searchFolder_;
};
