package com.korvane.selvo.test;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/** The writable folder of an installation that has been used before. */
final class Settings {
  private Settings() {}

  /** Played a few times, one stage cleared, one promoted game with its image downloaded. */
  static void writeReturningPlayer(Path folder, String promotedPackage) throws IOException {
    String[][] entries = {
      {"plcnt", "3"},
      {"reviewplay", "1"},
      {"GDPR_CHECK_ON", "false"},
      {"CDN_CROSS_ON", "true"},
      {"CDN_CROSS_CNT", "1"},
      {"CDN_CROSS_IDX", "0"},
      {"CDN_CROSS_URL0", "https://cdn.example.org/img/cross0.png"},
      {"CDN_CROSS_PACKAGE0", promotedPackage},
    };
    StringBuilder plist =
        new StringBuilder(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n");
    for (String[] entry : entries)
      plist.append("<key>").append(entry[0]).append("</key><string>").append(entry[1])
          .append("</string>\n");
    plist.append("</dict>\n</plist>\n");
    Files.write(folder.resolve("UserDefault.xml"), plist.toString().getBytes(StandardCharsets.UTF_8));
    BufferedImage image = new BufferedImage(240, 400, BufferedImage.TYPE_INT_ARGB);
    for (int y = 0; y < 400; ++y) for (int x = 0; x < 240; ++x) image.setRGB(x, y, 0xFFC82828);
    ImageIO.write(image, "png", folder.resolve("cross0.png").toFile());
  }
}
