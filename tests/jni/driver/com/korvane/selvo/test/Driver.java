package com.korvane.selvo.test;

import com.korvane.selvo.NativeEngine;
import com.korvane.util.CrossManager;
import com.korvane.util.MoreManager;
import com.korvane.util.NativeMethods;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.stream.Stream;

/**
 * Loads libselvo.so into this JVM and drives the game through its native entry points,
 * as the phone's host does, checking what the core called on the host classes.
 *
 * <p>Usage: Driver walk|missing|threads ASSETS_DIR. "walk" plays launch, title, sign-in,
 * leaderboard, the title's links, a stage, a survival result and its share, a battle given
 * up by the pause, the GDPR page, the cross-promotion popup and the more-games screen;
 * "missing" runs with host classes that lack
 * methods or declare them with other signatures; "threads" queues play-game events from
 * ten threads at once.
 */
public final class Driver {
  /** Every host method of the core, as "name signature". */
  static final String[] HOST_METHODS = {
    "kvPlayGameMessage (Ljava/lang/String;)Ljava/lang/String;",
    "showAd (I)V",
    "hideAd ()V",
    "showMidAd (I)I",
    "hideMidAd ()V",
    "showFullAd ()V",
    "makeToast (Ljava/lang/String;)V",
    "goMarketApp (ILjava/lang/String;)V",
    "goGoogleKorvane ()V",
    "goKorvaneYouTube ()V",
    "openUrl (Ljava/lang/String;)V",
    "goshare (I)V",
    "plusBtn_visible (ZZ)V",
    "sendTrackerInfo (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
    "sendTrackerScreenInfo (Ljava/lang/String;)V",
    "getCountry ()Ljava/lang/String;",
    "getLanguage ()Ljava/lang/String;",
    "gdpr_getCountry ()Ljava/lang/String;",
    "gdpr_openUrl (Ljava/lang/String;)V",
    "cross_sendAnalytics (Ljava/lang/String;Ljava/lang/String;)V",
    "cross_goMarketApp (ILjava/lang/String;)V",
  };

  /**
   * Host methods of the table that none of the core's screens calls (the more-games
   * screen's button opens the developer page through goGoogleKorvane); jni_platform checks
   * their signatures directly.
   */
  static final String[] NOT_CALLED_BY_SCREENS = {"goKorvane (I)V"};

  // Design points of the buttons the walk taps.
  static final float[] TITLE_STAGE = {340, 420};
  static final float[] TITLE_SURVIVAL = {140, 420};
  static final float[] TITLE_BATTLE = {240, 250};
  static final float[] TITLE_LEADERBOARD = {340, 135};
  static final float[] FIRST_STAGE = {60, 60};
  static final float[] CONTINUE_CLOSE = {436, 632};
  static final float[] RESULT_SHARE = {413, 501};
  static final float[] RESULT_MENU = {120, 146};
  static final float[] TITLE_MORE = {40, 30};
  static final float[] TITLE_SHARE = {175, 30};
  static final float[] TITLE_VIDEO_OR_SOCIAL = {310, 30};
  // The first icon of the tall grid, with the test server's pictures.
  static final float[] MORE_FIRST_ICON = {72, 181};
  static final float[] GDPR_LEARN_MORE = {395, 363};
  static final float[] GDPR_AGREE = {240, 265};

  private final Checks check = new Checks();
  private final String assets;

  private Driver(String assets) {
    this.assets = assets;
  }

  public static void main(String[] args) throws Exception {
    if (args.length != 2) {
      System.err.println("usage: Driver walk|missing|threads ASSETS_DIR");
      System.exit(2);
    }
    System.loadLibrary("selvo");
    Driver driver = new Driver(args[1]);
    switch (args[0]) {
      case "walk": driver.walk(); break;
      case "missing": driver.missing(); break;
      case "threads": driver.threads(); break;
      default: System.exit(2);
    }
    System.exit(driver.check.report(args[0]));
  }

  private static int count(String method) {
    String[] parts = method.split(" ", 2);
    return HostLog.named(parts[0], parts[1]).size();
  }

  private boolean startIn(Path dataDir) {
    return NativeEngine.start(assets, dataDir.toString(), 1);
  }

