// Every group of resources has one generator; main runs them all in this order.
#pragma once

namespace assetgen {

class AssetWriter;

void generateGameArt(AssetWriter& out);    // game/*: blocks, balls, paddles, items, HUD
void generateScreenArt(AssetWriter& out);  // title/, stage/, bg/, common/, logo/, agree/, gdpr/
void generateFlags(AssetWriter& out);      // country/*
void generateFonts(AssetWriter& out);      // fonts/num0..3.fnt with their atlases
void generateParticles(AssetWriter& out);  // par/*.plist
void generateSounds(AssetWriter& out);     // mfx/*.wav and raw/SoundEffects.plist
void generateStrings(AssetWriter& out);    // raw/string_*.xml and raw/agree_k.xml
void generateStages(AssetWriter& out);     // raw/stage_all.dat

}  // namespace assetgen
