/*
 * Turns the text of a camera description into a CameraDescription, or into one error message that
 * says where it went wrong. Each line is split into words and its first word picks the method that
 * reads the rest; that method adds to the camera being built or returns a problem, and the first
 * problem ends the parse. Lines depend on order in one place: a size line belongs to the latest
 * format line. Checks that need the whole text run after the last line. Words are views into the
 * caller's text, so whatever is kept is copied into strings.
 */
#include "media/filters/camera/v4l2/fake/description_parser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "media/filters/camera/v4l2/fake/control_names.h"
#include "media/filters/camera/v4l2/fake/pixel_formats.h"

namespace ombrix::media::v4l2::fake {
namespace {

using Words = std::vector<std::string_view>;
// What is wrong with a line, or empty when nothing is.
using Problem = std::string;

// Bounds widths, heights and steps alike. Even 8192x8192 at 3 bytes a pixel is 201'326'592 bytes,
// well within 32 bits.
constexpr uint32_t kMaxDimension = 8192;
constexpr uint32_t kMaxFractionTerm = 100000;
constexpr size_t kMaxNameBytes = 31;  // the kernel's 32-byte name fields

// Only the wording of an error message; FindPixelFormat decides what is accepted, so a change
// there must be repeated here by hand.
constexpr const char* kKnownFormats = "YUYV UYVY NV12 YU12 GREY RGB3 BA81 RG10 MJPG H264";

// Counting '\r' as space lets text with CRLF line ends parse the same way. Newlines never get
// here, as Parse has cut them off.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The words point into `line` instead of copying it, and TextAfter relies on that to find a word's
// place.
Words SplitWords(std::string_view line) {
  Words words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsSpace(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !IsSpace(line[end])) ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The line's text after `word` (one of its words).
std::string_view TextAfter(std::string_view line, std::string_view word) {
  // The offset comes from subtracting pointers, so `word` must be a view into this same `line`; an
  // equal string from elsewhere would give nonsense. Inner spacing survives: "card  My  Cam "
  // after "card" gives "My  Cam".
  return Trim(line.substr(static_cast<size_t>(word.data() + word.size() - line.data())));
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The whole text must be one number: empty text, "12x", a value too large for T and a minus sign
// for an unsigned T all fail. A failure may still have written *out, as "12x" leaves 12 there, so
// callers must not use it then.
template <typename T>
bool ParseNumber(std::string_view text, T* out) {
  if (!text.empty() && text.front() == '+') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return error == std::errc() && end == text.data() + text.size();
}

// Cuts at the first separator only. "640x480x2" becomes "640" and "480x2", and the second part
// then fails as a number.
bool Split(std::string_view text, char separator, std::string_view* first, std::string_view* second) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  *first = text.substr(0, at);
  *second = text.substr(at + 1);
  return true;
}

bool ParseSize(std::string_view text, uint32_t* width, uint32_t* height) {
  std::string_view w, h;
  return Split(text, 'x', &w, &h) && ParseNumber(w, width) && ParseNumber(h, height) && *width >= 1 && *height >= 1 &&
         *width <= kMaxDimension && *height <= kMaxDimension;
}

// Both terms are at least 1, so the comparisons below can multiply across and divide without
// meeting a zero.
bool ParseFraction(std::string_view text, v4l2_fract* fraction) {
  std::string_view n, d;
  return Split(text, '/', &n, &d) && ParseNumber(n, &fraction->numerator) && ParseNumber(d, &fraction->denominator) &&
         fraction->numerator >= 1 && fraction->denominator >= 1 && fraction->numerator <= kMaxFractionTerm &&
         fraction->denominator <= kMaxFractionTerm;
}

// a - b in units of `step`, when a >= b and that is a whole number.
bool WholeStepsBetween(v4l2_fract a, v4l2_fract b, v4l2_fract step) {
  using Wide = __int128;
  const Wide difference = Wide(a.numerator) * b.denominator - Wide(b.numerator) * a.denominator;  // over a.d * b.d
  if (difference < 0) return false;
  // For 1/10 minus 1/30 in steps of 1/30 the difference is 20 over 300; 20 * 30 = 600 divides by
  // 300, so it is two whole steps. With a step of 1/20 it is 400 over 300, which leaves a
  // remainder. Integers keep this exact, where floating point would not.
  const Wide numerator = difference * step.denominator;
  const Wide denominator = Wide(a.denominator) * b.denominator * step.numerator;
  return numerator % denominator == 0;
}

// Compares by cross-multiplying, which is right only for positive denominators: 1/30 < 1/15
// because 1 * 15 < 1 * 30.
bool Less(v4l2_fract a, v4l2_fract b) {
  return static_cast<unsigned __int128>(a.numerator) * b.denominator <
         static_cast<unsigned __int128>(b.numerator) * a.denominator;
}

// Good for one Parse call, since success moves camera_ out. The statement methods share camera_
// and line_, and each returns an empty Problem when its line was fine.
class Parser {
 public:
  explicit Parser(const std::string& source) { camera_.source = source; }

  ParsedDescription Parse(std::string_view text) {
    int number = 0;
    while (!text.empty()) {
      // A last line without a newline gives npos, which min turns into the rest of the text.
      const size_t end = std::min(text.find('\n'), text.size());
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      ++number;
      const Words words = SplitWords(line);
      // Skipped lines have been counted already, so messages match an editor's line numbers. '#'
      // starts a comment only as the first character of the first word; later in a line it is
      // ordinary text.
      if (words.empty() || words.front().front() == '#') continue;
      line_ = number;
      if (Problem problem = Statement(line, words); !problem.empty()) return Failed(At(number, problem));
    }
    // These messages already carry their place, so they are passed on without At.
    if (Problem problem = Finish(); !problem.empty()) return Failed(problem);
    return {std::move(camera_), {}};
  }

 private:
  static ParsedDescription Failed(std::string error) { return {std::nullopt, std::move(error)}; }

  // Gives the form "camera.txt:12: ...".
  std::string At(int line, const Problem& problem) const {
    return camera_.source + ":" + std::to_string(line) + ": " + problem;
  }

  // Statements whose text may hold spaces get the raw line as well as the words. A repeated card
  // or bus-info line replaces the earlier one.
  Problem Statement(std::string_view line, const Words& words) {
    const std::string_view keyword = words.front();
    if (keyword == "card") return Name(TextAfter(line, keyword), &camera_.card, "card");
    if (keyword == "bus-info") return Name(TextAfter(line, keyword), &camera_.busInfo, "bus-info");
    if (keyword == "metadata-node") return Flag(words, &camera_.metadataNode);
    if (keyword == "metadata-only") return Flag(words, &camera_.metadataOnly);
    if (keyword == "unopenable") return Flag(words, &camera_.unopenable);
    if (keyword == "format") return Format(words);
    if (keyword == "size") return Size(words);
    if (keyword == "mjpg") return Mjpg(words);
    if (keyword == "control") return Control(line, words);
    if (keyword == "drop") return Drop(words);
    if (keyword == "corrupt") return Corrupt(words);
    if (keyword == "unplug") return Unplug(words);
    if (keyword == "plugged") return PluggedWhile(words);
    return "unknown statement " + Quoted(keyword) +
           " (expected card, bus-info, metadata-node, metadata-only, unopenable, format, size, mjpg, control, drop, "
           "corrupt, unplug or plugged)";
  }

  static Problem Name(std::string_view text, std::string* out, const char* what) {
    if (text.empty()) return std::string(what) + " needs a name";
    // Counts bytes, not characters, so a name in UTF-8 may reach the limit with fewer than 31
    // letters. The 32nd byte is for the ending zero.
    if (text.size() > kMaxNameBytes) return std::string(what) + " is longer than 31 bytes";
    *out = std::string(text);
    return {};
  }

  static Problem Flag(const Words& words, bool* out) {
    if (words.size() != 1) return Quoted(words.front()) + " takes nothing after it";
    *out = true;
    return {};
  }

  Problem Format(const Words& words) {
    if (words.size() != 2) return "expected 'format FOURCC'";
    // The previous format is complete once a new one starts, so this is the moment to find that it
    // got no sizes.
    if (Problem problem = CheckFormatHasSizes(); !problem.empty()) return problem;
    const uint32_t fourcc = FourccFromText(std::string(words[1]));
    if (FindPixelFormat(fourcc) == nullptr)
      return "unknown pixel format " + Quoted(words[1]) + " (known: " + kKnownFormats + ")";
    for (const FormatDescription& format : camera_.formats)
      if (format.fourcc == fourcc) return "format " + std::string(words[1]) + " is described twice";
    // The new entry becomes the one that following size lines fill.
    camera_.formats.push_back(FormatDescription{fourcc, {}, line_});
    return {};
  }

  Problem CheckFormatHasSizes() const {
    // No format at all is accepted here; Finish judges that, because a metadata-only node has
    // none.
    if (camera_.formats.empty() || !camera_.formats.back().sizes.empty()) return {};
    const FormatDescription& last = camera_.formats.back();
    return "format " + FourccText(last.fourcc) + " (line " + std::to_string(last.line) + ") has no size line";
  }

  Problem Size(const Words& words) {
    if (camera_.formats.empty()) return "a size line needs a format line before it";
    FormatDescription& format = camera_.formats.back();
    // Not null, because Format adds only codes that FindPixelFormat knows.
    const PixelFormatInfo& info = *FindPixelFormat(format.fourcc);
    SizeChoice size;
    size.line = line_;
    // Word 0 is "size"; SizeRange moves this on past the words it uses, which are 1 for a discrete
    // size, 2 for a continuous range and 4 for a stepwise one.
    size_t at = 1;
    if (Problem problem = SizeRange(words, &at, &size); !problem.empty()) return problem;
    if (Problem problem = CheckSizeParity(size, info); !problem.empty()) return problem;
    if (at >= words.size() || words[at] != "interval") return "expected 'interval' after the size";
    if (Problem problem = Intervals(words, at + 1, &size.intervals); !problem.empty()) return problem;
    // Testing the first entry is enough: a range is accepted only as the first and then blocks all
    // others, so the list is either all discrete or a single range.
    if (!format.sizes.empty() && (size.kind != RangeKind::Discrete || format.sizes.front().kind != RangeKind::Discrete))
      return "a format has either discrete sizes or one stepwise or continuous range";
    // Only discrete sizes get this far with entries to compare, and their minimum equals their
    // maximum, so the minimum identifies them.
    for (const SizeChoice& other : format.sizes)
      if (other.minWidth == size.minWidth && other.minHeight == size.minHeight)
        return "size " + std::string(words[1]) + " is described twice for this format";
    format.sizes.push_back(std::move(size));
    return {};
  }

  static Problem SizeRange(const Words& words, size_t* at, SizeChoice* size) {
    // A missing word becomes an empty one, which fails ParseSize and so gets the same message as a
    // bad size.
    const std::string_view kind = *at < words.size() ? words[*at] : std::string_view();
    if (kind != "stepwise" && kind != "continuous") {
      if (!ParseSize(kind, &size->minWidth, &size->minHeight))
        return "expected a size WIDTHxHEIGHT (1 to 8192), 'stepwise' or 'continuous' after 'size'";
      size->kind = RangeKind::Discrete;
      size->maxWidth = size->minWidth;
      size->maxHeight = size->minHeight;
      *at += 1;
      return {};
    }
    size->kind = kind == "stepwise" ? RangeKind::Stepwise : RangeKind::Continuous;
    std::string_view min, max;
    if (*at + 1 >= words.size() || !Split(words[*at + 1], '-', &min, &max) ||
        !ParseSize(min, &size->minWidth, &size->minHeight) || !ParseSize(max, &size->maxWidth, &size->maxHeight))
      return "expected a range MINxMIN-MAXxMAX after " + Quoted(kind);
    // Must come before the step check, whose unsigned subtractions would wrap if a minimum were
    // larger.
    if (size->minWidth > size->maxWidth || size->minHeight > size->maxHeight)
      return "the range's minimum is larger than its maximum";
    *at += 2;
    if (size->kind == RangeKind::Continuous) return {};
    if (*at + 1 >= words.size() || words[*at] != "step" ||
        !ParseSize(words[*at + 1], &size->stepWidth, &size->stepHeight))
      return "expected 'step WIDTHxHEIGHT' after a stepwise range";
    // The maximum must itself be reachable: 160x120-1280x720 with step 16x8 passes, as 1120 is 70
    // steps and 600 is 75.
    if ((size->maxWidth - size->minWidth) % size->stepWidth != 0 ||
        (size->maxHeight - size->minHeight) % size->stepHeight != 0)
      return "the stepwise range does not end on its step";
    *at += 2;
    return {};
  }

  static Problem CheckSizeParity(const SizeChoice& size, const PixelFormatInfo& info) {
    const bool stepwise = size.kind == RangeKind::Stepwise;
    // Even ends with an even step make every width of a stepwise range even. An odd step does no
    // harm when minimum and maximum are equal, since it is never taken.
    const bool oddWidths = size.minWidth % 2 != 0 || size.maxWidth % 2 != 0 ||
                           (stepwise && size.maxWidth != size.minWidth && size.stepWidth % 2 != 0);
    if (oddWidths) return "widths must be even";
    const bool oddHeights = size.minHeight % 2 != 0 || size.maxHeight % 2 != 0 ||
                            (stepwise && size.maxHeight != size.minHeight && size.stepHeight % 2 != 0);
    // Odd heights matter only where chroma has half the rows, as one row of luma would be left
    // without its pair.
    if (info.halvesChromaRows && oddHeights) return "heights must be even for " + FourccText(info.fourcc);
    return {};
  }

  static Problem Intervals(const Words& words, size_t at, IntervalChoice* intervals) {
    if (at >= words.size()) return "expected intervals N/D after 'interval'";
    const std::string_view kind = words[at];
    if (kind != "stepwise" && kind != "continuous") {
      intervals->kind = RangeKind::Discrete;
      // Discrete intervals run to the end of the line, so nothing else can follow them.
      for (; at < words.size(); ++at) {
        v4l2_fract value{};
        if (!ParseFraction(words[at], &value))
          return "expected an interval N/D (1 to 100000 each), not " + Quoted(words[at]);
        intervals->values.push_back(value);
      }
      return {};
    }
    intervals->kind = kind == "stepwise" ? RangeKind::Stepwise : RangeKind::Continuous;
    std::string_view min, max;
    if (at + 1 >= words.size() || !Split(words[at + 1], '-', &min, &max) || !ParseFraction(min, &intervals->min) ||
        !ParseFraction(max, &intervals->max))
      return "expected an interval range N/D-N/D after " + Quoted(kind);
    if (Less(intervals->max, intervals->min)) return "the interval range's minimum is longer than its maximum";
    // The number of words a complete line has. The checks above prove at least that many, so if
    // the count differs, words[end] exists and is the first surplus word.
    const size_t end = intervals->kind == RangeKind::Stepwise ? at + 4 : at + 2;
    if (intervals->kind == RangeKind::Stepwise) {
      if (at + 3 >= words.size() || words[at + 2] != "step" || !ParseFraction(words[at + 3], &intervals->step))
        return "expected 'step N/D' after a stepwise interval range";
      // The longer interval goes first because the helper returns false for a negative difference.
      if (!WholeStepsBetween(intervals->max, intervals->min, intervals->step))
        return "the stepwise interval range does not end on its step";
    }
    if (words.size() != end) return "unexpected " + Quoted(words[end]) + " after the interval range";
    return {};
  }

  Problem Mjpg(const Words& words) {
    if (words.size() != 2 || words[1] != "no-dht") return "expected 'mjpg no-dht'";
    camera_.mjpgWithoutHuffmanTables = true;
    return {};
  }

  Problem Control(std::string_view line, const Words& words) {
    if (words.size() < 3) return "expected 'control NAME TYPE ...'";
    const ControlName* name = FindControlName(words[1]);
    if (name == nullptr) return "unknown control " + Quoted(words[1]);
    // Compared by ID, so exposure_auto and auto_exposure on two lines count as the same control.
    for (const ControlDescription& other : camera_.controls)
      if (other.id == name->id)
        return "control " + std::string(words[1]) + " is described twice (first on line " + std::to_string(other.line) +
               ")";
    ControlDescription control;
    control.id = name->id;
    control.line = line_;
    // Words 0 to 2 are "control", the name and the type; the numbers start at 3.
    size_t at = 3;
    if (Problem problem = ControlRange(words, &at, &control); !problem.empty()) return problem;
    if (Problem problem = ControlAttributes(line, words, at, &control); !problem.empty()) return problem;
    camera_.controls.push_back(std::move(control));
    return {};
  }

  // The numbers after the type, by type.
  static Problem ControlRange(const Words& words, size_t* at, ControlDescription* control) {
    const std::string_view type = words[2];
    // Fills the fields in the order given and moves *at past each number, so the attributes are
    // read from the right word. "int 0 255 1 128" sets min 0, max 255, step 1 and default 128.
    auto numbers = [&](std::initializer_list<int32_t*> fields, const char* expected) -> Problem {
      for (int32_t* field : fields) {
        if (*at >= words.size() || !ParseNumber(words[*at], field)) return std::string("expected ") + expected;
        ++*at;
      }
      return {};
    };
    if (type == "int") {
      control->type = ControlType::Integer;
      if (Problem p = numbers({&control->min, &control->max, &control->step, &control->defaultValue},
                              "'int MIN MAX STEP DEFAULT'");
          !p.empty())
        return p;
      if (control->min > control->max) return "the control's minimum is larger than its maximum";
      // ControlSet divides by the step when it rounds a value, so 0 must not get through.
      if (control->step < 1) return "the control's step must be 1 or more";
      return {};
    }
    if (type == "bool") {
      control->type = ControlType::Boolean;
      control->min = 0, control->max = 1, control->step = 1;
      return numbers({&control->defaultValue}, "'bool DEFAULT'");
    }
    if (type == "menu") {
      control->type = ControlType::Menu;
      // A menu line has no step of its own; queries report this 1.
      control->step = 1;
      if (Problem p = numbers({&control->min, &control->max, &control->defaultValue}, "'menu MIN MAX DEFAULT'");
          !p.empty())
        return p;
      if (control->min > control->max) return "the menu's minimum is larger than its maximum";
      return {};
    }
    if (type == "button") {
      control->type = ControlType::Button;
      control->min = control->max = control->step = control->defaultValue = 0;
      return {};
    }
    return "unknown control type " + Quoted(type) + " (expected int, bool, menu or button)";
  }

  static Problem ControlAttributes(std::string_view line, const Words& words, size_t at, ControlDescription* control) {
    for (; at < words.size(); ++at) {
      const std::string_view word = words[at];
      if (word == "read-only") {
        control->readOnly = true;
      } else if (word == "write-only") {
        control->writeOnly = true;
      } else if (word == "busy") {
        control->busy = true;
      } else if (word == "failing") {
        control->failing = true;
      } else if (word == "value") {
        int32_t value = 0;
        if (at + 1 >= words.size() || !ParseNumber(words[at + 1], &value)) return "expected a number after 'value'";
        // Kept apart from the default: the control starts at this value, while queries still
        // report the default.
        control->initialValue = value;
        // Steps over the number, which would otherwise be read as an attribute.
        ++at;
      } else if (word == "items" && control->type == ControlType::Menu) {
        // Labels may hold spaces, so the items are read from the raw line and take all that is
        // left of it. Other attributes must therefore stand before "items".
        if (Problem problem = MenuItems(TextAfter(line, word), control); !problem.empty()) return problem;
        break;
      } else {
        return "unexpected " + Quoted(word) +
               " (expected read-only, write-only, busy, failing, value N, or items for a menu)";
      }
    }
    if (control->readOnly && control->writeOnly) return "a control cannot be both read-only and write-only";
    // Tested after the loop, since the word "items" may be missing altogether.
    if (control->type == ControlType::Menu && control->items.empty())
      return "a menu needs 'items INDEX:LABEL, ...' at the end";
    return {};
  }

  // Reads "1:Manual Mode, 3:Aperture Priority Mode" as indices 1 and 3. A label may contain ':'
  // because the split is at the first one, but not ','. The range must already be set in
  // `control`, as each index is checked against it; gaps between indices are allowed.
  static Problem MenuItems(std::string_view text, ControlDescription* control) {
    while (true) {
      const size_t comma = std::min(text.find(','), text.size());
      const std::string_view item = Trim(text.substr(0, comma));
      std::string_view index, label;
      MenuItem parsed;
      if (!Split(item, ':', &index, &label) || !ParseNumber(Trim(index), &parsed.index) || Trim(label).empty())
        return "expected a menu item INDEX:LABEL, not " + Quoted(item);
      parsed.label = std::string(Trim(label));
      if (parsed.label.size() > kMaxNameBytes) return "menu item " + Quoted(item) + " is longer than 31 bytes";
      if (parsed.index < control->min || parsed.index > control->max)
        return "menu item " + Quoted(item) + " is outside the menu's range";
      for (const MenuItem& other : control->items)
        if (other.index == parsed.index) return "menu index " + std::to_string(parsed.index) + " is listed twice";
      control->items.push_back(std::move(parsed));
      // No comma was found, so this was the last item. A comma at the end of the line instead
      // leads to one more, empty item, which is an error.
      if (comma == text.size()) return {};
      text.remove_prefix(comma + 1);
    }
  }

  Problem Drop(const Words& words) {
    DroppedFrames range;
    std::string_view first, last;
    // For "3-7" this fails after writing 3 to range.first; the ranged reading below then sets both
    // ends anew. A single "5" becomes the range 5 to 5.
    const bool single = words.size() == 3 && ParseNumber(words[2], &range.first);
    if (single) range.last = range.first;
    const bool ranged = !single && words.size() == 3 && Split(words[2], '-', &first, &last) &&
                        ParseNumber(first, &range.first) && ParseNumber(last, &range.last);
    if (words.size() != 3 || words[1] != "frames" || !(single || ranged))
      return "expected 'drop frames FIRST-LAST' or 'drop frames N'";
    // Equal ends are fine, as both belong to the range.
    if (range.first > range.last) return "the dropped range's first frame is after its last";
    camera_.dropped.push_back(range);
    return {};
  }

  Problem Corrupt(const Words& words) {
    uint32_t every = 0;
    // 0 is refused because DeliverLocked takes a corruptEvery of 0 to mean no corruption. With 1,
    // every frame is corrupt.
    if (words.size() != 4 || words[1] != "every" || !ParseNumber(words[2], &every) || every < 1 ||
        (words[3] != "truncated" && words[3] != "flagged"))
      return "expected 'corrupt every N truncated' or 'corrupt every N flagged'";
    camera_.corruptEvery = every;
    camera_.corruption = words[3] == "flagged" ? Corruption::Flagged : Corruption::Truncated;
    return {};
  }

  Problem Unplug(const Words& words) {
    uint32_t frames = 0;
    // At least 1, because the count is tested only after a frame has been dequeued; 0 could not
    // act before the first frame.
    if (words.size() != 3 || words[1] != "after" || !ParseNumber(words[2], &frames) || frames < 1)
      return "expected 'unplug after N' (N frames, 1 or more)";
    camera_.unplugAfterFrames = frames;
    return {};
  }

  Problem PluggedWhile(const Words& words) {
    // The path is a single word, so one with a space in it makes too many words and is refused.
    if (words.size() != 4 || words[1] != "while" || words[3] != "exists")
      return "expected 'plugged while PATH exists'";
    const std::filesystem::path file(words[2]);
    // A relative path is taken from the description's own folder, not the working directory: "on"
    // in "cams/a.txt" means "cams/on".
    camera_.presenceFile = file.is_absolute() ? file.string() : (FolderOfSource() / file).string();
    return {};
  }

  std::filesystem::path FolderOfSource() const { return std::filesystem::path(camera_.source).parent_path(); }

  Problem Finish() {
    // The last format has no later format line to trigger this check, so it is made here and
    // reported at that format's own line.
    if (Problem problem = CheckFormatHasSizes(); !problem.empty()) return At(camera_.formats.back().line, problem);
    // Such a node needs no format, so this branch must return before the test for an empty format
    // list.
    if (camera_.metadataOnly) {
      if (!camera_.formats.empty() || !camera_.controls.empty() || camera_.metadataNode)
        return camera_.source + ": a metadata-only node has no formats, controls or metadata node of its own";
      return {};
    }
    if (camera_.formats.empty())
      return camera_.source + ": describes no format (a camera needs a 'format' line, or 'metadata-only')";
    return {};
  }

  CameraDescription camera_;
  // The line being read, counted from 1; formats, sizes and controls store it for later messages.
  int line_ = 0;
};

}  // namespace

// Reads no file: `source` only labels the messages and gives the folder for a relative presence
// path.
ParsedDescription ParseCameraDescription(std::string_view text, const std::string& source) {
  return Parser(source).Parse(text);
}

ParsedDescription ReadCameraDescription(const std::string& path) {
  std::error_code ignored;
  // A folder can often be opened as a stream on Linux and fails only when read, so it is caught
  // first for a clear message. The error_code form does not throw; a path that does not exist
  // falls through to the open below.
  if (std::filesystem::is_directory(path, ignored)) return {std::nullopt, path + ": cannot be read (it is a folder)"};
  std::ifstream in(path, std::ios::binary);
  // errno is read at once, before another library call can change it.
  if (!in) return {std::nullopt, path + ": cannot be read (" + std::strerror(errno) + ")"};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {std::nullopt, path + ": cannot be read"};
  return ParseCameraDescription(text.str(), path);
}

}  // namespace ombrix::media::v4l2::fake