  private void walk() throws Exception {
    Path data = Files.createTempDirectory("selvo-jni-");
    try {
      // No scene yet, no game at all: these entry points find nothing to act on.
      NativeMethods.NativeSetPause();
      NativeMethods.NativeSetSoundResume();
      check.that(startIn(data), "the game starts");
      check.equal("selvo::Logo", Game.scene(), "first screen");
      check.that(count("getCountry ()Ljava/lang/String;") > 0, "the launch asks the country");
      check.that(count("getLanguage ()Ljava/lang/String;") > 0, "the launch asks the language");
      // The logo is no main layer: pausing it calls nothing and changes nothing.
      int calls = HostLog.calls().size();
      NativeMethods.NativeSetPause();
      check.equal(calls, HostLog.calls().size(), "a pause before any main layer calls nothing");
      Game.advance(3.6);
      check.equal("selvo::TitleScene", Game.scene(), "the logo leads to the title");

      signInAndLeaderboard();
      titleButtons();
      playStageToItsEnd();
      titleButtons();
      surviveAndShare();
      titleButtons();
      soundResumesOnce();
      cloudResetRoundTrip();
      battleGivenUpByThePause();
      NativeEngine.stop();

      consentPage();
      crossPromotion();
      for (String method : HOST_METHODS)
        check.that(count(method) > 0, "the walk reaches " + method);
      for (String method : NOT_CALLED_BY_SCREENS)
        check.equal(0, count(method), "no screen calls " + method);
    } finally {
      NativeEngine.stop();
      removeAll(data);
    }
  }

  private void signInAndLeaderboard() throws InterruptedException {
    Game.tap(TITLE_LEADERBOARD[0], TITLE_LEADERBOARD[1]);
    Game.settle();
    List<String> commands = PlayGameScript.commands();
    check.that(commands.contains("googlelogin"), "the leaderboard asks for sign-in first");
    check.that(
        commands.contains("googleleaderboard"), "signed in, the leaderboard is shown: " + commands);
    // The title's request lock.
    Game.advance(3.2);
  }

  /** The title's own links; the video and social buttons take turns between visits. */
  private void titleButtons() {
    float[][] taps = {TITLE_VIDEO_OR_SOCIAL, TITLE_SHARE, TITLE_MORE};
    for (float[] tap : taps) {
      Game.tap(tap[0], tap[1]);
      Game.advance(0.5);
    }
    int midAds = count("showMidAd (I)I");
    NativeEngine.backKey();
    Game.advance(0.5);
    check.equal(1, count("showMidAd (I)I") - midAds, "the quit question shows the medium ad");
    NativeEngine.backKey();
    Game.advance(0.5);
    check.equal("selvo::TitleScene", Game.scene(), "the quit question closed");
    check.that(!NativeEngine.isEnded(), "closing the quit question keeps the game");
  }

  private void playStageToItsEnd() {
    Game.tap(TITLE_STAGE[0], TITLE_STAGE[1]);
    Game.advance(0.8);
    check.equal("selvo::StageScene", Game.scene(), "the stage select");
    Game.tap(FIRST_STAGE[0], FIRST_STAGE[1]);
    Game.advance(0.8);
    check.equal("selvo::PlayScene", Game.scene(), "stage one");
    // Untouched, the paddle loses every ball; the continue offer is declined.
    Game.advance(40);
    Game.tap(CONTINUE_CLOSE[0], CONTINUE_CLOSE[1]);
    Game.advance(2.5);
    Game.tap(RESULT_MENU[0], RESULT_MENU[1]);
    Game.advance(1.5);
    check.equal("selvo::TitleScene", Game.scene(), "the result's menu button leads to the title");
  }

  private void surviveAndShare() {
    int shares = count("goshare (I)V");
    Game.tap(TITLE_SURVIVAL[0], TITLE_SURVIVAL[1]);
    Game.advance(0.8);
    check.equal("selvo::PlayScene", Game.scene(), "survival");
    Game.advance(40);
    Game.tap(CONTINUE_CLOSE[0], CONTINUE_CLOSE[1]);
    Game.advance(2.5);
    Game.tap(RESULT_SHARE[0], RESULT_SHARE[1]);
    check.equal(1, count("goshare (I)V") - shares, "the result's share button shares once");
    check.that(HostLog.calls().contains("goshare (I)V|4"), "the share passes the store code 4");
    Game.tap(RESULT_MENU[0], RESULT_MENU[1]);
    Game.advance(1.5);
    check.equal("selvo::TitleScene", Game.scene(), "back at the title after survival");
  }

  private void soundResumesOnce() {
    NativeEngine.enterBackground();
    NativeEngine.enterForeground();
    int before = NativeEngine.audioCount("bgm resume");
    NativeMethods.NativeSetSoundResume();
    NativeMethods.NativeSetSoundResume();
    check.equal(1, NativeEngine.audioCount("bgm resume") - before, "two resumes resume once");
    NativeMethods.NativeSetSoundMuteOn();
    NativeMethods.NativeSetSoundMuteOff();
    Game.advance(0.5);
  }

