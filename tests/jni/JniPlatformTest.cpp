// Every host call of the JNI platform against the Java test host in a JVM of this
// process: each reaches its method with the exact signature and its arguments, text
// keeps characters outside the BMP both ways, and a thread unknown to the JVM is attached
// for its call only.
#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <thread>

#include "host/jni/JniPlatform.h"
#include "host/jni/JniSupport.h"
#include "tests/jni/TestJvm.h"

namespace {

using host::JniPlatform;

// The class path counts only on the first call, which creates the JVM; later calls return the same
// one.
JavaVM* testVm() { return host::testing::processJvm(SELVO_JNI_TEST_CLASSES); }

// Holds the platform under test and the environment of the test's own thread, which the helpers
// use to read and change the Java test host directly, without going through the platform.
class JniPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must pass first, since environment() calls through this pointer.
    ASSERT_NE(testVm(), nullptr);
    env = environment();
    ASSERT_NE(env, nullptr);
  }

  // GetEnv only looks the thread up and never attaches it, so a thread unknown to the JVM gets
  // null here.
  static JNIEnv* environment() {
    void* found = nullptr;
    return testVm()->GetEnv(&found, JNI_VERSION_1_6) == JNI_OK ? static_cast<JNIEnv*>(found)
                                                               : nullptr;
  }

  // The test host's record of its latest call.
  std::string lastCall() {
    host::LocalRef<jclass> log(env, env->FindClass("com/korvane/selvo/test/HostLog"));
    if (!log) return "(no HostLog)";
    jmethodID last = env->GetStaticMethodID(log.get(), "last", "()Ljava/lang/String;");
    host::LocalRef<jobject> text(env, env->CallStaticObjectMethod(log.get(), last));
    // A pending Java exception has to be cleared before the text is read, because most JNI
    // functions must not be called while one is pending.
    if (host::clearException(env)) return "(HostLog.last threw)";
    return host::copyHostString(env, static_cast<jstring>(text.get()));
  }

  // Writes a static field of the Java class. It keeps its value for as long as the JVM lives,
  // across tests, so a test that changes an answer has to put the old one back.
  void setAnswer(const char* field, const std::string& value) {
    host::LocalRef<jclass> answers(env, env->FindClass("com/korvane/selvo/test/HostAnswers"));
    ASSERT_TRUE(answers);
    jfieldID id = env->GetStaticFieldID(answers.get(), field, "Ljava/lang/String;");
    host::LocalRef<jstring> text(env, host::newHostString(env, value));
    env->SetStaticObjectField(answers.get(), id, text.get());
  }

  // Initialised with the fixture object, before SetUp runs. The first fixture therefore creates
  // the JVM here, which also attaches the test's thread to it.
  JniPlatform platform{testVm()};
  JNIEnv* env = nullptr;
};

