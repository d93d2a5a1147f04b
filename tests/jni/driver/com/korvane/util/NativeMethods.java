package com.korvane.util;

/** The core's entry points the host calls. */
public final class NativeMethods {
  private NativeMethods() {}

  public static native void NativeKvPlayGameMessageEnd(String text);
  public static native void NativeSetPause();
  public static native void NativeSetSoundMuteOn();
  public static native void NativeSetSoundMuteOff();
  public static native void NativeSetSoundResume();
  public static native void NativeGoEnd();
  public static native void NativeSetCloudReset(boolean reset);
  public static native boolean NativeGetCloudReset();
  public static native void NativeContinueGame(boolean agreed);
  public static native void NativeCountryCode(int code);
}
