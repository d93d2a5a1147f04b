// Finding the host's classes when they live in the app's own class loader, as on a phone:
// in this process's JVM only the launcher is on the class path, and the test host comes
// through a loader of its own. A thread the native code starts finds nothing until that
// loader is kept from one of its classes; then it reaches every host class.
#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <thread>

#include "host/jni/HostClasses.h"
#include "host/jni/JniPlatform.h"
#include "host/jni/JniSupport.h"
#include "tests/jni/TestJvm.h"

namespace {

using host::HostClasses;
using host::LocalRef;
using host::ScopedEnv;

JavaVM* testVm() { return host::testing::processJvm(SELVO_JNI_LAUNCHER_CLASSES); }

// Runs `task` on a thread the JVM does not know, attached for the task only.
void onNativeThread(const std::function<void(JNIEnv*)>& task) {
  std::thread thread([&task] {
    ScopedEnv env(testVm());
    task(env.get());
  });
  thread.join();
}

class HostClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testVm(), nullptr);
    void* found = nullptr;
    ASSERT_EQ(testVm()->GetEnv(&found, JNI_VERSION_1_6), JNI_OK);
    env = static_cast<JNIEnv*>(found);
    appLoader = newAppLoader();
    ASSERT_NE(appLoader, nullptr);
    hostClass = loadFrom(appLoader, "com.korvane.util.JniMethods");
    ASSERT_NE(hostClass, nullptr);
  }

  void TearDown() override {
    if (hostClass) env->DeleteGlobalRef(hostClass);
    if (appLoader) env->DeleteGlobalRef(appLoader);
    EXPECT_FALSE(env->ExceptionCheck());
  }

  // A new app loader over the test host's classes, as a global reference.
  jobject newAppLoader() {
    LocalRef<jclass> launcher(env, env->FindClass("com/korvane/selvo/launch/AppLoaderLauncher"));
    if (!launcher) return nullptr;
    jmethodID make = env->GetStaticMethodID(launcher.get(), "appLoader",
                                            "(Ljava/lang/String;)Ljava/net/URLClassLoader;");
    LocalRef<jstring> folder(env, host::newHostString(env, SELVO_JNI_TEST_CLASSES));
    LocalRef<jobject> loader(env, env->CallStaticObjectMethod(launcher.get(), make, folder.get()));
    if (host::clearException(env) || !loader) return nullptr;
    return env->NewGlobalRef(loader.get());
  }

  jclass loadFrom(jobject loader, const char* binaryName) {
    LocalRef<jclass> loaderClass(env, env->GetObjectClass(loader));
    jmethodID loadClass =
        env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    LocalRef<jstring> name(env, host::newHostString(env, binaryName));
    LocalRef<jobject> loaded(env, env->CallObjectMethod(loader, loadClass, name.get()));
    if (host::clearException(env) || !loaded) return nullptr;
    return static_cast<jclass>(env->NewGlobalRef(loaded.get()));
  }

  // The app's test host's record of its latest call.
  std::string lastCall() {
    jclass log = loadFrom(appLoader, "com.korvane.selvo.test.HostLog");
    if (!log) return "(no HostLog)";
    jmethodID last = env->GetStaticMethodID(log, "last", "()Ljava/lang/String;");
    LocalRef<jobject> text(env, env->CallStaticObjectMethod(log, last));
    env->DeleteGlobalRef(log);
    if (host::clearException(env)) return "(HostLog.last threw)";
    return host::copyHostString(env, static_cast<jstring>(text.get()));
  }

  JNIEnv* env = nullptr;
  jobject appLoader = nullptr;
  jclass hostClass = nullptr;
};

TEST_F(HostClassesTest, ANativeThreadFindsTheAppsClassesOnlyThroughTheKeptLoader) {
  HostClasses classes(testVm());
  auto findsHostClass = [&classes, this](JNIEnv* threadEnv) {
    LocalRef<jclass> found(threadEnv, classes.find(threadEnv, "com/korvane/util/JniMethods"));
    EXPECT_FALSE(threadEnv->ExceptionCheck());
    return found && threadEnv->IsSameObject(found.get(), hostClass);
  };
  onNativeThread([&](JNIEnv* threadEnv) { EXPECT_FALSE(findsHostClass(threadEnv)); });

  classes.keepLoaderOf(env, hostClass);
  onNativeThread([&](JNIEnv* threadEnv) {
    EXPECT_TRUE(findsHostClass(threadEnv));
    EXPECT_EQ(classes.find(threadEnv, "com/korvane/util/Missing"), nullptr);
    EXPECT_FALSE(threadEnv->ExceptionCheck());
    // Classes the system loader holds are still found first.
    LocalRef<jclass> text(threadEnv, classes.find(threadEnv, "java/lang/String"));
    EXPECT_TRUE(text);
  });

  classes.release(env);
  onNativeThread([&](JNIEnv* threadEnv) { EXPECT_FALSE(findsHostClass(threadEnv)); });
}

TEST_F(HostClassesTest, TheFirstKeptLoaderStays) {
  jobject otherLoader = newAppLoader();
  ASSERT_NE(otherLoader, nullptr);
  jclass otherClass = loadFrom(otherLoader, "com.korvane.util.JniMethods");
  ASSERT_NE(otherClass, nullptr);
  ASSERT_FALSE(env->IsSameObject(otherClass, hostClass));

  HostClasses classes(testVm());
  classes.keepLoaderOf(env, hostClass);
  classes.keepLoaderOf(env, otherClass);
  LocalRef<jclass> found(env, classes.find(env, "com/korvane/util/JniMethods"));
  EXPECT_TRUE(found && env->IsSameObject(found.get(), hostClass));

  classes.release(env);
  env->DeleteGlobalRef(otherClass);
  env->DeleteGlobalRef(otherLoader);
}

TEST_F(HostClassesTest, TheHostCallsOfTheEnginesThreadReachTheAppsClasses) {
  host::JniPlatform platform(testVm());
  onNativeThread([&platform](JNIEnv*) { platform.goshare(4); });
  EXPECT_EQ(lastCall(), "");

  platform.classes().keepLoaderOf(env, hostClass);
  std::string country;
  onNativeThread([&](JNIEnv*) {
    platform.goshare(4);
    country = platform.getCountry();
  });
  EXPECT_EQ(country, "US");
  EXPECT_EQ(lastCall(), "getCountry ()Ljava/lang/String;");
  onNativeThread([&platform](JNIEnv*) { platform.goshare(3); });
  EXPECT_EQ(lastCall(), "goshare (I)V|3");
  platform.classes().release(env);
}

}  // namespace
