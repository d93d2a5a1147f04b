package com.korvane.selvo;

import com.korvane.selvo.test.HostLog;
import com.korvane.selvo.test.PlayGameScript;

/** The host's main activity as far as the core sees it: the play-game request. */
public final class Selvo {
  private Selvo() {}

  public static String kvPlayGameMessage(String request) {
    HostLog.record("kvPlayGameMessage", "(Ljava/lang/String;)Ljava/lang/String;", request);
    return PlayGameScript.answer(request);
  }
}
