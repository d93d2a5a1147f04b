// The cluster's records as they travel between nodes, and the secret file of a node.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "services/playd/Options.h"
#include "services/playd/cluster/NatsCredentials.h"
#include "services/playd/cluster/TicketRecord.h"
#include "tests/services/PlaydProcess.h"

namespace {

using selvo::playd::OpenTicket;
using selvo::playd::TicketClaim;

OpenTicket sampleTicket() {
  OpenTicket ticket;
  ticket.key = "node1.abcd.7";
  ticket.revision = 42;
  ticket.node = "node1";
  ticket.address = "127.0.0.1:4000";
  // The quotes and the non-ASCII letter make the round trip cover escaping and UTF-8, which a
  // plain name would pass unnoticed.
  ticket.account = {"a123", "Ann \"the\" Ünicode"};
  ticket.since = 1700000000000;
  ticket.expires = 1700000030000;
  return ticket;
}

// Compares field by field, so a field added to either record is covered only once it gets a line
// here.
TEST(ClusterRecordTest, TicketsAndClaimsComeBackAsTheyWent) {
  const OpenTicket ticket = sampleTicket();
  const std::optional<OpenTicket> read =
      selvo::playd::decodeOpenTicket(selvo::playd::encodeOpenTicket(ticket));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->key, ticket.key);
  EXPECT_EQ(read->revision, ticket.revision);
  EXPECT_EQ(read->address, ticket.address);
  EXPECT_EQ(read->account.name, ticket.account.name);
  EXPECT_EQ(read->since, ticket.since);
  EXPECT_EQ(read->expires, ticket.expires);

  const TicketClaim claim{"node2", {"a9", "Ben"}, "00ff"};
  const std::optional<TicketClaim> taken =
      selvo::playd::decodeClaim(selvo::playd::encodeClaim(claim));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->node, "node2");
  EXPECT_EQ(taken->account.id, "a9");
  EXPECT_EQ(taken->tokenHash, "00ff");
}

TEST(ClusterRecordTest, BrokenOrForeignRecordsAreNothing) {
  // The last three are open tickets with one fault each: no expires, a number as node, and a
  // string as since. A field of the wrong type is refused, not converted.
  const char* const broken[] = {
      "",
      "[]",
      "not json",
      R"({"kind":"claim","node":"n","account":"a","name":"x","token_hash":"ff"})",
      R"({"kind":"open","node":"n","address":"h:1","account":"a","name":"x","since":1})",
      R"({"kind":"open","node":5,"address":"h:1","account":"a","name":"x","since":1,"expires":2})",
      R"({"kind":"open","node":"n","address":"h:1","account":"a","name":"x","since":"1","expires":2})",
  };
  for (const char* text : broken) EXPECT_FALSE(selvo::playd::decodeOpenTicket(text)) << text;
  // An empty token_hash counts as broken just as a missing one does, so a decoded claim has a hash
  // to compare a token with.
  const char* const brokenClaims[] = {
      R"({"kind":"open","node":"n","account":"a","name":"x","token_hash":"ff"})",
      R"({"kind":"claim","node":"n","account":"a","name":"x","token_hash":""})",
      R"({"kind":"claim","node":"n","account":"a","name":"x"})",
      R"({"kind":"claim","node":"n","account":1,"name":"x","token_hash":"ff"})",
  };
  for (const char* text : brokenClaims) EXPECT_FALSE(selvo::playd::decodeClaim(text)) << text;
  // A withdrawn ticket must not read as a claim, or a reader could take the end of a wait for a
  // match.
  EXPECT_FALSE(selvo::playd::decodeClaim(selvo::playd::withdrawnTicket()));
}

TEST(ClusterRecordTest, APresenceCarriesItsNodesPlayersAndBrokenOnesAreLeftOut) {
  // The last value is the room count, which follows the players in the aggregate.
  const selvo::playd::NodePresence sent{
      "node1", "127.0.0.1:4000", {{"a1", "Ann"}, {"a2", "Bo"}}, 1234};
  const auto read = selvo::playd::decodePresence(selvo::playd::encodePresence(sent));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->rooms, 1234u);
  EXPECT_EQ(read->node, "node1");
  EXPECT_EQ(read->address, "127.0.0.1:4000");
  ASSERT_EQ(read->players.size(), 2u);
  EXPECT_EQ(read->players[1].id, "a2");
  EXPECT_EQ(read->players[1].name, "Bo");

  // The expected outcome for one text. The room count defaults to zero, so a case that leaves it
  // out also expects no rooms.
  struct Case {
    const char* text;
    bool present;
    std::size_t players;
    std::size_t rooms = 0;
  };
  // Only an unreadable text or a missing or wrongly typed node refuses the whole presence; other
  // faults cost just the part they are in. In the last case the first player has no name, the
  // second has a number as id and the third is no object, so one of four remains.
  for (
      const Case& c : {
          Case{"not json", false, 0},
          Case{R"({"address":"h:1"})", false, 0},
          Case{R"({"node":7})", false, 0},
          // A node of an older build announces no players.
          Case{R"({"node":"n","address":"h:1"})", true, 0},
          Case{R"({"node":"n","players":{"id":"a"}})", true, 0},
          // Rooms that are not a count are none.
          Case{R"({"node":"n","rooms":-5})", true, 0, 0},
          Case{R"({"node":"n","rooms":"many"})", true, 0, 0},
          Case{R"({"node":"n","rooms":1e30})", true, 0, 0},
          Case{R"({"node":"n","rooms":12})", true, 0, 12},
          Case{
              R"({"node":"n","players":[{"id":"a"},{"id":3,"name":"x"},"b",{"id":"c","name":"C"}]})",
              true, 1},
      }) {
    const auto presence = selvo::playd::decodePresence(c.text);
    EXPECT_EQ(presence.has_value(), c.present) << c.text;
    // The counts can be read only from a presence that was decoded, so those of the refused cases
    // are never compared.
    if (presence) {
      EXPECT_EQ(presence->players.size(), c.players) << c.text;
      EXPECT_EQ(presence->rooms, c.rooms) << c.text;
    }
  }

  selvo::playd::NodePresence crowd{"node1", "h:1", {}};
  // Ten players over the limit are cut off and the presence still decodes; a crowded node is not
  // dropped from the listing for its size.
  crowd.players.resize(selvo::playd::kMaxPresencePlayers + 10, {"id", "name"});
  EXPECT_EQ(selvo::playd::decodePresence(selvo::playd::encodePresence(crowd))->players.size(),
            selvo::playd::kMaxPresencePlayers);
}

