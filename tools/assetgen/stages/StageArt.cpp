/*
 * Holds the drawings stages are made from as rows of text, together with the lookups that give
 * them meaning. Pictures and glyphs share one cell alphabet: a caller walks the rows and passes
 * each character to artCode for its block code. Pictures name their colours directly, while glyphs
 * use '#', which artCode turns into a marker for the stage's own colouring. The tables are
 * constant and live until the program ends, so callers may keep the references and pointers they
 * get.
 */
#include "tools/assetgen/stages/StageArt.h"

#include <algorithm>

#include "tools/assetgen/stages/StageFile.h"

namespace assetgen::stages {

// Takes the longest row, so rows of different length are allowed and a picture without rows is 0
// wide. Dots count as well: the small heart is 7 wide because its first row ".PP.PP." has 7
// characters, and its height is 6. Code that walks a picture by this width must check the length
// of each row before reading a cell.
int StagePicture::width() const {
  int widest = 0;
  for (const std::string& row : rows) widest = std::max(widest, static_cast<int>(row.size()));
  return widest;
}

// Case matters: 'G' is a green block and 'g' a grey one. A new letter needs a case here before a
// drawing can use it, and the list of cells in the header should be kept in step.
int artCode(char cell) {
  switch (cell) {
    case 'B': return colour::kBlue;
    case 'G': return colour::kGreen;
    case 'O': return colour::kOrange;
    case 'P': return colour::kPink;
    case 'V': return colour::kPurple;
    case 'R': return colour::kRed;
    case 'S': return colour::kSky;
    case 'Y': return colour::kYellow;
    case 'g': return kGreyCode;
    // Fixed blocks count as unbreakable in the stage checks and stop the flood that looks for
    // reachable blocks. None of the pictures below contains one, so a picture on its own cannot
    // wall anything in.
    case 'X': return kFixedCode;
    // This is a marker and not a block colour, so the caller has to replace it with a real code
    // before a block is stored. The glyphs are drawn entirely with it, which lets the same letter
    // appear in different colours.
    case '#': return kSchemeCell;
    // Covers '.' and every character without a case, so a mistyped letter in a drawing shows up as
    // a hole and not as an error.
    default: return -1;
  }
}

// The list is built on the first call and shared by all later ones. It is returned by reference,
// so calling this repeatedly costs no copy of the many row strings.
const std::vector<StagePicture>& stagePictures() {
  // Rows run from top to bottom and cells from left to right, so the last row of a heart is its
  // tip. When editing a drawing, pad short rows with dots on both sides: missing cells at the end
  // of a row would shift nothing, but missing cells at the start would move the whole row left.
  static const std::vector<StagePicture> kPictures = {
      {"small heart", {".PP.PP.", "PPPPPPP", "PPPPPPP", ".PPPPP.", "..PPP..", "...P..."}},
      {"cherry", {"....GG.", "...G...", "..G.G..", ".G...G.", "RR..RR.", "RR..RR."}},
      {"little fish", {"....SSS..", "O..SSSSS.", "OOSSSSBSS", "O..SSSSS.", "....SSS.."}},
      {"mushroom",
       {"..RRRRR..", ".RYRRRYR.", "RYYYRYYYR", "RRYRRRYRR", "RRRRRRRRR", "..YYYYY..", "..YYYYY.."}},
      {"invader",
       {"..G.....G..", "...G...G...", "..GGGGGGG..", ".GG.GGG.GG.", "GGGGGGGGGGG", "G.GGGGGGG.G",
        "G.G.....G.G", "...GG.GG..."}},
      {"heart",
       {".RR...RR.", "RRRR.RRRR", "RRRRRRRRR", "RRRRRRRRR", ".RRRRRRR.", "..RRRRR..", "...RRR...",
        "....R...."}},
      {"smiley",
       {"...YYYYY...", ".YYYYYYYYY.", ".YYBYYYBYY.", "YYYBYYYBYYY", "YYYYYYYYYYY", "YRYYYYYYYRY",
        "YYRYYYYYRYY", ".YYRRRRRYY.", ".YYYYYYYYY.", "...YYYYY..."}},
      {"fish",
       {".....SSS...", "O...SSSSS..", "OO.SSSSBSS.", "OOOSSSSSSSS", "OO.SSSSSSS.", "O...SSSSS..",
        ".....SSS..."}},
      {"house",
       {".....R.....", "....RRR....", "...RRRRR...", "..RRRRRRR..", ".RRRRRRRRR.", "..YYYYYYY..",
        "..YSYYYSY..", "..YSYOYSY..", "..YYYOYYY..", "..YYYOYYY.."}},
      {"star",
       {".....Y.....", "....YYY....", "YYYYYYYYYYY", ".YYYYOYYYY.", "..YYOOOYY..", "..YYYOYYY..",
        ".YYYY.YYYY.", ".YYY...YYY.", "YY.......YY"}},
      {"tree",
       {"....G....", "...GGG...", "..GGRGG..", "...GGG...", "..GGGGG..", ".GGYGGGG.", "..GGGGG..",
        ".GGGGGRG.", "GGGGGGGGG", "....O....", "....O...."}},
      {"ghost",
       {"...VVVVV...", ".VVVVVVVVV.", "VVSSVVVSSVV", "VVSBVVVSBVV", "VVVVVVVVVVV", "VVVVVVVVVVV",
        "VVVVVVVVVVV", "VV.VVVVV.VV", "V...VVV...V"}},
      {"rocket",
       {"....R....", "...RRR...", "...SSS...", "...SBS...", "...SSS...", "...SSS...", "..VSSSV..",
        ".VVSSSVV.", ".V.OOO.V.", "....Y...."}},
      {"trophy",
       {"YYYYYYYYY", "Y.YYYYY.Y", "Y.YYOYY.Y", ".YYYYYYY.", "...YYY...", "....Y....", "...OOO...",
        "..OOOOO.."}},
      {"apple",
       {"....GG...", "....G....", ".RRR.RRR.", "RRRRRRRPR", "RRRRRRRPR", "RRRRRRRRR", "RRRRRRRRR",
        ".RRRRRRR.", "..RR.RR.."}},
      {"flower",
       {"...PPP...", "..PPPPP..", ".PPYYYPP.", ".PPYYYPP.", "..PPPPP..", "...PPP...", "....G....",
        ".GG.G....", "..GGG.GG.", "....GGG..", "....G...."}},
      {"crown", {"Y...Y...Y", "YY.YYY.YY", "YYYYYYYYY", "YRYYBYYRY", "YYYYYYYYY", "OOOOOOOOO"}},
      {"umbrella",
       {"....V....", "..VVVVV..", ".VPVVVPV.", "VVVVVVVVV", "V..V.V..V", "....O....", "....O....",
        "....O....", "..O.O....", "...O....."}},
      {"boat",
       {".....R.....", ".....RR....", ".....RRR...", ".....RRRR..", ".....O.....", "BBBBBBBBBBB",
        ".BBBBBBBBB.", "..BBBBBBB..", "SS.SSS.SSS.", ".SSS.SSS.SS"}},
      {"cat",
       {"O.......O", "OO.....OO", "OOOOOOOOO", "OOGOOOGOO", "OOOOOOOOO", "OOOOPOOOO", ".OOOOOOO.",
        "..OOOOO.."}},
      {"sun",
       {"Y....Y....Y", ".Y...Y...Y.", "...OOOOO...", "..OOOOOOO..", "YYOORORROYY", "..OOOOOOO..",
        "...OOOOO...", ".Y...Y...Y.", "Y....Y....Y"}},
      {"moon",
       {"...YYYY..", "..YYY....", ".YYY.....", ".YYY.....", ".YYY.....", ".YYYY....", "..YYYYYY.",
        "...YYYY.."}},
      {"lightning",
       {"......YY.", ".....YY..", "....YY...", "...YYYYY.", ".....YY..", "....YY...", "...YY....",
        "..YY....."}},
      {"robot",
       {"....R....", "....g....", ".ggggggg.", ".gSgggSg.", ".ggggggg.", ".gRRRRRg.", ".ggggggg.",
        "...ggg...", "gBBBBBBBg", "gB.....Bg"}},
      {"butterfly",
       {"VV.......VV", "VVV.....VVV", "VPVV...VVPV", "VVVVV.VVVVV", ".VVVVOVVVV.", "...VVOVV...",
        "..VVVOVVV..", ".VVPV.VPVV.", ".VVV...VVV."}},
      {"squid",
       {"...PP...", "..PPPP..", ".PPPPPP.", "PP.PP.PP", "PPPPPPPP", "..P..P..", ".P.PP.P.",
        "P.P..P.P"}},
      {"car",
       {"...RRRRR...", "..RSSRSSR..", ".RRRRRRRRR.", "RRRRRRRRRRR", "YRRRRRRRRRY", ".gg.....gg."}},
      {"castle",
       {"g.g.....g.g", "ggg.....ggg", "BBB.g.g.BBB", "BBBBBBBBBBB", "BBBRBBBRBBB", "BBBBBBBBBBB",
        "BBBBOOOBBBB", "BBBOOOOOBBB", "BBBOOOOOBBB"}},
      {"gem",
       {"..SSSSSSS..", ".SSBSSSBSS.", "SSSSSSSSSSS", ".SSSSSSSSS.", "..SSSSSSS..", "...SSSSS...",
        "....SSS....", ".....S....."}},
      {"duck",
       {"..YYY....", ".YYBYO...", ".YYYYOO..", "..YY.....", ".YYYYYYY.", "YYYYYYYYY", "YYYYYYYY.",
        ".YYYYYY..", "SSSSSSSSS"}},
      {"snail",
       {"..VVVV.....", ".VV..VV....", ".V.VV.V....", ".V.V..V..G.", ".VV..VV.G..", "..VVVV.GG..",
        "GGGGGGGGGG."}},
      {"key", {"..YYY......", ".Y...Y.....", ".Y...YYYYYY", ".Y...Y..Y.Y", "..YYY...Y.."}},
      {"note",
       {"....VVVVV", "....V...V", "....V...V", "....V...V", "....V...V", "..VVV.VVV", ".VVVV.VVV",
        "..VV...V."}},
      {"anchor",
       {"....B....", "...B.B...", "....B....", "..BBBBB..", "....B....", "....B....", "B...B...B",
        "BB..B..BB", ".BBBBBBB.", "...BBB..."}},
      {"cup cake",
       {"....R....", "...PPP...", "..PPPPP..", ".PPSPPSP.", "PPPPPPPPP", ".OYOYOYO.", ".OYOYOYO.",
        "..OYOYO.."}},
      {"penguin",
       {"...BBBBB...", "..BBBBBBB..", "..BSBBBSB..", "..BBBOBBB..", ".BBSSSSSBB.", "BBSSSSSSSBB",
        ".BSSSSSSSB.", ".BSSSSSSSB.", "..BSSSSSB..", "..OO...OO.."}},
  };
  return kPictures;
}

// Knows capital letters, digits, '!' and '?'. Lower-case letters and the space give null, so the
// caller must test the result and handle gaps between words itself. The result carries no length:
// it points at exactly five rows of three cells each, and reading a sixth would run past the
// glyph.
const char* const* blockGlyph(char c) {
  struct Glyph {
    char c;
    const char* rows[5];
  };
  // Rows are listed from the top, which matters for pairs such as M and W, the same shape turned
  // upside down. The letter O and the digit 0 have identical rows and cannot be told apart in a
  // stage. An added glyph needs all five rows, as a row left out would be a null pointer.
  static const Glyph kGlyphs[] = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
      {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
      {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
      {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
      {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
      {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
      {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
      {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
      {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
      {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
      {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
      {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
      {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
      {'!', {".#.", ".#.", ".#.", "...", ".#."}}, {'?', {"##.", "..#", ".#.", "...", ".#."}},
  };
  // The loop variable must be a reference. The returned pointer leads into the static table,
  // whereas a copy of the glyph would be gone on return.
  for (const Glyph& glyph : kGlyphs)
    if (glyph.c == c) return glyph.rows;
  return nullptr;
}

}  // namespace assetgen::stages
