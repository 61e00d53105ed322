/*
 * Turns a match into text, and the stream operator reuses that text, so a test can print a state
 * with <<.
 */
#include "match_state.h"

#include <ostream>
#include <sstream>

namespace game {

std::string describe(const MatchState& s) {
  std::ostringstream out;
  // The snapshot holds the numbers copied when a tank was last clicked for selection, so they can
  // differ from that tank's own line below.
  out << "side " << s.sideToMove << " selected " << s.selectedTank << " fired " << s.hasFired
      << " moves " << s.moveCounter << " started " << s.gameStarted << " snapshot "
      << s.selectedLife << '/' << s.selectedPower << '/' << s.selectedRadius << " spare "
      << s.spareCounter << " free " << s.freeMove << " hover " << s.hoverColumn << ',' << s.hoverRow
      << '\n';
  for (std::int32_t n = 1; n <= kTankCount; ++n) {
    const Tank& t = s.tank(n);
    out << "  tank " << n << " life " << t.life << " power " << t.power << " radius " << t.radius
        << " at " << t.column << ',' << t.row << '\n';
  }
  return out.str();
}

std::ostream& operator<<(std::ostream& out, const MatchState& state) {
  return out << describe(state);
}

}  // namespace game
