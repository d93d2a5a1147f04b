/*
 * Turns each platform call into one static Java call on the calling thread. Every method follows
 * the same path: ScopedEnv supplies the JNIEnv, HostMethod looks up class and method, HostText
 * builds any string arguments, and the call runs only if all of them succeeded. Nothing is cached
 * between calls except what HostClasses keeps, so the methods share no other state. Failure at any
 * step gives the neutral answer: nothing done, 0 or an empty string.
 */
#include "host/jni/JniPlatform.h"

#include <utility>

#include "host/jni/HostMethod.h"
#include "host/jni/JniSupport.h"

namespace host {
namespace {

// JNI signatures: argument types in the brackets, result type after them. They must match the Java
// declarations exactly, or the lookup fails and the call silently does nothing.
constexpr const char* kVoid = "()V";
constexpr const char* kIntToVoid = "(I)V";
constexpr const char* kStringToVoid = "(Ljava/lang/String;)V";
constexpr const char* kToString = "()Ljava/lang/String;";
constexpr const char* kIntStringToVoid = "(ILjava/lang/String;)V";

// A host string argument held for one call.
class HostText {
 public:
  // With no environment there is nothing to build a string with, so the object stays empty and
  // callers skip the call.
  HostText(JNIEnv* env, const std::string& text)
      : m_ref(env, env ? newHostString(env, text) : nullptr) {}
  jstring get() const { return m_ref.get(); }
  explicit operator bool() const { return static_cast<bool>(m_ref); }

