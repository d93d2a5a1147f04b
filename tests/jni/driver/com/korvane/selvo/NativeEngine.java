package com.korvane.selvo;

/** How the host's view runs the core: start, frames, touches in design points, queries. */
public final class NativeEngine {
  private NativeEngine() {}

  /** False when launching failed or a game runs already. */
  public static native boolean start(String assetsDir, String dataDir, int seed);
  /** Ends the game and the engine's thread, which detaches from the JVM. */
  public static native void stop();
  public static native void frames(int count);
  public static native void press(int id, float x, float y);
  public static native void move(int id, float x, float y);
  public static native void release(int id, float x, float y);
  public static native void backKey();
  public static native void enterBackground();
  public static native void enterForeground();
  public static native String sceneName();
  public static native boolean isEnded();
  public static native int audioCount(String entry);
  public static native int queuedPlayGameEvents();
  public static native int droppedPlayGameEvents();
}
