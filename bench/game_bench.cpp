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

namespace {

// Counts the draws of the generator it stands in front of.
class CountingSource final : public game::RandomSource {
 public:
  explicit CountingSource(game::RandomSource& inner) : inner_(&inner) {}
  std::int32_t next() override {
    ++draws;
    return inner_->next();
  }
  std::int64_t draws = 0;

 private:
  game::RandomSource* inner_;
};

}  // namespace

// The floor of BM_ComputerTurn: as many draws from the run's generator as a computer turn
// makes, counted over a stretch of play rather than assumed.
static void BM_DrawRandomNumbers(benchmark::State& state) {
  game::MatchState match;
  game::NewGame(match);
  CountingSource counter(game::currentGenerator());
  constexpr int kTurns = 1000;
  {
    game::ScopedGenerator counted(counter);
    for (int i = 0; i < kTurns; ++i) game::ComputerTurn(match, [] {});
  }
  const std::int64_t perThousand = counter.draws;
  std::int64_t turns = 0;
  std::int64_t drawn = 0;
  for (auto _ : state) {
    // Whole draws only; a fraction per turn is spread over the iterations.
    const std::int64_t due = ++turns * perThousand / kTurns;
    for (; drawn < due; ++drawn) benchmark::DoNotOptimize(game::randomBelow(3));
  }
  state.counters["draws_per_turn"] = static_cast<double>(perThousand) / kTurns;
}
BENCHMARK(BM_DrawRandomNumbers);
