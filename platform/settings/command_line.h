// The game's command-line options as one table: each option's name, the value
// it takes, its line in --help and what it does with the value. The parser,
// --help and the check that the README and the manual page name every option
// all read it.
#pragma once

#include <span>
#include <string>

#include "platform/settings/options.h"

namespace platform {

// Why an option's value was refused.
struct Refusal {
  std::string message;   // one line, without "tidemarrow: "; empty: taken
  bool see_help = true;  // ends with "(see --help)": a mistake in how it was written
};

struct CommandLineOption {
  const char* name;   // "--seed"
  const char* alias;  // another name it answers to ("-h"), or null
  const char* value;  // what follows it in --help ("N", "FILE"), or null for none
  // Its text in --help; a line break continues under the first line's text.
  const char* help;
  // Takes the value (null when the option takes none, or when the command
  // line ended where the value should be) into `options`. Null for --help,
  // which the parser answers itself.
  Refusal (*take)(const char* value, Options& options);
};

// Every option, in the order --help lists them.
std::span<const CommandLineOption> command_line_options();

// The text --help prints.
std::string help_text();

// What the command line asks for once read.
enum class CommandLine {
  run,          // play
  answered,     // --help or --version: the text is printed; exit 0
  refused,      // a bad option or script: one line is on stderr; exit 2
  show_places,  // --version --verbose: the version is printed; where each
                // file is follows; exit 0
};

// Reads the command line into `options`.
CommandLine parse_command_line(int argc, char** argv, Options& options);

}  // namespace platform
