package com.korvane.selvo.test;

/** What the test host answers for the device queries. */
public final class HostAnswers {
  public static volatile String country = "US";
  public static volatile String language = "en_US";
  public static volatile String gdprCountry = "US";

  private HostAnswers() {}
}
