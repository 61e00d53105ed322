// The window's hot paths on Qt's offscreen platform: the 1 ms status tick when
// nothing changed (it runs a thousand times a second), the direction-button tick,
// one board redraw (six bitmap files read from disk) and a whole computer turn.
#include <benchmark/benchmark.h>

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

static void BM_StatusTickUnchanged(benchmark::State& state) {
  window();
  for (auto _ : state) Form1->Timer1Timer(Form1->Timer1);
}
BENCHMARK(BM_StatusTickUnchanged);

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
