/*
 * Walks the arguments once, matching each option against a command's table and passing its id and
 * value to the command's callback, while operands are collected in a list. The same table is laid
 * out as the two-column option list of --help. Values are pointers into argv, not copies. Parsing
 * stops at the first error, by which time the callback has already seen the options before it.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io.h"

namespace olks {
namespace {

constexpr size_t kHelpColumn = 30;
// The help column starts at 30 and lines end by column 79, which leaves 49 characters for the
// text.
constexpr size_t kHelpWidth = 79 - kHelpColumn;

const OptionSpec* byLong(const std::vector<OptionSpec>& specs, const std::string& name) {
    // Headings have id 0 and are skipped, so they can never match. The name must match in full;
    // abbreviations are not accepted.
    for (const OptionSpec& s : specs)
        if (s.id != 0 && s.longName != nullptr && name == s.longName) return &s;
    return nullptr;
}

const OptionSpec* byLetter(const std::vector<OptionSpec>& specs, char letter) {
    for (const OptionSpec& s : specs)
        if (s.id != 0 && s.letter != 0 && s.letter == letter) return &s;
    return nullptr;
}

bool unknown(const ParseRules& rules, const std::string& shown) {
    fail("%s: unknown option %s (see olks %s --help)", rules.command, shown.c_str(), rules.command);
    return false;
}

// "--name", "--name=VALUE" or "--name VALUE"; i moves past what was used.
bool readLong(int argc, char** argv, int& i, const std::vector<OptionSpec>& specs, const ParseRules& rules,
              const std::function<bool(int, const char*)>& take) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    // For "--count=5" the "=" is at 7, so the name is the 5 characters from 2 and the value starts
    // at 8. "--count=" gives an empty value, which is not the same as null.
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionSpec* spec = byLong(specs, name);
    if (spec == nullptr) return unknown(rules, "--" + name);
    const char* value = equals == std::string::npos ? nullptr : argv[i] + equals + 1;
    if (spec->value == Value::None && value != nullptr)
        return fail("%s: option --%s takes no value", rules.command, name.c_str()), false;
    // Only a required value may come from the next argument, and it is taken even if it starts
    // with "-". An optional value has to be attached with "=".
    if (spec->value == Value::Required && value == nullptr) {
        if (i + 1 >= argc) return fail("%s: option --%s needs a value", rules.command, name.c_str()), false;
        value = argv[++i];
    }
    return take(spec->id, value);
}

// A cluster of letters; a letter that takes a value takes the rest of the
// cluster or, when nothing is left, the next argument.
bool readLetters(int argc, char** argv, int& i, const std::vector<OptionSpec>& specs, const ParseRules& rules,
                 const std::function<bool(int, const char*)>& take) {
    const char* arg = argv[i];
    for (size_t k = 1; arg[k] != '\0'; ++k) {
        const OptionSpec* spec = byLetter(specs, arg[k]);
        if (spec == nullptr) return unknown(rules, std::string("-") + arg[k]);
        // A letter whose value is optional gets null here, and the characters after it are read as
        // further letters.
        if (spec->value != Value::Required) {
            if (!take(spec->id, nullptr)) return false;
            continue;
        }
        // If e requires a value and i takes none, "-ie5" reports i with null and then e with "5";
        // "-ie 5" gives the same by moving i to the next argument.
        const char* value = arg + k + 1;
        if (*value == '\0') {
            if (i + 1 >= argc) return fail("%s: option -%c needs a value", rules.command, arg[k]), false;
            value = argv[++i];
        }
        return take(spec->id, value);
    }
    return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, const std::vector<OptionSpec>& specs, const ParseRules& rules,
                  const std::function<bool(int, const char*)>& take, std::vector<std::string>& operands) {
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // An empty argument and a lone "-" are both operands.
        const bool isOption = !optionsEnded && arg[0] == '-' && arg[1] != '\0';
        if (!isOption) {
            operands.emplace_back(arg);
            // Without permute the first operand ends the options, so a later "-c" or even "--" is
            // kept as an operand.
            if (!rules.permute) optionsEnded = true;
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        const bool ok = arg[1] == '-' ? readLong(argc, argv, i, specs, rules, take)
                                      : readLetters(argc, argv, i, specs, rules, take);
        if (!ok) return false;
    }
    return true;
}

std::string optionHelp(const std::vector<OptionSpec>& specs) {
    std::string out;
    for (const OptionSpec& s : specs) {
        if (s.id == 0) {
            out += s.help;
            out += '\n';
            continue;
        }
        std::string left = "  ";
        left += s.letter != 0 ? std::string("-") + s.letter : "  ";
        if (s.longName != nullptr) {
            // Both forms put the long name's dashes at the same column, whether or not there is a
            // letter.
            left += s.letter != 0 ? ", --" : "  --";
            left += s.longName;
        }
        if (s.value == Value::Required) left += std::string(s.longName != nullptr ? "=" : " ") + s.valueName;
        if (s.value == Value::Optional) left += std::string("[=") + s.valueName + "]";
        // At least one space must separate the columns: 29 characters still fit beside the help,
        // while 30 or more get a line of their own.
        if (left.size() + 1 > kHelpColumn) {
            out += left + '\n';
            left.clear();
        }
        // The help text is filled into lines of the column's width.
        std::string line;
        const std::string help = s.help;
        for (size_t at = 0; at < help.size();) {
            const size_t space = help.find(' ', at);
            const std::string word = help.substr(at, space == std::string::npos ? std::string::npos : space - at);
            at = space == std::string::npos ? help.size() : space + 1;
            // A line of 44 characters takes a word of 4 to reach 49, but a word of 5 would make 50
            // and starts a new line. A single word longer than the width is not split.
            if (!line.empty() && line.size() + 1 + word.size() > kHelpWidth) {
                left.resize(kHelpColumn, ' ');
                out += left + line + '\n';
                // Once cleared, left is padded back to 30 spaces, which indents the continuation
                // lines.
                left.clear();
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        left.resize(kHelpColumn, ' ');
        out += left + line + '\n';
    }
    return out;
}

void printHelp(const char* introduction, const std::vector<OptionSpec>& specs, const char* closing) {
    Output& out = Output::standard();
    out.text(introduction);
    out.text(optionHelp(specs).c_str());
    out.text(closing);
    out.flush();
}

bool parseCount(const char* command, const char* option, const char* text, long long& out) {
    // strtoll signals overflow only through errno, so an old value must be cleared before the
    // call.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // Empty text needs its own test, because end then points at the terminator just as after a
    // good number. "12k" stops at 'k' and is refused; out is left unchanged on failure.
    if (text[0] == '\0' || *end != '\0' || errno != 0 || value < 0)
        return fail("%s: %s needs a count of 0 or more, not '%s'", command, option, text), false;
    out = value;
    return true;
}

}  // namespace olks
