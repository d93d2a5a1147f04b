// The parts of flags a table of bands cannot make: emblems, cantons, triangles and
// diagonals, each drawn over the flag's bands in a simplified form that reads at a
// small size.
#pragma once

#include "tools/assetgen/flags/FlagPaint.h"

namespace assetgen::flag::emblem {

// Asia and Oceania
void china(const FlagArea& a);
void taiwan(const FlagArea& a);
void hongKong(const FlagArea& a);
void japan(const FlagArea& a);
void korea(const FlagArea& a);
void vietnam(const FlagArea& a);
void india(const FlagArea& a);
void bangladesh(const FlagArea& a);
void pakistan(const FlagArea& a);
void myanmar(const FlagArea& a);
void malaysia(const FlagArea& a);
void philippines(const FlagArea& a);
void uzbekistan(const FlagArea& a);
void afghanistan(const FlagArea& a);
void iran(const FlagArea& a);
void iraq(const FlagArea& a);
void saudiArabia(const FlagArea& a);
void turkey(const FlagArea& a);
void cyprus(const FlagArea& a);

// Africa
void egypt(const FlagArea& a);
void sudan(const FlagArea& a);
void algeria(const FlagArea& a);
void morocco(const FlagArea& a);
void ethiopia(const FlagArea& a);
void kenya(const FlagArea& a);
void uganda(const FlagArea& a);
void tanzania(const FlagArea& a);
void congo(const FlagArea& a);
void angola(const FlagArea& a);
void mozambique(const FlagArea& a);
void southAfrica(const FlagArea& a);

// Europe and the Americas
void unitedKingdom(const FlagArea& a);
void switzerland(const FlagArea& a);
void greece(const FlagArea& a);
void spain(const FlagArea& a);
void portugal(const FlagArea& a);
void malta(const FlagArea& a);
void croatia(const FlagArea& a);
void slovakia(const FlagArea& a);
void slovenia(const FlagArea& a);
void czechia(const FlagArea& a);
void liechtenstein(const FlagArea& a);
void unitedStates(const FlagArea& a);
void canada(const FlagArea& a);
void mexico(const FlagArea& a);
void brazil(const FlagArea& a);
void argentina(const FlagArea& a);

}  // namespace assetgen::flag::emblem
