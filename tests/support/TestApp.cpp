/*
 * Boots the host and searches the node tree of its running scene. The three finders share one
 * recursive walk, name and tag being just two predicates for it.
 */
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace selvo {

namespace {

engine::Node* findIn(engine::Node* node, const std::function<bool(engine::Node*)>& match) {
  // Covers a null root too, since findNode passes the running scene on unchecked.
  if (!node) return nullptr;
  // Tested before its children, so the scene itself can match and a parent wins over its
  // descendants.
  if (match(node)) return node;
  for (engine::Node* child : node->getChildren())
    if (engine::Node* found = findIn(child, match)) return found;
  return nullptr;
}

}  // namespace

TestApp::TestApp(HeadlessOptions options) : m_host(std::move(options)) {}

TestApp::~TestApp() = default;

bool TestApp::launch() {
  const bool ok = m_host.launch();
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(ok) << "the application did not launch";
  return ok;
}

engine::Node* TestApp::findNode(const std::function<bool(engine::Node*)>& match) const {
  return findIn(runningScene(), match);
}

engine::Node* TestApp::findByName(const std::string& name) const {
  return findNode([&](engine::Node* n) { return n->getName() == name; });
}

engine::Node* TestApp::findByTag(int tag) const {
  return findNode([&](engine::Node* n) { return n->getTag() == tag; });
}

}  // namespace selvo
