// The host's calls into the core, one function per native entry point of the host,
// named after it. Only the play-game event may arrive on a host thread: it just queues
// the text. The others expect the main thread (a host that calls them elsewhere must
// hand them over to it first).
#pragma once

#include <string>

namespace host {

// Written for the host; nothing in the core reads them.
extern bool continueAndroidAgree;
extern bool m_bIsKor;

// Queues one play-game event text; safe from any thread.
void NativeKvPlayGameMessageEnd(const std::string& text);
// Pauses the registered main layer, when a scene runs and one is registered.
void NativeSetPause();
void NativeSetSoundMuteOn();
void NativeSetSoundMuteOff();
// Resumes the music once after the application came back from the background.
void NativeSetSoundResume();
void NativeGoEnd();
void NativeSetCloudReset(bool reset);
bool NativeGetCloudReset();
void NativeContinueGame(bool agreed);
// 1 marks a Korean device.
void NativeCountryCode(int code);
// Only makes sure the cross-promotion manager exists; the texts are not kept.
void NativeCrossSet(const std::string& text1, const std::string& text2, const std::string& text3,
                    const std::string& text4, const std::string& text5);
// The installed packages, separated by "|".
void NativeInstallPackage(const std::string& packages);
// Starts loading the more-games document. `os` is "AOS_PACKAGE" or "iOS_APPID" and
// `imageKind` "webp" or "png"; anything else, or no own package or address, is ignored.
// `extra` is the host's own and not read. A non-zero `layout` picks the tall grid;
// `skip` 1 keeps the screen from the first check after the load.
void NativeMoreSet(const std::string& os, const std::string& imageKind, const std::string& extra,
                   const std::string& ownPackage, const std::string& address, int layout,
                   int skip = 0);

}  // namespace host
