package com.korvane.util;

import com.korvane.selvo.test.HostLog;
import com.korvane.selvo.test.HostAnswers;

/** The host's general utilities, recording every call. */
public final class JniMethods {
  private JniMethods() {}

  public static void showAd(int kind) { HostLog.record("showAd", "(I)V", kind); }
  public static void hideAd() { HostLog.record("hideAd", "()V"); }

  public static int showMidAd(int kind) {
    HostLog.record("showMidAd", "(I)I", kind);
    return 7;
  }

  public static void hideMidAd() { HostLog.record("hideMidAd", "()V"); }
  public static void showFullAd() { HostLog.record("showFullAd", "()V"); }

  public static void makeToast(String message) {
    HostLog.record("makeToast", "(Ljava/lang/String;)V", message);
  }

  public static void goMarketApp(int store, String packageId) {
    HostLog.record("goMarketApp", "(ILjava/lang/String;)V", store, packageId);
  }

  public static void goGoogleKorvane() { HostLog.record("goGoogleKorvane", "()V"); }
  public static void goKorvane(int store) { HostLog.record("goKorvane", "(I)V", store); }
  public static void goKorvaneYouTube() { HostLog.record("goKorvaneYouTube", "()V"); }

  public static void openUrl(String url) {
    HostLog.record("openUrl", "(Ljava/lang/String;)V", url);
  }

  public static void goshare(int store) { HostLog.record("goshare", "(I)V", store); }

  public static void plusBtn_visible(boolean always, boolean show) {
    HostLog.record("plusBtn_visible", "(ZZ)V", always, show);
  }

  public static void sendTrackerInfo(
      String screen, String menu, String action, String label, long count) {
    HostLog.record(
        "sendTrackerInfo",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
        screen, menu, action, label, count);
  }

  public static void sendTrackerScreenInfo(String screen) {
    HostLog.record("sendTrackerScreenInfo", "(Ljava/lang/String;)V", screen);
  }

  public static String getCountry() {
    HostLog.record("getCountry", "()Ljava/lang/String;");
    return HostAnswers.country;
  }

  public static String getLanguage() {
    HostLog.record("getLanguage", "()Ljava/lang/String;");
    return HostAnswers.language;
  }
}
