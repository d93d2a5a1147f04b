package com.korvane.selvo.test;

import com.sun.net.httpserver.HttpServer;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;
import javax.imageio.ImageIO;

/**
 * The more-games document and its pictures on 127.0.0.1: a 480 x 800 background (so the
 * screen draws at scale 1) and 100 x 100 frames filled by their icons, so an icon's centre
 * is its frame's.
 */
final class MoreGamesServer implements AutoCloseable {
  static final int GAMES = 12;
  private final HttpServer server;
  private final Map<String, byte[]> bodies = new HashMap<>();

  MoreGamesServer() throws IOException {
    server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
    bodies.put("/bg.png", png(480, 800, 0xFF203048));
    bodies.put("/frame.png", png(100, 100, 0xFFFFFFFF));
    bodies.put("/button.png", png(60, 60, 0xFF3070C0));
    for (int i = 0; i < GAMES; ++i) bodies.put("/icon" + i + ".png", png(100, 100, 0xFF40A040));
    bodies.put("/more.json", document().getBytes(StandardCharsets.UTF_8));
    server.createContext(
        "/",
        exchange -> {
          byte[] body = bodies.get(exchange.getRequestURI().getPath());
          if (body == null) {
            exchange.sendResponseHeaders(404, -1);
          } else {
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
              out.write(body);
            }
          }
          exchange.close();
        });
    server.start();
  }

  String url(String path) {
    return "http://127.0.0.1:" + server.getAddress().getPort() + path;
  }

  static String packageOf(int game) {
    return "com.korvane.game" + game;
  }

  @Override
  public void close() {
    server.stop(0);
  }

  private String document() {
    StringBuilder games = new StringBuilder();
    for (int i = 0; i < GAMES; ++i) {
      if (i > 0) games.append(',');
      games.append("{\"AOS_PACKAGE\":").append(Json.quote(packageOf(i)))
          .append(",\"IMG_URL\":").append(Json.quote(url("/icon" + i + ".png"))).append('}');
    }
    String button = Json.quote(url("/button.png"));
    return "{\"BG_IMG_URL_ROW\":" + Json.quote(url("/bg.png"))
        + ",\"BG_IMG_URL_COL\":" + Json.quote(url("/bg.png"))
        + ",\"ICONBACK_IMG_URL\":" + Json.quote(url("/frame.png"))
        + ",\"GOTIT_IMG_URL\":" + button + ",\"MORE_IMG_URL\":" + button
        + ",\"START_IMG_URL\":" + button + ",\"X_IMG_URL\":" + button
        + ",\"PACKAGE\":[" + games + "]}";
  }

  private static byte[] png(int width, int height, int argb) throws IOException {
    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
    for (int y = 0; y < height; ++y) for (int x = 0; x < width; ++x) image.setRGB(x, y, argb);
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    ImageIO.write(image, "png", out);
    return out.toByteArray();
  }
}
