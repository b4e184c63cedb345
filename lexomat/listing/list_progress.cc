#include "lexomat/listing/list_progress.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "base/io.h"

namespace lexomat {

namespace {

constexpr double kQuietSeconds = 1.0;  // short runs show nothing
constexpr double kRedrawSeconds = 0.1;

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string bytesText(double bytes) {
  char text[32];
  if (bytes >= 1024.0 * 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f GiB", bytes / (1024.0 * 1024 * 1024));
  else
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024));
  return text;
}

// Writes all of it, or gives up quietly: the line is only a courtesy.
void writeLine(int fd, const std::string& text) {
  int ignored = 0;
  base::writeAll(fd, text, &ignored);
}

}  // namespace

ProgressLine startProgress(int fd, bool wanted, std::uint64_t total) {
  ProgressLine line;
  line.fd = fd;
  line.enabled = wanted && isatty(fd) == 1;
  line.total = total;
  line.now = monotonicSeconds;
  line.started = line.now();
  return line;
}

std::string progressText(std::uint64_t done, std::uint64_t total, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string text = "lexomat: " + bytesText(static_cast<double>(done));
  if (total > 0 && done <= total) {
    char part[64];
    std::snprintf(part, sizeof part, " of %s (%d%%)", bytesText(static_cast<double>(total)).c_str(),
                  static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)));
    text += part;
  }
  text += ", " + bytesText(rate) + "/s";
  if (total > 0 && done <= total && rate > 0) {
    char left[32];
    std::snprintf(left, sizeof left, ", %.0f s left",
                  static_cast<double>(total - done) / rate + 0.5);
    text += left;
  }
  return text;
}

void showProgress(ProgressLine& line, std::uint64_t done) {
  if (!line.enabled) return;
  const double now = line.now();
  if (now - line.started < kQuietSeconds) return;
  if (line.lastDrawn >= 0 && now - line.lastDrawn < kRedrawSeconds) return;
  line.lastDrawn = now;
  std::string text = progressText(done, line.total, now - line.started);
  const std::size_t width = text.size();
  // Blanks over what a longer line before left.
  if (width < line.drawnWidth) text.append(line.drawnWidth - width, ' ');
  writeLine(line.fd, "\r" + text);
  line.drawnWidth = width;
}

void endProgress(ProgressLine& line) {
  if (!line.enabled || line.drawnWidth == 0) return;
  writeLine(line.fd, "\r" + std::string(line.drawnWidth, ' ') + "\r");
  line.drawnWidth = 0;
}

}  // namespace lexomat