TEST(ClusterRecordTest, TheEarlierTicketWaitedLongerAndTheKeyBreaksTies) {
  OpenTicket early = sampleTicket();
  OpenTicket late = sampleTicket();
  // One unit is enough to decide, and the swapped call must give the opposite answer, so that
  // whoever compares the same two tickets picks the same one.
  late.since += 1;
  EXPECT_TRUE(selvo::playd::waitedLonger(early, late));
  EXPECT_FALSE(selvo::playd::waitedLonger(late, early));
  late.since = early.since;
  // With equal times the keys are compared: "node1.abcd.7" comes before "node2.abcd.1", so the
  // first ticket counts as the longer waiting one.
  late.key = "node2.abcd.1";
  EXPECT_TRUE(selvo::playd::waitedLonger(early, late));
  EXPECT_FALSE(selvo::playd::waitedLonger(late, early));
  // A ticket does not come before itself; the comparison is strict, as an ordering used for
  // sorting has to be.
  EXPECT_FALSE(selvo::playd::waitedLonger(early, early));
}

// The expected text is the well-known SHA-256 digest of "abc" in lower-case hex. Claims carry this
// hash between nodes, so nodes that wrote it differently could not recognise each other's tokens.
TEST(ClusterRecordTest, TheTokenHashIsSha256InHex) {
  EXPECT_EQ(selvo::playd::transferTokenHash("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ClusterRecordTest, TheSecretFileMustBeTheOwnersAloneAndHoldASecret) {
  playd_test::TemporaryFolder folder;
  struct Case {
    const char* text;
    mode_t mode;
    bool accepted;
  };
  // Mode 0640 lets the group read the file and 0604 lets others, and either is enough to refuse a
  // good secret. The last file has the right mode but holds only a comment, so it is refused for
  // its content.
  const Case cases[] = {
      {"token=s3cret\n", 0600, true},    {"user=playd\npassword=pw\n", 0400, true},
      {"token=s3cret\n", 0640, false},   {"token=s3cret\n", 0604, false},
      {"# nothing here\n", 0600, false},
  };
  for (const Case& c : cases) {
    // The file of the round before may have mode 0400, which an ordinary owner cannot open for
    // writing, so it is removed before the new one is written.
    const std::string path = folder.path() + "/credentials";
    ::unlink(path.c_str());
    // The unnamed stream closes at the end of this statement, so the text is on file before the
    // mode is set and the file read.
    std::ofstream(path) << c.text;
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    selvo::playd::NatsSettings settings;
    std::string error;
    EXPECT_EQ(selvo::playd::readNatsCredentials(path, settings, error), c.accepted)
        << c.text << " mode " << std::oct << c.mode;
    // Ties the settings to the result in both directions: an accepted file has filled in its
    // secret, and a refused one has left none behind.
    EXPECT_EQ(c.accepted, !settings.token.empty() || settings.password == "pw");
    // The reason names the file, never the secret.
    EXPECT_EQ(error.find("s3cret"), std::string::npos);
  }
  selvo::playd::NatsSettings settings;
  std::string error;
  EXPECT_FALSE(selvo::playd::readNatsCredentials(folder.path() + "/missing", settings, error));
}

TEST(ClusterRecordTest, TheClusterOptionsGoTogether) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  // --nats and --node need each other, and the other two options need both. Among the refused
  // values are a list ending in a comma, a node name with a dot and an advertised address without
  // a port.
  const Case cases[] = {
      {{"--nats", "nats://127.0.0.1:4222", "--node", "n1"}, true},
      {{"--nats", "nats://a:1,tls://b:2", "--node", "n-1_b", "--advertise", "h:5"}, true},
      {{"--nats", "nats://a:1", "--node", "n1", "--nats-credentials", "/x"}, true},
      {{"--nats", "nats://a:1"}, false},
      {{"--node", "n1"}, false},
      {{"--nats", "http://a:1", "--node", "n1"}, false},
      {{"--nats", "nats://a:1,", "--node", "n1"}, false},
      {{"--nats", "nats://a:1", "--node", "bad.name"}, false},
      {{"--nats", "nats://a:1", "--node", "n1", "--advertise", "nohost"}, false},
      {{"--advertise", "h:5"}, false},
      {{"--nats-credentials", "/x"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all = {"selvo-playd", "--data", "/tmp/x"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    // The pointers lead into the strings of the completed list, so they are taken only after the
    // insert; growing the list later could leave them dangling.
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    selvo::playd::Options options;
    std::string error;
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(
        selvo::playd::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error),
        c.accepted)
        << shown << error;
  }
}

}  // namespace
