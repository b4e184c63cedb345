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
  ProgressLine p;
  p.fd = fd;
  p.enabled = wanted && isatty(fd) == 1;
  p.total = total;
  p.now = monotonicSeconds;
  p.started = p.now();
  return p;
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

void showProgress(ProgressLine& p, std::uint64_t done) {
  if (!p.enabled) return;
  const double now = p.now();
  if (now - p.started < kQuietSeconds) return;
  if (p.lastDrawn >= 0 && now - p.lastDrawn < kRedrawSeconds) return;
  p.lastDrawn = now;
  std::string text = progressText(done, p.total, now - p.started);
  const std::size_t width = text.size();
  // Blanks over what a longer line before left.
  if (width < p.drawnWidth) text.append(p.drawnWidth - width, ' ');
  writeLine(p.fd, "\r" + text);
  p.drawnWidth = width;
}

void endProgress(ProgressLine& p) {
  if (!p.enabled || p.drawnWidth == 0) return;
  writeLine(p.fd, "\r" + std::string(p.drawnWidth, ' ') + "\r");
  p.drawnWidth = 0;
}

}  // namespace lexomat
