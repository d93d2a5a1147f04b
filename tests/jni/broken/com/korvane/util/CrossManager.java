package com.korvane.util;

/** A cross-promotion helper with the native entry point and none of the host methods. */
public final class CrossManager {
  private CrossManager() {}

  public static native void NativeCrossSet(String a, String b, String c, String d, String e);
}
