// The shell completion scripts and the man page, written from the command model. The
// build runs the tool to write them (ktvu __complete-script SHELL, ktvu __man), so they
// list exactly the subcommands and options the tool has.
#include <ostream>
#include <string>

#include "tools/ktvu/help.h"
#include "tools/ktvu/version.h"

namespace ktvu {
namespace cli {
namespace {

// Replaces every occurrence of `from`, resuming the search just past the inserted text so that
// text is not scanned again. For example, SingleQuoted turns each ' into '\'' and the search skips
// all four new characters.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Inside single quotes, in any of the three shells.
std::string SingleQuoted(const std::string& text) {
  // The quote is closed, a backslash-escaped quote is written, and the quote is reopened, so it's
  // becomes 'it'\''s'.
  return "'" + Replace(text, "'", "'\\''") + "'";
}

// Words are joined by single blanks, and an empty list gives "". The compgen -W and fish -a lists
// built from this are split back at blanks.
std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// These are the names offered after a '-' in bash: every non-positional option, value-taking ones
// too. --help is added because it is not among cmd.options, yet main answers it for every
// subcommand before parsing.
std::vector<std::string> OptionNames(const Command& cmd) {
  std::vector<std::string> names;
  for (const Option& option : cmd.options) {
    if (!option.positional()) names.push_back(option.name);
  }
  names.push_back("--help");
  return names;
}

// At word 1 this offers the subcommand names and the two tool-wide flags. Later words dispatch on
// the subcommand in COMP_WORDS[1], then on the previous word, so that an option's value gets its
// own completion.
void Bash(const std::vector<Command>& commands, std::ostream& out) {
  std::vector<std::string> names;
  for (const Command& cmd : commands) {
    if (!cmd.hidden) names.push_back(cmd.name);
  }
  out << "# bash completion for ktvu (written by ktvu __complete-script bash)\n"
      << "_ktvu() {\n"
      << "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      << "  if ((COMP_CWORD == 1)); then\n"
      << "    COMPREPLY=($(compgen -W '" << Joined(names) << " --help --version' -- \"$cur\"))\n"
      << "    return\n"
      << "  fi\n"
      << "  case \"${COMP_WORDS[1]}\" in\n";
  // Hidden subcommands get no arm in the case, so nothing is completed after them.
  for (const Command& cmd : commands) {
    if (cmd.hidden) continue;
    out << "    " << cmd.name << ")\n      case \"$prev\" in\n";
    for (const Option& option : cmd.options) {
      // Only a value-taking option needs a case on $prev, because the current word is then its
      // value. Flags and positionals fall through to the generic branch below.
      if (option.positional() || !option.takes_value()) continue;
      out << "        " << option.name << ") ";
      // compgen -f lists directories as well as files, which also covers a SCRIPT given as its
      // directory.
      switch (option.completion) {
        case Completion::kFile:
        case Completion::kScript:
          out << "COMPREPLY=($(compgen -f -- \"$cur\"))";
          break;
        case Completion::kDirectory:
          out << "COMPREPLY=($(compgen -d -- \"$cur\"))";
          break;
        case Completion::kChoices:
          out << "COMPREPLY=($(compgen -W '" << Joined(option.choices) << "' -- \"$cur\"))";
          break;
        // An empty reply offers nothing while a free value is typed, instead of falling through to
        // file names.
        case Completion::kNone:
          out << "COMPREPLY=()";
          break;
      }
      // The return keeps the flag list below from being offered for an option's value.
      out << "; return ;;\n";
    }
    // Here the word is not an option's value: a word starting with '-' gets this subcommand's
    // flags, and any other word gets file names.
    out << "      esac\n"
        << "      if [[ $cur == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W '" << Joined(OptionNames(cmd)) << "' -- \"$cur\"))\n"
        << "      else\n"
        << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "      fi ;;\n";
  }
  // -o filenames makes bash treat the replies as file names, so directories get a trailing slash
  // and special characters are quoted.
  out << "  esac\n}\ncomplete -o filenames -F _ktvu ktvu\n";
}

// A description inside a zsh _arguments entry: brackets and colons are special there.
std::string ZshText(const std::string& text) {
  // The backslash must be doubled first, or the backslashes added for [, ] and : would be doubled
  // as well. For example, a:b becomes a\:b.
  return Replace(Replace(Replace(Replace(text, "\\", "\\\\"), "[", "\\["), "]", "\\]"), ":", "\\:");
}

// This is the action part of an _arguments spec. kChoices becomes a parenthesised list of literal
// words, and kNone becomes a single space, which completes nothing.
std::string ZshAction(const Option& option) {
  switch (option.completion) {
    case Completion::kFile:
    case Completion::kScript:
      return "_files";
    case Completion::kDirectory:
      return "_files -/";
    case Completion::kChoices:
      return "(" + Joined(option.choices) + ")";
    case Completion::kNone:
      return " ";
  }
  // Reached only for a value outside the listed enumerators.
  return " ";
}

// Past word 2, the words array is shifted and CURRENT is decremented, so that _arguments sees the
// subcommand as the command word and counts positionals from it.
void Zsh(const std::vector<Command>& commands, std::ostream& out) {
  out << "#compdef ktvu\n# zsh completion for ktvu (written by ktvu __complete-script zsh)\n"
      << "_ktvu() {\n  local -a subcommands\n  subcommands=(\n";
  for (const Command& cmd : commands) {
    // _describe splits each entry at the first unescaped colon into name and description, which is
    // why the summary goes through ZshText.
    if (!cmd.hidden) out << "    " << SingleQuoted(cmd.name + ":" + ZshText(cmd.summary)) << "\n";
  }
  out << "  )\n"
      << "  if ((CURRENT == 2)); then\n"
      << "    _describe subcommand subcommands\n"
      << "    _arguments '--help[Show the help]' '--version[Show the versions]'\n"
      << "    return\n  fi\n"
      << "  local subcommand=$words[2]\n  shift words\n  ((CURRENT--))\n"
      << "  case $subcommand in\n";
  for (const Command& cmd : commands) {
    if (cmd.hidden) continue;
    out << "    " << cmd.name << ")\n      _arguments \\\n";
    // Only fixed positionals advance the count. A required SCRIPT then an optional NAME give
    // "1:SCRIPT:_files" and "2::NAME: ", while a repeated one gives "*:NAME:..." without taking a
    // number.
    int position = 0;
    for (const Option& option : cmd.options) {
      std::string entry;
      if (option.positional()) {
        // "N:NAME:action"; an optional argument has "::", a repeated one "*:".
        entry = (option.repeated() ? std::string("*")
                                   : std::to_string(++position) + (option.required ? "" : ":")) +
                ":" + option.name + ":" + ZshAction(option);
      } else if (option.takes_value()) {
        // For example, "--install[help]:DIR:_files -/", where the value name is the message shown
        // while the value is typed.
        entry = option.name + "[" + ZshText(option.help) + "]:" + option.value_name + ":" +
                ZshAction(option);
      } else {
        entry = option.name + "[" + ZshText(option.help) + "]";
      }
      // Single quotes keep blanks and brackets in the entry as one word. The trailing backslash
      // continues the _arguments command onto the next line.
      out << "        " << SingleQuoted(entry) << " \\\n";
    }
    // The --help entry has no trailing backslash, so it ends the command, and ;; closes the case
    // arm.
    out << "        '--help[Show the help]' ;;\n";
  }
  out << "  esac\n}\n_ktvu \"$@\"\n";
}

void Fish(const std::vector<Command>& commands, std::ostream& out) {
  // -f turns off file completion for every word. The lines below turn it back on only for
  // file-valued options and, via `files`, after subcommands whose positionals take files.
  out << "# fish completion for ktvu (written by ktvu __complete-script fish)\n"
      << "complete -c ktvu -f\n"
      << "complete -c ktvu -n __fish_use_subcommand -l help -d 'Show the help'\n"
      << "complete -c ktvu -n __fish_use_subcommand -l version -d 'Show the versions'\n";
  for (const Command& cmd : commands) {
    if (cmd.hidden) continue;
    out << "complete -c ktvu -n __fish_use_subcommand -a " << cmd.name << " -d "
        << SingleQuoted(cmd.summary) << "\n";
    // The condition goes in quotes so that fish receives it as one argument.
    const std::string when = "-n " + SingleQuoted("__fish_seen_subcommand_from " + cmd.name);
    bool files = false;
    for (const Option& option : cmd.options) {
      if (option.positional()) {
        // This accumulates over all positionals: a single file or script positional is enough to
        // offer files.
        files = files || option.completion == Completion::kFile ||
                option.completion == Completion::kScript;
        continue;
      }
      // Option names carry their leading "--" (as --install and --json do), and fish's -l takes
      // the bare long name.
      out << "complete -c ktvu " << when << " -l " << option.name.substr(2);
      if (option.takes_value()) {
        switch (option.completion) {
          case Completion::kFile:
          case Completion::kScript:
            // -r says the option needs a value, and -F allows file names for it despite the -f
            // above. -x requires a value and offers no files.
            out << " -r -F";
            break;
          case Completion::kDirectory:
            out << " -x -a '(__fish_complete_directories)'";
            break;
          case Completion::kChoices:
            out << " -x -a " << SingleQuoted(Joined(option.choices));
            break;
          case Completion::kNone:
            out << " -x";
            break;
        }
      }
      out << " -d " << SingleQuoted(option.help) << "\n";
    }
    // This re-enables file names for the words after this subcommand.
    if (files) out << "complete -c ktvu " << when << " -F\n";
  }
}

// Text in roff: a backslash is written \e, a dash \-, and a line must not begin with a
// control character.
std::string Roff(const std::string& text) {
  // The backslash is replaced first, or the backslash of each \- would become \e-. A leading . or
  // ' gets the zero-width \& so roff does not read the line as a request; for example, .usr file
  // becomes \&.usr file.
  std::string out = Replace(Replace(text, "\\", "\\e"), "-", "\\-");
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

// For any other shell nothing is written and false is returned, which main turns into its usage
// error.
bool PrintCompletion(const std::vector<Command>& commands, const std::string& shell,
                     std::ostream& out) {
  if (shell == "bash") {
    Bash(commands, out);
  } else if (shell == "zsh") {
    Zsh(commands, out);
  } else if (shell == "fish") {
    Fish(commands, out);
  } else {
    return false;
  }
  return true;
}

void PrintManPage(const std::vector<Command>& commands, std::ostream& out) {
  // The date field of .TH is left empty. VersionLine goes through Roff because it may contain
  // dashes.
  out << ".TH KTVU 1 \"\" \"" << Roff(VersionLine()) << "\" \"User Commands\"\n"
      << ".SH NAME\nktvu \\- questions about virtual\\-user scripts, answered by kt_pellam\n"
      << ".SH SYNOPSIS\n.B ktvu\n.I SUBCOMMAND\n[\\fIARGUMENTS\\fR] [\\fIOPTIONS\\fR]\n"
      << ".br\n.B ktvu\n.I SUBCOMMAND\n.B \\-\\-help\n.br\n.B ktvu \\-\\-version\n"
      << ".SH DESCRIPTION\n"
      << "Each subcommand answers one question about an installation or a script. A "
         "SCRIPT is a .usr file, or a directory holding exactly one. With \\fB\\-\\-json\\fR "
         "the answer is one JSON document (described in docs/json.md); a failure is then a "
         "document whose \\fBerror\\fR is not null.\n"
      << ".SH SUBCOMMANDS\n";
  for (const Command& cmd : commands) {
    if (cmd.hidden) continue;
    // The heading is quoted because it contains a blank.
    out << ".SS \"ktvu " << cmd.name << "\"\n" << Roff(cmd.summary) << ".\n";
    for (const Option& option : cmd.options) {
      out << ".TP\n";
      if (option.positional()) {
        out << ".I " << option.name << "\n";
      } else if (option.takes_value()) {
        // .BI alternates bold and italic: the name, with a trailing blank inside its quotes, is
        // bold and the value name italic.
        out << ".BI \"" << Roff(option.name) << " \" " << option.value_name << "\n";
      } else {
        out << ".B " << Roff(option.name) << "\n";
      }
      out << Roff(option.help) << "\n";
    }
    for (const Example& example : cmd.examples) {
      // .nf/.fi keeps the command unfilled on its own line, and .RS/.RE indents it.
      out << ".PP\nExample: " << Roff(example.what) << "\n.PP\n.RS\n.nf\nktvu "
          << Roff(example.command) << "\n.fi\n.RE\n";
    }
  }
  out << ".SH EXIT STATUS\n.TP\n.B 0\nSuccess.\n.TP\n.B 1\n"
      << "The library or a check found a failure: a script that cannot be read, an unknown "
         "protocol or platform, a stale run logic under \\fB\\-\\-check\\fR, data files that "
         "cannot be counted (unless \\fB\\-\\-skip\\-validate\\fR).\n"
      << ".TP\n.B 2\nA wrong command line: an unknown subcommand or option, a missing "
         "argument, a file or folder named on the command line that does not exist.\n"
      << ".SH ENVIRONMENT\n.TP\n.B KTVU_INSTALL_DIR\n"
      << "The installation when \\fB\\-\\-install\\fR is not given.\n"
      << ".TP\n.B KTVU_PROFILE_DIR\nWhere a profile file named without a directory is read.\n"
      << ".SH DIAGNOSTICS\nErrors go to standard error as\n"
      << ".IR \"ktvu: SUBCOMMAND: SCRIPT: message\" .\n";
}

}  // namespace cli
}  // namespace ktvu
