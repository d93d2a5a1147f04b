package com.korvane.selvo.test;

/** The little JSON the test host reads and writes: one string member, quoted text. */
final class Json {
  private Json() {}

  /** The string value of a top-level member, or "" when there is none. */
  static String stringMember(String text, String name) {
    String key = quote(name);
    int at = text.indexOf(key);
    if (at < 0) return "";
    at = text.indexOf(':', at + key.length());
    if (at < 0) return "";
    int open = text.indexOf('"', at);
    if (open < 0) return "";
    StringBuilder value = new StringBuilder();
    for (int i = open + 1; i < text.length(); ++i) {
      char c = text.charAt(i);
      if (c == '"') return value.toString();
      if (c == '\\' && i + 1 < text.length()) c = unescaped(text.charAt(++i));
      value.append(c);
    }
    return "";
  }

  static String quote(String text) {
    StringBuilder out = new StringBuilder("\"");
    for (char c : text.toCharArray()) {
      if (c == '\n') {
        out.append("\\n");
        continue;
      }
      if (c == '"' || c == '\\') out.append('\\');
      out.append(c);
    }
    return out.append('"').toString();
  }

  private static char unescaped(char c) {
    switch (c) {
      case 'n': return '\n';
      case 't': return '\t';
      case 'r': return '\r';
      default: return c;
    }
  }
}
