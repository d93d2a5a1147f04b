/*
 * Tests file lookup, reading, writing and property list handling against real files in a temporary
 * directory. The fixture rebuilds the FileUtils singleton around each test and points it at a
 * resource folder and a writable folder inside that directory, so settings don't pass from one
 * test to the next. Small helpers wrap property list bodies, cut text short, look for leftover
 * temporary files and swap environment variables. Failure cases check the result and, where a file
 * could be harmed, also that the earlier content survived and no partial file was left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/PlistWriter.h"
#include "engine/platform/StoredFile.h"
#include "tests/support/FinishedPid.h"
#include "tests/support/TemporaryDirectory.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Resources live under "res" and written files under "data", so tests can place files in either
// through the temporary directory.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instance is shared by the whole process, so one left by an earlier test must go before
    // the paths are set.
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    files->setResourceRoot(dir.path() + "res");
    files->setWritablePath(dir.path() + "data");
  }
  void TearDown() override { FileUtils::destroyInstance(); }

  // Passes the length along, so the text is handled as a block of bytes and may be malformed or
  // empty.
  ValueMap parse(const std::string& xml) const {
    return files->getValueMapFromData(xml.data(), xml.size());
  }

  TemporaryDirectory dir;
  FileUtils* files = nullptr;
};

// The body goes in unchecked, which lets the tests build broken documents as well as good ones.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// The number dropped must not exceed the length: the unsigned subtraction would wrap and the whole
// text would come back uncut.
std::string truncated(const std::string& text, size_t dropped) {
  return text.substr(0, text.size() - dropped);
}

// Returns the names that contain ".tmp-". The error code keeps a folder that can't be opened from
// throwing; it gives an empty list, so a wrong folder name would look like a tidy one.
std::vector<std::string> leftoverTemporaries(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) found.push_back(name);
  }
  return found;
}

// Keeps the process environment as it was for the other tests.
class ScopedEnv {
 public:
  // The old value is copied before the change, because the pointer from getenv may not outlive it.
  // A null value removes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was not set before is removed again rather than left empty, since the two can
  // mean different things to the code under test.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Adding to the front places a path right after the root, never before it. Paths gain a closing
// slash, and an absolute path is kept as it is instead of being put under the root.
TEST_F(FileUtilsTest, RootComesFirstAndRelativePathsAreTakenUnderIt) {
  files->addSearchPath("gfx/en");
  files->addSearchPath("/abs/elsewhere");
  files->addSearchPath("gfx/kor", true);
  const std::string root = dir.path() + "res/";
  EXPECT_EQ(files->getResourceRoot(), root);
  EXPECT_EQ(
      files->getSearchPaths(),
      (std::vector<std::string>{root, root + "gfx/kor/", root + "gfx/en/", "/abs/elsewhere/"}));
}

// The two that remain are the root and "gfx/en". A trailing slash, the front flag or the root's
// own full path doesn't make a new entry.
TEST_F(FileUtilsTest, AddingAPathTwiceKeepsOne) {
  files->addSearchPath("gfx/en");
  files->addSearchPath("gfx/en/");
  files->addSearchPath("gfx/en", true);
  files->addSearchPath(dir.path() + "res");
  EXPECT_EQ(files->getSearchPaths().size(), 2u);
}

// A relative path follows the root even when it was added before the root changed, so "gfx/en"
// ends up as "/other/gfx/en/".
TEST_F(FileUtilsTest, ChangingTheRootMovesRelativePathsWithIt) {
  files->addSearchPath("gfx/en");
  files->setResourceRoot("/other");
  EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"/other/", "/other/gfx/en/"}));
}

TEST_F(FileUtilsTest, SetSearchPathsReplacesAllButTheRoot) {
  files->addSearchPath("gfx/en");
  files->setSearchPaths({"a", "b"});
  const std::string root = dir.path() + "res/";
  EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root, root + "a/", root + "b/"}));
  // An empty list removes all added paths, but the root can't be removed this way.
  files->setSearchPaths({});
  EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root}));
}

TEST_F(FileUtilsTest, LooksFilesUpInSearchPathOrder) {
  const std::string inRoot = dir.write("res/both.txt", "root");
  dir.write("res/lang/both.txt", "lang");
  const std::string inLang = dir.write("res/lang/only.txt", "lang");
  const std::string inFront = dir.write("res/front/only.txt", "front");
  dir.write("res/folder/inner.txt", "x");
  files->addSearchPath("lang");
  files->addSearchPath("front", true);

  // The search order is root, front, lang. "both.txt" is therefore taken from the root, and
  // "only.txt" from "front" although "lang" was added earlier.
  EXPECT_EQ(files->fullPathForFilename("both.txt"), inRoot);
  EXPECT_EQ(files->fullPathForFilename("only.txt"), inFront);
  EXPECT_EQ(files->fullPathForFilename("lang/only.txt"), inLang);
  EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
  EXPECT_EQ(files->fullPathForFilename("folder"), "") << "directories are not files";
  EXPECT_EQ(files->fullPathForFilename(""), "");
  // A full path skips the search: it comes back unchanged if the file exists and as an empty
  // string if it doesn't.
  EXPECT_EQ(files->fullPathForFilename(inLang), inLang);
  EXPECT_EQ(files->fullPathForFilename(dir.path() + "res/nope.txt"), "");
  EXPECT_TRUE(files->isFileExist("both.txt"));
  EXPECT_FALSE(files->isFileExist("missing.txt"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesIncludingBinaryBytes) {
  // The length is given because the zero byte inside would otherwise end the string after one
  // character.
  const std::string bytes("a\0b\xff\n", 5);
  dir.write("res/blob.bin", bytes);
  EXPECT_EQ(files->getStringFromFile("blob.bin"), bytes);
  EXPECT_EQ(files->getDataFromFile("blob.bin"),
            (std::vector<unsigned char>{'a', 0, 'b', 0xff, '\n'}));
  // A missing file reads as an empty result of each kind, so these calls alone can't tell it from
  // an empty file.
  EXPECT_EQ(files->getStringFromFile("missing.bin"), "");
  EXPECT_TRUE(files->getDataFromFile("missing.bin").empty());
  EXPECT_TRUE(files->getValueMapFromFile("missing.plist").empty());
}

TEST_F(FileUtilsTest, ReadsEveryPlistValueType) {
  dir.write("res/all.plist", plist("<dict>"
                                   "<key>name</key><string>caf\xc3\xa9 &amp; &lt;tea&gt;</string>"
                                   "<key>empty</key><string/>"
                                   "<key>count</key><integer> -42 </integer>"
                                   "<key>huge</key><integer>99999999999</integer>"
                                   "<key>tiny</key><integer>-99999999999</integer>"
                                   "<key>ratio</key><real>0.25</real>"
                                   "<key>yes</key><true/>"
                                   "<key>no</key><false/>"
                                   "<key>blob</key><data>\n\tAAEC\n\tAw==\n</data>"
                                   "<key>list</key><array><integer>1</integer><string>two</string>"
                                   "<array/><dict><key>deep</key><real>1e3</real></dict></array>"
                                   "</dict>"));
  const ValueMap map = files->getValueMapFromFile("all.plist");
  // Stops here on a wrong count, since at() throws for a key that isn't there.
  ASSERT_EQ(map.size(), 10u);
  EXPECT_EQ(map.at("name").asString(), "caf\xc3\xa9 & <tea>");
  // An empty string element is still a string, not a null value.
  EXPECT_EQ(map.at("empty").getType(), Value::Type::STRING);
  EXPECT_EQ(map.at("empty").asString(), "");
  EXPECT_EQ(map.at("count").getType(), Value::Type::INTEGER);
  EXPECT_EQ(map.at("count").asInt(), -42);
  // 99999999999 doesn't fit an int, so it is held at the nearest limit instead of wrapping.
  EXPECT_EQ(map.at("huge").asInt(), INT_MAX);
  EXPECT_EQ(map.at("tiny").asInt(), INT_MIN);
  EXPECT_EQ(map.at("ratio").getType(), Value::Type::DOUBLE);
  EXPECT_DOUBLE_EQ(map.at("ratio").asDouble(), 0.25);
  EXPECT_EQ(map.at("yes").getType(), Value::Type::BOOLEAN);
  EXPECT_TRUE(map.at("yes").asBool());
  EXPECT_FALSE(map.at("no").asBool());
  // Data is kept as its base64 text with the line breaks and tabs taken out; it is not decoded.
  EXPECT_EQ(map.at("blob").asString(), "AAECAw==");
  const ValueVector& list = map.at("list").asValueVector();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].asInt(), 1);
  EXPECT_EQ(list[1].asString(), "two");
  EXPECT_EQ(list[2].getType(), Value::Type::VECTOR);
  EXPECT_DOUBLE_EQ(list[3].asValueMap().at("deep").asDouble(), 1000);
}

// The plist element around the dictionary is optional. An empty dictionary is valid too, though
// the map returned here looks the same as that of a failed parse.
TEST_F(FileUtilsTest, ABareDictionaryRootIsAccepted) {
  EXPECT_EQ(parse("<dict><key>a</key><integer>1</integer></dict>").at("a").asInt(), 1);
  EXPECT_TRUE(parse(plist("<dict/>")).empty());
}

TEST_F(FileUtilsTest, MalformedPlistsReadAsEmpty) {
  std::string deep;
  // Two thousand arrays opened inside one another, none of them closed, to try a reader that
  // handles nesting by recursion.
  for (int i = 0; i < 2000; ++i) deep += "<array>";
  // Any fault must empty the whole result, even when other entries are sound. The three cuts go
  // deeper each time: 8 drops the closing plist tag, 15 the closing dict tag as well, and 30 ends
  // inside the opening string tag, leaving "<st".
  const std::vector<std::string> cases = {
      "",
      "not xml at all",
      truncated(plist("<dict><key>a</key><string>b</string></dict>"), 8),
      truncated(plist("<dict><key>a</key><string>b</string></dict>"), 15),
      truncated(plist("<dict><key>a</key><string>b</string></dict>"), 30),
      plist("<array><string>a</string></array>"),
      plist("<string>a</string>"),
      plist(""),
      plist("<dict/><dict/>"),
      "<root><dict/></root>",
      plist("<dict><key>a</key></dict>"),
      plist("<dict><string>a</string></dict>"),
      plist("<dict><key>a</key><integer>12abc</integer></dict>"),
      plist("<dict><key>a</key><integer></integer></dict>"),
      plist("<dict><key>a</key><real>1.5x</real></dict>"),
      plist("<dict><key>a</key><true>no</true></dict>"),
      plist("<dict><key>a</key><colour>red</colour></dict>"),
      plist("<dict><key>a</key><string><b>bold</b></string></dict>"),
      plist("<dict><key><i>a</i></key><string>b</string></dict>"),
      plist("<dict>stray<key>a</key><string>b</string></dict>"),
      plist("<dict><key>a</key><array><integer>x</integer></array></dict>"),
      plist("<dict><key>a</key><dict><key>b</key></dict></dict>"),
      plist("<dict><key>a</key>" + deep + "</dict>"),
  };
  for (const std::string& xml : cases) {
    // The text is shortened in the message because the nested case runs to more than 14,000
    // characters.
    EXPECT_TRUE(parse(xml).empty()) << xml.substr(0, 200);
  }
  // A null pointer must not be read, whatever length comes with it.
  EXPECT_TRUE(files->getValueMapFromData(nullptr, 10).empty());
}

TEST_F(FileUtilsTest, WrittenPlistsReadBackTheSame) {
  ValueMap inner;
  inner["pi"] = Value(3.141592653589793);
  // One third has no exact decimal form, so it survives the trip through text only if enough
  // digits are written.
  inner["third"] = Value(1.0 / 3);
  inner["list"] = Value(ValueVector{Value(1), Value("x"), Value(ValueVector{}), Value(true)});
  ValueMap map;
  // Covers characters that XML must escape, text outside ASCII, and double and trailing spaces,
  // which have to come back untouched.
  map["text"] = Value("<&> \"quoted\" \xed\x95\x9c\xea\xb8\x80  spaced  ");
  map["int"] = Value(-7);
  map["max"] = Value(INT_MAX);
  map["flag"] = Value(false);
  map["inner"] = Value(inner);
  map["nothing"] = Value();
  const std::string path = files->getWritablePath() + "out.plist";
  ASSERT_TRUE(files->writeValueMapToFile(map, path));

  const ValueMap read = files->getValueMapFromFile(path);
  // Six entries go in and five come back.
  EXPECT_EQ(read.size(), 5u) << "null values are left out";
  EXPECT_EQ(read.at("text").asString(), map["text"].asString());
  EXPECT_EQ(read.at("int").asInt(), -7);
  EXPECT_EQ(read.at("max").asInt(), INT_MAX);
  EXPECT_EQ(read.at("flag").getType(), Value::Type::BOOLEAN);
  EXPECT_FALSE(read.at("flag").asBool());
  const ValueMap& readInner = read.at("inner").asValueMap();
  // Compared exactly, not within a tolerance: the value read must be the very same double.
  EXPECT_EQ(readInner.at("pi").asDouble(), 3.141592653589793);
  EXPECT_EQ(readInner.at("third").asDouble(), 1.0 / 3);
  const ValueVector& list = readInner.at("list").asValueVector();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].asInt(), 1);
  EXPECT_EQ(list[1].asString(), "x");
  EXPECT_TRUE(list[2].asValueVector().empty());
  EXPECT_TRUE(list[3].asBool());
  EXPECT_NE(readWholeFile(path).find("<plist version=\"1.0\">"), std::string::npos);
}

// Zero stands for a path that can't be examined.
ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFile) {
  const std::string path = dir.write("data/store.txt", "old");
  // A second name for the old file: rewriting in place would change what it names too.
  const std::string earlier = dir.path() + "earlier.txt";
  // The hard link gives the old content a second name. If the write puts a new file in place, the
  // link still reads "old" and the two names have different inodes.
  ASSERT_EQ(link(path.c_str(), earlier.c_str()), 0);
  EXPECT_TRUE(files->writeStringToFile("new content", path));
  EXPECT_EQ(readWholeFile(path), "new content");
  EXPECT_EQ(readWholeFile(earlier), "old") << "the file was rewritten, not replaced";
  EXPECT_NE(inodeOf(path), inodeOf(earlier));
  // Empty text is a valid write and must leave an empty file, not count as a failure.
  EXPECT_TRUE(files->writeStringToFile("", path));
  EXPECT_EQ(readWholeFile(path), "");
  EXPECT_TRUE(leftoverTemporaries(dir.path() + "data").empty());
}

// The targets are a folder, a path below a plain file, a path in a folder that doesn't exist and
// no path at all. Each write must report failure, keep what was there and clean up its temporary
// file.
TEST_F(FileUtilsTest, FailedWritesLeaveWhatWasThere) {
  const std::string folder = dir.path() + "data/";
  dir.write("data/target/keep.txt", "kept");
  const std::string plainFile = dir.write("data/plain.txt", "plain");
  EXPECT_FALSE(files->writeStringToFile("x", folder + "target"));
  EXPECT_EQ(readWholeFile(folder + "target/keep.txt"), "kept");
  EXPECT_FALSE(files->writeStringToFile("x", plainFile + "/child.txt"));
  EXPECT_EQ(readWholeFile(plainFile), "plain");
  EXPECT_FALSE(files->writeStringToFile("x", folder + "no/such/folder/file.txt"));
  EXPECT_FALSE(files->writeStringToFile("x", ""));
  EXPECT_FALSE(files->writeValueMapToFile({}, folder + "target"));
  EXPECT_TRUE(leftoverTemporaries(folder).empty());
}

TEST_F(FileUtilsTest, WriteIntoAReadOnlyFolderFails) {
  const std::string path = dir.write("locked/store.txt", "old");
  const std::string folder = dir.path() + "locked";
  // The folder can be read and entered but not written to, so no new file can be made in it.
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  // Some users, such as root, aren't bound by the mode. Asking now, while the folder is locked,
  // tells whether the test means anything for this user.
  const bool stillWritable = access(folder.c_str(), W_OK) == 0;
  const bool written = files->writeStringToFile("new", path);
  // Unlocked before the skip and the checks, so the folder can be removed whichever way the test
  // ends.
  chmod(folder.c_str(), 0700);
  if (stillWritable) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_FALSE(written);
  EXPECT_EQ(readWholeFile(path), "old");
}

// Asking for the path creates the folder with its missing parents and adds the closing slash.
TEST_F(FileUtilsTest, WritablePathIsCreatedOnFirstUse) {
  files->setWritablePath(dir.path() + "a/b/c");
  EXPECT_EQ(files->getWritablePath(), dir.path() + "a/b/c/");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "a/b/c"));
}

// The three calls differ only in the environment, so the path must be worked out each time and not
// remembered from the first call.
TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
  files->setWritablePath("");
  {
    // The temporary string lasts until the end of this statement, which is enough because setenv
    // copies the value.
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path() + "xdg").c_str());
    EXPECT_EQ(files->getWritablePath(), dir.path() + "xdg/selvo/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "xdg/selvo"));
  }
  ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", (dir.path() + "home").c_str());
  EXPECT_EQ(files->getWritablePath(), dir.path() + "home/.local/share/selvo/");
  // A relative XDG path is ignored and the home folder is used. This object is destroyed first, so
  // the variable goes back to unset and then to its original value.
  ScopedEnv relativeXdg("XDG_DATA_HOME", "relative/dir");
  EXPECT_EQ(files->getWritablePath(), dir.path() + "home/.local/share/selvo/");
}

// Creating a folder that already exists counts as success, but a file in the way, as parent or as
// target, is a failure. Removing works on files only, and a second removal of the same file
// reports failure.
TEST_F(FileUtilsTest, CreatesFoldersAndRemovesFiles) {
  EXPECT_TRUE(files->createDirectory(dir.path() + "x/y/z"));
  EXPECT_TRUE(files->createDirectory(dir.path() + "x/y/z/"));
  const std::string file = dir.write("x/file", "f");
  EXPECT_FALSE(files->createDirectory(file + "/sub"));
  EXPECT_FALSE(files->createDirectory(file));
  EXPECT_TRUE(files->removeFile(file));
  EXPECT_FALSE(files->removeFile(file));
  EXPECT_FALSE(files->removeFile(dir.path() + "x/y"));
  EXPECT_FALSE(files->createDirectory(""));
}

TEST_F(FileUtilsTest, KeepsADamagedFileAsideWithoutReplacingAnEarlierCopy) {
  const std::string path = dir.write("data/store.xml", "damaged once");
  const std::string first = files->keepAside(path);
  ASSERT_FALSE(first.empty());
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix.
  EXPECT_EQ(first.rfind(path + ".damaged-", 0), 0u) << first;
  // "<file>.damaged-YYYYMMDD-HHMMSS"
  EXPECT_EQ(first.size(), path.size() + std::string(".damaged-").size() + 15) << first;
  EXPECT_EQ(readWholeFile(first), "damaged once");

  EXPECT_TRUE(files->writeStringToFile("damaged twice", path));
  // Both copies can fall within the same second, when the time alone would give them the same
  // name. The second must still get a name of its own and leave the first copy intact.
  const std::string second = files->keepAside(path);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_EQ(readWholeFile(first), "damaged once");
  EXPECT_EQ(readWholeFile(second), "damaged twice");
  // The copy outlives the next replacement of the file.
  EXPECT_TRUE(files->writeStringToFile("good", path));
  EXPECT_EQ(readWholeFile(second), "damaged twice");

  // An empty result means nothing was kept, here because there is no such file.
  EXPECT_EQ(files->keepAside(dir.path() + "data/missing.xml"), "");
  EXPECT_EQ(files->keepAside(dir.path() + "data"), "") << "a folder is not kept aside";
}

TEST_F(FileUtilsTest, RemovesOnlyTheTemporaryFilesOfProcessesThatNoLongerRun) {
  const std::string folder = dir.path() + "data/";
  // The id of a process that has ended marks a leftover; the parent's id below stands for a
  // process still running.
  const std::string dead = std::to_string(finishedPid());
  const std::string alive = std::to_string(getppid());
  // A file that carries the id of the test process itself is expected to go as well.
  const std::string stale[] = {"UserDefault.xml.tmp-" + dead, "ziruzoz.oru.tmp-" + dead,
                               "store.tmp-" + std::to_string(getpid())};
  // Each name misses one condition: the process still runs, there is no marker, no id after it, an
  // id that isn't all digits, nothing before the marker, or a different marker.
  const std::string kept[] = {"UserDefault.xml.tmp-" + alive,
                              "ziruzoz.oru",
                              "notes.tmp-",
                              "notes.tmp-12x",
                              ".tmp-" + dead,
                              "UserDefault.xml.damaged-20260101-000000"};
  for (const std::string& name : stale) dir.write("data/" + name, "partial");
  for (const std::string& name : kept) dir.write("data/" + name, "keep");
  ASSERT_TRUE(std::filesystem::create_directories(folder + "folder.tmp-" + dead));

  // Counts the three stale files. The folder with a matching name is neither counted nor removed,
  // and a folder that doesn't exist gives 0.
  EXPECT_EQ(files->removeStaleTemporaryFiles(folder), 3);
  for (const std::string& name : stale)
    EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder + "folder.tmp-" + dead));
  EXPECT_EQ(files->removeStaleTemporaryFiles(dir.path() + "no-such-folder"), 0);
}

TEST_F(FileUtilsTest, SalvageKeepsEachRootEntryThatReadsOnItsOwn) {
  struct Case {
    const char* what;
    std::string text;
    ValueMap expected;
  };
  // In the first case "a" and "b" are complete and kept, while "c" is lost because its value
  // breaks off inside the tag. A key followed directly by another key is dropped, and reading goes
  // on with the second.
  const Case cases[] = {
      {"cut short",
       plist("<dict><key>a</key><string>1</string><key>b</key><integer>2</integer>"
             "<key>c</key><stri"),
       {{"a", Value("1")}, {"b", Value(2)}}},
      {"one bad value among good ones",
       plist("<dict><key>a</key><integer>x</integer><key>b</key><true/><key>c</key>"
             "<string>&lt;3 &amp;</string></dict>"),
       {{"b", Value(true)}, {"c", Value("<3 &")}}},
      {"a key without its value",
       plist("<dict><key>a</key><key>b</key><real>1.5</real></dict>"),
       {{"b", Value(1.5)}}},
      {"nested containers stay whole and their keys stay inside",
       plist("<dict><key>d</key><dict><key>in</key><dict><key>deep</key><string>x</string>"
             "</dict></dict><key>e</key><array><string>1</string></array><key>f</key>"
             "<string>2</string>"),
       {{"d", Value(ValueMap{{"in", Value(ValueMap{{"deep", Value("x")}})}})},
        {"e", Value(ValueVector{Value("1")})},
        {"f", Value("2")}}},
      {"a repeated key keeps its first value",
       plist("<dict><key>a</key><string>1</string><key>a</key><string>2</string>"),
       {{"a", Value("1")}}},
      {"no dictionary", "<plist><array><string>1</string></array></plist>", {}},
      {"garbage", "\x01\x02<key>", {}},
  };
  for (const Case& c : cases) {
    // Adds the case's description to any failure inside the loop.
    SCOPED_TRACE(c.what);
    const ValueMap salvaged = engine::PlistReader::salvage(c.text.data(), c.text.size());
    // The written form compares keys, types and values in one go.
    EXPECT_EQ(engine::PlistWriter::write(salvaged), engine::PlistWriter::write(c.expected));
  }
  EXPECT_TRUE(engine::PlistReader::salvage(nullptr, 0).empty());
}

TEST_F(FileUtilsTest, StrictParseTellsAnEmptyDictionaryFromAnError) {
  // The map starts with an entry to show that parsing empties it on success and on failure alike.
  // Only the returned flag tells an empty dictionary from a broken document.
  ValueMap map{{"left", Value(1)}};
  const std::string empty = plist("<dict/>");
  EXPECT_TRUE(engine::PlistReader::parse(empty.data(), empty.size(), map));
  EXPECT_TRUE(map.empty());
  map = {{"left", Value(1)}};
  const std::string broken = plist("<dict><key>a</key>");
  EXPECT_FALSE(engine::PlistReader::parse(broken.data(), broken.size(), map));
  EXPECT_TRUE(map.empty());
}

TEST_F(FileUtilsTest, StoredFilesTellMissingFromUnreadable) {
  using State = engine::StoredFile::State;
  EXPECT_EQ(engine::readStoredFile(dir.path() + "none").state, State::Missing);
  // A missing parent folder also counts as missing, not as a read error.
  EXPECT_EQ(engine::readStoredFile(dir.path() + "none/below").state, State::Missing);
  const std::string file = dir.write("present", std::string("a\0b", 3));
  const engine::StoredFile read = engine::readStoredFile(file);
  EXPECT_EQ(read.state, State::Read);
  EXPECT_EQ(read.bytes, std::string("a\0b", 3));
  // A folder exists but has no bytes to give, so it is reported as unreadable and not as missing.
  EXPECT_EQ(engine::readStoredFile(dir.path()).state, State::Unreadable);
  // Sparse: the size is checked before anything is read.
  const std::string huge = dir.path() + "huge";
  // One byte past the limit is the smallest size that must be refused.
  std::filesystem::resize_file(dir.write("huge", ""), engine::StoredFile::kMaxBytes + 1);
  EXPECT_EQ(engine::readStoredFile(huge).state, State::TooLarge);
}

}  // namespace
