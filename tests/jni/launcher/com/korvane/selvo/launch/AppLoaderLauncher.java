package com.korvane.selvo.launch;

import java.lang.reflect.Method;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * Runs the driver as a phone runs an app: the driver, the host's classes and so the native
 * library it loads come through a class loader of their own, out of the system class
 * loader's sight. A thread the native code starts searches only the system's, so the host
 * calls from the engine's thread reach Java only if the library finds the app's loader.
 *
 * <p>Usage: AppLoaderLauncher CLASSES_DIR walk|missing|threads ASSETS_DIR.
 */
public final class AppLoaderLauncher {
  private AppLoaderLauncher() {}

  public static void main(String[] args) throws Exception {
    if (args.length != 3) {
      System.err.println("usage: AppLoaderLauncher CLASSES_DIR walk|missing|threads ASSETS_DIR");
      System.exit(2);
    }
    if (onSystemClassPath("com.korvane.util.JniMethods")) {
      System.err.println("FAILED the host classes are on the system class path");
      System.exit(1);
    }
    try (URLClassLoader app = appLoader(args[0])) {
      Method main = Class.forName("com.korvane.selvo.test.Driver", true, app)
          .getMethod("main", String[].class);
      main.invoke(null, (Object) new String[] {args[1], args[2]});
    }
  }

  /** A loader of the classes in this folder that delegates nothing to the system class path. */
  public static URLClassLoader appLoader(String classesDir) throws MalformedURLException {
    URL[] classes = {Path.of(classesDir).toUri().toURL()};
    return new URLClassLoader("app", classes, ClassLoader.getPlatformClassLoader());
  }

  private static boolean onSystemClassPath(String name) {
    try {
      ClassLoader.getSystemClassLoader().loadClass(name);
      return true;
    } catch (ClassNotFoundException expected) {
      return false;
    }
  }
}
