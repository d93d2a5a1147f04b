/*
 * Holds the flag table as plain data: four small helpers turn a row into a FlagDesign, and
 * flagDesigns returns them all. A flag is built in layers, with bands at the bottom, then a Nordic
 * cross or an emblem function where the bands alone are not enough. Nothing is painted here; the
 * emblems are only stored as function pointers for whoever draws the flag.
 */
#include "tools/assetgen/flags/FlagDesigns.h"

#include "tools/assetgen/flags/FlagEmblems.h"

namespace assetgen::flag {

namespace {

using flagColour::kBlack;
using flagColour::kWhite;

// Horizontal bands, listed from the top: pl is white then red, id is red then white. Leaving out
// draw stores null, meaning that the bands are the whole flag, so code using a design must test
// draw before calling it.
FlagDesign across(const char* code, std::vector<Band> bands, FlagDraw draw = nullptr) {
  // The values fill FlagDesign in the order its members are declared, and hasCross and cross keep
  // their defaults. Reordering that struct would break this line and the one in upright.
  return {code, Stripes::HORIZONTAL, std::move(bands), draw};
}

// Vertical bands, listed from the left: fr is blue, white, red.
FlagDesign upright(const char* code, std::vector<Band> bands, FlagDraw draw = nullptr) {
  return {code, Stripes::VERTICAL, std::move(bands), draw};
}

// One band covers the whole field, so the direction makes no difference. Here draw has no default,
// because a bare field would be no flag; for us, my and gb the emblem function adds all that lies
// on the field, stripes included.
FlagDesign plain(const char* code, const Rgb& field, FlagDraw draw) {
  return across(code, {{field, 1}}, draw);
}

// The cross is kept as numbers instead of an emblem function, since the five flags using it differ
// only in colours and proportions. draw stays null for them.
FlagDesign nordic(const char* code, const Rgb& field, const NordicCross& cross) {
  FlagDesign design = across(code, {{field, 1}});
  // Setting cross alone is not enough: hasCross is what tells a real cross from the zeroed
  // default.
  design.hasCross = true;
  design.cross = cross;
  return design;
}

}  // namespace

// Each call builds the whole vector again, so a caller that needs several flags should keep the
// result. Rows stand in the order of their codes, but nothing here sorts them or looks for
// duplicates, so a new flag has to be put in its place by hand.
std::vector<FlagDesign> flagDesigns() {
  // Shared by eg, iq and ye, whose bands are identical; only the emblem tells them apart, and ye
  // has none. The rows of co, li, mx, ph and ro write the same value out themselves, so changing
  // this one leaves them alone.
  const Rgb panArabRed = hexColour(0xCE1126);
  // Band sizes are shares, not fractions, and their sum differs from row to row: 3 for fr, 4 for
  // ca (1, 2, 1) and 18 for ke (6, 1, 4, 1, 6). Cross sizes are true fractions: in is the outer
  // cross is 4/18 of the height and the inner 2/18, leaving 1/18 of white on either side. Its
  // centre, 9/25 = 0.36 of the width, is the middle of the upright, not its left edge. dk, fi and
  // se give an inner width of 0, so their inner colour has no effect.
  return {
      upright("af", {{kBlack, 1}, {hexColour(0xD32011), 1}, {hexColour(0x007A36), 1}},
              emblem::afghanistan),
      across("ao", {{hexColour(0xCC092F), 1}, {kBlack, 1}}, emblem::angola),
      across("ar", {{hexColour(0x74ACDF), 1}, {kWhite, 1}, {hexColour(0x74ACDF), 1}},
             emblem::argentina),
      across("at", {{hexColour(0xC8102E), 1}, {kWhite, 1}, {hexColour(0xC8102E), 1}}),
      plain("bd", hexColour(0x006A4E), emblem::bangladesh),
      upright("be", {{kBlack, 1}, {hexColour(0xFDDA24), 1}, {hexColour(0xEF3340), 1}}),
      across("bg", {{kWhite, 1}, {hexColour(0x00966E), 1}, {hexColour(0xD62612), 1}}),
      plain("br", hexColour(0x009C3B), emblem::brazil),
      upright("ca", {{hexColour(0xD80621), 1}, {kWhite, 2}, {hexColour(0xD80621), 1}},
              emblem::canada),
      plain("cd", hexColour(0x007FFF), emblem::congo),
      plain("ch", hexColour(0xDA291C), emblem::switzerland),
      plain("cn", hexColour(0xEE1C25), emblem::china),
      across("co", {{hexColour(0xFCD116), 2}, {hexColour(0x003893), 1}, {hexColour(0xCE1126), 1}}),
      plain("cy", kWhite, emblem::cyprus),
      across("cz", {{kWhite, 1}, {hexColour(0xD7141A), 1}}, emblem::czechia),
      across("de", {{kBlack, 1}, {hexColour(0xDD0000), 1}, {hexColour(0xFFCE00), 1}}),
      nordic("dk", hexColour(0xC8102E), {kWhite, 4.0 / 28, kWhite, 0, 14.0 / 37}),
      upright("dz", {{hexColour(0x006633), 1}, {kWhite, 1}}, emblem::algeria),
      across("ee", {{hexColour(0x0072CE), 1}, {kBlack, 1}, {kWhite, 1}}),
      across("eg", {{panArabRed, 1}, {kWhite, 1}, {kBlack, 1}}, emblem::egypt),
      across("es", {{hexColour(0xAA151B), 1}, {hexColour(0xF1BF00), 2}, {hexColour(0xAA151B), 1}},
             emblem::spain),
      across("et", {{hexColour(0x078930), 1}, {hexColour(0xFCDD09), 1}, {hexColour(0xDA121A), 1}},
             emblem::ethiopia),
      nordic("fi", kWhite, {hexColour(0x002F6C), 3.0 / 11, kWhite, 0, 6.5 / 18}),
      upright("fr", {{hexColour(0x0055A4), 1}, {kWhite, 1}, {hexColour(0xEF4135), 1}}),
      plain("gb", hexColour(0x012169), emblem::unitedKingdom),
      plain("gr", hexColour(0x0D5EAF), emblem::greece),
      plain("hk", hexColour(0xDE2910), emblem::hongKong),
      across("hr", {{hexColour(0xFF0000), 1}, {kWhite, 1}, {hexColour(0x171796), 1}},
             emblem::croatia),
      across("hu", {{hexColour(0xCD2A3E), 1}, {kWhite, 1}, {hexColour(0x436F4D), 1}}),
      across("id", {{hexColour(0xE70011), 1}, {kWhite, 1}}),
      upright("ie", {{hexColour(0x169B62), 1}, {kWhite, 1}, {hexColour(0xFF883E), 1}}),
      across("in", {{hexColour(0xFF9933), 1}, {kWhite, 1}, {hexColour(0x138808), 1}},
             emblem::india),
      across("iq", {{panArabRed, 1}, {kWhite, 1}, {kBlack, 1}}, emblem::iraq),
      across("ir", {{hexColour(0x239F40), 1}, {kWhite, 1}, {hexColour(0xDA0000), 1}}, emblem::iran),
      nordic("is", hexColour(0x02529C),
             {kWhite, 4.0 / 18, hexColour(0xDC1E35), 2.0 / 18, 9.0 / 25}),
      upright("it", {{hexColour(0x009246), 1}, {kWhite, 1}, {hexColour(0xCE2B37), 1}}),
      plain("jp", kWhite, emblem::japan),
      across("ke",
             {{kBlack, 6},
              {kWhite, 1},
              {hexColour(0xBB0000), 4},
              {kWhite, 1},
              {hexColour(0x006600), 6}},
             emblem::kenya),
      plain("kr", kWhite, emblem::korea),
      across("li", {{hexColour(0x002B7F), 1}, {hexColour(0xCE1126), 1}}, emblem::liechtenstein),
      across("lt", {{hexColour(0xFDB913), 1}, {hexColour(0x006A44), 1}, {hexColour(0xC1272D), 1}}),
      across("lu", {{hexColour(0xEA141D), 1}, {kWhite, 1}, {hexColour(0x51ADDA), 1}}),
      across("lv", {{hexColour(0x9E3039), 2}, {kWhite, 1}, {hexColour(0x9E3039), 2}}),
      plain("ma", hexColour(0xC1272D), emblem::morocco),
      across("mm", {{hexColour(0xFECB00), 1}, {hexColour(0x34B233), 1}, {hexColour(0xEA2839), 1}},
             emblem::myanmar),
      upright("mt", {{kWhite, 1}, {hexColour(0xCF142B), 1}}, emblem::malta),
      upright("mx", {{hexColour(0x006847), 1}, {kWhite, 1}, {hexColour(0xCE1126), 1}},
              emblem::mexico),
      plain("my", kWhite, emblem::malaysia),
      across("mz",
             {{hexColour(0x007168), 6},
              {kWhite, 1},
              {kBlack, 6},
              {kWhite, 1},
              {hexColour(0xFCE100), 6}},
             emblem::mozambique),
      upright("ng", {{hexColour(0x008751), 1}, {kWhite, 1}, {hexColour(0x008751), 1}}),
      across("nl", {{hexColour(0xAE1C28), 1}, {kWhite, 1}, {hexColour(0x21468B), 1}}),
      nordic("no", hexColour(0xBA0C2F),
             {kWhite, 4.0 / 16, hexColour(0x00205B), 2.0 / 16, 8.0 / 22}),
      across("ph", {{hexColour(0x0038A8), 1}, {hexColour(0xCE1126), 1}}, emblem::philippines),
      upright("pk", {{kWhite, 1}, {hexColour(0x01411C), 3}}, emblem::pakistan),
      across("pl", {{kWhite, 1}, {hexColour(0xDC143C), 1}}),
      upright("pt", {{hexColour(0x006600), 2}, {hexColour(0xFF0000), 3}}, emblem::portugal),
      across("ro", {{hexColour(0x002B7F), 1}, {hexColour(0xFCD116), 1}, {hexColour(0xCE1126), 1}}),
      across("ru", {{kWhite, 1}, {hexColour(0x0039A6), 1}, {hexColour(0xD52B1E), 1}}),
      plain("sa", hexColour(0x006C35), emblem::saudiArabia),
      across("sd", {{hexColour(0xD21034), 1}, {kWhite, 1}, {kBlack, 1}}, emblem::sudan),
      nordic("se", hexColour(0x006AA7), {hexColour(0xFECC02), 2.0 / 10, kWhite, 0, 6.0 / 16}),
      across("si", {{kWhite, 1}, {hexColour(0x005DA4), 1}, {hexColour(0xED1C24), 1}},
             emblem::slovenia),
      across("sk", {{kWhite, 1}, {hexColour(0x0B4EA2), 1}, {hexColour(0xEE1C25), 1}},
             emblem::slovakia),
      across("th", {{hexColour(0xA51931), 1},
                    {kWhite, 1},
                    {hexColour(0x2D2A4A), 2},
                    {kWhite, 1},
                    {hexColour(0xA51931), 1}}),
      plain("tr", hexColour(0xE30A17), emblem::turkey),
      plain("tw", hexColour(0xFE0000), emblem::taiwan),
      plain("tz", hexColour(0x1EB53A), emblem::tanzania),
      across("ua", {{hexColour(0x0057B7), 1}, {hexColour(0xFFD700), 1}}),
      across("ug",
             {{kBlack, 1},
              {hexColour(0xFCDC04), 1},
              {hexColour(0xD90000), 1},
              {kBlack, 1},
              {hexColour(0xFCDC04), 1},
              {hexColour(0xD90000), 1}},
             emblem::uganda),
      plain("us", kWhite, emblem::unitedStates),
      across("uz", {{hexColour(0x0099B5), 1}, {kWhite, 1}, {hexColour(0x1EB53A), 1}},
             emblem::uzbekistan),
      plain("vn", hexColour(0xDA251D), emblem::vietnam),
      across("ye", {{panArabRed, 1}, {kWhite, 1}, {kBlack, 1}}),
      plain("za", hexColour(0xE03C31), emblem::southAfrica),
  };
}

}  // namespace assetgen::flag