  private void cloudResetRoundTrip() {
    NativeMethods.NativeSetCloudReset(true);
    check.that(NativeMethods.NativeGetCloudReset(), "the cloud reset flag reads back true");
    NativeMethods.NativeSetCloudReset(false);
    check.that(!NativeMethods.NativeGetCloudReset(), "the cloud reset flag reads back false");
    NativeMethods.NativeContinueGame(true);
    NativeMethods.NativeCountryCode(1);
  }

  private void battleGivenUpByThePause() throws InterruptedException {
    int requests = PlayGameScript.commands().size();
    Game.tap(TITLE_BATTLE[0], TITLE_BATTLE[1]);
    Game.settle();
    Game.advance(1.0);
    List<String> commands = PlayGameScript.commands();
    check.that(commands.contains("startmatch"), "the battle button asks for a match");
    check.equal("selvo::PlayScene", Game.scene(), "the scripted room opens the battle");
    PlayGameScript.opponentAnswers();
    Game.settle();
    // Into the running battle, past its count-down.
    Game.advance(5);
    int before = HostLog.calls().size();
    NativeMethods.NativeSetPause();
    Game.advance(0.5);
    boolean gaveUp = false;
    for (String call : HostLog.calls().subList(before, HostLog.calls().size()))
      gaveUp |= call.startsWith("kvPlayGameMessage") && call.contains("giveup");
    check.that(gaveUp, "the pause during a battle gives it up: "
        + PlayGameScript.commands().subList(requests, PlayGameScript.commands().size()));
    // Paused past the limit, the battle is left with a notice.
    int toasts = count("makeToast (Ljava/lang/String;)V");
    Game.advance(21);
    check.equal(1, count("makeToast (Ljava/lang/String;)V") - toasts, "the pause limit's notice");
    check.that(PlayGameScript.commands().contains("leavematch"), "the pause limit leaves the match");
    Game.advance(2);
    check.equal("selvo::TitleScene", Game.scene(), "the left battle returns to the title");
  }

  private void consentPage() throws IOException {
    Path data = Files.createTempDirectory("selvo-jni-gdpr-");
    HostAnswers.gdprCountry = "DE";
    try {
      check.that(startIn(data), "the game starts in a consent country");
      check.equal("GdprScene", Game.scene(), "a consent country opens the GDPR page");
      Game.tap(GDPR_LEARN_MORE[0], GDPR_LEARN_MORE[1]);
      check.that(count("gdpr_openUrl (Ljava/lang/String;)V") == 1, "learn more opens the page");
      Game.tap(GDPR_AGREE[0], GDPR_AGREE[1]);
      Game.advance(0.5);
      check.equal("selvo::Logo", Game.scene(), "agreeing leads to the logo");
    } finally {
      NativeEngine.stop();
      HostAnswers.gdprCountry = "US";
      removeAll(data);
    }
  }

  /**
   * An installation that has played before and holds one promoted game: the title shows
   * its popup, a tap opens its store page, and leaving a finished game shows the full ad.
   */
  private void crossPromotion() throws IOException, InterruptedException {
    Path data = Files.createTempDirectory("selvo-jni-cross-");
    try {
      Settings.writeReturningPlayer(data, "com.korvane.other");
      check.that(startIn(data), "the game starts for the cross-promotion");
      CrossManager.NativeCrossSet("a", "b", "c", "d", "e");
      MoreManager.NativeInstallPackage("com.korvane.other|com.korvane.selvo");
      Game.advance(3.6);
      check.equal("selvo::TitleScene", Game.scene(), "the title of a returning player");
      check.that(
          count("cross_sendAnalytics (Ljava/lang/String;Ljava/lang/String;)V") == 1,
          "the promoted game's popup is reported");
      Game.tap(240, 400);
      check.that(
          HostLog.calls().contains("goMarketApp (ILjava/lang/String;)V|4|com.korvane.other"),
          "the popup opens the promoted game's store page");
      Game.advance(3.2);
      Game.tap(TITLE_SURVIVAL[0], TITLE_SURVIVAL[1]);
      Game.advance(40);
      Game.tap(CONTINUE_CLOSE[0], CONTINUE_CLOSE[1]);
      Game.advance(2.5);
      Game.tap(RESULT_MENU[0], RESULT_MENU[1]);
      Game.advance(1.5);
      check.that(count("showFullAd ()V") > 0, "leaving a finished game shows the full ad");
      moreGames();
    } finally {
      NativeEngine.stop();
      removeAll(data);
    }
  }

