package com.korvane.util;

/** The more-games entry points the host calls. */
public final class MoreManager {
  private MoreManager() {}

  public static native void NativeInstallPackage(String packages);
  public static native void NativeMoreSet(
      String os, String imageKind, String extra, String ownPackage, String address, int layout);
}
