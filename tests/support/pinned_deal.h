// The pinned deal: NewGame's 24 draws in table order, raw so that the modulo is exercised
// too (positions mod 5, lives and powers mod 4). They deal (tank n: life, power, radius,
// column, row):
// 1 {1,1,8, 0,11}  2 {2,3,5, 7,13}  3 {3,2,5, 14,10}
// 4 {4,4,2, 1,2}   5 {1,2,7, 8,4}   6 {2,3,5, 10,1}
#pragma once

#include <cstdint>
#include <vector>

namespace support {

inline std::vector<std::int32_t> pinnedDeal() {
  return {5, 11, 17, 23, 29, 30,  6, 12, 18, 24, 25, 31,  // columns and rows
          4, 9,  14, 19, 0,  101,                         // lives
          0, 6,  9,  15, 13, 102};                        // powers
}

}  // namespace support
