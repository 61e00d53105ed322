/*
 * Keeps a picture as one row-by-row vector of colours and draws on it, turns it or copies another
 * canvas into it. The drawing methods all end in set, which drops points outside, so none of them
 * checks bounds itself. The whole-picture turns work on the vector directly and keep its length
 * equal to width times height.
 */
#include "canvas.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace picgen {
namespace {

// Pixel (x, y) of a canvas `width` pixels wide, counted in the vector's own type.
std::size_t cell(int x, int y, int width) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) +
         static_cast<std::size_t>(x);
}

}  // namespace

Canvas::Canvas(int width, int height, Colour background)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
}

Colour Canvas::at(int x, int y) const {
  // Reading outside throws, whereas set ignores such points: a read has no colour to return there.
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("pixel outside canvas");
  return pixels_[cell(x, y, width_)];
}

void Canvas::set(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[cell(x, y, width_)] = colour;
}

void Canvas::fill(int left, int top, int right, int bottom, Colour colour) {
  // Reversed corners, such as left 5 and right 4, paint nothing.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) set(x, y, colour);
  }
}

void Canvas::frame(int left, int top, int right, int bottom, Colour colour) {
  fill(left, top, right, top, colour);
  fill(left, bottom, right, bottom, colour);
  fill(left, top, left, bottom, colour);
  fill(right, top, right, bottom, colour);
}

void Canvas::stamp(int left, int top, const Stencil& stencil, const Ink& ink) {
  for (std::size_t row = 0; row < stencil.size(); ++row) {
    const std::string_view line = stencil[row];
    for (std::size_t column = 0; column < line.size(); ++column) {
      const auto found = ink.find(line[column]);
      // A character without ink leaves the pixel beneath as it was; rows may differ in length.
      if (found == ink.end()) continue;
      set(left + static_cast<int>(column), top + static_cast<int>(row), found->second);
    }
  }
}

void Canvas::flipVertically() {
  // With an odd height the middle row stays: of 5 rows, 0 swaps with 4 and 1 with 3.
  for (int y = 0; y < height_ / 2; ++y) {
    auto upper = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    auto lower = pixels_.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_;
    std::swap_ranges(upper, upper + width_, lower);
  }
}

void Canvas::transpose() {
  std::vector<Colour> turned(pixels_.size());
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // The new rows are height_ long: on a 3 x 2 canvas, (2, 0) moves from index 2 to (0, 2),
      // index 4.
      turned[cell(y, x, height_)] = at(x, y);
    }
  }
  pixels_ = std::move(turned);
  // Sizes swap last, since at and the loops above need the old ones.
  std::swap(width_, height_);
}

void Canvas::mirror() {
  for (int y = 0; y < height_; ++y) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    std::reverse(row, row + width_);
  }
}

void Canvas::paste(int left, int top, const Canvas& other) {
  for (int y = 0; y < other.height(); ++y) {
    // Colour::None is copied like any other colour, so it overwrites what was there.
    for (int x = 0; x < other.width(); ++x) set(left + x, top + y, other.at(x, y));
  }
}

}  // namespace picgen
