// The groups of images of the screens around the game; generateScreenArt writes them all.
#pragma once

#include "tools/assetgen/common/AssetWriter.h"

namespace assetgen::screen {

void writeBackgrounds(AssetWriter& out);     // bg/*
void writeCommonButtons(AssetWriter& out);   // common/*
void writeStudioLogo(AssetWriter& out);      // logo/*
void writeTitleLogo(AssetWriter& out);       // title/title.png
void writeTitleMenu(AssetWriter& out);       // title/ main buttons, captions, bar buttons
void writeModeAnimations(AssetWriter& out);  // title/ani_*
void writeSidePanel(AssetWriter& out);       // title/slide*
void writeOptionPanel(AssetWriter& out);     // title/ option buttons, more, callhome
void writeStageSelect(AssetWriter& out);     // stage/*
void writeAgreement(AssetWriter& out);       // agree/*
void writeGdpr(AssetWriter& out);            // gdpr/*

}  // namespace assetgen::screen
