package com.korvane.selvo.test;

import java.util.ArrayList;
import java.util.List;

/** Failed expectations, collected so one run reports them all. */
final class Checks {
  private final List<String> failures = new ArrayList<>();

  void that(boolean ok, String what) {
    if (!ok) failures.add(what);
  }

  void equal(Object expected, Object actual, String what) {
    if (!expected.equals(actual)) failures.add(what + ": expected " + expected + ", got " + actual);
  }

  /** Prints the failures; the process's exit code. */
  int report(String name) {
    for (String failure : failures) System.err.println(name + ": FAILED " + failure);
    if (failures.isEmpty()) System.out.println(name + ": passed");
    return failures.isEmpty() ? 0 : 1;
  }
}