// A record is the method name, a space, the JNI signature, and then each argument after a bar.
// Comparing the whole text catches a wrong overload or swapped arguments as well as a wrong name.
TEST_F(JniPlatformTest, EveryCallReachesItsHostMethodWithItsSignatureAndArguments) {
  // Shared by two rows. The one with four empty texts expects five bars in a row, four for the
  // empty arguments and one before 1099511627776, which is 1 shifted left by 40 and needs the
  // 64-bit J parameter.
  const std::string tracker =
      "sendTrackerInfo (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
      "Ljava/lang/String;J)V";
  struct Case {
    std::function<void(JniPlatform&)> call;
    std::string recorded;
  };
  const Case cases[] = {
      {[](JniPlatform& p) { p.showAd(0); }, "showAd (I)V|0"},
      {[](JniPlatform& p) { p.hideAd(); }, "hideAd ()V"},
      {[](JniPlatform& p) { EXPECT_EQ(p.showMidAd(0), 7); }, "showMidAd (I)I|0"},
      {[](JniPlatform& p) { p.hideMidAd(); }, "hideMidAd ()V"},
      {[](JniPlatform& p) { p.showFullAd(); }, "showFullAd ()V"},
      {[](JniPlatform& p) { p.makeToast("All Clear!!!"); },
       "makeToast (Ljava/lang/String;)V|All Clear!!!"},
      {[](JniPlatform& p) { p.goMarketApp(4, "com.korvane.other"); },
       "goMarketApp (ILjava/lang/String;)V|4|com.korvane.other"},
      {[](JniPlatform& p) { p.goGoogleKorvane(); }, "goGoogleKorvane ()V"},
      {[](JniPlatform& p) { p.goKorvane(4); }, "goKorvane (I)V|4"},
      {[](JniPlatform& p) { p.goKorvaneYouTube(); }, "goKorvaneYouTube ()V"},
      {[](JniPlatform& p) { p.openUrl("https://example.org/a?b=c"); },
       "openUrl (Ljava/lang/String;)V|https://example.org/a?b=c"},
      {[](JniPlatform& p) { p.goshare(4); }, "goshare (I)V|4"},
      {[](JniPlatform& p) { p.plusBtn_visible(true, false); }, "plusBtn_visible (ZZ)V|true|false"},
      {[](JniPlatform& p) { p.sendTrackerInfo("S", "M", "A", "L", 1); }, tracker + "|S|M|A|L|1"},
      {[](JniPlatform& p) { p.sendTrackerInfo("", "", "", "", 1LL << 40); },
       tracker + "|||||1099511627776"},
      {[](JniPlatform& p) { p.sendTrackerScreenInfo("TITLESCENE"); },
       "sendTrackerScreenInfo (Ljava/lang/String;)V|TITLESCENE"},
      {[](JniPlatform& p) { EXPECT_EQ(p.getCountry(), "US"); }, "getCountry ()Ljava/lang/String;"},
      {[](JniPlatform& p) { EXPECT_EQ(p.getLanguage(), "en_US"); },
       "getLanguage ()Ljava/lang/String;"},
      {[](JniPlatform& p) { EXPECT_EQ(p.gdpr_getCountry(), "US"); },
       "gdpr_getCountry ()Ljava/lang/String;"},
      {[](JniPlatform& p) { p.gdpr_openUrl("https://example.org/privacy"); },
       "gdpr_openUrl (Ljava/lang/String;)V|https://example.org/privacy"},
      {[](JniPlatform& p) { p.cross_sendAnalytics("show_noti_cross", "{\"a\":1}"); },
       "cross_sendAnalytics (Ljava/lang/String;Ljava/lang/String;)V|show_noti_cross|{\"a\":1}"},
      {[](JniPlatform& p) { p.cross_goMarketApp(4, "pkg.1"); },
       "cross_goMarketApp (ILjava/lang/String;)V|4|pkg.1"},
      {[](JniPlatform& p) {
         // Rows whose method returns a value check it inside the call, since the record holds only
         // the arguments.
         EXPECT_EQ(p.kvPlayGameMessage("{\"command\":\"x\"}"), "{\"ret_code\":\"0\"}");
       },
       "kvPlayGameMessage (Ljava/lang/String;)Ljava/lang/String;|{\"command\":\"x\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    c.call(platform);
    EXPECT_EQ(lastCall(), c.recorded);
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

TEST_F(JniPlatformTest, TextOutsideTheBmpCrossesBothWays) {
  // Two Korean syllables of three bytes each stand between an emoji and a flag made of two code
  // points. The emoji and both halves of the flag take four bytes in UTF-8 and a surrogate pair in
  // Java, a form that JNI's modified UTF-8 encodes differently.
  const std::string text =
      "\xF0\x9F\x98\x80 \xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x87\xB0\xF0\x9F\x87\xB7";
  platform.makeToast(text);
  EXPECT_EQ(lastCall(), "makeToast (Ljava/lang/String;)V|" + text);
  setAnswer("country", text);
  EXPECT_EQ(platform.getCountry(), text);
  // Other tests expect "US" from the same static field.
  setAnswer("country", "US");
}

TEST_F(JniPlatformTest, AThreadUnknownToTheJvmIsAttachedForItsCallOnly) {
  // Starts as true so that the final check passes only if the thread really looked itself up and
  // was not found.
  bool attachedAfter = true;
  std::thread host([this, &attachedAfter] {
    platform.goshare(4);
    void* found = nullptr;
    // Asked on the same thread after its call, because attachment belongs to a thread.
    attachedAfter = testVm()->GetEnv(&found, JNI_VERSION_1_6) == JNI_OK;
  });
  // Joining first makes both the Java record and attachedAfter complete before they are read.
  host.join();
  EXPECT_EQ(lastCall(), "goshare (I)V|4");
  EXPECT_FALSE(attachedAfter);
}

TEST_F(JniPlatformTest, ManyCallsOnOneAttachedThreadKeepNoLocalReferences) {
  // The engine's thread never returns to Java; a leak would fill its local frame.
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  // sendTrackerInfo passes four texts, so leaking just those would leave 8000 references in a
  // frame requested for 16. The loop runs on the thread already attached to the JVM, where no
  // detaching between calls would free them.
  for (int i = 0; i < 2000; ++i) {
    platform.sendTrackerInfo("S", "M", "A", "L", 1);
    platform.getLanguage();
  }
  EXPECT_EQ(env->EnsureLocalCapacity(16), JNI_OK);
  env->PopLocalFrame(nullptr);
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
