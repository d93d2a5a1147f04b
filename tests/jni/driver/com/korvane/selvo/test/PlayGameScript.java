package com.korvane.selvo.test;

import com.korvane.util.NativeMethods;
import java.util.ArrayList;
import java.util.List;

/**
 * The play-game service of the test host: sign-in succeeds, a match request is answered by
 * a scripted room (our record, the opponent's data, its name and its battle record), and
 * everything else is only remembered. Like a real service it answers through the native
 * callback from a thread of its own, never through the request's result.
 */
public final class PlayGameScript {
  private static final List<String> commands = new ArrayList<>();
  private static final List<Thread> answering = new ArrayList<>();
  // The opponent's answers to our room messages, sent when the driver says so: the
  // battle screen listens only once its fade has finished.
  private static final List<String> held = new ArrayList<>();

  private PlayGameScript() {}

  public static String answer(String request) {
    String command = Json.stringMember(request, "command");
    synchronized (commands) {
      commands.add(command);
    }
    if (command.equals("googlelogin")) {
      later(event("googlelogin", "ret_code", "0"));
    } else if (command.equals("startmatch")) {
      later(
          event("onsetdata", "ret_msg", "{\"setdatacom\":\"setmy\",\"parid\":\"p_b\"}"),
          event("onmessage", "ret_msg", "{\"command\":\"sendmydata\",\"parid\":\"p_a\"}"),
          event("onsetdata", "ret_msg", "{\"setdatacom\":\"setopp\",\"name\":\"Rival\"}"),
          event(
              "onmessage",
              "ret_msg",
              "{\"command\":\"sendsavedata\",\"win\":5,\"lose\":2,\"ver\":3,\"country\":\"KR\"}"));
    } else if (command.equals("sendmessage")) {
      // The opponent acknowledges our set-up with its own, here a copy of ours.
      String message = Json.stringMember(request, "ret_msg");
      if (Json.stringMember(message, "command").equals("msg_main_init")) {
        synchronized (held) {
          held.add(
              event(
                  "onmessage",
                  "ret_msg",
                  message.replace("\"msg_main_init\"", "\"msg_main_init_ack\"")));
        }
      }
    }
    return "{\"ret_code\":\"0\"}";
  }

  /** The commands of every request so far, in order. */
  public static List<String> commands() {
    synchronized (commands) {
      return new ArrayList<>(commands);
    }
  }

  /** The opponent answers what it was sent. */
  public static void opponentAnswers() {
    String[] events;
    synchronized (held) {
      events = held.toArray(new String[0]);
      held.clear();
    }
    later(events);
  }

  /** Waits for the answers already on their way. */
  public static void settle() throws InterruptedException {
    List<Thread> threads;
    synchronized (answering) {
      threads = new ArrayList<>(answering);
      answering.clear();
    }
    for (Thread thread : threads) thread.join(5000);
  }

  private static String event(String command, String key, String value) {
    return "{\"command\":" + Json.quote(command) + ",\"" + key + "\":" + Json.quote(value) + "}";
  }

  private static void later(String... events) {
    Thread thread =
        new Thread(
            () -> {
              for (String text : events) NativeMethods.NativeKvPlayGameMessageEnd(text);
            },
            "play-game service");
    synchronized (answering) {
      answering.add(thread);
    }
    thread.start();
  }
}
