package com.korvane.selvo.test;

import com.korvane.selvo.NativeEngine;

/** The game through the engine's entry points, in design points and simulated seconds. */
final class Game {
  static final int FRAMES_PER_SECOND = 60;

  private Game() {}

  static void advance(double seconds) {
    NativeEngine.frames((int) Math.round(seconds * FRAMES_PER_SECOND));
  }

  static void tap(float x, float y) {
    NativeEngine.press(0, x, y);
    NativeEngine.frames(1);
    NativeEngine.release(0, x, y);
    NativeEngine.frames(1);
  }

  /** Lets the play-game answers on their way arrive and the game's drain take them. */
  static void settle() throws InterruptedException {
    PlayGameScript.settle();
    for (int i = 0; i < 100 && NativeEngine.queuedPlayGameEvents() > 0; ++i) NativeEngine.frames(1);
    NativeEngine.frames(2);
  }

  static String scene() {
    return NativeEngine.sceneName();
  }
}