  /** The host hands the more-games document over; the title's button opens the screen. */
  private void moreGames() throws IOException, InterruptedException {
    try (MoreGamesServer server = new MoreGamesServer()) {
      MoreManager.NativeMoreSet(
          "AOS_PACKAGE", "png", "", "com.korvane.selvo", server.url("/more.json"), 1);
      // The downloads finish on the engine's worker in real time.
      for (int frame = 0; frame < 400; ++frame) {
        NativeEngine.frames(1);
        Thread.sleep(3);
      }
      // The first check may fall to the screen's rate and open the maker's page instead.
      for (int attempt = 0; attempt < 2 && !Game.scene().equals("MoreScene"); ++attempt) {
        Game.tap(TITLE_MORE[0], TITLE_MORE[1]);
        Game.advance(1);
      }
      check.equal("MoreScene", Game.scene(), "the title's button opens the more-games screen");
      Game.tap(MORE_FIRST_ICON[0], MORE_FIRST_ICON[1]);
      List<String> opened = HostLog.named("cross_goMarketApp", "(ILjava/lang/String;)V");
      check.equal(1, opened.size(), "an icon opens its store page");
      check.that(!opened.isEmpty() && opened.get(0).startsWith(
          "cross_goMarketApp (ILjava/lang/String;)V|4|com.korvane.game"), "with its package");
      NativeEngine.backKey();
      Game.advance(1);
    }
  }

  private void missing() throws IOException {
    Path data = Files.createTempDirectory("selvo-jni-missing-");
    try {
      check.that(startIn(data), "the game starts with a lacking host");
      Game.advance(3.6);
      check.equal("selvo::TitleScene", Game.scene(), "the title, with a lacking host");
      Game.tap(TITLE_LEADERBOARD[0], TITLE_LEADERBOARD[1]);
      Game.advance(3.2);
      Game.tap(TITLE_STAGE[0], TITLE_STAGE[1]);
      Game.advance(0.8);
      check.equal("selvo::StageScene", Game.scene(), "the stage select, with a lacking host");
      Game.tap(FIRST_STAGE[0], FIRST_STAGE[1]);
      Game.advance(0.8);
      check.equal("selvo::PlayScene", Game.scene(), "stage one, with a lacking host");
      Game.advance(2);
      check.that(!NativeEngine.isEnded(), "the game runs on");
      // The methods that are there were still reached.
      check.that(HostLog.named("hideAd", "()V").size() > 0, "a present method is reached");
      check.that(HostLog.named("makeToast", "(I)V").isEmpty(), "a wrong signature is not called");
    } finally {
      NativeEngine.stop();
      removeAll(data);
    }
  }

  private void threads() throws Exception {
    final int threadCount = 10;
    final int eachSends = 100;
    Path data = Files.createTempDirectory("selvo-jni-threads-");
    try {
      check.that(startIn(data), "the game starts");
      int before = NativeEngine.queuedPlayGameEvents();
      CountDownLatch go = new CountDownLatch(1);
      List<Thread> senders = new ArrayList<>();
      for (int t = 0; t < threadCount; ++t) {
        final int sender = t;
        Thread thread =
            new Thread(
                () -> {
                  try {
                    go.await();
                  } catch (InterruptedException e) {
                    return;
                  }
                  for (int i = 0; i < eachSends; ++i)
                    NativeMethods.NativeKvPlayGameMessageEnd(
                        "{\"command\":\"jnitest\",\"ret_msg\":\"" + sender + "-" + i + "\"}");
                });
        senders.add(thread);
        thread.start();
      }
      go.countDown();
      for (Thread thread : senders) thread.join(10000);
      check.equal(
          before + threadCount * eachSends,
          NativeEngine.queuedPlayGameEvents(),
          "every event from ten threads is queued");
      check.equal(0, NativeEngine.droppedPlayGameEvents(), "no event was refused");
      // The game takes one at most every 0.02 s, so every other frame.
      Game.advance(threadCount * eachSends / 30.0 + 1);
      check.equal(0, NativeEngine.queuedPlayGameEvents(), "the game took every event");
    } finally {
      NativeEngine.stop();
      removeAll(data);
    }
  }

  private static void removeAll(Path folder) throws IOException {
    if (!Files.exists(folder)) return;
    try (Stream<Path> paths = Files.walk(folder)) {
      for (Path path : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator)
        Files.delete(path);
    }
  }
}
