// The window's hot paths on Qt's offscreen platform: the 1 ms status tick when
// nothing changed (it runs a thousand times a second), the direction-button tick,
// one board redraw (six bitmap files read from disk) and a whole computer turn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstring>
#include <filesystem>

#include "ui/Unit1.h"
#include "vcl/testing.h"
#include "vcl/vcl.h"

namespace fs = std::filesystem;

namespace {

const char* const kTankFiles[] = {"жуклонз1.bmp",   "жуклонз2.bmp",   "жуклонз3.bmp",
                                  "жуклонК1.bmp",   "жуклонК2.bmp",   "жуклонК3.bmp",
                                  "жуклонз1вд.bmp", "жуклонз2вд.bmp", "жуклонз3вд.bmp",
                                  "жуклонК1вд.bmp", "жуклонК2вд.bmp", "жуклонК3вд.bmp"};

fs::path u8(const char* name) {
  return fs::path(std::u8string(name, name + std::strlen(name)));
}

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
  const fs::path scratch =
      fs::temp_directory_path() / ("zhuklony-bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  for (const char* name : kTankFiles) {
    fs::copy_file(fs::path(ASSETS_DIR) / u8(name), scratch / u8(name),
                  fs::copy_options::overwrite_existing);
  }
  fs::current_path(scratch);
  int status = 0;
  {
    vcl::TApplication application;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(scratch);
  return status;
}
