/*
 * Draws one recording's timing facts onto an in-memory cairo image and saves that as a PNG. Panels
 * are built first from the facts, fixing the pixel rectangle and the data range, and the drawing
 * functions then map seconds, milliseconds and counts through them to pixels. Both share one
 * Painter, which wraps a single cairo context. Later calls paint over earlier ones, so the order
 * of drawing decides what stays visible.
 */
#include "tools/verify/plot/interval_plot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/verify/analysis/interval_stats.h"

namespace ombrix::tools::verify {
namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 820;

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

struct Rgb {
  double r, g, b;
};
constexpr Rgb kInk{0.15, 0.15, 0.15};
constexpr Rgb kGrid{0.88, 0.88, 0.88};
constexpr Rgb kSeries{0.12, 0.35, 0.70};
constexpr Rgb kNominal{0.10, 0.60, 0.25};
constexpr Rgb kGap{0.85, 0.15, 0.10};
constexpr Rgb kPause{0.55, 0.30, 0.75};

// A panel: a rectangle on the page and the data range it shows.
struct Panel {
  // Both ranges must be wider than zero, since X and Y divide by them; the functions that build
  // panels see to that. Y is flipped because cairo's y grows downwards: yMin lands on the bottom
  // edge, yMax on the top.
  double left, top, width, height;
  double xMin, xMax, yMin, yMax;
  double X(double x) const { return left + (x - xMin) / (xMax - xMin) * width; }
  double Y(double y) const { return top + height - (y - yMin) / (yMax - yMin) * height; }
};

// A round step for about `ticks` ticks over `range`: 1, 2 or 5 times a power of ten.
double TickStep(double range, int ticks) {
  // The range must be positive for the logarithm. For a range of 37 and 10 ticks, raw is 3.7 and
  // power 1, so 1 and 2 are too small and the step is 5. A raw step of 7 passes all three and gets
  // 10.
  const double raw = range / ticks;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// Borrows the context without owning it, so it must not outlive the caller's pointer. Colour, line
// width and font size stay set in the context between calls, which is why each drawing method sets
// what it needs first.
class Painter {
 public:
  explicit Painter(cairo_t* cr) : cr_(cr) {
    cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }

  void Colour(Rgb c, double alpha = 1) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }
  void Line(double x0, double y0, double x1, double y1, Rgb c, double width, bool dashed = false) {
    Colour(c);
    cairo_set_line_width(cr_, width);
    const double dash[] = {8, 5};
    cairo_set_dash(cr_, dash, dashed ? 2 : 0, 0);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
    // Dashes would otherwise carry over to the next stroke, such as the panel frame in Axes, which
    // sets no dash of its own.
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
  void Rect(double x, double y, double w, double h, Rgb c, double alpha = 1) {
    Colour(c, alpha);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
  }
  void Dot(double x, double y, double radius, Rgb c) {
    Colour(c);
    cairo_arc(cr_, x, y, radius, 0, 2 * M_PI);
    cairo_fill(cr_);
  }
  // Text with its anchor: align 0 left, 0.5 centred, 1 right of x; baseline at y.
  void Text(const std::string& text, double x, double y, double size, Rgb c, double align = 0, bool vertical = false) {
    Colour(c);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    // The move and rotation apply to this text alone; without the save and restore, all later
    // drawing would be shifted.
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    if (vertical) cairo_rotate(cr_, -M_PI / 2);
    // With an advance of 40 and align 0.5 the text starts 20 before the anchor. For vertical text
    // the shift runs along the rotated baseline.
    cairo_move_to(cr_, -extents.x_advance * align, 0);
    cairo_show_text(cr_, text.c_str());
    cairo_restore(cr_);
  }

  void Axes(const Panel& p, const char* xLabel, const char* yLabel) {
    char text[32];
    const double xStep = TickStep(p.xMax - p.xMin, 10);
    // Starts at the first multiple of the step inside the range: from 3 with step 5, at 5. The
    // small tolerance keeps the last tick when repeated addition lands just above xMax.
    for (double x = std::ceil(p.xMin / xStep) * xStep; x <= p.xMax + 1e-9; x += xStep) {
      Line(p.X(x), p.top, p.X(x), p.top + p.height, kGrid, 1);
      std::snprintf(text, sizeof text, "%g", x);
      Text(text, p.X(x), p.top + p.height + 16, 12, kInk, 0.5);
    }
    const double yStep = TickStep(p.yMax - p.yMin, 6);
    for (double y = std::ceil(p.yMin / yStep) * yStep; y <= p.yMax + 1e-9; y += yStep) {
      Line(p.left, p.Y(y), p.left + p.width, p.Y(y), kGrid, 1);
      std::snprintf(text, sizeof text, "%g", y);
      Text(text, p.left - 6, p.Y(y) + 4, 12, kInk, 1);
    }
    Colour(kInk);
    cairo_set_line_width(cr_, 1.2);
    cairo_rectangle(cr_, p.left, p.top, p.width, p.height);
    cairo_stroke(cr_);
    Text(xLabel, p.left + p.width / 2, p.top + p.height + 36, 13, kInk, 0.5);
    Text(yLabel, p.left - 48, p.top + p.height / 2, 13, kInk, 0.5, true);
  }

 private:
  cairo_t* cr_;
};

void DrawIntervals(Painter& paint, const RecordingFacts& f, const Panel& p) {
  paint.Axes(p, "recording time (s)", "frame interval (ms)");
  const double nominal = f.nominalIntervalMs;
  // A gap's atS is its end, so the band reaches back by its length, converted from ms to s. It is
  // at least 2 pixels wide to stay visible in a long recording, and is drawn before the dots so
  // they lie on top.
  for (const Gap& gap : f.intervals.gaps)
    paint.Rect(p.X(gap.atS - gap.lengthMs / 1000), p.top,
               std::max(2.0, p.X(gap.atS) - p.X(gap.atS - gap.lengthMs / 1000)), p.height, kGap, 0.18);
  for (const SequenceEvent& e : f.stripe.events)
    if (e.kind == SequenceEvent::Kind::Pause)
      paint.Line(p.X(e.atS), p.top, p.X(e.atS), p.top + p.height, kPause, 2, true);
  if (nominal > 0) {
    paint.Line(p.left, p.Y(nominal), p.left + p.width, p.Y(nominal), kNominal, 1.5, true);
    paint.Line(p.left, p.Y(kGapFactor * nominal), p.left + p.width, p.Y(kGapFactor * nominal), kGap, 1, true);
  }
  // Interval i is plotted at the time of frame i + 1, the later of its two frames.
  const std::vector<double> intervals = FrameIntervals(f.frameTimes);
  for (size_t i = 0; i < intervals.size(); ++i) {
    // Only the height is clamped, which keeps a negative interval on the bottom edge; the gap test
    // below uses the unclamped value.
    const double y = std::clamp(intervals[i], p.yMin, p.yMax);
    const bool gap = nominal > 0 && intervals[i] > kGapFactor * nominal;
    paint.Dot(p.X(f.frameTimes[i + 1].timeMs / 1000), p.Y(y), gap ? 4 : 1.8, gap ? kGap : kSeries);
  }
  char text[96];
  // Labels come after the dots so that the dots cannot cover them.
  for (const Gap& gap : f.intervals.gaps) {
    std::snprintf(text, sizeof text, "gap %.0f ms (%lld missing)", gap.lengthMs,
                  static_cast<long long>(gap.missingFrames));
    paint.Text(text, p.X(gap.atS) + 6, p.Y(std::min(gap.lengthMs, p.yMax)) + 14, 12, kGap);
  }
  for (const SequenceEvent& e : f.stripe.events)
    if (e.kind == SequenceEvent::Kind::Pause) {
      std::snprintf(text, sizeof text, "pause %.0f ms", e.lengthMs);
      paint.Text(text, p.X(e.atS) + 6, p.top + 16, 12, kPause);
    }
  if (nominal > 0) {
    std::snprintf(text, sizeof text, "nominal %.1f ms", nominal);
    paint.Text(text, p.left + p.width - 6, p.Y(nominal) - 6, 12, kNominal, 1);
    std::snprintf(text, sizeof text, "gap above %.1f ms", kGapFactor * nominal);
    paint.Text(text, p.left + p.width - 6, p.Y(kGapFactor * nominal) - 6, 12, kGap, 1);
  }
}

void DrawHistogram(Painter& paint, const RecordingFacts& f, const Panel& p) {
  paint.Axes(p, "frame interval (ms)", "frames");
  for (const HistogramBin& bin : f.intervals.histogram) {
    // The minimum bar height below would otherwise give empty bins a bar too.
    if (bin.count == 0) continue;
    // A bin counts as a gap only if it starts at or above the threshold; one that straddles it
    // keeps the ordinary colour.
    const bool gap = f.nominalIntervalMs > 0 && bin.fromMs >= kGapFactor * f.nominalIntervalMs;
    // A bar is never thinner than a few pixels, so a single late frame beside thousands shows.
    const double top = std::min(p.Y(static_cast<double>(bin.count)), p.top + p.height - 4);
    paint.Rect(p.X(bin.fromMs) + 1, top, std::max(2.0, p.X(bin.toMs) - p.X(bin.fromMs) - 2), p.top + p.height - top,
               gap ? kGap : kSeries);
    if (gap) paint.Text(std::to_string(bin.count), p.X((bin.fromMs + bin.toMs) / 2), top - 4, 12, kGap, 0.5);
  }
  if (f.nominalIntervalMs > 0) {
    paint.Line(p.X(f.nominalIntervalMs), p.top, p.X(f.nominalIntervalMs), p.top + p.height, kNominal, 1.5, true);
    char text[48];
    std::snprintf(text, sizeof text, "nominal %.1f ms", f.nominalIntervalMs);
    paint.Text(text, p.X(f.nominalIntervalMs) + 6, p.top + 16, 12, kNominal);
  }
}

Panel IntervalPanel(const RecordingFacts& f) {
  // The two limits keep the time range at least 1 ms wide. A single frame at 5 s gives 4.999 to 5;
  // no frames give 0 to 1.
  const double endS = f.frameTimes.empty() ? 1 : std::max(f.frameTimes.back().timeMs / 1000, 0.001);
  const double startS = f.frameTimes.empty() ? 0 : std::min(f.frameTimes.front().timeMs / 1000, endS - 0.001);
  // With a nominal 40 ms and a longest interval of 41 the top is 80; with a longest of 100 it is
  // about 110. The floor of 1 covers a recording with neither.
  const double top = std::max({2 * f.nominalIntervalMs, f.intervals.maxMs * 1.1, 1.0});
  return {80, 60, kWidth - 110, 400, startS, endS, 0, top};
}

Panel HistogramPanel(const RecordingFacts& f) {
  const double right = f.intervals.histogram.empty() ? 1 : f.intervals.histogram.back().toMs;
  // Starting at 1 keeps the count axis from collapsing when there are no bins.
  std::uint64_t highest = 1;
  for (const HistogramBin& bin : f.intervals.histogram) highest = std::max(highest, bin.count);
  // Starts 80 pixels below the interval panel's bottom edge at 460, leaving room for that panel's
  // tick numbers and axis label.
  return {80, 540, kWidth - 110, 220, 0, right, 0, static_cast<double>(highest) * 1.1};
}

}  // namespace

bool WriteIntervalPlot(const RecordingFacts& f, const std::string& title, const std::filesystem::path& png,
                       std::string* error) {
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
  // Declared after the surface, so it is destroyed before it.
  std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
  Painter paint(cr.get());
  // Must come first: a new image surface is black, and this fill would cover anything drawn
  // earlier.
  paint.Rect(0, 0, kWidth, kHeight, {1, 1, 1});
  char heading[160];
  std::snprintf(heading, sizeof heading,
                "  %llu frames, %.3f s, %.2f fps, median %.1f ms, p99 %.1f ms, max %.1f ms, %zu gaps",
                static_cast<unsigned long long>(f.frames), f.durationS, f.meanFps, f.intervals.medianMs,
                f.intervals.p99Ms, f.intervals.maxMs, f.intervals.gaps.size());
  paint.Text(title + heading, 20, 32, 15, kInk);
  DrawIntervals(paint, f, IntervalPanel(f));
  DrawHistogram(paint, f, HistogramPanel(f));
  cairo_surface_flush(surface.get());
  // Cairo reports a failed surface creation through the surface's status, and drawing on it does
  // nothing, so such a failure also ends up here.
  const cairo_status_t status = cairo_surface_write_to_png(surface.get(), png.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = png.string() + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace ombrix::tools::verify
