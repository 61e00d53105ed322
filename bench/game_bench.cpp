// The rules: dealing, a whole computer turn and the range test.
#include <benchmark/benchmark.h>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "game/random.h"

static void BM_NewGame(benchmark::State& state) {
  game::MatchState match;
  for (auto _ : state) {
    game::NewGame(match);
    benchmark::DoNotOptimize(match);
  }
}
BENCHMARK(BM_NewGame);

static void BM_ComputerTurn(benchmark::State& state) {
  game::MatchState match;
  game::NewGame(match);
  int orders = 0;
  for (auto _ : state) {
    game::ComputerTurn(match, [&] { ++orders; });
    benchmark::DoNotOptimize(match);
  }
  benchmark::DoNotOptimize(orders);
}
BENCHMARK(BM_ComputerTurn);

static void BM_InRange(benchmark::State& state) {
  std::int32_t column = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::inRange(column, 3, 14, 10, 8));
    column = (column + 1) % 15;
  }
}
BENCHMARK(BM_InRange);
