// Rewrites ISO dates as day.month.year with the C++ layer, and lists the
// Greek words of a text.  Build: c++ -std=c++20 rewrite_dates.cpp $(pkg-config --cflags --libs olkch)
#include <iostream>
#include <string>

#include <olkch.hpp>

int main() {
    std::string text = "released 2026-12-30, patched 2027-01-04; \xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1 and \xCE\xB2\xCE\xB7\xCF\x84\xCE\xB1";
    try {
        olk::Regex date(R"((\d{4})-(\d\d)-(\d\d))");
        std::cout << date.replaceAll(text, "$3.$2.$1") << '\n';

        olk::Regex greek(R"(\p{Greek}+)");
        for (const olk::Match& m : greek.matches(text)) std::cout << "greek word at " << m.position() << ": " << m.str() << '\n';

        olk::Regex broken("(unclosed");
    } catch (const olk::Error& e) {
        std::cout << "compile error: " << e.what() << '\n';
        return e.status() == olk::Status::RegExpGroup ? 0 : 1;
    }
    return 1;
}
