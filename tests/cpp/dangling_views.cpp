// Compiled once per case: case 0 must compile; every other case keeps a
// view into a temporary std::string (or a range of a temporary Regex) and
// must be refused as a use of a deleted function.
#include <string>

#include "olkch.hpp"

int main() {
    const olk::Regex re("a");
    const std::string text = "a b";
#if OLKCH_CASE == 0
    auto found = re.find(text);
    auto from = re.find(text, 1);
    auto literal = re.find("a b");
    auto whole = re.fullMatch(text);
    auto all = re.matches(text);
    auto range = re.matchesIn(text);
    auto trimmed = olk::trim(text);
    auto fields = olk::split(text, ' ');
    auto replaced = re.replaceAll(std::string("a"), "b");  // a new string, no view
    (void)found, (void)from, (void)literal, (void)whole, (void)all, (void)range, (void)trimmed, (void)fields;
#elif OLKCH_CASE == 1
    auto m = re.find(std::string("a"));
#elif OLKCH_CASE == 2
    auto m = re.find(std::string("a"), 0);
#elif OLKCH_CASE == 3
    auto m = re.fullMatch(std::string("a"));
#elif OLKCH_CASE == 4
    auto m = re.matches(std::string("a"));
#elif OLKCH_CASE == 5
    auto m = re.matchesIn(std::string("a"));
#elif OLKCH_CASE == 6
    auto m = re.find(static_cast<const std::string&&>(std::string("a")));
#elif OLKCH_CASE == 7
    auto m = olk::trim(std::string(" a "));
#elif OLKCH_CASE == 8
    auto m = olk::split(std::string("a,b"), ',');
#elif OLKCH_CASE == 9
    auto m = olk::Regex("a").matchesIn(text);
#endif
#if OLKCH_CASE != 0
    (void)m;
#endif
    return 0;
}
