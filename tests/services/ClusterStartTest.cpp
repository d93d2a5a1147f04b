// Nodes of a new cluster started at the same moment on an empty PostgreSQL database: the
// schema is made once, under the store's lock, and every node serves from it.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "tests/services/ClusterPlayer.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"

namespace {

int schemaVersionRows(const std::string& database) {
  try {
    pqxx::connection connection(database);
    pqxx::read_transaction tx(connection);
    return tx.exec1("SELECT count(*) FROM schema_version")[0].as<int>();
  } catch (const std::exception&) {
    return -1;
  }
}

TEST(ClusterStartTest, ThreeNodesStartedAtOnceShareOneSchema) {
  playd_test::TemporaryFolder folder;
  const std::string database = playd_test::clusterDatabase();
  ASSERT_FALSE(database.empty()) << "PostgreSQL did not start";
  playd_test::NatsCluster nats(folder.path());
  ASSERT_TRUE(nats.start(3));
  std::vector<playd_test::ClusterNode> nodes(3);
  // All spawned before any is waited for, so their schema work overlaps.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    ASSERT_TRUE(nodes[i].launch(nats, "node" + std::to_string(i), folder.path(), database));
  for (std::size_t i = 0; i < nodes.size(); ++i) ASSERT_TRUE(nodes[i].ready()) << "node " << i;
  EXPECT_EQ(schemaVersionRows(database), 1);

  // An account made on one node signs in on every other.
  playd_test::ClusterPlayer player;
  ASSERT_TRUE(player.signUp(nodes[0].port, "Early"));
  for (std::size_t i = 1; i < nodes.size(); ++i)
    EXPECT_TRUE(player.signInAgain(nodes[i].port)) << "node " << i;
}

}  // namespace
