package com.korvane.util;

import com.korvane.selvo.test.HostAnswers;
import com.korvane.selvo.test.HostLog;

/** The host's GDPR helper, recording every call. */
public final class GdprManager {
  private GdprManager() {}

  public static String gdpr_getCountry() {
    HostLog.record("gdpr_getCountry", "()Ljava/lang/String;");
    return HostAnswers.gdprCountry;
  }

  public static void gdpr_openUrl(String url) {
    HostLog.record("gdpr_openUrl", "(Ljava/lang/String;)V", url);
  }
}
