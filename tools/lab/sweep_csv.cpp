// The sweep's CSV.
#include "tools/lab/sweep_csv.h"

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace lab {
namespace {

// Writes goal results as comma-separated lines and turns such lines back into results. Writer and
// reader share this header text and one column order: ten whole numbers, the settling word, then
// two ratios that may be blank. The reader splits a line, checks its fields and only then fills a
// row; the first bad line ends the read and drops the rows gathered so far.
constexpr const char* HEADER =
    "goal_x,goal_y,reachable,arrived,in_crowd,gave_up,gave_up_at_edge,"
    "no_route,still_moving,"
    "ticks,"
    "settled,mean_ratio,worst_ratio";

void write_ratio(std::ostream& out, const std::optional<double>& ratio) {
  if (!ratio) return;
  // A missing ratio prints nothing; the caller writes the commas, so the row still has 13 fields.
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", *ratio);
  out << text;
}

std::vector<std::string> split(const std::string& line) {
  // Starts with one empty field and adds another at each comma, so blanks survive: "a,,b" gives
  // three fields, and a trailing comma gives an empty last one.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::optional<std::int64_t> whole(const std::string& text) {
  // Twelve digits at most, so the sum below cannot overflow 64 bits. A sign or a space is refused
  // too.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Empty for none; else a decimal number.
bool ratio(const std::string& text, std::optional<double>& into) {
  if (text.empty()) return true;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole field must be used up: "0.5x" stops at the x and is refused.
  if (end != text.c_str() + text.size()) return false;
  into = value;
  return true;
}

}  // namespace

void write_sweep_header(std::ostream& out) { out << HEADER << '\n'; }

void write_sweep_row(std::ostream& out, const GoalResult& r) {
  out << r.goal.x << ',' << r.goal.y << ',' << r.reachable << ',' << r.arrived
      << ',' << r.in_crowd << ',' << r.gave_up << ',' << r.gave_up_at_edge
      << ',' << r.no_route << ',' << r.still_moving << ',' << r.ticks << ','
      << settling_name(r.settling) << ',';
  write_ratio(out, r.mean_ratio);
  out << ',';
  write_ratio(out, r.worst_ratio);
  out << '\n';
}

std::optional<std::vector<GoalResult>> read_sweep_csv(std::istream& in,
                                                      const std::string& name,
                                                      std::string& error) {
  std::vector<GoalResult> rows;
  std::string line;
  for (std::int64_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Compared after the '\r' is gone, so headers match with either line ending, wherever they
    // stand in joined parts.
    if (line.empty() || line == HEADER) continue;
    const std::vector<std::string> f = split(line);
    GoalResult r;
    std::optional<std::int64_t> n[10];
    bool good = f.size() == 13;
    for (std::size_t i = 0; good && i < 10; ++i) {
      n[i] = whole(f[i]);
      good = n[i].has_value();
    }
    const auto settled = good ? parse_settling(f[10]) : std::nullopt;
    // The order matters: && stops at the first failure, so the fields are indexed and the numbers
    // dereferenced only once all are known to be there.
    good = good && settled && ratio(f[11], r.mean_ratio) &&
           ratio(f[12], r.worst_ratio) && *n[0] < 120 && *n[1] < 128;
    if (!good) {
      error = name + ":" + std::to_string(number) + ": not a sweep's row";
      return std::nullopt;
    }
    r.goal = {static_cast<std::int32_t>(*n[0]),
              static_cast<std::int32_t>(*n[1])};
    // In the order of columns 2 to 8; a column moved in the header must move here and in the
    // writer too.
    std::int32_t* counts[] = {&r.reachable,   &r.arrived,         &r.in_crowd,
                              &r.gave_up,     &r.gave_up_at_edge, &r.no_route,
                              &r.still_moving};
    for (std::size_t i = 0; i < 7; ++i) {
      *counts[i] = static_cast<std::int32_t>(*n[i + 2]);
    }
    r.ticks = *n[9];
    r.settling = *settled;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace lab
