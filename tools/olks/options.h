// Command-line options in the GNU style, read from one table that also
// prints the option list of --help, so the two cannot disagree.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace olks {

enum class Value { None, Required, Optional };

// One option: a long name (without "--"), a letter (0: none), whether it
// takes a value and the value's name in the help, the help text, and the
// id handed to the command.  A row with id 0 and only help text is a
// section heading of the option list.
struct OptionSpec {
    const char* longName;
    char letter;
    Value value;
    const char* valueName;
    const char* help;
    int id;
};

struct ParseRules {
    const char* command;  // for messages: "grep"
    // Options may follow operands ("FILE -c"); otherwise the first operand
    // ends the options.
    bool permute;
};

// Reads argv: "--name", "--name=VALUE", "--name VALUE", "-abc" clusters,
// "-eVALUE", "-e VALUE", "--" to end the options, "-" as an operand.
// take(id, value) gets every option in order (value null when none was
// given) and returns false once it has reported a bad value.  Operands
// are appended to operands.  Returns false after an error (reported).
bool parseOptions(int argc, char** argv, const std::vector<OptionSpec>& specs, const ParseRules& rules,
                  const std::function<bool(int, const char*)>& take, std::vector<std::string>& operands);

// The option list for --help, one option per line, help text aligned.
std::string optionHelp(const std::vector<OptionSpec>& specs);

// Prints a command's --help: the introduction, the option list, the rest.
void printHelp(const char* introduction, const std::vector<OptionSpec>& specs, const char* closing);

// Reads a non-negative decimal count; false after reporting a bad one.
bool parseCount(const char* command, const char* option, const char* text, long long& out);

}  // namespace olks
