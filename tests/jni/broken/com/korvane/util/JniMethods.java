package com.korvane.util;

import com.korvane.selvo.test.HostLog;

/**
 * A host that lacks most utilities and declares others with other signatures; what it
 * has throws. The core must run on with the neutral values and no exception left over.
 */
public final class JniMethods {
  private JniMethods() {}

  public static void hideAd() { HostLog.record("hideAd", "()V"); }

  // The core asks "(I)I".
  public static void showMidAd(int kind) { HostLog.record("showMidAd", "(I)V", kind); }

  // The core asks "(Ljava/lang/String;)V".
  public static void makeToast(int message) { HostLog.record("makeToast", "(I)V", message); }

  // The core asks "()Ljava/lang/String;".
  public static int getCountry() {
    HostLog.record("getCountry", "()I");
    return 1;
  }

  public static String getLanguage() {
    HostLog.record("getLanguage", "()Ljava/lang/String;");
    throw new IllegalStateException("no language");
  }

  public static void sendTrackerScreenInfo(String screen) {
    HostLog.record("sendTrackerScreenInfo", "(Ljava/lang/String;)V", screen);
    throw new IllegalStateException("no tracker");
  }
}
