/*
 * Writes a problem to the error output at once and shows its toast as soon as there is a text
 * lookup. Until then the kind is marked as waiting, and setTextLookup works the marks off.
 */
#include "save/ProgressNotice.h"

#include <algorithm>
#include <cstdio>

#include "host/HostCalls.h"

namespace selvo {

namespace {

// For a string table that lacks the texts (an older or damaged resource folder).
constexpr const char* kNotReadFallback =
    "Your saved progress could not be read.|The old file has been kept.";
constexpr const char* kNotSavedFallback =
    "Your progress cannot be saved.|Check the game's data folder.";

}  // namespace

ProgressNotice::ProgressNotice(TextLookup lookup) : lookup_(std::move(lookup)) {}

void ProgressNotice::setTextLookup(TextLookup lookup) {
  lookup_ = std::move(lookup);
  // An empty lookup leaves the waiting toasts for a later one.
  if (!lookup_) return;
  for (Kind kind : {Kind::NotRead, Kind::NotSaved}) {
    if (!waiting_[index(kind)]) continue;
    waiting_[index(kind)] = false;
    toast(kind);
  }
}

void ProgressNotice::report(Kind kind, const std::string& detail) {
  bool& told = told_[index(kind)];
  if (told) return;
  // Set even when the toast has to wait, so a second report of the kind is dropped from the log
  // too, whatever its detail.
  told = true;
  std::fprintf(
      stderr, "selvo: %s: %s\n",
      kind == Kind::NotRead ? "saved progress could not be read" : "progress could not be saved",
      detail.c_str());
  if (lookup_) {
    toast(kind);
  } else {
    waiting_[index(kind)] = true;
  }
}

void ProgressNotice::toast(Kind kind) const {
  std::string text = lookup_(kind == Kind::NotRead ? kNotReadId : kNotSavedId);
  if (text.empty()) text = kind == Kind::NotRead ? kNotReadFallback : kNotSavedFallback;
  // The texts use "|" for a line break, the fallbacks included.
  std::replace(text.begin(), text.end(), '|', '\n');
  host::toast(text.c_str());
}

}  // namespace selvo
