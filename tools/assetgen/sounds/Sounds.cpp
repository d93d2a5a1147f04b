/*
 * Composes every sound effect from a few instrument helpers and writes the WAV files together with
 * a plist that maps effect keys to file names. Each effect function creates its own SoundSynth,
 * adds tones and noise, and passes it to finished, which filters, levels and encodes it. effects()
 * pairs those functions with keys and file names, and generateSounds renders them in list order.
 * An effect's buffer length has to cover the end of its last sound, or the tail is cut.
 */
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"
#include "tools/assetgen/common/PlistText.h"
#include "tools/assetgen/sounds/SoundSynth.h"

namespace assetgen {

namespace {

// Every effect is mixed to this peak: loud enough, with room for several at once.
constexpr double kPeakDb = -6;
// The mix is rolled off above this, so no effect is shrill.
constexpr double kSoftTopHz = 7000;

// Notes of the major scale in Hz (equal temperament, A4 = 440).
constexpr double kC4 = 261.63, kE4 = 329.63, kG4 = 392.00;
constexpr double kB4 = 493.88;
constexpr double kC5 = 523.25, kD5 = 587.33, kE5 = 659.26, kG5 = 783.99, kA5 = 880.00;
constexpr double kB5 = 987.77;
constexpr double kC6 = 1046.50, kD6 = 1174.66, kE6 = 1318.51, kG6 = 1567.98;

// The coloured blocks play the C major pentatonic from C5 up, so any run of hits is a tune.
constexpr double kBlockNotes[8] = {kC5, kD5, kE5, kG5, kA5, kC6, kD6, kE6};

// A wooden bar struck softly: a strong fundamental, the bar's fourth and tenth partials
// dying away quickly.
Tone mallet(double start, double frequency, double length, double level) {
  Tone t;
  t.start = start;
  t.frequency = frequency;
  t.length = length;
  t.level = level;
  t.attack = 0.002;
  t.release = 0.06;
  t.decay = 0.18;
  // The upper partials fade with time constants of about 0.051 and 0.023 s, leaving the
  // fundamental to ring. On E6 the top partial would be at about 12130 Hz, above the 12000 Hz
  // limit in addTone, so it is left out there.
  t.partials = {{1, 1, 1}, {3.93, 0.22, 3.5}, {9.2, 0.05, 8}};
  return t;
}

// A small bell: slightly inharmonic partials with a long, even ring.
Tone bell(double start, double frequency, double length, double level) {
  Tone t;
  t.start = start;
  t.frequency = frequency;
  t.length = length;
  t.level = level;
  t.attack = 0.003;
  t.release = 0.08;
  // Tied to the length so that bells of any duration fade alike: without the release the level
  // would be down to about 6 percent at the end. A 0.8 s bell gets 0.28 s.
  t.decay = length * 0.35;
  t.partials = {{1, 1, 1}, {2.01, 0.35, 1.8}, {3.02, 0.12, 2.6}, {4.17, 0.06, 3.5}};
  return t;
}

// A rounded, flute-like voice: odd harmonics falling off fast, close to a triangle.
Tone soft(double start, double frequency, double length, double level) {
  Tone t;
  t.start = start;
  t.frequency = frequency;
  t.length = length;
  t.level = level;
  t.attack = 0.012;
  t.release = 0.05;
  // 0.11 and 0.04 are close to the 1/9 and 1/25 of a triangle wave. No decay is set here, so the
  // level holds until the release unless the caller adds one.
  t.partials = {{1, 1, 1}, {3, 0.11, 1}, {5, 0.04, 1}};
  return t;
}

// Filtered noise whose low-pass sweeps from cutoff to endCutoff Hz; highPass thins its
// rumble.
NoiseBurst noise(double start, double length, double level, double decay, double cutoff,
                 double endCutoff, double highPass) {
  NoiseBurst n;
  n.start = start;
  n.length = length;
  n.level = level;
  n.attack = 0.003;
  // Scaling the release with the length lets it fit even the shortest burst: 0.015 s gets 0.00675
  // s, and 0.48 s gets 0.216 s.
  n.release = length * 0.45;
  n.decay = decay;
  n.cutoff = cutoff;
  n.endCutoff = endCutoff;
  n.highPass = highPass;
  return n;
}

// Changes the synth it is given, so it comes last and once per effect. Because of the normalising,
// levels inside an effect matter only relative to each other; doubling all of them gives
// practically the same file.
std::string finished(SoundSynth& synth) {
  synth.softenAbove(kSoftTopHz);
  synth.normalise(kPeakDb);
  return synth.wav();
}

std::string buttonClick() {
  SoundSynth s(0.07);
  Tone pop = soft(0, 1320, 0.06, 1);
  pop.endFrequency = 880;
  pop.attack = 0.002;
  pop.release = 0.03;
  // The pop has faded to about a fifth by the middle of its glide, so the ear mostly gets the
  // start of the drop from 1320 Hz.
  pop.decay = 0.018;
  s.addTone(pop);
  s.addNoise(noise(0, 0.015, 0.25, 0.004, 5000, 2500, 800));
  return finished(s);
}

std::string popupWarning() {
  SoundSynth s(0.42);
  Tone first = soft(0, kA5, 0.16, 0.8);
  first.decay = 0.2;
  // Starts 0.01 s after the first note ends and finishes at 0.41 s, just inside the buffer.
  Tone second = soft(0.17, kE5, 0.24, 0.8);
  second.decay = 0.25;
  s.addTone(first);
  s.addTone(second);
  return finished(s);
}

std::string startGame() {
  SoundSynth s(1.3);
  const double notes[] = {kC5, kE5, kG5, kC6};
  // Notes start 0.11 s apart but last 0.4 s, so each rings into the next.
  for (int i = 0; i < 4; ++i) s.addTone(mallet(0.11 * i, notes[i], 0.4, 0.8));
  // The closing chord rings on under the run.
  for (double note : {kC5, kE5, kG5, kC6}) s.addTone(bell(0.46, note, 0.8, 0.35));
  return finished(s);
}

std::string win() {
  SoundSynth s(2.0);
  const double run[] = {kG4, kC5, kE5, kG5};
  for (int i = 0; i < 4; ++i) s.addTone(bell(0.1 * i, run[i], 0.35, 0.6));
  // A short pickup between the run and the chord, which enters at 0.62 s while this note is still
  // fading.
  s.addTone(bell(0.42, kE5, 0.22, 0.6));
  for (double note : {kC5, kE5, kG5, kC6}) {
    Tone chord = bell(0.62, note, 1.35, 0.4);
    // The four chord notes start together with the same rate, so their vibrato moves in step and
    // the chord sways as one.
    chord.vibratoDepth = 0.004;
    chord.vibratoRate = 5.5;
    s.addTone(chord);
  }
  return finished(s);
}

std::string gameOver() {
  SoundSynth s(1.7);
  const double falling[] = {kG4, kE4, kC4};
  for (int i = 0; i < 3; ++i) {
    Tone note = soft(0.22 * i, falling[i], 0.3, 0.8);
    note.decay = 0.4;
    s.addTone(note);
  }
  // The last note sags, the way a sigh does.
  Tone sigh = soft(0.66, kC4, 1.0, 0.8);
  // 0.94 is slightly more than a semitone down, from 261.63 to about 245.9 Hz.
  sigh.endFrequency = kC4 * 0.94;
  sigh.decay = 0.6;
  sigh.release = 0.35;
  sigh.vibratoDepth = 0.006;
  sigh.vibratoRate = 4.5;
  s.addTone(sigh);
  // An octave lower, with no glide or decay, it holds steady under the sagging note. Both end at
  // 1.66 s of the 1.7 s buffer.
  s.addTone(soft(0.66, kC4 / 2, 1.0, 0.3));
  return finished(s);
}

std::string resultStar() {
  SoundSynth s(0.6);
  s.addTone(bell(0, kE6, 0.55, 0.7));
  s.addTone(bell(0.05, kG6, 0.5, 0.45));
  // The high-pass at 3000 Hz leaves a thin hiss that adds sparkle to the attack without body.
  s.addNoise(noise(0, 0.08, 0.08, 0.03, 7000, 5000, 3000));
  return finished(s);
}

std::string survivalBlockLine() {
  SoundSynth s(0.42);
  Tone rise = soft(0, 110, 0.4, 1);
  // A rise from 110 to 165 Hz is a ratio of 3:2, a perfect fifth.
  rise.endFrequency = 165;
  rise.attack = 0.02;
  rise.release = 0.12;
  rise.decay = 0.25;
  s.addTone(rise);
  s.addNoise(noise(0, 0.3, 0.35, 0.12, 600, 300, 60));
  return finished(s);
}

std::string paddleHit() {
  SoundSynth s(0.12);
  Tone bop = soft(0, 520, 0.11, 1);
  // The quick fall in pitch together with a 0.04 s decay makes this a short bounce rather than a
  // note.
  bop.endFrequency = 330;
  bop.attack = 0.002;
  bop.release = 0.04;
  bop.decay = 0.04;
  s.addTone(bop);
  return finished(s);
}

std::string hitBlock() {
  SoundSynth s(0.14);
  // Built from the Tone defaults, so it starts at 0 with level 1. The partials at 2.32 and 4.1 are
  // far from whole multiples, which blurs the pitch into a knock.
  Tone knock;
  knock.frequency = 620;
  knock.length = 0.13;
  knock.attack = 0.003;
  knock.release = 0.04;
  knock.decay = 0.035;
  knock.partials = {{1, 1, 1}, {2.32, 0.4, 1.6}, {4.1, 0.12, 2.5}};
  s.addTone(knock);
  s.addNoise(noise(0, 0.02, 0.3, 0.005, 4000, 2000, 500));
  return finished(s);
}

std::string exploseBlock() {
  SoundSynth s(0.5);
  // The low-pass closes from 3500 to 500 Hz along a geometric path, about 1323 Hz halfway, so the
  // blast grows duller as it fades.
  s.addNoise(noise(0, 0.48, 1, 0.12, 3500, 500, 80));
  Tone thump = soft(0, 140, 0.3, 0.7);
  thump.endFrequency = 60;
  thump.attack = 0.003;
  thump.decay = 0.09;
  thump.release = 0.1;
  s.addTone(thump);
  return finished(s);
}

// index must be 0 to 7, the range effects() passes, as it goes straight into kBlockNotes.
std::string blockNote(int index) {
  SoundSynth s(0.55);
  s.addTone(mallet(0, kBlockNotes[index], 0.55, 1));
  return finished(s);
}

std::string unlimitedBlock() {
  SoundSynth s(0.24);
  Tone clank;
  clank.frequency = 720;
  clank.length = 0.23;
  clank.attack = 0.003;
  clank.release = 0.07;
  // Twice the decay time of hitBlock, with stronger upper partials, so this block rings where an
  // ordinary one knocks.
  clank.decay = 0.07;
  clank.partials = {{1, 1, 1}, {2.41, 0.5, 1.3}, {3.87, 0.3, 1.8}, {5.23, 0.15, 2.4}};
  s.addTone(clank);
  s.addNoise(noise(0, 0.015, 0.2, 0.004, 6000, 4000, 1500));
  return finished(s);
}

std::string powerBall() {
  SoundSynth s(0.45);
  s.addNoise(noise(0, 0.42, 0.8, 0.15, 5000, 700, 150));
  Tone boom = soft(0, 220, 0.35, 0.8);
  // Falls further than the explosion's thump, from 220 to 70 Hz, for a heavier boom.
  boom.endFrequency = 70;
  boom.attack = 0.003;
  boom.decay = 0.12;
  boom.release = 0.1;
  s.addTone(boom);
  return finished(s);
}

std::string gunShot() {
  SoundSynth s(0.16);
  Tone pew = soft(0, 1500, 0.15, 1);
  // The steep drop from 1500 to 420 Hz carries the shot; the noise covers just its first 0.03 s.
  pew.endFrequency = 420;
  pew.attack = 0.003;
  pew.release = 0.05;
  pew.decay = 0.06;
  s.addTone(pew);
  s.addNoise(noise(0, 0.03, 0.2, 0.01, 4500, 2500, 700));
  return finished(s);
}

std::string itemGet() {
  SoundSynth s(0.5);
  const double run[] = {kG5, kC6, kE6};
  // Each bell is shorter by its own delay, so all three end together at 0.5 s, the end of the
  // buffer.
  for (int i = 0; i < 3; ++i) s.addTone(bell(0.06 * i, run[i], 0.5 - 0.06 * i, 0.6));
  return finished(s);
}

std::string netJoin() {
  SoundSynth s(0.75);
  s.addTone(bell(0, kE5, 0.45, 0.7));
  // B5 is a fifth above E5, and the quiet B4 below it thickens the second note.
  s.addTone(bell(0.16, kB5, 0.58, 0.7));
  s.addTone(soft(0.16, kB4, 0.5, 0.15));
  return finished(s);
}

// The file name is used twice: under mfx/ for the output and without a folder as the value in the
// table.
struct Effect {
  const char* key;
  const char* file;
  std::function<std::string()> render;
};

std::vector<Effect> effects() {
  std::vector<Effect> list = {
      {"BTN_CLICK", "btn_click.wav", buttonClick},
      {"POP_WARN", "pop_warn.wav", popupWarning},
      {"STARTGAME", "startgame.wav", startGame},
      {"WIN", "win.wav", win},
      {"GAMEOVER_LOSE", "gameover_lose.wav", gameOver},
      {"RESULT_STAR", "result_star.wav", resultStar},
      {"SURVIVAL_BLOCKLINE", "survival_blockline.wav", survivalBlockLine},
      {"PADDLE_HIT", "paddle_hit.wav", paddleHit},
      {"HITBLOCK", "hitblock.wav", hitBlock},
      {"EXPLOSEBLOCK", "exploseblock.wav", exploseBlock},
      {"UNLIMIT_BLOCK", "unlimit_block.wav", unlimitedBlock},
      {"POWERBALL", "powerball.wav", powerBall},
      {"GUNSHOT", "gunshot.wav", gunShot},
      {"ITEM_GET", "item_get.wav", itemGet},
      {"NETJOIN", "netjoin.wav", netJoin},
  };
  static const char* const kBlockKeys[8] = {"BLOCK_SND_1", "BLOCK_SND_2", "BLOCK_SND_3",
                                            "BLOCK_SND_4", "BLOCK_SND_5", "BLOCK_SND_6",
                                            "BLOCK_SND_7", "BLOCK_SND_8"};
  static const char* const kBlockFiles[8] = {"block_1.wav", "block_2.wav", "block_3.wav",
                                             "block_4.wav", "block_5.wav", "block_6.wav",
                                             "block_7.wav", "block_8.wav"};
  for (int i = 0; i < 8; ++i)
    list.push_back({kBlockKeys[i], kBlockFiles[i], [i] { return blockNote(i); }});
  return list;
}

}  // namespace

void generateSounds(AssetWriter& out) {
  PlistText table;
  for (const Effect& effect : effects()) {
    out.file(std::string("mfx/") + effect.file, effect.render());
    table.setString(effect.key, effect.file);
  }
  // Written after the loop, since the table is complete only once every effect has added its key.
  out.file("raw/SoundEffects.plist", table.document());
}

}  // namespace assetgen
