// Text between the core's UTF-8 and the host's UTF-16 strings. JNI's own "UTF" calls
// use modified UTF-8, which spells characters outside the BMP as two three-byte
// surrogates, so the boundary converts to and from UTF-16 itself.
#pragma once

#include <string>

namespace host {

// Text that is not well-formed UTF-8 becomes U+FFFD: a complete sequence that is overlong,
// an encoded surrogate or past U+10FFFF as one, a cut sequence's lead and each stray
// continuation byte as one each.
std::u16string utf8ToUtf16(const std::string& text);
// A surrogate without its partner becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace host