 private:
  // Deletes the Java string when the HostText goes out of scope, so repeated calls from the
  // engine's thread do not pile up references.
  LocalRef<jstring> m_ref;
};

// Calls a host method that takes only numbers; `call` gets the looked-up method.
template <typename Call>
void withMethod(const HostClasses& classes, const char* className, const char* name,
                const char* signature, Call&& call) {
  // Declared before `method` so that it is destroyed after it: the class reference has to be
  // deleted while the thread is still attached. The other helpers keep the same order.
  ScopedEnv env(classes.vm());
  HostMethod method(env.get(), classes, className, name, signature);
  // `call` runs at once, before this function returns, so callers may capture their locals by
  // reference.
  if (method) std::forward<Call>(call)(method);
}

void callWithText(const HostClasses& classes, const char* className, const char* name,
                  const std::string& text) {
  ScopedEnv env(classes.vm());
  HostMethod method(env.get(), classes, className, name, kStringToVoid);
  // Checked before the text is converted, so a host without the method costs no string.
  if (!method) return;
  HostText argument(env.get(), text);
  // An empty HostText means the JVM could not make the string. The call is then dropped, so Java
  // never receives null in place of the text.
  if (argument) method.callVoid(argument.get());
}

void callWithStoreAndText(const HostClasses& classes, const char* className, const char* name,
                          int store, const std::string& text) {
  ScopedEnv env(classes.vm());
  HostMethod method(env.get(), classes, className, name, kIntStringToVoid);
  if (!method) return;
  HostText argument(env.get(), text);
  // The arguments go through C variadics, which convert nothing to the Java type, so their number,
  // order and types must follow the signature: the int first, the string second.
  if (argument) method.callVoid(static_cast<jint>(store), argument.get());
}

std::string askText(const HostClasses& classes, const char* className, const char* name) {
  ScopedEnv env(classes.vm());
  // The temporary HostMethod lives until the result has been copied into a std::string, and is
  // gone before `env` detaches the thread.
  return HostMethod(env.get(), classes, className, name, kToString).callString();
}

}  // namespace

// The one call that both sends and returns text. An empty answer can mean a missing method, a
// failed string, a Java exception, or a null or empty reply; the caller cannot tell them apart.
std::string JniPlatform::kvPlayGameMessage(const std::string& request) {
  ScopedEnv env(m_classes.vm());
  HostMethod method(env.get(), m_classes, kMainClass, "kvPlayGameMessage",
                    "(Ljava/lang/String;)Ljava/lang/String;");
  if (!method) return {};
  HostText argument(env.get(), request);
  return argument ? method.callString(argument.get()) : std::string();
}

void JniPlatform::showAd(int kind) {
  withMethod(m_classes, kUtilClass, "showAd", kIntToVoid,
             [kind](HostMethod& method) { method.callVoid(static_cast<jint>(kind)); });
}

void JniPlatform::hideAd() {
  withMethod(m_classes, kUtilClass, "hideAd", kVoid, [](HostMethod& method) { method.callVoid(); });
}

int JniPlatform::showMidAd(int kind) {
  // Stays 0 when the method is missing, because withMethod then never runs the lambda; callInt
  // also gives 0 when Java throws.
  int result = 0;
  withMethod(m_classes, kUtilClass, "showMidAd", "(I)I", [kind, &result](HostMethod& method) {
    result = method.callInt(static_cast<jint>(kind));
  });
  return result;
}

void JniPlatform::hideMidAd() {
  withMethod(m_classes, kUtilClass, "hideMidAd", kVoid,
             [](HostMethod& method) { method.callVoid(); });
}

void JniPlatform::showFullAd() {
  withMethod(m_classes, kUtilClass, "showFullAd", kVoid,
             [](HostMethod& method) { method.callVoid(); });
}

void JniPlatform::makeToast(const std::string& message) {
  callWithText(m_classes, kUtilClass, "makeToast", message);
}

void JniPlatform::goMarketApp(int store, const std::string& packageId) {
  callWithStoreAndText(m_classes, kUtilClass, "goMarketApp", store, packageId);
}

void JniPlatform::goGoogleKorvane() {
  withMethod(m_classes, kUtilClass, "goGoogleKorvane", kVoid,
             [](HostMethod& method) { method.callVoid(); });
}

void JniPlatform::goKorvane(int store) {
  withMethod(m_classes, kUtilClass, "goKorvane", kIntToVoid,
             [store](HostMethod& method) { method.callVoid(static_cast<jint>(store)); });
}

void JniPlatform::goKorvaneYouTube() {
  withMethod(m_classes, kUtilClass, "goKorvaneYouTube", kVoid,
             [](HostMethod& method) { method.callVoid(); });
}

void JniPlatform::openUrl(const std::string& url) {
  callWithText(m_classes, kUtilClass, "openUrl", url);
}

void JniPlatform::goshare(int store) {
  withMethod(m_classes, kUtilClass, "goshare", kIntToVoid,
             [store](HostMethod& method) { method.callVoid(static_cast<jint>(store)); });
}

void JniPlatform::plusBtn_visible(bool always, bool show) {
  // Z is the JNI code for boolean, so both flags are turned into jboolean values explicitly.
  withMethod(m_classes, kUtilClass, "plusBtn_visible", "(ZZ)V", [always, show](HostMethod& method) {
    method.callVoid(static_cast<jboolean>(always ? JNI_TRUE : JNI_FALSE),
                    static_cast<jboolean>(show ? JNI_TRUE : JNI_FALSE));
  });
}

void JniPlatform::sendTrackerInfo(const std::string& screen, const std::string& menu,
                                  const std::string& action, const std::string& label,
                                  int64_t count) {
  // Has its own body because no shared helper fits four strings and a number. The environment
  // again comes first so that it outlives the references below.
  ScopedEnv env(m_classes.vm());
  HostMethod method(env.get(), m_classes, kUtilClass, "sendTrackerInfo",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V");
  if (!method) return;
  HostText screenText(env.get(), screen);
  HostText menuText(env.get(), menu);
  HostText actionText(env.get(), action);
  HostText labelText(env.get(), label);
  // All or nothing: if one of the four strings could not be made, no event is sent.
  if (!screenText || !menuText || !actionText || !labelText) return;
  // J in the signature is a 64-bit long, and the variadic call reads exactly that width, so the
  // count must be passed as a jlong and not narrowed to an int.
  method.callVoid(screenText.get(), menuText.get(), actionText.get(), labelText.get(),
                  static_cast<jlong>(count));
}

void JniPlatform::sendTrackerScreenInfo(const std::string& screen) {
  callWithText(m_classes, kUtilClass, "sendTrackerScreenInfo", screen);
}

std::string JniPlatform::getCountry() { return askText(m_classes, kUtilClass, "getCountry"); }

std::string JniPlatform::getLanguage() { return askText(m_classes, kUtilClass, "getLanguage"); }

// Asked of the GDPR class, not the utility class that answers getCountry(), so the two may differ.
std::string JniPlatform::gdpr_getCountry() {
  return askText(m_classes, kGdprClass, "gdpr_getCountry");
}

void JniPlatform::gdpr_openUrl(const std::string& url) {
  callWithText(m_classes, kGdprClass, "gdpr_openUrl", url);
}

void JniPlatform::cross_sendAnalytics(const std::string& event, const std::string& params) {
  ScopedEnv env(m_classes.vm());
  HostMethod method(env.get(), m_classes, kCrossClass, "cross_sendAnalytics",
                    "(Ljava/lang/String;Ljava/lang/String;)V");
  if (!method) return;
  HostText eventText(env.get(), event);
  HostText paramsText(env.get(), params);
  // Sent only when both strings exist, as in sendTrackerInfo.
  if (eventText && paramsText) method.callVoid(eventText.get(), paramsText.get());
}

// Same argument layout as goMarketApp, but addressed to the cross class.
void JniPlatform::cross_goMarketApp(int store, const std::string& packageId) {
  callWithStoreAndText(m_classes, kCrossClass, "cross_goMarketApp", store, packageId);
}

}  // namespace host
