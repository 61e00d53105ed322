// What the widget tests of the layer share: a fixture with an application object and the
// recording presenter, bitmap fixtures written by Qt, and probes for paints and pixels.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "vcl/testing.h"
#include "vcl/vcl.h"

namespace vcl_test {

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<vcl::RecordingPresenter>();
    recorded = recorder.get();
    previous_ = vcl::setPresenter(std::move(recorder));
    app = std::make_unique<vcl::TApplication>();
  }
  void TearDown() override {
    app.reset();
    vcl::setPresenter(std::move(previous_));
  }

  // A form owned by the application, shown and on screen.
  vcl::TForm* ShownForm(int width = 200, int height = 150) {
    auto* form = new vcl::TForm(app.get());
    form->SetBorderStyle(vcl::bsSingle);
    form->SetClientSize(width, height);
    form->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form->window()));
    return form;
  }

  std::vector<vcl::RecordingPresenter::Entry> Errors() const {
    std::vector<vcl::RecordingPresenter::Entry> errors;
    for (const auto& entry : recorded->entries) {
      if (entry.kind == vcl::RecordingPresenter::Entry::Error) errors.push_back(entry);
    }
    return errors;
  }

  std::unique_ptr<vcl::TApplication> app;
  vcl::RecordingPresenter* recorded = nullptr;

 private:
  std::unique_ptr<vcl::MessagePresenter> previous_;
};

// A 16-colour picture: Qt writes an 8-bit indexed image with at most 16 colours as a 4-bit BMP.
inline QImage Indexed16(int width, int height, const std::vector<QRgb>& colours) {
  QImage image(width, height, QImage::Format_Indexed8);
  image.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
  image.fill(0);
  return image;
}

inline std::vector<unsigned char> BmpBytes(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "BMP"));
  return {data.begin(), data.end()};
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Counts the paint events of every widget of one window but one (the FlushPaints sentinel).
class WindowPaintCounter : public QObject {
 public:
  WindowPaintCounter(QWidget* window, QWidget* except) : window_(window), except_(except) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~WindowPaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || watched == except_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == window_) ++paints;
    return false;
  }

 private:
  QWidget* window_;
  QWidget* except_;
};

// Lets every pending repaint happen: asks for a repaint of `sentinel` and waits until it is
// painted. Qt repaints all dirty widgets of a window in one pass, so whatever else was
// marked for a repaint before has been painted by then.
inline bool FlushPaints(QWidget* sentinel) {
  PaintCounter counter(sentinel);
  sentinel->update();
  return QTest::qWaitFor([&] { return counter.paints > 0; });
}

inline QRgb PixelOf(QWidget* widget, QPoint at) {
  return widget->grab().toImage().pixel(at);
}

}  // namespace vcl_test
