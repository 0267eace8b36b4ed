/*
 * Formats the tool's help and each subcommand's help from the command model, and suggests a
 * subcommand for a mistyped name. Subcommand and option lists go through PrintRows, which puts
 * labels and wrapped descriptions in two columns inside kHelpWidth. Examples go through
 * PrintExample, and every paragraph is cut by Wrap. NearestName compares names using EditDistance.
 */
#include "tools/ktvu/help.h"

#include <algorithm>
#include <ostream>

namespace ktvu {
namespace cli {
namespace {

constexpr char kToolSummary[] = "ktvu: questions about virtual-user scripts, answered by kt_pellam";
constexpr char kExitStatus[] =
    "Exit status: 0 success; 1 the library or a check found a failure; 2 a wrong command "
    "line.";

// Positionals come in model order, required ones bare, optional ones in brackets, and repeated
// ones with "...". Required value options follow. For example, a required SCRIPT and an optional
// repeated FILE give "ktvu NAME SCRIPT [FILE...] [OPTIONS]".
std::string Usage(const Command& cmd) {
  std::string usage = "ktvu " + cmd.name;
  for (const Option& option : cmd.options) {
    if (option.positional()) {
      std::string name = option.name + (option.repeated() ? "..." : "");
      usage += option.required ? " " + name : " [" + name + "]";
    }
  }
  for (const Option& option : cmd.options) {
    if (!option.positional() && option.required)
      usage += " " + option.name + " " + option.value_name;
  }
  return usage + " [OPTIONS]";
}

std::string Label(const Option& option) {
  if (option.positional()) return option.name + (option.repeated() ? "..." : "");
  if (option.value_name.empty()) return option.name;
  return option.name + " " + option.value_name;
}

// "  label   description" rows, the descriptions in one column and wrapped.
void PrintRows(const std::vector<std::pair<std::string, std::string>>& rows, std::ostream& out) {
  size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  // The cap keeps the description column at 26 or less. A 30-character label gives width 22 and
  // column 26; since 2+30+2 > 26, it is printed alone and its description starts at column 26 on
  // the next line.
  width = std::min<size_t>(width, 22);
  const size_t column = 2 + width + 2;
  for (const auto& [label, text] : rows) {
    std::string line = "  " + label;
    std::vector<std::string> lines = Wrap(text, kHelpWidth - column);
    // This fires when the label leaves fewer than two blanks before the description column.
    if (line.size() + 2 > column) {
      out << line << '\n';
      line.clear();
    }
    for (const std::string& part : lines) {
      // On continuation lines `line` is empty, so the padding is all blanks.
      line.resize(column, ' ');
      out << line << part << '\n';
      line.clear();
    }
  }
}

// An example command, cut at blanks with a trailing " \" where it is too long.
void PrintExample(const Example& example, std::ostream& out) {
  // 74 leaves room for the indent and the trailing " \" within kHelpWidth.
  std::vector<std::string> lines = Wrap("ktvu " + example.command, kHelpWidth - 6);
  for (size_t i = 0; i < lines.size(); ++i) {
    out << (i == 0 ? "  " : "    ") << lines[i] << (i + 1 < lines.size() ? " \\" : "") << '\n';
  }
  for (const std::string& line : Wrap(example.what, kHelpWidth - 6)) {
    out << "      " << line << '\n';
  }
}

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` holds the previous row's value at j-1 before that cell is overwritten.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap of two neighbours ("tyep") counts as one edit.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], diagonal);
      }
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The text is split at single blanks, and the empty words from runs of blanks are skipped. Wrap("a
// bb ccc", 4) gives "a bb" and "ccc". Empty text gives one empty line.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void PrintToolHelp(const std::vector<Command>& commands, std::ostream& out) {
  out << kToolSummary << "\n\n"
      << "Usage: ktvu SUBCOMMAND [ARGUMENTS] [OPTIONS]\n"
      << "       ktvu SUBCOMMAND --help\n"
      << "       ktvu --version\n\n"
      << "Subcommands:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Command& cmd : commands) {
    if (!cmd.hidden) rows.emplace_back(cmd.name, cmd.summary);
  }
  PrintRows(rows, out);
  out << "\nEvery subcommand takes --json (docs/json.md describes the documents).\n";
  for (const std::string& line : Wrap(kExitStatus, kHelpWidth)) out << line << '\n';
  out << "\nExample:\n";
  PrintExample({"type examples/scripts/web_basic --json", "a script's type as JSON"}, out);
}

void PrintCommandHelp(const Command& cmd, std::ostream& out) {
  for (const std::string& line : Wrap("Usage: " + Usage(cmd), kHelpWidth)) out << line << '\n';
  out << '\n';
  for (const std::string& line : Wrap(cmd.summary + ".", kHelpWidth)) out << line << '\n';
  std::vector<std::pair<std::string, std::string>> arguments, options;
  for (const Option& option : cmd.options) {
    (option.positional() ? arguments : options).emplace_back(Label(option), option.help);
  }
  options.emplace_back("-h, --help", "Show this help");
  if (!arguments.empty()) {
    out << "\nArguments:\n";
    PrintRows(arguments, out);
  }
  out << "\nOptions:\n";
  PrintRows(options, out);
  if (!cmd.examples.empty()) out << (cmd.examples.size() == 1 ? "\nExample:\n" : "\nExamples:\n");
  for (const Example& example : cmd.examples) PrintExample(example, out);
}

std::string NearestName(const std::vector<Command>& commands, const std::string& typed) {
  std::string nearest;
  // With a start of 3, a match must be within two edits. The check against the name's size keeps a
  // short name from matching anything typed, such as any two letters against a two-letter name.
  // Since `<` is strict, the first of equally near names wins.
  size_t best = 3;  // further than two edits is no longer a typing slip
  for (const Command& cmd : commands) {
    if (cmd.hidden) continue;
    size_t distance = EditDistance(typed, cmd.name);
    if (distance < best && distance < cmd.name.size()) {
      best = distance;
      nearest = cmd.name;
    }
  }
  return nearest;
}

}  // namespace cli
}  // namespace ktvu
