// olkch.hpp: a header-only C++20 layer over the olkCH C interface.
//
//   olk::Regex re("([a-z]+)@([a-z.]+)", olk::Option::IgnoreCase);
//   if (auto m = re.find(text)) std::cout << m->group(1).value_or("") << '\n';
//   for (const olk::Match& m : re.matchesIn(text)) ...   // lazily, in constant memory
//   std::string out = re.replaceAll(text, "$2 at $1");
//
// The string primitives take std::string_view and return std::optional
// positions.  A Regex is searched through const members, from any number of
// threads at once: each search borrows a compiled object of its own (the C
// interface's compiled pattern is also the search's working memory).  A
// Format is immutable and may be shared.  Results that point into a subject
// (Match, MatchRange, trim, split) cannot be taken from a temporary
// std::string: those overloads are deleted.
#pragma once

#include "olkch/status.hpp"
#include "olkch/strings.hpp"
#include "olkch/regex.hpp"
