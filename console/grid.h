// A rectangle of values addressed as grid[row][col], whose size is chosen
// when it is made: the screen of 25 rows of 80 cells by default, or as
// large as a terminal that a program covers whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

namespace console {

template <typename T>
class Grid {
 public:
  // Every value T{}, made once (a screen's cells are made for every
  // capture and every frame).
  Grid(int rows, int cols)
      : rows_(std::max(rows, 1)), cols_(std::max(cols, 1)), data_(new T[size()]()) {}
  Grid(int rows, int cols, const T& fill)
      : rows_(std::max(rows, 1)), cols_(std::max(cols, 1)), data_(new T[size()]) {
    std::fill(data_.get(), data_.get() + size(), fill);
  }
  Grid(const Grid& other) : rows_(other.rows_), cols_(other.cols_), data_(new T[size()]) {
    std::copy(other.data_.get(), other.data_.get() + size(), data_.get());
  }
  Grid& operator=(const Grid& other) {
    if (this != &other) {
      if (size() != other.size()) data_.reset(new T[other.size()]);
      rows_ = other.rows_;
      cols_ = other.cols_;
      std::copy(other.data_.get(), other.data_.get() + size(), data_.get());
    }
    return *this;
  }
  Grid(Grid&&) noexcept = default;
  Grid& operator=(Grid&&) noexcept = default;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Row r as an array of cols() values.
  T* operator[](int row) { return data_.get() + static_cast<std::size_t>(row) * cols_; }
  const T* operator[](int row) const { return data_.get() + static_cast<std::size_t>(row) * cols_; }
  void fill(const T& value) { std::fill(data_.get(), data_.get() + size(), value); }

 private:
  std::size_t size() const { return static_cast<std::size_t>(rows_) * cols_; }
  int rows_, cols_;
  std::unique_ptr<T[]> data_;
};

}  // namespace console
