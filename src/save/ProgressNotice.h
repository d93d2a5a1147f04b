// Tells the player that their progress could not be read or cannot be saved: a host
// toast in their language and a line on the error output, once per kind in a run, so a
// failing disk does not repeat it at every save. The save record owns one; the launch
// hands it the string table, and what was found before that is shown then.
#pragma once

#include <functional>
#include <string>

namespace selvo {

class ProgressNotice {
 public:
  enum class Kind { NotRead, NotSaved };
  static constexpr const char* kNotReadId = "progressreaderror";
  static constexpr const char* kNotSavedId = "progresssaveerror";

  // The text of a string id in the player's language; empty when there is none.
  using TextLookup = std::function<std::string(const char* id)>;
  explicit ProgressNotice(TextLookup lookup = {});
  // Shows the toasts that waited for the texts.
  void setTextLookup(TextLookup lookup);

  // `detail` (a path, a copy's path) goes to the log only.
  void report(Kind kind, const std::string& detail);
  bool told(Kind kind) const { return told_[index(kind)]; }

 private:
  static int index(Kind kind) { return kind == Kind::NotRead ? 0 : 1; }
  void toast(Kind kind) const;

  TextLookup lookup_;
  bool told_[2] = {false, false};
  bool waiting_[2] = {false, false};
};

}  // namespace selvo
