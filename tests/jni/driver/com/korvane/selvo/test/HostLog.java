package com.korvane.selvo.test;

import java.util.ArrayList;
import java.util.List;

/** Every host method call the core made, in order, as "name signature|arg|arg…". */
public final class HostLog {
  private static final List<String> calls = new ArrayList<>();

  private HostLog() {}

  public static synchronized void record(String name, String signature, Object... args) {
    StringBuilder line = new StringBuilder(name).append(' ').append(signature);
    for (Object arg : args) line.append('|').append(arg);
    calls.add(line.toString());
  }

  public static synchronized List<String> calls() {
    return new ArrayList<>(calls);
  }

  /** The latest call, or "" before any. */
  public static synchronized String last() {
    return calls.isEmpty() ? "" : calls.get(calls.size() - 1);
  }

  public static synchronized void clear() {
    calls.clear();
  }

  /** Calls whose name and signature are exactly these. */
  public static synchronized List<String> named(String name, String signature) {
    List<String> found = new ArrayList<>();
    String prefix = name + ' ' + signature;
    for (String call : calls)
      if (call.equals(prefix) || call.startsWith(prefix + '|')) found.add(call);
    return found;
  }
}
