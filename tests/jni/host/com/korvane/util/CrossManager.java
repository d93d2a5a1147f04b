package com.korvane.util;

import com.korvane.selvo.test.HostLog;

/** The host's cross-promotion helper, recording every call, and its native entry point. */
public final class CrossManager {
  private CrossManager() {}

  public static void cross_sendAnalytics(String event, String params) {
    HostLog.record("cross_sendAnalytics", "(Ljava/lang/String;Ljava/lang/String;)V", event, params);
  }

  public static void cross_goMarketApp(int store, String packageId) {
    HostLog.record("cross_goMarketApp", "(ILjava/lang/String;)V", store, packageId);
  }

  public static native void NativeCrossSet(String a, String b, String c, String d, String e);
}
