// The window's hot paths on Qt's offscreen platform: the 1 ms status tick when
// nothing changed (it runs a thousand times a second), the direction-button tick,
// one board redraw (six bitmap files read from disk) and a whole computer turn.
// Beside them their floors: an empty timer callback and reading the six files' bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include "tests/support/tank_bitmaps.h"
#include "ui/Unit1.h"
#include "vcl/testing.h"
#include "vcl/vcl.h"

namespace {

// A dealt game in a shown window, with its timers stopped so only the benchmark ticks.
struct Window {
  Window() {
    vcl::setPresenter(std::make_unique<vcl::RecordingPresenter>());
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    Form1->N5->Click();
    Form1->Timer1->Tick();
    Form1->Timer1->SetEnabled(false);
    Form1->Timer2->SetEnabled(false);
    QApplication::processEvents();
  }
};

Window& window() {
  static Window w;
  return w;
}

}  // namespace

// Both ticks go through the timer's own Tick, as the event loop's timeout does.
static void BM_StatusTickUnchanged(benchmark::State& state) {
  window();
  for (auto _ : state) Form1->Timer1->Tick();
}
BENCHMARK(BM_StatusTickUnchanged);

static void BM_EmptyTimerCallback(benchmark::State& state) {
  window();
  vcl::TTimer timer(nullptr);
  timer.SetEnabled(false);  // ticked here only
  timer.SetPolling(true);   // the status timer's path through Tick
  timer.OnTimer = [](vcl::TObject*) {};
  for (auto _ : state) timer.Tick();
}
BENCHMARK(BM_EmptyTimerCallback);

static void BM_ButtonsTickUnchanged(benchmark::State& state) {
  window();
  for (auto _ : state) Form1->Timer2Timer(Form1->Timer2);
}
BENCHMARK(BM_ButtonsTickUnchanged);

static void BM_RefreshBoard(benchmark::State& state) {
  window();
  for (auto _ : state) Form1->RefreshBoard();
}
BENCHMARK(BM_RefreshBoard)->Unit(benchmark::kMicrosecond);

// The floor of BM_RefreshBoard: the same six files opened and their bytes read, nothing more.
static void BM_ReadSixTankFiles(benchmark::State& state) {
  window();
  std::vector<std::string> names;
  for (std::int32_t n = 1; n <= 6; ++n) {
    names.push_back(tankFileName(n, Form1->match.selectedTank == n));
  }
  std::size_t total = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat info{};
      if (fd < 0 || fstat(fd, &info) != 0) {
        state.SkipWithError("cannot read a tank file");
        return;
      }
      std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
      total += static_cast<std::size_t>(read(fd, bytes.data(), bytes.size()));
      close(fd);
    }
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ReadSixTankFiles)->Unit(benchmark::kMicrosecond);

static void BM_ComputerTurnInWindow(benchmark::State& state) {
  window();
  for (auto _ : state) Form1->Komp1Click(Form1->Komp1);
}
BENCHMARK(BM_ComputerTurnInWindow)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const support::ScratchDir scratch;
  support::copyTankBitmaps(scratch.path());
  int status = 0;
  {
    const support::InDirectory inside(scratch.path());
    vcl::TApplication application;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
  }
  return status;
}
